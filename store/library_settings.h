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
// leave a page's tail unused: smaller pages leave smaller tails, so the file
// stays close to the size of its contents. Libraries made with another size
// keep theirs until they are compacted.
inline constexpr int kLibraryPageSize = 2048;

}  // namespace store
