/*
 * Runs DesktopWallpaper against shell scripts that take the place of the desktops' own programs
 * and log their arguments. SetUp puts the scripts in a temporary bin folder and makes it the whole
 * PATH. A test then calls set() with a desktop name, which returns the logged calls and the error
 * text, and compares both with what that desktop should get. Tests change a script's reply by
 * writing it again under the same name.
 */
#include "platform/shell/desktop_wallpaper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include "platform/error.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedEnv;

// The final exit 0 matters: for a set call the test in brackets fails, and without it the script
// would report failure.
const QByteArray kGsettings = "[ \"$1\" = writable ] && echo true\nexit 0\n";
// With the arguments -c, the channel and -l, the third one is -l. Of the four listed properties
// only the two that are under /backdrop and end in last-image should be set; image-style and
// /other/last-image are there to be passed over.
const QByteArray kXfconf =
    "[ \"$3\" = -l ] && printf '%s\\n' /backdrop/screen0/monitorHDMI-1/workspace0/last-image "
    "/backdrop/screen0/monitorHDMI-1/workspace0/image-style "
    "/backdrop/screen0/monitoreDP-1/workspace1/last-image /other/last-image\nexit 0\n";

// Every desktop's wallpaper program as a recording stand-in, alone on the
// PATH.
class DesktopWallpaperTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Set here and not in the initialiser, because the value is built from the temporary folder
    // after the base SetUp has run; hence the pointer.
    m_path = std::make_unique<ScopedEnv>("PATH", QFile::encodeName(path(QStringLiteral("bin"))));
    putRecordingStandIn(QStringLiteral("gsettings"), kGsettings);
    putRecordingStandIn(QStringLiteral("xfconf-query"), kXfconf);
    for (const char* program : {"plasma-apply-wallpaperimage", "pcmanfm-qt", "pcmanfm"})
      putRecordingStandIn(QString::fromLatin1(program));
    // The blank in the name shows whether a path stays one argument and whether a URI gets
    // encoded.
    m_file = path(QStringLiteral("pictures/wall 1.png"));
  }
  // The calls made to set the wallpaper on `desktop`, and the error's
  // description, empty when there was none.
  QList<QStringList> set(const char* desktop, QString& failure) {
    // The log is removed first, so the result holds the calls of this run alone.
    QFile::remove(path(QStringLiteral("calls.log")));
    const ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
    failure.clear();
    try {
      platform::shell::DesktopWallpaper().setWallpaper(m_file);
    } catch (const platform::Error& error) {
      failure = error.description();
    }
    return recordedCalls();
  }

  QString m_file;

 private:
  std::unique_ptr<ScopedEnv> m_path;
};

QStringList gsettings(const char* verb, const char* schema, const char* key,
                      const QString& value = {}) {
  QStringList call = {QStringLiteral("gsettings"), QString::fromLatin1(verb),
                      QString::fromLatin1(schema), QString::fromLatin1(key)};
  // A writable query has no value and stays at four strings; a set call gets the value as its
  // fifth.
  if (!value.isEmpty()) call << value;
  return call;
}

