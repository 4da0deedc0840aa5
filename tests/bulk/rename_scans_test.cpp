/*
 * Checks the scans that compute new names for books, classes, files and folders, and the renames
 * that carry them out, on a store and on a temporary folder. A scan passes what it finds to a name
 * function, where no value means no row, then fills the engine's work rows and the list and
 * returns a count. The tests compare the rows, select them in the list and hand it to doSelected,
 * which returns how many renames succeeded. Selected rows are worked from last to first, which
 * decides who wins a name clash and lets nested folders be renamed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"
#include "bulk/rename_scans.h"
#include "bulk/renaming.h"
#include "foundation/cls_file_path.h"
#include "store/ctreebook.h"
#include "tests/bulk/fake_list.h"
#include "tests/store/library_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::FileBulk;
using bulk::LibraryBulk;
using bulktest::FakeList;

// Titles with their last number written with `d` digits.
std::function<std::optional<bulk::NewBook>(const QString&, const QString&)> digits(int d) {
  // No value keeps a book off the list; it is returned both for a title without digits and for one
  // that would not change. With d = 4, "x7" gives "x0007", while "plain" and "12345" give nothing.
  // A number that is too large makes withDigits throw, and the exception passes through to the
  // scan.
  return [d](const QString& bt, const QString&) -> std::optional<bulk::NewBook> {
    const auto title = bulk::withDigits(bt, d);
    if (!title || *title == bt) return std::nullopt;
    return bulk::NewBook{*title, {}};
  };
}

// Gives the library engine a store and keeps its status texts in order, so a test can look for a
// message anywhere or take the last one as the summary.
class LibraryScans : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    engine.setStore(&book);
    engine.setStatusSink([this](const QString& text) { status << text; });
  }
  QStringList newNames() const {
    QStringList t;
    // Work rows are numbered from 1 up to and including workCount().
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).newBt;
    return t;
  }
  LibraryBulk engine;
  QStringList status;
};

// A number beyond 32 bits ends the scan of its class and that class's lower
// levels; the parent goes on with its next sub-class, and the count leaves
// the ended class out.
TEST_F(LibraryScans, OverflowEndsOnlyItsOwnClass) {
  const qint32 top = book.insertPathBT("Top", 1);
  book.insertText(top, "k1m22n", "x");
  book.insertText(top, "x7", "x");
  book.insertText(top, "12345", "x");
  book.insertText(top, "plain", "x");
  const qint32 bad = book.insertPathBT("Bad", top);
  book.insertText(bad, "ok1", "x");
  book.insertText(bad, "big99999999999", "x");
  book.insertText(book.insertPathBT("Below", bad), "b2", "x");
  const qint32 next = book.insertPathBT("Next", top);
  book.insertText(next, "n3", "x");
  FakeList list;
  // The rows come from k1m22n and x7 in Top, ok1 in Bad and n3 in Next. ok1 was listed before the
  // overflow and keeps its row, but Bad is not counted, which leaves 3. "12345" already has more
  // than four digits and "plain" has none, so neither makes a row.
  const int counted = bulk::computeBookNames(engine, list, top, "txt", true, digits(4),
                                             {false, "error:"}, " docs searched.");
  EXPECT_EQ(newNames(), (QStringList{"k1m0022n", "x0007", "ok0001", "n0003"}));
  EXPECT_EQ(counted, 3);
  EXPECT_EQ(list.count(), 4);
  // The prefix given by the caller stands directly before the message, here without a space.
  EXPECT_TRUE(status.contains("error:Overflow"));
  EXPECT_EQ(status.last(), "3 docs searched.");
  EXPECT_EQ(list.headerTitles(), (QStringList{"New Name", "Old Name", "Old Size", "Old Type"}));

  // A computed list renames; the titles need not be unique and are cut to
  // the store's title size.
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRename), 4);
  const qint32 longTitle = book.insertText(top, "t", "x");
  // The earlier rows are cleared so that the list holds just this one. 75 characters go in and 70
  // come back, and the rename still counts as done.
  engine.clearWorkList();
  engine.addWorkRow(longTitle, QString(75, u'L'), {}, {});
  engine.fillList(list, bulk::Layout::NewAndOld);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRename), 1);
  EXPECT_EQ(book.BTByID(longTitle), QString(70, u'L'));
}

TEST_F(LibraryScans, ClassesComeAfterTheClassesHoldingThem) {
  const qint32 top = book.insertPathBT("Top", 1);
  const qint32 index1 = book.insertPathBT("index1", top);
  book.insertPathBT("index2", index1);
  book.insertPathBT("other", top);
  FakeList list;
  const int counted = bulk::computeClassNames(
      engine, list, top, true,
      [](const QString& bt) -> std::optional<QString> {
        // index1 becomes 0000 followed by 1, so "00001", and index2 becomes "00002". "other" comes
        // back unchanged, which is turned into no value and makes no row.
        const QString n = bulk::replaceEvery(bt, "index", "0000");
        return n == bt ? std::nullopt : std::optional<QString>(n);
      },
      " classes searched.");
  EXPECT_EQ(newNames(), (QStringList{"00001", "00002"}));
  EXPECT_EQ(counted, 2);
  EXPECT_EQ(status.last(), "2 classes searched.");
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opRenameClass), 2);
  EXPECT_EQ(book.BTByID(index1), "00001");
}

// Runs the file engine on the temporary folder and collects its status texts in the same way.
class FileScans : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    engine.setStatusSink([this](const QString& text) { status << text; });
  }
  // New names made from titles by `name`, folder and extension kept.
  std::function<std::optional<QString>(const QString&)> titled(
      const std::function<std::optional<QString>(const QString&)>& name) {
    // The title is taken out of the path, changed by `name` and put back by newFilePath. Whole
    // paths are compared, not titles, so a file also gets a row when only the case of its
    // extension changes.
    return [this, name](const QString& old) -> std::optional<QString> {
      const auto title = name(engine.filePath().getFileTitleName(old));
      if (!title) return std::nullopt;
      const QString path = bulk::newFilePath(engine.filePath(), old, *title);
      return path == old ? std::nullopt : std::optional<QString>(path);
    };
  }
  QStringList newNames() const {
    QStringList t;
    // Cutting off the length of dir() leaves no leading slash, since dir() ends with its
    // separator.
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).newPath.mid(dir().size());
    return t;
  }
  FileBulk engine;
  QStringList status;
};

TEST_F(FileScans, NumbersTakeTheirDigitsAndTheTitlesTheirUnderscores) {
  writeFile("Part9.TXT", "a");
  writeFile("ch1.2.txt", "b");
  writeFile("12345.txt", "c");
  writeFile("sub/x7.txt", "d");
  writeFile("sub/zz99999999999.txt", "e");
  writeFile("sub/deeper/y1.txt", "f");
  writeFile("other/z2.txt", "g");
  FakeList list;
  // "txt" also finds Part9.TXT. ch1.2 is read as the title ch1_2, whose last number 2 becomes
  // 0002. In sub, x7 gets its row before zz99999999999 overflows; the row stays, but sub is not
  // counted and its folder deeper is not searched, which leaves 3.
  const int counted = bulk::computeFileNames(
      engine, list, dir(), "txt", true,
      titled([](const QString& title) { return bulk::withDigits(title, 4); }), {false, "error: "},
      " files searched.");
  EXPECT_EQ(newNames(),
            (QStringList{"ch1_0002.txt", "Part0009.txt", "other/z0002.txt", "sub/x0007.txt"}));
  EXPECT_EQ(counted, 3);
  EXPECT_TRUE(status.contains("error: Overflow"));
  EXPECT_EQ(status.last(), "3 files searched.");
  EXPECT_EQ(list.headerTitles(), (QStringList{"New Name", "Old Name"}));
  EXPECT_EQ(list.item(1)->text(), "ch1_0002.txt");
}

// Rows that fail keep their names and stay selected; the run goes on:
// a name taken by another file, a name taken by an earlier row, a file gone
// since the computation.
TEST_F(FileScans, FailedRenamesKeepTheirRowsAndTheRunGoesOn) {
  writeFile("index.htm", "i");
  writeFile("a1.htm", "1");
  writeFile("a01.htm", "2");
  writeFile("b.htm", "b");
  writeFile("taken.htm", "t");
  writeFile("gone.htm", "g");
  FakeList list;
  engine.clearWorkList();
  for (const auto& [from, to] :
       std::vector<std::pair<const char*, const char*>>{{"index.htm", ".htm"},
                                                        {"a1.htm", "a0001.htm"},
                                                        {"a01.htm", "a0001.htm"},
                                                        {"b.htm", "taken.htm"},
                                                        {"gone.htm", "went.htm"}}) {
    engine.addWorkRow(path(from), path(to), {});
  }
  engine.fillList(list, bulk::Layout::NewAndOld);
  // The file goes after the list is filled, so its row is stale when doSelected reaches it.
  QFile::remove(path("gone.htm"));
  list.selectAll();
  // From the last row up: gone.htm is missing and taken.htm is occupied, so both rows fail;
  // a01.htm takes a0001.htm, so a1.htm fails; index.htm becomes .htm. That makes two renames and
  // three rows left.
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRename), 2);
  EXPECT_EQ(list.count(), 3);
  for (int i = 1; i <= list.count(); ++i) EXPECT_TRUE(list.item(i)->isSelected());
  EXPECT_TRUE(QFileInfo::exists(path(".htm")));
  EXPECT_EQ(readFile(path("a0001.htm")), "2");  // the last row is done first
  EXPECT_EQ(readFile(path("a1.htm")), "1");
  EXPECT_EQ(readFile(path("taken.htm")), "t");
}

TEST_F(FileScans, FoldersAreRenamedBelowFirst) {
  QDir().mkpath(path("index1/index2"));
  QDir().mkpath(path("plain"));
  FakeList list;
  const int counted = bulk::computeFolderNames(
      engine, list, dir(), true,
      [this](const QString& old) -> std::optional<QString> {
        // Only the last part of the path is replaced. Replacing in the whole path would aim
        // index1/index2 at 00001/00002, whose parent does not exist yet when that row is done.
        const QString name =
            bulk::replaceEvery(engine.filePath().GetFileName(old), "index", "0000");
        const QString newPath = engine.filePath().getFilePathName(old) + name;
        return newPath == old ? std::nullopt : std::optional<QString>(newPath);
      },
      " paths searched.");
  // The second row still names its parent index1, which holds because it is done first: index2
  // becomes index1/00002, then index1 becomes 00001 and takes it along.
  EXPECT_EQ(newNames(), (QStringList{"00001", "index1/00002"}));
  EXPECT_EQ(counted, 2);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRenamePath), 2);
  EXPECT_TRUE(QFileInfo(path("00001/00002")).isDir());
}

}  // namespace
