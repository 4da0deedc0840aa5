#include <gtest/gtest.h>

#include "platform/dao/database.h"
#include "store/beep.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/step_watch.h"

namespace {

using platform::dao::Recordset;

// Root
//   cls: two books (sizes 10, 20) and sub
//     sub: three books (1, 2, 3) and subsub
//       subsub: one book (100)
// so below cls lie 8 rows, 7 of them books or rows deeper than the first level.
class SizesAndDeletion : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    beeps = 0;
    store::setBeeper([this] { ++beeps; });
    fill();
  }
  void fill() {
    cls = book.insertPathBT("Class", 1);
    bookA = add(cls, "A", 10);
    bookB = add(cls, "B", 20);
    sub = book.insertPathBT("Sub", cls);
    for (int i = 1; i <= 3; ++i) add(sub, "S" + QString::number(i), i);
    subsub = book.insertPathBT("SubSub", sub);
    deepest = add(subsub, "D", 100);
  }
  void TearDown() override {
    store::setBeeper(nullptr);
    LibraryTest::TearDown();
  }
  qint32 add(qint32 pid, const QString& bt, int size) {
    return book.insertBinData(pid, bt, QByteArray(size, 'x'), size, "bin");
  }
  void addNoteAndFile(qint32 id) {
    Recordset note = book.noteRS();
    note.addNew();
    note.setField("id", id);
    note.setField("Note2", "a note");
    note.update();
    Recordset file = book.fileRS();
    file.addNew();
    file.setField("id", id);
    file.setField("fileName", "/somewhere/file.mp3");
    file.update();
  }
  void addBookmark(qint32 id) {
    Recordset bm = book.bookmarkRS();
    bm.addNew();
    bm.setField("bookmarkName", "mark" + QString::number(id));
    bm.setField("bookID", id);
    bm.update();
  }
  int rowsOf(const QString& table, qint32 id) {
    return book.myDB().openSql("SELECT id FROM \"" + table + "\" WHERE id = ?", {id}).recordCount();
  }
  int rows(const QString& table) {
    return book.myDB().openSql("SELECT id FROM \"" + table + "\"").recordCount();
  }
  qint32 cls = 0, bookA = 0, bookB = 0, sub = 0, subsub = 0, deepest = 0;
  int beeps = 0;
};

// A walk over many small classes turns as often as one over a large class:
// the sink hears from it after each class it lists, and a Stop asked there
// ends the walk.
TEST_F(SizesAndDeletion, ClassWalksReportAfterEveryClassTheyList) {
  for (int i = 0; i < 4; ++i) book.insertPathBT("Leaf" + QString::number(i), subsub);
  int reports = 0;
  const testsupport::StepWatch watch(book, [&](int) { ++reports; });
  EXPECT_EQ(book.countPid(cls, true, false), 12);
  // cls, sub, subsub and the four leaves listed for the classes and again
  // for their rows.
  EXPECT_GE(reports, 14);
  reports = 0;
  EXPECT_EQ(book.rowsBelow(cls), 12);
  EXPECT_GE(reports, 7);
}

TEST_F(SizesAndDeletion, CountsAndSizes) {
  struct Case {
    qint32 id;
    bool dosubs;
    bool onlynr;
    qint32 count;
  } counts[] = {{cls, false, false, 3}, {cls, true, false, 8}, {cls, true, true, 7},
                {cls, false, true, 2},  {sub, true, false, 5}, {bookA, true, false, 0},
                {0, true, false, 0},    {-3, true, false, 0},  {4242, true, false, 0}};
  for (const Case& c : counts) {
    EXPECT_EQ(book.countPid(c.id, c.dosubs, c.onlynr), c.count)
        << c.id << " " << c.dosubs << " " << c.onlynr;
  }
  EXPECT_EQ(book.sizePid(cls), 136);
  EXPECT_EQ(book.sizePid(cls, false), 30);
  EXPECT_EQ(book.sizePid(sub), 106);
  EXPECT_EQ(book.sizePid(bookB), 20);
  EXPECT_EQ(book.sizePid(0), 0);
  EXPECT_EQ(book.sizePid(-1), 0);
  EXPECT_EQ(book.treeRecCount(), 10);
  book.closeDB();
  EXPECT_EQ(book.treeRecCount(), 0);
}

// One walk gives what the two separate walks give, for every kind of id.
TEST_F(SizesAndDeletion, SubtreeTotalsMatchSizeAndCount) {
  for (const qint32 id : {cls, sub, subsub, bookA, deepest, qint32{0}, qint32{-3}, qint32{4242}}) {
    const ctreebook::SubtreeTotals totals = book.subtreeTotals(id);
    EXPECT_EQ(totals.size, book.sizePid(id)) << id;
    EXPECT_EQ(totals.count, book.countPid(id)) << id;
  }
  EXPECT_EQ(book.subtreeTotals(cls).size, 136);
  EXPECT_EQ(book.subtreeTotals(cls).count, 8);
  setParent(cls, subsub);  // a damaged tree still ends the walk
  EXPECT_GT(book.subtreeTotals(sub).count, 0);
}

