#include <gtest/gtest.h>

#include <QObject>

#include "store/ctreebook.h"
#include "store/walk_guard.h"
#include "tests/store/library_fixture.h"

namespace {

class ParentWalks : public storetest::LibraryTest {
 protected:
  // Books (root 1): A(2) { B(3) { X(4) } }
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(2, 1, "A");
    addClass(3, 2, "B");
    addBook(4, 3, "X");
    onChangeSelectID =
        book.changeSelectID.subscribe([this](QObject* tvw, const QString& key, bool& handled) {
          if (tvw != &tree) return;
          keys << key;
          handledBefore << handled;
          handled = true;
        });
  }
  QObject tree;
  platform::Subscription onChangeSelectID;
  QObject otherTree;
  QStringList keys;
  QList<bool> handledBefore;
};

TEST_F(ParentWalks, GotoSelectedIDRaisesFromTheTopmostAncestorDown) {
  book.gotoSelectedID(&tree, 4);
  EXPECT_EQ(keys, QStringList({"1id", "2id", "3id", "4id"}));
  // One flag serves all raises of a call.
  EXPECT_EQ(handledBefore, QList<bool>({false, true, true, true}));
  keys.clear();
  book.gotoSelectedID(&tree, 2);
  EXPECT_EQ(keys, QStringList({"1id", "2id"}));
  keys.clear();
  book.gotoSelectedID(&otherTree, 4);
  book.gotoSelectedID(&tree, 0);
  EXPECT_TRUE(keys.isEmpty());
  book.gotoSelectedID(&tree, 99);
  EXPECT_EQ(keys, QStringList({"99id"}));
}

TEST_F(ParentWalks, PathNameLeavesTheRootOut) {
  EXPECT_EQ(book.getPPathName(4), "A/B/X");
  EXPECT_EQ(book.getPPathName(4, false), "A/B");
  EXPECT_EQ(book.getPPathName(2, false), "");
  EXPECT_EQ(book.getPPathName(1), "");
  EXPECT_EQ(book.getPPathName(99), "");
}

TEST_F(ParentWalks, IsMyChild) {
  EXPECT_TRUE(book.isMyChild(2, 2));
  EXPECT_TRUE(book.isMyChild(2, 4));
  EXPECT_TRUE(book.isMyChild(1, 4));
  EXPECT_FALSE(book.isMyChild(4, 2));
  EXPECT_FALSE(book.isMyChild(3, 99));
}

// A damaged file: A's parent is B, which lies under A, and a class is its own
// parent. Every walk, up or down the tree, ends and gives what it gathered.
TEST_F(ParentWalks, CycleInParentIdsEndsEveryWalk) {
  setParent(2, 3);
  addClass(5, 5, "self");
  EXPECT_FALSE(book.isMyChild(1, 4));
  EXPECT_FALSE(book.isMyChild(1, 5));
  EXPECT_TRUE(book.isMyChild(2, 4));
  EXPECT_EQ(book.getPPathName(4), "A/B/X");
  EXPECT_EQ(book.lxnameByid(4), "B/A");
  EXPECT_EQ(book.lxnameByid(5), "self");
  book.gotoSelectedID(&tree, 4);
  EXPECT_EQ(keys, QStringList({"2id", "3id", "4id"}));
  keys.clear();
  book.gotoSelectedID(&tree, 5);
  EXPECT_EQ(keys, QStringList({"5id"}));

  EXPECT_EQ(book.listLX(5, 0), "self\r\n        self\r\n");
  EXPECT_EQ(book.listLX(2, 0).count("\r\n"), 5);  // A; B; B; A X; (A not again)
  IdArray ids;
  EXPECT_EQ(book.getAllNRSubID(2, ids), 1);
  EXPECT_EQ(ids[1], 4);
}

