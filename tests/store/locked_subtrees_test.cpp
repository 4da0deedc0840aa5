#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

using Locked = ctreebook::LockedSubtrees;

// Top(2) { a(3), L(4, locked) { s1(5), Inner(6) { s2(7) } } }
class LockedSubtrees : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(2, 1, "Top");
    addBook(3, 2, "a");
    addClass(4, 2, "L");
    addBook(5, 4, "s1");
    addClass(6, 4, "Inner");
    addBook(7, 6, "s2");
    qint32 locked = 4;
    ASSERT_TRUE(book.putPasswd("secret", locked));
    ASSERT_TRUE(book.isLocked(5));
    onShowMsg =
        book.showMsg.subscribe([this](qint32, const QString& text, bool&) { messages << text; });
  }
  QStringList messages;
  platform::Subscription onShowMsg;
};

// Each enumeration leaves out what lies under a locked class by default and
// says how many books it left out; Include lists everything.
TEST_F(LockedSubtrees, EnumerationsLeaveOutWhatALockedClassHolds) {
  struct Case {
    const char* name;
    std::function<qint32(Locked)> count;
    qint32 leftOutCount;
    qint32 includedCount;
    qint32 booksLeftOut;
  };
  IdArray ids, more;
  qint32 dn = 0, fn = 0;
  const std::vector<Case> cases = {
      {"getAllNRSubID(Top)",
       [&](Locked l) {
         ids.clear();
         return book.getAllNRSubID(2, ids, {}, l);
       },
       1, 3, 2},
      // The locked class's own row (its verifier) is listed, not its books.
      {"getAllNRID", [&](Locked l) { return book.getAllNRID(ids, {}, l); }, 2, 4, 2},
      {"getSubID(L)", [&](Locked l) { return book.getSubID(4, ids, l); }, 0, 2, 2},
      {"getSubID(Inner)", [&](Locked l) { return book.getSubID(6, ids, l); }, 0, 1, 1},
      {"getLXSubID(L)", [&](Locked l) { return book.getLXSubID(4, ids, l); }, 0, 1, 2},
      {"getNRSubID(L)", [&](Locked l) { return book.getNRSubID(4, ids, {}, l); }, 0, 1, 2},
      {"getAllSubID(L)", [&](Locked l) { return book.getAllSubID(4, ids, more, dn, fn, l) + fn; },
       0, 2, 2},
      {"getSubID(Top)", [&](Locked l) { return book.getSubID(2, ids, l); }, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.count(Locked::LeaveOut), c.leftOutCount);
    EXPECT_EQ(book.lockedLeftOut(), c.booksLeftOut);
    EXPECT_EQ(c.count(Locked::Include), c.includedCount);
    EXPECT_EQ(book.lockedLeftOut(), 0);
  }
  book.setPasswdCheckOK(4);
  ids.clear();
  EXPECT_EQ(book.getAllNRSubID(2, ids), 3) << "an accepted password opens the class";
  EXPECT_EQ(book.getAllNRID(ids), 4);
}

// The outline lists the locked class's title but nothing under it, and says
// how many books stayed out.
TEST_F(LockedSubtrees, OutlineStopsAtALockedClass) {
  const QString crlf = "\r\n";
  const QString pad(8, ' ');
  EXPECT_EQ(book.listLX(2, 0),
            "Top" + crlf + pad + "a" + crlf + pad + "L" + crlf + pad + "L" + crlf);
  EXPECT_EQ(messages.last(), "2 books under a locked class were left out.");
  EXPECT_EQ(book.listLX(6, 0), "Inner" + crlf);
}

// Marking read with LeaveOut marks the locked class's own row but nothing
// under it, and says how many books stayed unmarked; Include marks them all.
// The root's marks, read from the whole tree at once, stop there too.
TEST_F(LockedSubtrees, ReadMarksStopAtALockedClass) {
  auto readed = [&](qint32 id) {
    return book.myDB()
        .openSql("SELECT readed FROM tree WHERE id = ?", {id})
        .field("readed")
        .toBool();
  };
  for (const qint32 from : {2, 1}) {
    SCOPED_TRACE(from);
    ASSERT_TRUE(book.changeReaded(1, false, Locked::Include));
    EXPECT_TRUE(book.changeReaded(from, true, Locked::LeaveOut));
    for (const qint32 id : {2, 3, 4}) EXPECT_TRUE(readed(id)) << id;
    for (const qint32 id : {5, 6, 7}) EXPECT_FALSE(readed(id)) << id;
    EXPECT_EQ(messages.last(), "2 books under a locked class were left out.");
    EXPECT_EQ(book.lockedLeftOut(), 2);

    EXPECT_TRUE(book.changeReaded(from, true));
    for (const qint32 id : {2, 3, 4, 5, 6, 7}) EXPECT_TRUE(readed(id)) << id;
  }
}

