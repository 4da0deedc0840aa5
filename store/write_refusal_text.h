#pragma once

#include <QString>

namespace store {

// What a command that could not write the library says, by the cause: the
// library was opened read-only, or another program held its lock past the
// wait the window allows.
QString readOnlyRefusalText();
QString busyRefusalText();

}  // namespace store
