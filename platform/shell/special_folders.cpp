/*
 * Maps each SpecialFolder value to a QStandardPaths location and asks Qt for the writable folder
 * there.
 */
#include "platform/shell/special_folders.h"

#include <QStandardPaths>

namespace platform::shell {

namespace {

QStandardPaths::StandardLocation locationOf(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::Home:
      return QStandardPaths::HomeLocation;
    case SpecialFolder::Desktop:
      return QStandardPaths::DesktopLocation;
    case SpecialFolder::Documents:
      return QStandardPaths::DocumentsLocation;
    case SpecialFolder::Pictures:
      return QStandardPaths::PicturesLocation;
    case SpecialFolder::Music:
      return QStandardPaths::MusicLocation;
    case SpecialFolder::Videos:
      return QStandardPaths::MoviesLocation;
    case SpecialFolder::Downloads:
      return QStandardPaths::DownloadLocation;
    case SpecialFolder::Fonts:
      return QStandardPaths::FontsLocation;
    case SpecialFolder::AppConfig:
      return QStandardPaths::GenericConfigLocation;
    case SpecialFolder::AppData:
      return QStandardPaths::GenericDataLocation;
    // Temp leaves the switch instead of returning, so the return below serves it and the function
    // still ends in a value.
    case SpecialFolder::Temp:
      break;
  }
  return QStandardPaths::TempLocation;
}

}  // namespace

QString specialFolderPath(SpecialFolder folder) {
  // writableLocation gives an empty string when it finds no location; the size test below then
  // stops the loop at once. It also keeps a lone "/", while "/home/u//" loses both end slashes and
  // becomes "/home/u".
  QString path = QStandardPaths::writableLocation(locationOf(folder));
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace platform::shell
