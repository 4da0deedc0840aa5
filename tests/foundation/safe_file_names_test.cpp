/*
 * Checks the helpers that keep file names and paths where they belong, and the writing of shortcut
 * files. safeNameComponent turns a text into a single name, pathLiesInside judges a path by where
 * it really leads on disk, and createPathLink writes a shell link or an internet shortcut, which
 * the tests read back with the platform readers. The path tests need real folders and symbolic
 * links, so they build them in a temporary directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SafeNameComponent, MakesExactlyOneName) {
  // Slashes and control characters each become an underscore, while a backslash stays. Names made
  // of one or two dots, with or without blanks around them, are replaced since they would mean a
  // folder: " .. " gives two underscores. Three dots are an ordinary name, and an empty or blank
  // text gives one underscore.
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {"Report.txt", "Report.txt"},
      {"a/b", "a_b"},
      {"../x", ".._x"},
      {"..", "__"},
      {".", "_"},
      {"", "_"},
      {QString::fromUtf8("a\0b", 3), "a_b"},
      {"t\tn\r\x7f", "t_n__"},
      {"名字 .doc", "名字 .doc"},
      {"a\\b", "a\\b"},
      {"...", "..."},
      {" .. ", "__"},
      {". ", "_"},
      {"  ", "_"},
      {" a ", " a "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(foundation::safeNameComponent(c.in), c.out) << c.in.toStdString();
}

class PathInside : public testsupport::TempDirTest {};

TEST_F(PathInside, JudgesWhereAPathReallyLies) {
  const QString root = path("root");
  QDir().mkpath(root + "/sub");
  QDir().mkpath(path("elsewhere"));
  // One link leads to a real folder outside root, the other to a target that does not exist; both
  // must count as outside.
  ASSERT_TRUE(QFile::link(path("elsewhere"), root + "/link"));
  ASSERT_TRUE(QFile::link(path("elsewhere/gone"), root + "/dangling"));
  // The last part may be missing, but its parent must exist: sub/new passes and missing/x fails.
  // The root itself is not inside itself, and rootx/a fails although its text begins with the
  // root's path.
  const struct {
    QString p;
    bool inside;
  } cases[] = {
      {root + "/new.txt", true}, {root + "/sub", true},          {root + "/sub/new", true},
      {root + "/../x", false},   {root + "/sub/../../x", false}, {root, false},
      {root + "/link", false},   {root + "/link/x", false},      {root + "/missing/x", false},
      {root + "/.", false},      {path("rootx/a"), false},       {root + "/dangling", false},
      {root + "//new", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(foundation::pathLiesInside(root, c.p), c.inside) << c.p.toStdString();
  EXPECT_FALSE(foundation::pathLiesInside(path("nofolder"), path("nofolder/a")));
}

class CreatePathLink : public testsupport::TempDirTest {};

TEST_F(CreatePathLink, WritesShortcutsByFormat) {
  clsFilePath fp;
  // The NUL character separates the target from the working directory.
  const QString link = QString("/data/a.pdf") + QChar(0) + "/data";
  EXPECT_TRUE(fp.createPathLink(path("a.lnk"), "lnk", link));
  platform::shell::ShellLink read = platform::shell::readShellLinkFile(path("a.lnk"));
  EXPECT_EQ(read.targetPath, "/data/a.pdf");
  EXPECT_EQ(read.workingDirectory, "/data");
  // The format link also writes a shell link, and a text without NUL is taken whole as the target.
  EXPECT_TRUE(fp.createPathLink(path("b.lnk"), "link", "/no/nul"));
  EXPECT_EQ(platform::shell::readShellLinkFile(path("b.lnk")).targetPath, "/no/nul");
  EXPECT_TRUE(fp.createPathLink(path("c.url"), "url", "https://example.org/"));
  EXPECT_EQ(platform::shell::readInternetShortcut(path("c.url")), "https://example.org/");

  // Another format writes nothing and succeeds; a name the format cannot
  // take fails.
  EXPECT_TRUE(fp.createPathLink(path("d.lnk"), "LNK", link));
  EXPECT_FALSE(QFile::exists(path("d.lnk")));
  EXPECT_FALSE(fp.createPathLink(path("e.link"), "link", link));
  EXPECT_FALSE(QFile::exists(path("e.link")));
  EXPECT_FALSE(fp.createPathLink(path("f.lnk"), "url", "https://x/"));
}

}  // namespace
