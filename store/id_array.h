#pragma once

#include <QtGlobal>
#include <vector>

// A list of record ids in the store's array form: element 0 is unused, ids
// fill elements 1 to the count the member returns; size() - 1 is the upper
// bound, which grows in steps of 200 and is never trimmed.
using IdArray = std::vector<qint32>;
