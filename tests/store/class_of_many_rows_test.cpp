// Classes of more rows than the store reads in one query: every walk still
// meets each row once, in id order, a progress sink gets its turns between
// the slices, and without one the walks let no messages run.

#include <gtest/gtest.h>

#include <csignal>

#include <vector>

#include "platform/dao/database.h"
#include "platform/error.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/step_watch.h"

namespace {

// More than two of the store's slices of one class's rows.
constexpr int kRows = 4500;
constexpr qint32 kLarge = 2;

class ClassOfManyRows : public storetest::LibraryTest {
 protected:
  // Class 2 under the root holds kRows rows with ids 10, 13, 16, ...: every
  // seventh an empty class, the others books of i + 1 bytes.
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(kLarge, 1, "Large");
    const QString rows =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ";
    book.myDB().execute(rows +
                            "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
                            "SELECT 10 + 3 * i, ?, 'r' || i, i % 7 = 0, "
                            "CASE WHEN i % 7 = 0 THEN 16 ELSE 32 END FROM n",
                        {kRows, kLarge});
    book.myDB().execute(rows +
                            "INSERT INTO \"nr\" (\"id\", \"size\", \"gs\") "
                            "SELECT 10 + 3 * i, i + 1, 'txt' FROM n WHERE i % 7 <> 0",
                        {kRows});
    for (int i = 0; i < kRows; ++i) {
      if (i % 7 == 0) {
        classes.push_back(10 + 3 * i);
      } else {
        books.push_back(10 + 3 * i);
        bookBytes += i + 1;
      }
    }
  }

  int readedRows() {
    return book.myDB()
        .selectRows("SELECT count(*) FROM \"tree\" WHERE \"readed\" <> 0")
        .front()
        .at(0)
        .toInt();
  }

  std::vector<qint32> classes;
  std::vector<qint32> books;
  qint32 bookBytes = 0;
};

std::vector<qint32> listed(const IdArray& ids, qint32 n) {
  return {ids.begin() + 1, ids.begin() + 1 + n};
}

TEST_F(ClassOfManyRows, WalksMeetEveryRowOnceAndGiveASinkItsTurnsBetweenSlices) {
  int turns = 0;
  int counted = 0;
  const testsupport::StepWatch watch(book, [&](int steps) {
    if (steps == 0) ++turns;
    counted += steps;
  });
  IdArray dirs;
  IdArray files;
  qint32 dn = 0;
  qint32 fn = 0;
  book.getAllSubID(kLarge, dirs, files, dn, fn);
  EXPECT_EQ(listed(dirs, dn), classes);
  EXPECT_EQ(listed(files, fn), books);
  EXPECT_GE(turns, 2);

  turns = 0;
  EXPECT_EQ(book.sizePid(kLarge, true), bookBytes);
  EXPECT_EQ(counted, kRows);
  EXPECT_GE(turns, 2);
  const ctreebook::SubtreeTotals totals = book.subtreeTotals(kLarge);
  EXPECT_EQ(totals.size, bookBytes);
  EXPECT_EQ(totals.count, kRows);
  EXPECT_EQ(book.countPid(kLarge, true, false), kRows);
  IdArray all;
  EXPECT_EQ(book.getAllNRSubID(kLarge, all), static_cast<qint32>(books.size()));
}

TEST_F(ClassOfManyRows, WithoutASinkTheWalksLetNoMessagesRun) {
  int turns = 0;
  book.setTurnPoints([&] { ++turns; });
  IdArray ids;
  EXPECT_EQ(book.getSubID(kLarge, ids), kRows);
  EXPECT_EQ(book.sizePid(kLarge, true), bookBytes);
  book.setTurnPoints(nullptr);
  EXPECT_EQ(turns, 0);
}

// The root's size comes from one pass over every row in storage order:
// books that came in among other classes' count once each, rows that no
// class reached from the root holds (a row whose parent is gone, a loop of
// classes cut off from the tree) count not at all, the sink hears turns
// between the pass's slices and then the rows under each class, and Stop
// asked at a turn ends the sum short.
TEST_F(ClassOfManyRows, TheRootsSizeCountsEveryBookReachedFromTheRootOnce) {
  addClass(50000, 1, "Second");
  const qint32 deepClass = classes.at(3);
  const auto addBook = [&](qint32 id, qint32 pid, int size) {
    book.myDB().execute(
        "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
        "VALUES (?, ?, 'b', 0, 32)",
        {id, pid});
    book.myDB().execute("INSERT INTO \"nr\" (\"id\", \"size\", \"gs\") VALUES (?, ?, 'txt')",
                        {id, size});
  };
  addBook(5, 50000, 7);
  addBook(50001, deepClass, 11);
  addBook(50002, 99999, 1000);
  addClass(60000, 60001, "LoopA");
  addClass(60001, 60000, "LoopB");
  addBook(60002, 60000, 500);
  const qint64 reached = bookBytes + 7 + 11;
  ASSERT_EQ(book.sizePid(kLarge, true) + book.sizePid(50000, true), reached);

  int turns = 0;
  int counted = 0;
  const testsupport::StepWatch watch(book, [&](int steps) {
    if (steps == 0) ++turns;
    counted += steps;
  });
  EXPECT_EQ(book.sizePid(1, true), reached);
  EXPECT_GE(turns, 2);
  EXPECT_EQ(counted, book.rowsBelow(1));

  const testsupport::StepWatch stopper(book, [&](int steps) {
    if (steps == 0) book.requestStop();
  });
  EXPECT_LT(book.sizePid(1, true), reached);
}

