#pragma once

#include <QString>

namespace platform::shell {

// The freedesktop icon theme the programs use when the desktop names none:
// the one scripts/install-deps.sh installs.
inline const QString kDefaultIconTheme = QStringLiteral("Adwaita");

// Makes kDefaultIconTheme Qt's icon theme when the desktop names none (no
// desktop session, or one that names only "hicolor", the base every theme
// inherits), and Qt's fallback theme in any case, so tool bars and file
// icons show the theme's pictures and the drawn marks stay the last resort.
// The "icons" folders of the XDG data folders are searched where the
// platform names none (as under the offscreen platform). A theme the
// desktop names is kept. Needs a QGuiApplication.
void useDefaultIconTheme();

}  // namespace platform::shell
