// The browser beside another program that writes the same library: showing
// a class never waits for the other's lock, and a write the user asked for
// waits a moment, then says the library is busy and keeps what was typed.

#include <QAction>
#include <chrono>

#include "platform/dao/database.h"
#include "tests/browser/library_fixture.h"

namespace browser {

namespace browsertest {
namespace {

using platform::dao::Database;

class BrowserBusyLibraryTest : public BrowserLibraryTest {
 protected:
  void SetUp() override {
    BrowserLibraryTest::SetUp();
    file = makeLibrary();
    startOn({file});
  }
  // Another program's write transaction, held until released.
  void holdWriteLock() {
    other = Database::open(file);
    other.beginTrans();
    other.execute(QStringLiteral("UPDATE \"tree\" SET \"bt\" = ? WHERE \"id\" = ?"),
                  {QStringLiteral("renamed"), qint32(kDeepBook)});
  }
  void releaseWriteLock() { other.rollback(); }
  QString panel1() const { return form->statusRow().panelText(1); }

  QString file;
  Database other;
};

TEST_F(BrowserBusyLibraryTest, AClassShowsAtOnceAndKeepsItsSizeUncachedWhileAnotherWrites) {
  ASSERT_EQ(form->cbooks()->sizeByid(kClassA), 0);
  holdWriteLock();
  const auto begun = std::chrono::steady_clock::now();
  click(kClassA);
  // The store's own wait is 10 s; the click does not wait for the lock.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
  EXPECT_EQ(bookList()->count(), 2);
  EXPECT_TRUE(panel1().startsWith(QStringLiteral("A/2 books(")));
  EXPECT_FALSE(panel1().endsWith(QStringLiteral("(0K)")));
  EXPECT_EQ(form->cbooks()->sizeByid(kClassA), 0);

  releaseWriteLock();
  click(kClassA);
  EXPECT_GT(form->cbooks()->sizeByid(kClassA), 0);
}

TEST_F(BrowserBusyLibraryTest, AnAskedForWriteSaysBusyAndKeepsWhatWasTyped) {
  click(kClassA);
  holdWriteLock();
  click(kUtf8Book);
  prompter.answer(QStringLiteral("kept name"));
  const auto begun = std::chrono::steady_clock::now();
  form->bookmarks().addBookmark();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
  EXPECT_TRUE(panel1().startsWith(QStringLiteral("bookmark<kept name>added failure.")));
  EXPECT_TRUE(panel1().contains(QStringLiteral("The library is busy")));

  EXPECT_FALSE(form->treePane().markSelectedRead(true));
  EXPECT_TRUE(panel1().contains(QStringLiteral("The library is busy")));
  EXPECT_NE(node(kUtf8Book)->foreColor(), Modini::readedCOLOR);

  // Once the other program is done, Add Bookmark offers the name typed.
  releaseWriteLock();
  prompter.answer(QStringLiteral("kept name"));
  form->bookmarks().addBookmark();
  EXPECT_EQ(prompter.inputs().back().defaultText, "kept name");
  EXPECT_EQ(form->cbooks()->IDByBookmark(QStringLiteral("kept name")), kUtf8Book);
  EXPECT_TRUE(form->treePane().markSelectedRead(true));
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
