#include "platform/shell/desktop_wallpaper.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace {

using platform::shell::GsettingsWallpaper;

// gsettings as a recording stand-in: answers "writable" from a table and
// records every command.
class RecordingGsettings : public GsettingsWallpaper {
 public:
  QString desktop;
  bool darkKey = true;
  bool writable = true;
  std::vector<QStringList> commands;

 protected:
  bool run(const QStringList& arguments, QString& output) override {
    commands.push_back(arguments);
    if (arguments.value(0) == QLatin1String("writable")) {
      if (arguments.value(2) == QLatin1String("picture-uri-dark") && !darkKey) return false;
      output = writable ? QStringLiteral("true") : QStringLiteral("false");
    }
    return true;
  }
  QString currentDesktop() const override { return desktop; }
};

QStringList set(const char* key, const QString& uri) {
  return {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
          QString::fromLatin1(key), uri};
}

TEST(DesktopWallpaperTest, GnomeFamilyDesktopsGetTheFileUriInBothKeys) {
  const QString file = QStringLiteral("/home/u/.local/share/vorn/wallpaper 1.png");
  const QString uri = QStringLiteral("file:///home/u/.local/share/vorn/wallpaper%201.png");
  for (const char* desktop : {"GNOME", "ubuntu:GNOME", "Budgie:GNOME", "Unity", "Pantheon"}) {
    RecordingGsettings gsettings;
    gsettings.desktop = QString::fromLatin1(desktop);
    gsettings.setWallpaper(file);
    std::vector<QStringList> sets;
    for (const QStringList& c : gsettings.commands)
      if (c.value(0) == QLatin1String("set")) sets.push_back(c);
    EXPECT_EQ(sets,
              (std::vector<QStringList>{set("picture-uri", uri), set("picture-uri-dark", uri)}))
        << desktop;
  }
  RecordingGsettings older;
  older.desktop = QStringLiteral("GNOME");
  older.darkKey = false;
  older.setWallpaper(file);
  EXPECT_EQ(older.commands.back().value(2), QStringLiteral("picture-uri-dark")) << "asked, not set";
  EXPECT_EQ(older.commands.back().value(0), QStringLiteral("writable"));
}

TEST(DesktopWallpaperTest, OtherDesktopsAndALockedKeyAreReported) {
  struct Case {
    const char* desktop;
    bool writable;
  };
  for (const Case& c :
       {Case{"KDE", true}, Case{"", true}, Case{"XFCE", true}, Case{"GNOME", false}}) {
    RecordingGsettings gsettings;
    gsettings.desktop = QString::fromLatin1(c.desktop);
    gsettings.writable = c.writable;
    try {
      gsettings.setWallpaper(QStringLiteral("/tmp/w.png"));
      ADD_FAILURE() << c.desktop << ": no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.description(),
                QStringLiteral("This desktop offers no way to set its wallpaper from a program."));
    }
    for (const QStringList& command : gsettings.commands)
      EXPECT_NE(command.value(0), QStringLiteral("set")) << c.desktop;
  }
}

}  // namespace