// A clean-up never deletes a locked class, empty or not, nor the classes
// above it; its verifier stays, so the password still opens it.
TEST_F(LockedSubtrees, CleanUpKeepsLockedClassesAndTheirParents) {
  addClass(8, 1, "Outer");
  addClass(9, 8, "Empty");
  addClass(10, 8, "EmptyLocked");
  addClass(11, 1, "Gone");
  qint32 emptyLocked = 10;
  ASSERT_TRUE(book.putPasswd("pw", emptyLocked));
  EXPECT_TRUE(book.delNullPath(1));
  EXPECT_TRUE(messages.contains("Empty deleted!"));
  EXPECT_TRUE(messages.contains("Gone deleted!"));
  EXPECT_EQ(messages.last(), "2 locked classes were left out.");
  EXPECT_FALSE(book.isPath(9));
  EXPECT_FALSE(book.isPath(11));
  for (const qint32 kept : {1, 2, 4, 6, 8, 10}) EXPECT_TRUE(book.isPath(kept)) << kept;
  EXPECT_TRUE(book.verifyPasswd(10, "pw"));
  EXPECT_FALSE(book.verifyOldPasswd(10, ""));

  EXPECT_TRUE(book.delNullPath(10));
  EXPECT_TRUE(book.isPath(10));
}

// A chain of 30,000 classes: every walk keeps its own stack, so none
// exhausts the call stack, and a parent cycle at its top still ends them.
class DeepTree : public storetest::LibraryTest {
 protected:
  static constexpr qint32 kDepth = 30000;
  void SetUp() override {
    LibraryTest::SetUp();
    book.myDB().beginTrans();
    for (qint32 i = 0; i < kDepth; ++i)
      book.myDB().execute(
          "INSERT INTO tree (id, pid, bt, path, attr, size, readed) VALUES (?, ?, ?, 1, 16, 0, 0)",
          {top + i, i == 0 ? 1 : top + i - 1, QString("c%1").arg(i)});
    book.myDB().commitTrans();
    addBook(bottomBook, top + kDepth - 1, "deep", "txt", 1);
  }
  const qint32 top = 2;
  const qint32 bottomBook = top + kDepth;
};

TEST_F(DeepTree, WalksEndOnAChainOfThirtyThousandClasses) {
  for (const bool cycle : {false, true}) {
    SCOPED_TRACE(cycle ? "cycle" : "chain");
    if (cycle) setParent(top, top + kDepth - 1);
    IdArray ids;
    EXPECT_EQ(book.getAllNRSubID(top, ids), 1);
    EXPECT_EQ(ids[1], bottomBook);
    EXPECT_EQ(book.countPid(top), kDepth + (cycle ? 1 : 0));
    EXPECT_EQ(book.sizePid(top), 1);
    EXPECT_TRUE(book.changeReaded(top, true));
    EXPECT_TRUE(book.myDB()
                    .openSql("SELECT readed FROM tree WHERE id = ?", {bottomBook})
                    .field("readed")
                    .toBool());
    EXPECT_TRUE(book.replaceStrLXsub(top, "x\\#/y"));
  }
}

TEST_F(DeepTree, CopiesAndDeletionsReachTheBottom) {
  ctreebook dest;
  const QString destLib = path("Dest.ebl");
  ASSERT_TRUE(dest.createBookMDB(destLib));
  ASSERT_TRUE(dest.openDB(destLib));
  qint32 maxid = 0;
  EXPECT_EQ(book.saveToDBLX(top, dest.myRS(), dest.nrRS(), dest.noteRS(), 1, maxid, dest.fileRS()),
            kDepth + 1);
  EXPECT_EQ(dest.treeRecCount(), kDepth + 2);
  dest.closeDB();

  EXPECT_TRUE(book.deletePath(top));
  EXPECT_EQ(book.treeRecCount(), 1);
}

TEST_F(DeepTree, EmptyChainIsCleanedUpWhole) {
  EXPECT_TRUE(book.deletePath(bottomBook));
  EXPECT_TRUE(book.delNullPath(top));
  EXPECT_EQ(book.treeRecCount(), 1);
}

// The marks go out in batches: every book of a class of many thousand is
// marked, the first and the last of each batch included.
using LargeClass = storetest::LibraryTest;

TEST_F(LargeClass, ReadMarksReachEveryBookOfIt) {
  constexpr qint32 kBooks = 12001;
  const qint32 top = 2;
  const qint32 first = 3;
  addClass(top, 1, "Large");
  book.myDB().beginTrans();
  for (qint32 i = 0; i < kBooks; ++i)
    book.myDB().execute(
        "INSERT INTO tree (id, pid, bt, path, attr, size, readed) VALUES (?, ?, ?, 0, 0, 0, 0)",
        {first + i, top, QString("b%1").arg(i)});
  book.myDB().commitTrans();
  EXPECT_TRUE(book.changeReaded(top, true));
  EXPECT_EQ(book.myDB()
                .openSql("SELECT COUNT(*) AS n FROM tree WHERE readed = 0 AND id <> 1")
                .field("n")
                .toInt(),
            0);
}

// Sizes are summed in 64 bits and capped at what the 32-bit answer holds.
TEST_F(LockedSubtrees, SizesNeverOverflow) {
  addClass(20, 1, "Big");
  addBook(21, 20, "b1", "bin", 0x7FFFFFFF);
  addBook(22, 20, "b2", "bin", 0x7FFFFFFF);
  EXPECT_EQ(book.sizePid(20), 0x7FFFFFFF);
}

}  // namespace
