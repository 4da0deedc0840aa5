// Going to a record deep down a chain of classes: the way up is read at once
// and the tree filled in one pass, behind the passwords on the way.

#include "tests/browser/library_fixture.h"

namespace browsertest {
namespace {

class BrowserDeepGotoTest : public BrowserLibraryTest {
 protected:
  static constexpr qint32 kDepth = 20000;
  static constexpr qint32 kTop = 2;
  static constexpr qint32 kBottomBook = kTop + kDepth;

  // Books.ebl with a chain of kDepth classes under the root and one book
  // at its bottom; the class `lockedAt` levels down carries the password
  // "pw" when it is above 0.
  QString makeDeepLibrary(qint32 lockedAt = 0) {
    const QString file = path(QStringLiteral("Deep.ebl"));
    testsupport::LibraryWriter lib(file);
    platform::dao::Database db = lib.store().myDB();
    db.beginTrans();
    for (qint32 i = 0; i < kDepth; ++i) {
      db.execute(QStringLiteral("INSERT INTO tree (id, pid, bt, path, attr, size, readed) "
                                "VALUES (?, ?, ?, 1, 16, 0, 0)"),
                 {kTop + i, i == 0 ? 1 : kTop + i - 1, QStringLiteral("c%1").arg(i)});
    }
    db.commitTrans();
    EXPECT_EQ(lib.addBook(kTop + kDepth - 1, QStringLiteral("bottom"), QByteArray("deep down")),
              kBottomBook);
    if (lockedAt > 0) lib.protect(kTop + lockedAt, QStringLiteral("pw"));
    return file;
  }
};

TEST_F(BrowserDeepGotoTest, ARecordTwentyThousandLevelsDownIsReachedAndShown) {
  startOn({makeDeepLibrary()});
  ASSERT_TRUE(form->gotoBookID(kBottomBook, true, true));
  EXPECT_EQ(selectedId(), kBottomBook);
  EXPECT_EQ(text()->Text(), QStringLiteral("deep down"));
  EXPECT_EQ(node(kBottomBook)->parent(), node(kTop + kDepth - 1));
  EXPECT_EQ(node(kTop + kDepth / 2)->parent(), node(kTop + kDepth / 2 - 1));
}

TEST_F(BrowserDeepGotoTest, APasswordOnTheWayIsAskedOnceAndARefusalChangesNoSelection) {
  startOn({makeDeepLibrary(100)});
  click(kRoot);
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(form->gotoBookID(kBottomBook, true, true));
  EXPECT_EQ(selectedId(), kRoot);
  EXPECT_EQ(node(kTop + 101), nullptr);

  prompter.answer(QStringLiteral("pw"));
  EXPECT_TRUE(form->gotoBookID(kBottomBook, true, true));
  EXPECT_EQ(selectedId(), kBottomBook);
  EXPECT_TRUE(prompter.done());
}

}  // namespace
}  // namespace browsertest
