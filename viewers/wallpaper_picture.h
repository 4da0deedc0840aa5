#pragma once

#include <QImage>

namespace viewers {

// Makes `picture` the desktop's wallpaper. It is written as PNG to the
// per-user wallpaper file of `turn` (two names used in turn, so the desktop
// sees a new file each time; they outlive the program as the wallpaper does)
// and `turn` moves on. Throws platform::Error, with a description for the
// user, when the file cannot be written or the desktop refuses it.
void setWallpaperPicture(const QImage& picture, int& turn);

}  // namespace viewers