// A media book counts with the length of its disk file, not with the head
// the library keeps, in a class's size and in its subtree's totals alike.
TEST_F(SizesAndDeletion, MediaBookCountsWithItsDiskFile) {
  const qint32 media = add(sub, "M", 7);
  book.addAttr(media, ctreebook::attrMedia);
  Recordset file = book.fileRS();
  file.addNew();
  file.setField("id", media);
  file.setField("fileName", writeFile("film.mp4", QByteArray(5000, 'f')));
  file.update();
  EXPECT_EQ(book.sizePid(sub, false), 6 + 5000);
  EXPECT_EQ(book.sizePid(cls), 136 + 5000);
  EXPECT_EQ(book.subtreeTotals(cls).size, 136 + 5000);
  EXPECT_EQ(book.subtreeTotals(cls).count, 9);
  EXPECT_EQ(book.sizePid(media), 5000);
}

TEST_F(SizesAndDeletion, WalksEndOnACycleInTheTree) {
  setParent(cls, subsub);  // damaged: the class lies below its own sub-class
  EXPECT_GT(book.countPid(sub, true, false), 0);
  EXPECT_GT(book.sizePid(sub), 0);
  // The books go; the classes of the loop each hold another, so none can.
  EXPECT_FALSE(book.deletePath(sub));
  for (const qint32 id : {cls, sub, subsub}) EXPECT_EQ(rowsOf("tree", id), 1) << id;
  EXPECT_EQ(rowsOf("tree", deepest), 0);
}

// The root row stays with its password; everything under it goes, and a
// class added afterwards is found under it after the library is opened again.
TEST_F(SizesAndDeletion, DeletingTheRootKeepsTheRootRowAndItsPassword) {
  ASSERT_TRUE(book.putPasswd("secret"));
  addNoteAndFile(bookA);
  EXPECT_TRUE(book.deletePath(1));
  EXPECT_EQ(rows("tree"), 1);
  EXPECT_EQ(rowsOf("tree", 1), 1);
  EXPECT_EQ(rows("nr"), 1) << "the root's verifier";
  EXPECT_EQ(rows("note") + rows("file"), 0);
  EXPECT_TRUE(book.verifyPasswd(1, "secret"));
  const qint32 fresh = book.insertPathBT("Fresh", 1, 16);
  ASSERT_GT(fresh, 0);
  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.findPidPath(1, "Fresh"), fresh);
  EXPECT_TRUE(book.deletePath(1)) << "an empty library";
}

TEST_F(SizesAndDeletion, ABookGoesWithAllItsRows) {
  addNoteAndFile(bookA);
  addBookmark(bookA);
  EXPECT_TRUE(book.deleteNRRecWithBT(bookA));
  for (const char* table : {"tree", "nr", "note", "file"})
    EXPECT_EQ(rowsOf(table, bookA), 0) << table;
  EXPECT_EQ(rows("bookmark"), 1) << "bookmarks naming the book stay";
  // A book with no content, note or file row still loses its tree row.
  const qint32 bare = book.insertPathBT("Bare", 1);
  book.myDB().execute("UPDATE tree SET path = 0 WHERE id = ?", {bare});
  EXPECT_TRUE(book.deleteNRRecWithBT(bare));
  EXPECT_EQ(rowsOf("tree", bare), 0);
  EXPECT_EQ(beeps, 0);
}

TEST_F(SizesAndDeletion, AClassWithRowsUnderItIsNotDeleted) {
  EXPECT_FALSE(book.deleteRecPid(subsub));
  EXPECT_EQ(rowsOf("tree", subsub), 1);
  EXPECT_TRUE(book.deleteRecPid(deepest));
  // An empty class goes with its password row.
  Recordset nr = book.nrRS();
  nr.addNew();
  nr.setField("id", subsub);
  nr.setField("nr", QByteArray("coded password"));
  nr.update();
  EXPECT_TRUE(book.deleteRecPid(subsub));
  EXPECT_EQ(rowsOf("tree", subsub), 0);
  EXPECT_EQ(rowsOf("nr", subsub), 0);
  EXPECT_TRUE(book.deleteRecPid(4242));
}

TEST_F(SizesAndDeletion, ASubtreeGoesWithAllItsRowsAndNoBeep) {
  for (const qint32 id : {bookA, deepest}) addNoteAndFile(id);
  addNoteAndFile(sub);
  addBookmark(deepest);
  const qint32 keep = add(1, "Keep", 5);
  EXPECT_TRUE(book.deletePath(cls));
  for (const char* table : {"tree", "nr", "note", "file"}) {
    EXPECT_EQ(
        book.myDB()
            .openSql(QString("SELECT id FROM \"%1\" WHERE id NOT IN (1, ?)").arg(table), {keep})
            .recordCount(),
        0)
        << table;
  }
  EXPECT_EQ(rowsOf("tree", keep), 1);
  EXPECT_EQ(rows("bookmark"), 1);
  EXPECT_EQ(beeps, 0);
}