// A tree of several of the slices the rows with the password bit are read
// in: 45,000 more books in the large class, then a class "Late" holding one
// book, so that the lock on "Late" lies in the last slice and one on an
// early class of the large one in the first.
class PasswordRowsInSlices : public ClassOfManyRows {
 protected:
  void SetUp() override {
    ClassOfManyRows::SetUp();
    book.myDB().execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 45000) "
        "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
        "SELECT 100000 + i, ?, 'f' || i, 0, 32 FROM n",
        {kLarge});
    early = classes.at(1);
    late = addClass(200000, 1, "Late");
    lateBook = addRow(200001, late, "b", false);
    earlyBook = addRow(200002, early, "b", false);
  }
  qint32 early = 0;
  qint32 late = 0;
  qint32 lateBook = 0;
  qint32 earlyBook = 0;
};

// Outside a command a check reads one slice of the rows with the password
// bit and leaves the rest to later checks; every check answers right while
// the read is unfinished.
TEST_F(PasswordRowsInSlices, ChecksOutsideACommandAnswerRightWhileTheReadIsUnfinished) {
  ASSERT_TRUE(book.putPasswd("late", late));
  for (int check = 0; check < 6; ++check) {
    SCOPED_TRACE(check);
    EXPECT_TRUE(book.isLocked(lateBook));
    EXPECT_FALSE(book.isLocked(earlyBook));
  }
  book.setPasswdCheckOK(late);
  EXPECT_FALSE(book.isLocked(lateBook));
}

// Under a command the read goes on to the end with turns between its
// slices. A password another program sets at one of those turns, on a row
// the read had passed, is not left out: the read is dropped, and the checks
// answer from the chains until a read under the new state ends.
TEST_F(PasswordRowsInSlices, APasswordSetByAnotherProgramDuringTheReadIsNotLeftOut) {
  ASSERT_TRUE(book.putPasswd("late", late));
  book.setPasswdCheckOK(late);
  ctreebook other;
  ASSERT_TRUE(other.openDB(lib));
  bool set = false;
  const testsupport::StepWatch watch(book, [&](int steps) {
    if (steps != 0 || set) return;
    set = true;
    EXPECT_TRUE(other.putPasswd("early", early));
  });
  EXPECT_FALSE(book.isLocked(lateBook));
  EXPECT_TRUE(book.isLocked(earlyBook));
  ASSERT_TRUE(set);
  for (int check = 0; check < 4; ++check) {
    SCOPED_TRACE(check);
    EXPECT_TRUE(book.isLocked(earlyBook));
    EXPECT_FALSE(book.isLocked(lateBook));
  }
  other.closeDB();
}

// Stop asked at the first turn, while the large class is still being listed,
// ends the deletion before its first row; without it every row goes.
TEST_F(ClassOfManyRows, AStopAskedWhileTheClassIsListedDeletesNothing) {
  for (const bool stop : {true, false}) {
    const testsupport::StepWatch watch(book, [&](int steps) {
      if (steps == 0 && stop) book.requestStop();
    });
    EXPECT_EQ(book.deletePath(kLarge), !stop) << stop;
    EXPECT_EQ(book.rowsBelow(kLarge), stop ? kRows : 0) << stop;
  }
}

// The marks reach every row of the class and its sub-classes, with a turn
// at each class and more between the slices of the large one.
TEST_F(ClassOfManyRows, MarksReachEveryRowWithTurnsWithinTheClassOfManyRows) {
  int turns = 0;
  book.setTurnPoints([&] { ++turns; });
  EXPECT_TRUE(book.changeReaded(kLarge, true));
  book.setTurnPoints(nullptr);
  EXPECT_EQ(readedRows(), kRows + 1);
  const int classTurns = static_cast<int>(classes.size()) + 1;
  EXPECT_GE(turns, classTurns + 2);
  EXPECT_TRUE(book.changeReaded(kLarge, false));
  EXPECT_EQ(readedRows(), 0);
}

