/*
 * Checks the temporary files of clsFilePath: rotating and titled names in the application's temp
 * folder, clearing that folder, files in the system's temp directory, and handing files to the
 * desktop. The fixture points the application path at the test's own directory, so names can be
 * compared in full. Calls to tmpFileName without a title advance a counter held by the object,
 * which makes the order of calls matter within a test. Nothing is really opened, as a recording
 * opener takes the place of the desktop.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "platform/locations.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temp_dir.h"

namespace {

namespace loc = platform::locations;

class TempFiles : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Set after the base SetUp, which has to provide dir() first, and before a test asks for the
    // temp folder.
    loc::setAppPath(dir());
  }
  void TearDown() override {
    // The folder is removed while the application path still points at the test directory; the
    // path is reset afterwards.
    loc::removeTempFolder();
    loc::setAppPath(QString());
  }
  clsFilePath fp;
};

TEST_F(TempFiles, RotatingNamesRunFrom4301To4330AndWrap) {
  const QString folder = loc::tempFolder();
  EXPECT_EQ(fp.tmpFileName("txt"), folder + "tmp4301.txt");
  EXPECT_EQ(fp.tmpFileName(" doc "), folder + "tmp4302.doc");
  EXPECT_EQ(fp.tmpFileName(""), folder + "tmp4303.dat");
  // Three names are used up above and this loop takes 27 more, up to tmp4330, so the next call is
  // the thirty-first and starts again at 4301.
  for (int i = 4; i <= 30; ++i) fp.tmpFileName("x");
  EXPECT_EQ(fp.tmpFileName("txt"), folder + "tmp4301.txt");
  clsFilePath other;  // each object counts on its own
  EXPECT_EQ(other.tmpFileName("txt"), folder + "tmp4301.txt");
}

TEST_F(TempFiles, TitleFormKeepsTheCounterAndStaysInsideTheFolder) {
  const QString folder = loc::tempFolder();
  EXPECT_EQ(fp.tmpFileName("txt", "Report"), folder + "Report.txt");
  // With a title, an empty format leaves a bare dot at the end; the dat extension belongs to the
  // untitled form.
  EXPECT_EQ(fp.tmpFileName("", "Report"), folder + "Report.");
  // Still 4301, because the two titled calls did not move the counter.
  EXPECT_EQ(fp.tmpFileName("txt"), folder + "tmp4301.txt");
  for (const QString title : {"../x", "a/b", "..", "/etc/passwd"}) {
    const QString name = fp.tmpFileName("txt", title);
    ASSERT_FALSE(name.isEmpty()) << title.toStdString();
    EXPECT_EQ(QFileInfo(name).absolutePath() + "/", folder) << title.toStdString();
  }
  // The format is made harmless to the path as well, not just the title.
  EXPECT_EQ(QFileInfo(fp.tmpFileName("../t", "b")).absolutePath() + "/", folder);
}

// A stored format is a book's: without a title it still names one file of
// the folder, whatever it holds.
TEST_F(TempFiles, UntitledNamesTakeTheFormatAsOneNameComponent) {
  const QString folder = loc::tempFolder();
  // Each call takes the next number, so the rows depend on their order. In the first, "../../x"
  // becomes ".._.._x" and follows "tmp4301.", which gives three dots in a row.
  const struct {
    QString format;
    QString name;
  } cases[] = {
      {"../../x", "tmp4301..._.._x"},         {"a/b", "tmp4302.a_b"},
      {"/etc/passwd", "tmp4303._etc_passwd"}, {"..", "tmp4304.__"},
      {QString("t\nx"), "tmp4305.t_x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fp.tmpFileName(c.format), folder + c.name) << c.format.toStdString();
  }
}

TEST_F(TempFiles, ClearTmpPathDeletesFilesAndKeepsSubfolders) {
  const QString folder = loc::tempFolder();
  QFile(folder + "a.txt").open(QIODevice::WriteOnly);
  QFile(folder + "ro.txt").open(QIODevice::WriteOnly);
  // Takes the write permission away, to show that clearing also removes read-only files.
  QFile::setPermissions(folder + "ro.txt", QFile::ReadOwner);
  QDir(folder).mkpath("sub");
  QFile(folder + "sub/kept.txt").open(QIODevice::WriteOnly);

  fp.clearTmpPath();

  EXPECT_FALSE(QFileInfo::exists(folder + "a.txt"));
  EXPECT_FALSE(QFileInfo::exists(folder + "ro.txt"));
  EXPECT_TRUE(QFileInfo::exists(folder + "sub/kept.txt"));
}

TEST_F(TempFiles, IsUrlLooksForHttpInAnyCase) {
  EXPECT_TRUE(fp.isURL("HTTP://example.org"));
  EXPECT_TRUE(fp.isURL("see http:x"));
  // The search is for http followed directly by a colon, so the s in https breaks the match.
  EXPECT_FALSE(fp.isURL("https://example.org"));
  EXPECT_FALSE(fp.isURL(""));
}

TEST_F(TempFiles, SystemTempFiles) {
  // No slash at the end, which lets the value be compared with absolutePath() below.
  EXPECT_FALSE(fp.getSystemTmpPath().endsWith('/'));
  const QString plain = fp.GetTempFile("", "vt");
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_TRUE(QFileInfo(plain).isFile());
  EXPECT_EQ(QFileInfo(plain).size(), 0);
  EXPECT_EQ(QFileInfo(plain).absolutePath(), fp.getSystemTmpPath());
  const QString withExt = fp.GetTempFile("txt", "vt");
  ASSERT_TRUE(withExt.endsWith(".txt"));
  // The file that exists on disk has the name without the added extension; cutting the four
  // characters of ".txt" gives it back.
  const QString made = withExt.chopped(4);
  EXPECT_TRUE(QFileInfo(made).isFile());
  EXPECT_NE(made, plain);
  // These files lie in the system's temp directory, outside the fixture's folder, so the test
  // deletes them itself.
  QFile::remove(plain);
  QFile::remove(made);
}

TEST_F(TempFiles, ShellShowFileOpensInTheWorkingFolder) {
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scope(opener);
  const QString file = writeFile("doc/a b.txt", "x");
  // 33 reports success, 2 a missing file and 31 an opener that refused.
  EXPECT_EQ(fp.shellShowFile(file), 33);
  EXPECT_EQ(fp.shellShowFile("a b.txt", dir() + "doc"), 33);
  EXPECT_EQ(fp.shellShowFile(path("missing.txt")), 2);
  // Two entries after three calls: the missing file never reached the opener.
  ASSERT_EQ(opener.opened.size(), 2);
  EXPECT_EQ(opener.opened[0].toLocalFile(), file);
  EXPECT_EQ(opener.opened[1].toLocalFile(), file);
  opener.answer = false;
  EXPECT_EQ(fp.shellShowFile(file), 31);
}

TEST_F(TempFiles, ShellShowTextWritesAnOwnerOnlyRotatingFile) {
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scope(opener);
  EXPECT_EQ(fp.shellShowText("hello"), 33);
  ASSERT_EQ(opener.opened.size(), 1);
  const QString shown = opener.opened[0].toLocalFile();
  EXPECT_EQ(shown, loc::tempFolder() + "tmp4301.txt");
  EXPECT_EQ(readFile(shown), "hello\r\n");
  // Every permission except reading and writing by the owner; none of these bits may be set.
  const auto others = QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_FALSE(QFile::permissions(shown) & others);
}

}  // namespace
