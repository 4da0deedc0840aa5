#pragma once

#include <QString>
#include <QStringList>

namespace platform::shell {

// Makes a picture file the desktop's wallpaper. The desktop's own setter
// asks GNOME-family desktops through gsettings; tests put a recording one in
// its place.
class WallpaperSetter {
 public:
  virtual ~WallpaperSetter() = default;
  // Throws platform::Error, with a description for the user, when the
  // desktop offers no way or refuses.
  virtual void setWallpaper(const QString& pictureFile) = 0;
};

// The setter for GNOME, Unity, Budgie and Pantheon desktops: the picture's
// file URI into the background schema's picture-uri and, where the schema
// has it, picture-uri-dark. gsettings runs as a program with an argument
// list, never through a shell.
class GsettingsWallpaper : public WallpaperSetter {
 public:
  void setWallpaper(const QString& pictureFile) override;

 protected:
  // Runs gsettings with `arguments`: true, with its trimmed output, when it
  // ran and succeeded.
  virtual bool run(const QStringList& arguments, QString& output);
  // XDG_CURRENT_DESKTOP, a list separated by colons.
  virtual QString currentDesktop() const;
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