// Marking more rows than pass between two turns is all or nothing: a
// program killed while it writes the marks leaves none, and while they are
// written no other writer comes in between, though the window has its turns.
TEST_F(ClassOfManyRows, MarksOfManyRowsAreWrittenAllOrNone) {
  constexpr int kBooks = 6400;
  addClass(3, 1, "Big");
  book.myDB().execute(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
      "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
      "SELECT 100000 + i, 3, 'b' || i, 0, 32 FROM n",
      {kBooks});
  const int rows = book.myDB().selectRows("SELECT count(*) FROM \"tree\"").front().at(0).toInt();
  const auto marksSeen = [](ctreebook& store) {
    return store.myDB()
        .selectRows("SELECT count(*) FROM \"tree\" WHERE \"readed\" <> 0")
        .front()
        .at(0)
        .toInt();
  };
  // The child opens the library on its own; this process holds no
  // connection while it runs.
  book.closeDB();
  const testsupport::ChildRun killed = testsupport::runInChild(
      [&] {
        ctreebook marker;
        if (!marker.openDB(lib)) return QByteArray("not opened");
        marker.setTurnPoints([&] {
          if (marksSeen(marker) > 0) ::raise(SIGKILL);
        });
        marker.changeReaded(1, true);
        return QByteArray("marked without a turn among the writes");
      },
      60);
  ASSERT_EQ(killed.end, testsupport::ChildRun::End::Crashed) << killed.output.constData();
  EXPECT_EQ(killed.signal, SIGKILL);
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(readedRows(), 0);

  platform::dao::Database other = platform::dao::Database::open(lib);
  other.setLockWaitLimit(50);
  int refusedWrites = 0;
  book.setTurnPoints([&] {
    if (marksSeen(book) == 0) return;
    try {
      other.execute("UPDATE \"tree\" SET \"bt\" = 'changed' WHERE \"id\" = 3");
    } catch (const platform::Error&) {
      ++refusedWrites;
    }
  });
  EXPECT_TRUE(book.changeReaded(1, true));
  book.setTurnPoints(nullptr);
  EXPECT_GE(refusedWrites, 2);
  EXPECT_EQ(readedRows(), rows);
  EXPECT_EQ(book.BTByID(3), "Big");
}

// Marking the root reads every row once in storage order: the books that
// came in among other classes' are marked, as is every class reached from the
// root, while a row whose parent is gone and a loop of classes cut off from
// the tree stay as they were; turn points come between the pass's slices.
TEST_F(ClassOfManyRows, MarkingTheRootReachesEveryRowReachedFromTheRoot) {
  addClass(50000, 1, "Second");
  const auto addRow = [&](qint32 id, qint32 pid, bool isClass) {
    book.myDB().execute(
        "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\") VALUES (?, ?, 'r', ?)",
        {id, pid, isClass ? 1 : 0});
  };
  addRow(5, 50000, false);
  addRow(50001, classes.at(3), false);
  addRow(50002, 99999, false);
  addRow(60000, 60001, true);
  addRow(60001, 60000, true);
  addRow(60002, 60000, false);
  const int unreached = 4;
  const int rows = book.myDB().selectRows("SELECT count(*) FROM \"tree\"").front().at(0).toInt();
  int turns = 0;
  book.setTurnPoints([&] { ++turns; });
  EXPECT_TRUE(book.changeReaded(1, true));
  book.setTurnPoints(nullptr);
  EXPECT_EQ(readedRows(), rows - unreached);
  EXPECT_GE(turns, 2);
  for (const qint32 id : {50002, 60000, 60001, 60002}) {
    EXPECT_FALSE(book.myDB()
                     .selectRows("SELECT readed FROM \"tree\" WHERE id = ?", {id})
                     .front()
                     .at(0)
                     .toBool())
        << id;
  }
  EXPECT_TRUE(book.changeReaded(1, false));
  EXPECT_EQ(readedRows(), 0);
}

// The counts step over the rows 20,000 at a time: around the step's bounds a
// class's rows and the whole table are counted exactly, with a turn of the
// sink between two steps.
TEST_F(ClassOfManyRows, CountsAreExactAroundTheirStepsWithTurnsBetween) {
  const struct {
    qint32 id;
    int rows;
    int leastTurns;
  } cases[] = {{100001, 0, 0},     {100002, 1, 0},     {100003, 19999, 0},
               {100004, 20000, 1}, {100005, 20001, 1}, {100006, 40001, 2}};
  qint64 tableRows = 2 + kRows;  // the root, the large class and its rows
  qint32 nextId = 200000;
  for (const auto& c : cases) {
    addClass(c.id, 1, QStringLiteral("c%1").arg(c.id));
    book.myDB().execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
        "INSERT INTO \"tree\" (\"id\", \"pid\", \"bt\", \"path\", \"attr\") "
        "SELECT ? + i, ?, 'b' || i, 0, 32 FROM n WHERE ? > 0",
        {c.rows, nextId, c.id, c.rows});
    nextId += c.rows;
    tableRows += 1 + c.rows;
  }
  int turns = 0;
  const testsupport::StepWatch watch(book, [&](int steps) {
    if (steps == 0) ++turns;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    turns = 0;
    EXPECT_EQ(book.rowsBelow(c.id), c.rows);
    EXPECT_GE(turns, c.leastTurns);
  }
  turns = 0;
  EXPECT_EQ(book.treeRecCount(), tableRows);
  EXPECT_GE(turns, static_cast<int>(tableRows / 20000));
  EXPECT_EQ(book.rowsBelow(1), tableRows - 1);
}

}  // namespace