TEST_F(DesktopWallpaperTest, EachDesktopIsAskedThroughItsOwnProgram) {
  const QString uri = QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded);
  // Guards the expectation itself: the blank must appear as %20, followed by the 1 of the file
  // name.
  ASSERT_TRUE(uri.endsWith(QLatin1String("/pictures/wall%201.png")));
  const char* gnome = "org.gnome.desktop.background";
  // The order is part of the check: a key is asked about right before it is set, first the plain
  // one and then the dark one.
  const QList<QStringList> gnomeCalls = {gsettings("writable", gnome, "picture-uri"),
                                         gsettings("set", gnome, "picture-uri", uri),
                                         gsettings("writable", gnome, "picture-uri-dark"),
                                         gsettings("set", gnome, "picture-uri-dark", uri)};
  const QString xfconf = QStringLiteral("xfconf-query");
  const QString channel = QStringLiteral("xfce4-desktop");
  struct Case {
    const char* desktop;
    QList<QStringList> calls;
  };
  // The variable may hold several names separated by colons, and a name that is not known, as in
  // Unknown:KDE, does not stop the search. GNOME and Cinnamon take the encoded URI, the others the
  // plain path.
  const Case cases[] = {
      {"GNOME", gnomeCalls},
      {"GNOME-Flashback:GNOME", gnomeCalls},
      {"Budgie:GNOME", gnomeCalls},
      {"X-Cinnamon",
       {gsettings("writable", "org.cinnamon.desktop.background", "picture-uri"),
        gsettings("set", "org.cinnamon.desktop.background", "picture-uri", uri)}},
      {"MATE",
       {gsettings("writable", "org.mate.background", "picture-filename"),
        gsettings("set", "org.mate.background", "picture-filename", m_file)}},
      {"KDE", {{QStringLiteral("plasma-apply-wallpaperimage"), m_file}}},
      {"Unknown:KDE", {{QStringLiteral("plasma-apply-wallpaperimage"), m_file}}},
      {"XFCE",
       {{xfconf, "-c", channel, "-l"},
        {xfconf, "-c", channel, "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-s",
         m_file},
        {xfconf, "-c", channel, "-p", "/backdrop/screen0/monitoreDP-1/workspace1/last-image", "-s",
         m_file}}},
      {"LXQt", {{QStringLiteral("pcmanfm-qt"), QStringLiteral("--set-wallpaper=") + m_file}}},
      {"LXDE", {{QStringLiteral("pcmanfm"), QStringLiteral("--set-wallpaper=") + m_file}}},
  };
  for (const Case& c : cases) {
    QString failure;
    EXPECT_EQ(set(c.desktop, failure), c.calls) << c.desktop;
    EXPECT_EQ(failure, QString()) << c.desktop;
  }

  // An older GNOME schema has no dark variant: it is asked about, not set.
  putRecordingStandIn(QStringLiteral("gsettings"),
                      "[ \"$1\" = writable ] && [ \"$3\" = picture-uri ] && echo true\nexit 0\n");
  QString failure;
  // The first three calls are the query and the set for picture-uri and the query for
  // picture-uri-dark. The missing fourth call is no failure.
  EXPECT_EQ(set("GNOME", failure), gnomeCalls.mid(0, 3));
  EXPECT_EQ(failure, QString());
}

TEST_F(DesktopWallpaperTest, ADesktopWithoutAWayOrOneThatRefusesIsReported) {
  const QString noWay =
      QStringLiteral("This desktop offers no way to set its wallpaper from a program.");
  const QString refused = QStringLiteral("The desktop refused the wallpaper ") + m_file + u'.';
  QString failure;
  // No program at all may be started for these names.
  for (const char* desktop : {"", "Enlightenment"}) {
    EXPECT_TRUE(set(desktop, failure).isEmpty()) << desktop;
    EXPECT_EQ(failure, noWay) << desktop;
  }

  struct Case {
    const char* what;
    const char* desktop;
    const char* program;
    QByteArray reply;
    QString failure;
  };
  // The message depends on how far the attempt got. A key that is not reported as writable means
  // there is no way; a program that fails or a listing without a usable backdrop means a refusal.
  // In the X-Cinnamon case the query prints true and exits with 0, and the set call then falls
  // through to exit 1.
  const Case cases[] = {
      {"a locked key", "GNOME", "gsettings", "echo false\n", noWay},
      {"a schema that is not installed", "MATE", "gsettings", "exit 1\n", noWay},
      {"a key that cannot be set", "X-Cinnamon", "gsettings",
       "[ \"$1\" = writable ] && echo true && exit 0\nexit 1\n", refused},
      {"a program that fails", "KDE", "plasma-apply-wallpaperimage", "exit 1\n", refused},
      {"a channel without backdrops", "XFCE", "xfconf-query", "echo /other/last-image\n", refused},
      {"a channel that cannot be listed", "XFCE", "xfconf-query", "exit 1\n", refused},
  };
  for (const Case& c : cases) {
    const QString program = putRecordingStandIn(QString::fromLatin1(c.program), c.reply);
    const QList<QStringList> calls = set(c.desktop, failure);
    EXPECT_EQ(failure, c.failure) << c.what;
    if (c.failure == noWay) {
      // Index 0 is the program and index 1 the verb; value() gives an empty string when a call is
      // shorter.
      for (const QStringList& call : calls) EXPECT_NE(call.value(1), QStringLiteral("set"));
    }
    // Keeps this reply from being met by a later case.
    QFile::remove(program);
  }

  // The pcmanfm script is still on the PATH, so the empty call list also shows that LXQt does not
  // fall back to it. A missing program is reported as a refusal.
  QFile::remove(path(QStringLiteral("bin/pcmanfm-qt")));
  EXPECT_TRUE(set("LXQt", failure).isEmpty()) << "pcmanfm-qt is not installed";
  EXPECT_EQ(failure, refused);
}

}  // namespace