TEST_F(SizesAndDeletion, RowsBelowCountsEachRowOnce) {
  const struct {
    qint32 id;
    qint32 rows;
  } cases[] = {{cls, 8}, {sub, 5}, {1, 9}, {bookA, 0}, {0, 0}, {4242, 0}};
  for (const auto& c : cases) EXPECT_EQ(book.rowsBelow(c.id), c.rows) << c.id;
  setParent(cls, subsub);  // a loop: each row still counts once
  EXPECT_EQ(book.rowsBelow(sub), 8);
}

// Stop asked for at a step of the deletion, as a window's Stop pressed while
// the walk lets messages run: the walk ends before the next row and answers
// false; every row left is whole (its content as stored, its note and file
// rows), none is without its parent, and the file passes SQLite's check. A
// request left over is forgotten by the next deletion, which ends the job.
TEST_F(SizesAndDeletion, AStoppedDeletionLeavesEveryBookDeletedOrWhole) {
  // The deepest rows go first: D, SubSub, S1 to S3, Sub, A, B, then Class.
  for (const int stopAt : {1, 4, 7, 8}) {
    SCOPED_TRACE(stopAt);
    for (const qint32 id : {bookA, deepest}) addNoteAndFile(id);
    int steps = 0;
    // The walk also passes points between classes that delete nothing.
    const testsupport::StepWatch stopper(book, [&](int done) {
      if (done > 0 && (steps += done) == stopAt) book.requestStop();
    });
    EXPECT_FALSE(book.deletePath(cls));
    EXPECT_EQ(steps, stopAt);
    EXPECT_EQ(book.rowsBelow(cls), 8 - stopAt);
    EXPECT_EQ(book.myDB().openSql("PRAGMA integrity_check").field(0).toString(), "ok");
    for (const char* table : {"nr", "note", "file"}) {
      EXPECT_EQ(book.myDB()
                    .openSql(QString("SELECT id FROM \"%1\" WHERE id NOT IN (SELECT id FROM "
                                     "tree)")
                                 .arg(table))
                    .recordCount(),
                0)
          << table;
    }
    EXPECT_EQ(book.myDB()
                  .openSql("SELECT id FROM tree WHERE id <> 1 AND pid NOT IN (SELECT id FROM tree)")
                  .recordCount(),
              0);
    IdArray left;
    const qint32 n = book.getAllNRSubID(cls, left);
    for (qint32 i = 1; i <= n; ++i) {
      QByteArray content;
      const qint32 size = book.getNR(left[i], content);
      EXPECT_GT(size, 0) << left[i];
      EXPECT_EQ(content, QByteArray(size, 'x')) << left[i];
      EXPECT_EQ(rowsOf("nr", left[i]), 1);
    }
    if (rowsOf("tree", bookA) == 1) {
      EXPECT_EQ(rowsOf("note", bookA), 1);
      EXPECT_EQ(rowsOf("file", bookA), 1);
    }

    book.requestStop();
    EXPECT_TRUE(book.deletePath(cls));
    EXPECT_EQ(rowsOf("tree", cls), 0);
    fill();
  }
}

// Stopped after the class's own rows, the sum is that of its books; a
// request left over is forgotten by the next sum, whose reports count every
// row below the class once.
TEST_F(SizesAndDeletion, AStoppedSizeAnswersTheSumSoFar) {
  int reports = 0;
  int rows = 0;
  const testsupport::StepWatch stopper(book, [&](int n) {
    rows += n;
    if (++reports == 1) book.requestStop();
  });
  EXPECT_EQ(book.sizePid(cls), 30);
  EXPECT_EQ(rows, 3);
  book.requestStop();
  rows = 0;
  EXPECT_EQ(book.sizePid(cls), 136);
  EXPECT_EQ(rows, book.rowsBelow(cls));
}

TEST_F(SizesAndDeletion, DeleteByTitle) {
  EXPECT_FALSE(book.deleteRec(cls, "Nothing"));
  EXPECT_FALSE(book.deleteRec(cls, "a"));
  addNoteAndFile(bookA);
  EXPECT_TRUE(book.deleteRec(cls, "A", "bin"));
  for (const char* table : {"tree", "nr", "note", "file"})
    EXPECT_EQ(rowsOf(table, bookA), 0) << table;
  // A class with rows under it stays, so nothing is left without its parent.
  EXPECT_FALSE(book.deleteRec(cls, "Sub"));
  EXPECT_EQ(rowsOf("tree", sub), 1);
}

}  // namespace
