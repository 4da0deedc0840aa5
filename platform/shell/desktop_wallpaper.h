#pragma once

#include <QString>

namespace platform::shell {

// Makes a picture file the desktop's wallpaper. The desktop's own setter
// asks the desktop's program for it; tests put a recording one in its place.
class WallpaperSetter {
 public:
  virtual ~WallpaperSetter() = default;
  // Throws platform::Error, with a description for the user, when the
  // desktop offers no way or refuses.
  virtual void setWallpaper(const QString& pictureFile) = 0;
};

// The desktop's own setter. The first desktop of XDG_CURRENT_DESKTOP that
// it knows chooses the program, which runs with an argument list, never
// through a shell:
// - GNOME, GNOME Flashback, Unity, Budgie, Pantheon: gsettings sets the
//   file URI as org.gnome.desktop.background picture-uri and, where the
//   schema has it, picture-uri-dark;
// - Cinnamon: gsettings, the file URI as org.cinnamon.desktop.background
//   picture-uri;
// - MATE: gsettings, the path as org.mate.background picture-filename;
// - KDE Plasma: plasma-apply-wallpaperimage with the path;
// - Xfce: xfconf-query sets the path as every backdrop's last-image in the
//   xfce4-desktop channel;
// - LXQt: pcmanfm-qt --set-wallpaper; LXDE: pcmanfm --set-wallpaper.
// A key gsettings cannot write counts as no way to set the wallpaper.
class DesktopWallpaper : public WallpaperSetter {
 public:
  void setWallpaper(const QString& pictureFile) override;
};

// The setter in use.
WallpaperSetter& wallpaperSetter();

// Puts `setter` in place for the life of this object, then restores the one
// before it.
class ScopedWallpaperSetter {
 public:
  explicit ScopedWallpaperSetter(WallpaperSetter& setter);
  ~ScopedWallpaperSetter();
  ScopedWallpaperSetter(const ScopedWallpaperSetter&) = delete;
  ScopedWallpaperSetter& operator=(const ScopedWallpaperSetter&) = delete;

 private:
  WallpaperSetter* m_previous;
};

// Makes `pictureFile` the wallpaper through the setter in use; throws
// platform::Error when that cannot be done.
void setDesktopWallpaper(const QString& pictureFile);

}  // namespace platform::shell
