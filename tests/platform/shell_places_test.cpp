// Special folders, volumes and path compaction.
#include <QDir>
#include <QFont>
#include <QFontMetrics>

#include "platform/shell/path_elision.h"
#include "platform/shell/special_folders.h"
#include "platform/shell/volumes.h"
#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

// The root directory is let through because taking the separator off "/" would leave an empty
// path.
TEST(SpecialFoldersTest, PathsHaveNoTrailingSeparator) {
  EXPECT_EQ(specialFolderPath(SpecialFolder::Home), QDir::homePath());
  for (SpecialFolder f : {SpecialFolder::Home, SpecialFolder::Documents, SpecialFolder::AppConfig,
                          SpecialFolder::AppData, SpecialFolder::Temp}) {
    const QString p = specialFolderPath(f);
    EXPECT_FALSE(p.isEmpty());
    EXPECT_TRUE(p == QLatin1String("/") || !p.endsWith(QLatin1Char('/'))) << p.toStdString();
  }
}

class VolumesTest : public testsupport::TempDirTest {};

// Two functions have to agree here: the root that volumeRootOf() finds for the fixture's directory
// must be one that mountedVolumes() lists, spelled the same, and also a prefix of that directory.
TEST_F(VolumesTest, EveryFolderLiesOnAListedVolume) {
  const QList<Volume> volumes = mountedVolumes();
  ASSERT_FALSE(volumes.isEmpty());
  QStringList roots;
  for (const Volume& v : volumes) {
    roots << v.rootPath;
    EXPECT_NE(v.fileSystem, QLatin1String("proc"));
    EXPECT_NE(v.fileSystem, QLatin1String("sysfs"));
    EXPECT_FALSE(v.displayName.isEmpty());
  }
  // A listing without "/" is accepted, but where "/" is listed it has to come first.
  if (roots.contains(QStringLiteral("/"))) {
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
  }
  const QString root = volumeRootOf(dir());
  EXPECT_TRUE(dir().startsWith(root)) << root.toStdString();
  EXPECT_TRUE(roots.contains(root)) << root.toStdString();
  // For a path that this test does not create, the answer is an empty string, not the volume of
  // the nearest existing parent.
  EXPECT_EQ(volumeRootOf(path(QStringLiteral("missing/x"))), QString());
}

TEST(PathElisionTest, KeepsTheNameAndAsManyLeadingFoldersAsFit) {
  const QFontMetrics m{QFont()};
  const QString path = QStringLiteral("/home/user/documents/deep/report.txt");
  struct Case {
    QString fitsExactly;  // the width is that of this text
    QString expected;
  };
  const Case cases[] = {
      {path, path},
      {QStringLiteral("/home/user/documents/.../report.txt"),
       QStringLiteral("/home/user/documents/.../report.txt")},
      {QStringLiteral("/home/user/.../report.txt"), QStringLiteral("/home/user/.../report.txt")},
      {QStringLiteral("/home/.../report.txt"), QStringLiteral("/home/.../report.txt")},
      {QStringLiteral("/.../report.txt"), QStringLiteral("/.../report.txt")},
  };
  for (const Case& c : cases) {
    // At exactly this width the form with one more folder is too wide, so the longest form that
    // fits is pinned; the extra pixel shows that a little spare room changes nothing.
    EXPECT_EQ(compactPath(path, m, m.horizontalAdvance(c.fitsExactly)), c.expected);
    EXPECT_EQ(compactPath(path, m, m.horizontalAdvance(c.fitsExactly) + 1), c.expected);
  }
  // Too narrow for the name: the name itself is cut at its end.
  const QString cutName = compactPath(path, m, m.horizontalAdvance(QStringLiteral("report")));
  EXPECT_TRUE(cutName.startsWith(QStringLiteral("rep"))) << cutName.toStdString();
  EXPECT_LE(m.horizontalAdvance(cutName), m.horizontalAdvance(QStringLiteral("report")));
}

TEST(PathElisionTest, ResultAlwaysFits) {
  const QFontMetrics m{QFont()};
  for (const QString& path :
       {QStringLiteral("/a/b/c/d/e/f/g/h/i/j/file name.ebl"),
        QStringLiteral("/书库/分类/子类/书.txt"), QStringLiteral("relative/folder/x"),
        QStringLiteral("/only-name-long-long.txt")}) {
    // Starting at 0 covers widths where no character fits, and ending 2 pixels past the full width
    // covers those where nothing need be cut.
    for (int width = 0; width <= m.horizontalAdvance(path) + 2; ++width) {
      const QString out = compactPath(path, m, width);
      EXPECT_LE(m.horizontalAdvance(out), width) << path.toStdString() << " " << width;
      // Three dots stand for dropped folders, and folders go before any part of the name does, so
      // the whole last section, such as "file name.ebl", must still follow them.
      if (out.contains(QStringLiteral("..."))) {
        EXPECT_TRUE(out.endsWith(path.section(QLatin1Char('/'), -1)));
      }
    }
  }
}

}  // namespace
}  // namespace platform::shell
