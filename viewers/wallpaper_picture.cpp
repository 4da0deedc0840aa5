/*
 * Saves a picture under one of two alternating names and hands that file to the desktop. The save
 * must be complete before the desktop is told of the path.
 */
#include "viewers/wallpaper_picture.h"

#include <QDir>
#include <QSaveFile>

#include "platform/error.h"
#include "platform/shell/desktop_wallpaper.h"
#include "platform/shell/special_folders.h"

namespace viewers {

namespace {

constexpr int kWallpaperNames = 2;

QString wallpaperFile(int turn) {
  const QString folder =
      platform::shell::specialFolderPath(platform::shell::SpecialFolder::AppData) +
      QStringLiteral("/vorn/");
  if (!QDir().mkpath(folder))
    throw platform::Error(QStringLiteral("The folder ") + folder +
                          QStringLiteral(" cannot be made."));
  // Turn 0 gives wallpaper1.png, turn 1 wallpaper2.png, and turn 2 wallpaper1.png again.
  return folder + QStringLiteral("wallpaper%1.png").arg(turn % kWallpaperNames + 1);
}

void savePng(const QImage& picture, const QString& file) {
  // QSaveFile replaces the target only on commit, so a failed write leaves the earlier picture
  // whole.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit())
    throw platform::Error(QStringLiteral("The picture cannot be written to ") + file +
                          QLatin1Char('.'));
}

}  // namespace

void setWallpaperPicture(const QImage& picture, int& turn) {
  // The turn advances even if saving then throws.
  const QString file = wallpaperFile(turn++);
  savePng(picture, file);
  platform::shell::setDesktopWallpaper(file);
}

}  // namespace viewers
