#pragma once

#include <QString>
#include <functional>

namespace store {

// The text every new table carries in its "VORNpassword" property. It is a
// setting, not a constant of the program; the program installs the settings
// reader at start. Without one, or when the setting is empty, the default.
inline const QString kDefaultVornPassword = QStringLiteral("zyqhWrmtkebo");

QString vornPasswordSetting();
void setVornPasswordReader(std::function<QString()> reader);

}  // namespace store
