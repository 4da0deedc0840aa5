#pragma once

#include <QString>
#include <vector>

#include "platform/error.h"
#include "platform/shell/desktop_wallpaper.h"

namespace testsupport {

// A desktop that records the wallpaper files it is given, or refuses them
// with "No desktop here.".
class RecordingWallpaper : public platform::shell::WallpaperSetter {
 public:
  void setWallpaper(const QString& pictureFile) override {
    if (refuse) throw platform::Error(QStringLiteral("No desktop here."));
    files.push_back(pictureFile);
  }
  bool refuse = false;
  std::vector<QString> files;
};

}  // namespace testsupport
