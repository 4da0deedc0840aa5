/*
 * Checks the searches that compute moves, for library books and for files on disk, and the runs
 * that carry them out. Each search fills the engine's work list with targets, doSelected then
 * works through the selected rows from the last to the first, and a separate clean-up removes
 * classes or folders left empty. The order of work matters where two rows want the same target.
 * The library tests use a book store and the file tests a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"
#include "bulk/move_delete.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/bulk/fake_list.h"
#include "tests/store/library_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::FileBulk;
using bulk::LibraryBulk;
using bulktest::FakeList;

TEST(MoveDelete, SubClassNamesAndLimits) {
  // Digits at the end are cut and the rest is put in lower case. A title of digits alone gives an
  // empty name, the space in "abc 12" stays, and full-width digits do not count as digits.
  const std::vector<std::pair<QString, QString>> names = {
      {"Chapter12", "chapter"},
      {"Index3", "index"},
      {"2010", ""},
      {"abc 12", "abc "},
      {QString::fromUtf8("卷１２"), QString::fromUtf8("卷１２")}};
  for (const auto& [title, name] : names) {
    EXPECT_EQ(bulk::subClassName(title), name) << title.toStdString();
  }
  // Zero, an empty box and text that is no number fall back to 3. Spaces around a number are
  // ignored and a fraction is cut, so "2.5" gives 2.
  const std::vector<std::pair<QString, int>> limits = {{"3", 3}, {"0", 3},   {"x", 3},
                                                       {"", 3},  {" 5 ", 5}, {"2.5", 2}};
  for (const auto& [box, limit] : limits)
    EXPECT_EQ(bulk::moveLimit(box), limit) << box.toStdString();
}

class LibraryMoves : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ModPublic::initPublicVars();
    engine.setStore(&book);
    engine.setStatusSink([this](const QString& text) { status << text; });
    // Src { s1..s3, Four { f1..f4, Inner { i1 } } }, Dest
    src = book.insertPathBT("Src", 1);
    // The sizes are chosen around the limits used below: Src holds 3 books of its own, Four holds
    // 4 and Inner holds 1.
    for (int i = 1; i <= 3; ++i) book.insertText(src, "s" + QString::number(i), "x");
    four = book.insertPathBT("Four", src);
    for (int i = 1; i <= 4; ++i) book.insertText(four, "f" + QString::number(i), "x");
    inner = book.insertPathBT("Inner", four);
    book.insertText(inner, "i1", "x");
    dest = book.insertPathBT("Dest", 1);
  }
  QStringList titles() const {
    QStringList t;
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).bt;
    return t;
  }
  LibraryBulk engine;
  QStringList status;
  qint32 src = 0, four = 0, inner = 0, dest = 0;
};

// A class holding more books than the limit adds none, while its
// sub-classes are still walked; without lower levels only the source's own.
TEST_F(LibraryMoves, SubCollectionsLeaveOutFullClasses) {
  FakeList list;
  // With a limit of 3, Src is still accepted because it holds exactly 3, while Four with 4 is left
  // out. Inner below Four adds its 1 book, giving 4 rows.
  EXPECT_EQ(bulk::searchSubCollections(engine, list, src, dest, "Dest", "txt", 3, true), 4);
  EXPECT_EQ(titles(), (QStringList{"s1", "s2", "s3", "i1"}));
  EXPECT_EQ(engine.row(1).newBt, "Dest/s1");
  // The text field carries the id of the destination, which is what opMoveToClass reads; the path
  // in newBt is for display.
  EXPECT_EQ(engine.row(1).text, QString::number(dest));
  EXPECT_EQ(list.headerTitles(), (QStringList{"New Name", "Old Name", "Subclass", ""}));
  EXPECT_EQ(status.last(), "4 docs searched.");
  EXPECT_EQ(bulk::searchSubCollections(engine, list, src, dest, "Dest", "", 3, false), 3);

  // Moving everything out and removing the empty classes: a class still
  // holding a book below it stays with its ancestors.
  bulk::searchSubCollections(engine, list, src, dest, "Dest", "txt", 4, true);
  list.selectAll();
  // A limit of 4 lets Four in as well: 3 + 4 + 1 = 8 books. Nothing is left under Src, so the
  // clean-up can remove it together with its sub-classes.
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opMoveToClass), 8);
  EXPECT_EQ(book.pidByID(book.findNrBT(dest, "f4")), dest);
  EXPECT_TRUE(book.delNullPath(src));
  EXPECT_FALSE(book.isPath(src));
  EXPECT_TRUE(book.BTByID(inner).isEmpty());
}

TEST_F(LibraryMoves, DestinationInsideTheSourceKeepsItsBooks) {
  FakeList list;
  // The 4 rows are s1 to s3 and i1, which already lies in the destination. Moving it to its own
  // class counts as done and must neither lose nor rename it.
  EXPECT_EQ(bulk::searchSubCollections(engine, list, src, inner, "Src/Four/Inner", "", 3, true), 4);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opMoveToClass), 4);
  EXPECT_EQ(book.pidByID(book.findNrBT(inner, "i1")), inner);
}

TEST_F(LibraryMoves, BooksByNameOnePerClass) {
  book.insertText(src, "demo", "x");
  book.insertText(src, "demo", "y");
  book.insertBinData(inner, "demo", "<p/>", 4, "htm");
  book.insertBinData(four, "a_b", "<p/>", 4, "htm");
  FakeList list;
  // Src holds demo twice but gives one row, and Inner gives the other. With an extension the
  // format must match too, which leaves the one in Inner.
  EXPECT_EQ(bulk::searchBooksByName(engine, list, src, "demo"), 2);
  EXPECT_EQ(bulk::searchBooksByName(engine, list, src, "demo.htm"), 1);
  EXPECT_EQ(engine.row(1).pid, inner);
  // The last dot separates the extension; a dot before it stands for the underscore in the stored
  // title, so a.b.htm finds a_b.
  EXPECT_EQ(bulk::searchBooksByName(engine, list, src, "a.b.htm"), 1);
  EXPECT_EQ(engine.row(1).bt, "a_b");
}

TEST_F(LibraryMoves, SubClassRowsLeaveOutIndexAndNeverMoveAnEmptyName) {
  const qint32 k = book.insertPathBT("K", 1);
  for (const char* t : {"Chapter12", "Chapter3", "Index3", "2010"}) book.insertText(k, t, "x");
  FakeList list;
  // The result counts the 4 books looked at, Index3 included, although the work list receives 3
  // rows.
  EXPECT_EQ(bulk::subClassRows(engine, list, k, "txt"), 4);
  EXPECT_EQ(titles(), (QStringList{"Chapter12", "Chapter3", "2010"}));
  EXPECT_EQ(list.columnHeader(3)->text(), "New Subclass");
  list.selectAll();
  // The book 2010 has an empty sub-class name, so it is skipped and its row stays. Both chapters
  // land in the same new class.
  EXPECT_EQ(engine.doSelected(list, LibraryBulk::opMoveToSubclass), 2);
  EXPECT_EQ(list.count(), 1);
  const qint32 chapter = book.findPidPath(k, "chapter");
  EXPECT_GT(chapter, 0);
  EXPECT_EQ(book.pidByID(book.findNrBT(chapter, "Chapter3")), chapter);
}

class FileMoves : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    engine.setStatusSink([this](const QString& text) { status << text; });
  }
  QStringList newPaths() const {
    QStringList t;
    // The folder prefix is cut off, so expected paths can be written relative to the temporary
    // folder.
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).newPath.mid(dir().size());
    return t;
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  FileBulk engine;
  QStringList status;
};

// The source as its own destination: its own files get no row, names taken
// there are numbered; two files of one name in two sub-folders share a new
// path, and only the first moved keeps it.
TEST_F(FileMoves, SubFilesIntoTheSourceItself) {
  writeFile("top.txt", "t");
  writeFile("a/top.txt", "at");
  writeFile("a/same.txt", "a");
  writeFile("b/same.txt", "b");
  writeFile("full/1.txt", "1");
  writeFile("full/2.txt", "2");
  writeFile("full/3.txt", "3");
  FakeList list;
  // The limit of 2 shuts out the folder full with its 3 files. The file top.txt is already in
  // place and gets no row, but its name is taken, so a/top.txt is given top01.txt.
  EXPECT_EQ(bulk::searchSubFiles(engine, list, dir(), dir(), "txt", 2, true), 3);
  EXPECT_EQ(newPaths(), (QStringList{"same.txt", "top01.txt", "same.txt"}));
  EXPECT_EQ(status.last(), "3 files searched.");
  list.selectAll();
  // The last row runs first, so b/same.txt takes the shared name. When a/same.txt follows, the
  // target exists, and the file stays where it is instead of overwriting it.
  EXPECT_EQ(engine.doSelected(list, FileBulk::opMoveToPath), 2);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(readFile(path("top01.txt")), "at");
  EXPECT_EQ(readFile(path("same.txt")), "b");
  EXPECT_TRUE(exists("a/same.txt"));
  // The clean-up removes the rows' own folders once empty, never a parent.
  bulk::removeEmptyRowFolders(engine);
  // The folder a still holds the file that was not moved, so it stays. The folder full never had a
  // row and is not looked at.
  EXPECT_TRUE(exists("a"));
  EXPECT_FALSE(exists("b"));
  EXPECT_TRUE(exists("full"));
  // Without lower levels only the source's own files count.
  EXPECT_EQ(bulk::searchSubFiles(engine, list, path("full"), path("out"), "", 5, false), 3);
}

TEST_F(FileMoves, FilesByNameAndSubFolders) {
  writeFile("demo.htm", "1");
  writeFile("x/demo.htm", "2");
  writeFile("x/y/Demo.htm", "3");
  FakeList list;
  EXPECT_EQ(bulk::searchFilesByName(engine, list, dir(), "demo.htm"), 2);
  // The name is taken literally: a pattern is not expanded and a path is not followed, so both
  // searches find nothing.
  EXPECT_EQ(bulk::searchFilesByName(engine, list, dir(), "*.htm"), 0);
  EXPECT_EQ(bulk::searchFilesByName(engine, list, dir(), "x/demo.htm"), 0);

  for (const char* name : {"Chapter12.txt", "Index3.txt", "2010.txt", "abc 12.txt"}) {
    writeFile(QString("k/") + name, "k");
  }
  // As with books, the count of 4 includes the index file, which gets no row.
  EXPECT_EQ(bulk::subFolderRows(engine, list, path("k"), "txt"), 4);
  // An empty sub-folder name shows as two slashes in a row, and the folder for "abc 12" keeps its
  // trailing space.
  EXPECT_EQ(newPaths(),
            (QStringList{"k//2010.txt", "k/abc /abc 12.txt", "k/chapter/Chapter12.txt"}));
  list.selectAll();
  QFile::remove(path("k/abc 12.txt"));  // gone since the computation
  // Of the three rows, one has no folder name and one has lost its file. Neither is counted, and
  // both stay listed.
  EXPECT_EQ(engine.doSelected(list, FileBulk::opMoveToSubPath), 1);
  EXPECT_TRUE(exists("k/chapter/Chapter12.txt"));
  EXPECT_TRUE(exists("k/2010.txt"));
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
