#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "bulk/convert_replace.h"
#include "bulk/file_bulk.h"
#include "tests/bulk/fake_list.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::FileBulk;
using bulktest::FakeList;

class ConvertReplaceFiles : public testsupport::TempDirTest {
 protected:
  FileBulk engine;
};

// A page converted into its own folder, reached through a link to that
// folder, is its own target: it keeps its new text although "Del src Files"
// is ticked; a page written elsewhere goes.
TEST_F(ConvertReplaceFiles, APageThatIsItsOwnTargetIsNotDeleted) {
  writeFile("src/self.txt", "<html><body><p>own text</p></body></html>");
  writeFile("src/page.htm", "<html><body><p>page text</p></body></html>");
  ASSERT_TRUE(QFile::link(path("src"), path("link")));
  FakeList list;
  EXPECT_EQ(bulk::searchFilesPlain(engine, list, path("src"), "*", false), 2);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opHtmToTxt, true, path("link") + "/"), 2);
  const QByteArray text = readFile(path("src/self.txt"));
  EXPECT_TRUE(text.contains("own text"));
  EXPECT_FALSE(text.contains("<p>"));
  EXPECT_TRUE(readFile(path("src/page.txt")).contains("page text"));
  EXPECT_FALSE(QFileInfo::exists(path("src/page.htm")));
}

// The plain search of the text tabs: its count in the status line, the
// folder's own files before its sub-folders'.
TEST_F(ConvertReplaceFiles, PlainSearchListsTextFiles) {
  for (const char* name : {"src/b.txt", "src/a.TXT", "src/x.htm", "src/sub/c.txt"}) {
    writeFile(name, "x");
  }
  QStringList status;
  engine.setStatusSink([&](const QString& text) { status << text; });
  FakeList list;
  EXPECT_EQ(bulk::searchFilesPlain(engine, list, path("src"), "txt", true), 3);
  EXPECT_EQ(status.last(), "3 files searched.");
  EXPECT_EQ(list.columnHeaderCount(), 2);
  EXPECT_EQ(engine.row(1).oldPath, path("src/a.TXT"));
  EXPECT_EQ(engine.row(3).oldPath, path("src/sub/c.txt"));
  EXPECT_EQ(bulk::searchFilesPlain(engine, list, path("src"), "txt", false), 2);
}

}  // namespace
