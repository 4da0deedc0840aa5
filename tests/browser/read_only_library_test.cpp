// A library on a medium or in a folder that cannot be written: the browser
// opens it read-only, says so, reads it, and refuses the commands that would
// write it with the reason.

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "platform/dao/database.h"
#include "store/write_refusal_text.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/write_lock.h"

namespace browser {

namespace browsertest {
namespace {

class BrowserReadOnlyLibraryTest : public BrowserLibraryTest {};

TEST_F(BrowserReadOnlyLibraryTest, ALibraryThatCannotBeWrittenIsReadAndRefusesWrites) {
  QDir().mkpath(path(QStringLiteral("disc")));
  const QString file = makeLibrary(QStringLiteral("disc/Books.ebl"));
  const testsupport::WriteLock lock(path(QStringLiteral("disc")));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  startOn({});
  ASSERT_TRUE(form->libraryOpener().execDB(file));
  EXPECT_TRUE(form->cbooks()->readOnly());
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("VORN Browser -- ") + file + QStringLiteral(" (read-only)"));
  click(kClassA);
  EXPECT_EQ(bookList()->count(), 2);
  click(kUtf8Book);
  EXPECT_EQ(text()->Text(), kUtf8Text);

  EXPECT_FALSE(form->treePane().markSelectedRead(true));
  EXPECT_EQ(form->statusRow().panelText(1), store::readOnlyRefusalText());
  EXPECT_NE(node(kUtf8Book)->foreColor(), Modini::readedCOLOR);
  form->bookmarks().addBookmark();
  EXPECT_TRUE(prompter.inputs().empty());
  EXPECT_EQ(form->statusRow().panelText(1), store::readOnlyRefusalText());
  form->menu_更改书库口令_Click();
  EXPECT_EQ(form->statusRow().panelText(1), store::readOnlyRefusalText());

  // A library that can be written clears the mark.
  ASSERT_TRUE(form->libraryOpener().execDB(makeLibrary(QStringLiteral("Other.ebl"))));
  EXPECT_FALSE(form->cbooks()->readOnly());
  EXPECT_FALSE(form->windowTitle().endsWith(QStringLiteral(" (read-only)")));
}

// A writer stopped after a commit left it in the library's log; the library
// and its log were copied, without the log's index, into a folder that
// cannot be written. The committed change is shown, and the status says
// that the library is shown as it was when it was opened.
TEST_F(BrowserReadOnlyLibraryTest, ACommitLeftInTheLogIsShown) {
  const QString source = makeLibrary();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(source).constData(), &writer), SQLITE_OK);
  sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
               nullptr);
  ASSERT_EQ(sqlite3_exec(writer, "UPDATE tree SET bt = 'from the log' WHERE id = 3", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  QDir().mkpath(path(QStringLiteral("disc")));
  const QString file = path(QStringLiteral("disc/Books.ebl"));
  ASSERT_TRUE(QFile::copy(source, file));
  ASSERT_TRUE(QFile::copy(source + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
  sqlite3_close(writer);
  const testsupport::WriteLock lock(path(QStringLiteral("disc")));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";

  startOn({});
  ASSERT_TRUE(form->libraryOpener().execDB(file));
  EXPECT_TRUE(form->cbooks()->readOnly());
  EXPECT_EQ(form->statusRow().panelText(1), platform::dao::kShownAsOpened);
  click(kClassA);
  ASSERT_NE(node(kUtf8Book), nullptr);
  EXPECT_EQ(node(kUtf8Book)->text(), QStringLiteral("from the log"));
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
