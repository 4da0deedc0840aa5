// A library on a medium or in a folder that cannot be written: the browser
// opens it read-only, says so, reads it, and refuses the commands that would
// write it with the reason.

#include <QDir>

#include "store/write_refusal_text.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/write_lock.h"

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

}  // namespace
}  // namespace browsertest
