#pragma once

#include <QString>

namespace store {

// The text every new table carries in its "VORNpassword" property. It is a
// setting ("VORNpassword" in "systemOptions" of the program's settings file),
// not a constant of the program; without a settings object, or when the key
// is missing or empty, the default.
inline const QString kDefaultVornPassword = QStringLiteral("zyqhWrmtkebo");

QString vornPasswordSetting();

// Bytes to a page of a new or compacted library file. A book's content row
// keeps up to about a page of its bytes beside its key, and rows that big
// leave a page's tail unused: with 4 KB pages a library took 2% more room
// than an SQLite Archive of the same files, with 2 KB pages 1% to 1.6%.
// Libraries made with another size keep theirs until they are compacted.
inline constexpr int kLibraryPageSize = 2048;

}  // namespace store
