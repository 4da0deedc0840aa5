/*
 * Adds the data folders' "icons" folders to Qt's search paths before it sets any theme name, so
 * that both names are looked up in the full list.
 */
#include "platform/shell/icon_theme.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>

namespace platform::shell {

void useDefaultIconTheme() {
  QStringList searchPaths = QIcon::themeSearchPaths();
  const QStringList iconFolders =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                QStandardPaths::LocateDirectory);
  for (const QString& folder : iconFolders) {
    const QString clean = QDir::cleanPath(folder);
    // Folders already listed keep their place and new ones go last.
    if (!searchPaths.contains(clean)) searchPaths.append(clean);
  }
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setFallbackThemeName(kDefaultIconTheme);
  const QString named = QIcon::themeName();
  if (named.isEmpty() || named == QLatin1String("hicolor")) QIcon::setThemeName(kDefaultIconTheme);
}

}  // namespace platform::shell
