#pragma once

#include <QString>

namespace store {

// The text every new table carries in its "VORNpassword" property. It is a
// setting ("VORNpassword" in "systemOptions" of the program's settings file),
// not a constant of the program; without a settings object, or when the key
// is missing or empty, the default.
inline const QString kDefaultVornPassword = QStringLiteral("zyqhWrmtkebo");

QString vornPasswordSetting();

}  // namespace store