// A parent link to a row the file no longer holds: every walk up ends at
// the row that holds the link, with what lies below it.
TEST_F(ParentWalks, ABrokenParentLinkEndsEveryWalkAtTheRowThatHoldsIt) {
  setParent(2, 77);
  EXPECT_EQ(book.getPPathName(4), "A/B/X");
  EXPECT_EQ(book.lxnameByid(4), "B/A");
  EXPECT_FALSE(book.isMyChild(1, 4));
  EXPECT_TRUE(book.isMyChild(77, 4)) << "the link names 77 as an ancestor";
  IdArray ids;
  ASSERT_EQ(book.getParentIDs(4, ids), 3);
  EXPECT_EQ(ids[3], 2);
  book.gotoSelectedID(&tree, 4);
  EXPECT_EQ(keys, QStringList({"2id", "3id", "4id"}));
}

// A chain read once serves the next walks up it until the library changes:
// a title another connection commits, a move made here, and a loop made
// afterwards, on which a row's chain runs in an order of its own.
TEST_F(ParentWalks, AChainIsReadAgainOnceTheLibraryChanges) {
  EXPECT_EQ(book.getPPathName(4), "A/B/X");
  EXPECT_EQ(book.getPPathName(3), "A/B");
  {
    platform::dao::Database other = platform::dao::Database::open(lib);
    other.execute(QStringLiteral("UPDATE tree SET bt = 'A2' WHERE id = 2"), {});
  }
  EXPECT_EQ(book.getPPathName(4), "A2/B/X");
  EXPECT_EQ(book.getPPathName(3), "A2/B");
  ASSERT_TRUE(book.changePid(3, 1));
  EXPECT_EQ(book.getPPathName(4), "B/X");
  EXPECT_FALSE(book.isMyChild(2, 4));

  setParent(3, 2);
  setParent(2, 3);
  EXPECT_EQ(book.getPPathName(4), "A2/B/X");
  EXPECT_EQ(book.getPPathName(2), "B/A2");
  EXPECT_EQ(book.getPPathName(3), "A2/B");
}

// A chain deeper than one query reads is read in slices that join without a
// gap; a loop whose way back crosses from one slice into another still ends
// the walk with each row once.
TEST_F(ParentWalks, AChainOfManySlicesIsReadWholeAndALoopAcrossThemEnds) {
  constexpr qint32 kDepth = 4500;
  constexpr qint32 kTop = 10;
  platform::dao::Database db = book.myDB();
  db.beginTrans();
  for (qint32 i = 0; i < kDepth; ++i) {
    db.execute(QStringLiteral("INSERT INTO tree (id, pid, bt, path, attr) VALUES (?, ?, ?, 1, 16)"),
               {kTop + i, i == 0 ? 1 : kTop + i - 1, QStringLiteral("c%1").arg(i)});
  }
  db.commitTrans();
  const qint32 bottom = kTop + kDepth - 1;
  QStringList titles;
  for (qint32 i = 0; i < kDepth; ++i) titles << QStringLiteral("c%1").arg(i);
  EXPECT_EQ(book.getPPathName(bottom), titles.join(QLatin1Char('/')));
  IdArray ids;
  ASSERT_EQ(book.getParentIDs(bottom, ids), kDepth + 1);
  EXPECT_EQ(ids[kDepth + 1], 1);

  setParent(kTop, bottom - 10);
  ASSERT_EQ(book.getParentIDs(bottom, ids), kDepth);
  EXPECT_EQ(ids[kDepth], kTop);
  EXPECT_FALSE(book.isMyChild(1, bottom));
  EXPECT_TRUE(book.isMyChild(bottom - 10, kTop));
}

TEST(WalkGuard, StopsOnARepeat) {
  store::WalkGuard cycle;
  EXPECT_TRUE(cycle.visit(4));
  EXPECT_TRUE(cycle.visit(3));
  EXPECT_FALSE(cycle.visit(4));
  EXPECT_FALSE(cycle.visit(3));
}

}  // namespace
