#pragma once

#include <QString>
#include <QtGlobal>

namespace manager {

// The keys of the library tree's nodes and of the search results: a record
// id followed by letters ("12id").

// The record id at the start of a key; 0 without one.
qint32 idOfKey(const QString& key);
// The library tree's node key of record `id`.
QString idToKey(qint32 id);

}  // namespace manager
