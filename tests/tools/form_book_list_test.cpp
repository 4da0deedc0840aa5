/*
 * Drives the modal library picker against a real library file in a temporary directory and checks
 * what it shows and what it returns. Since the picker blocks its caller, the `pick` helper takes
 * the checks as a callback, runs them while the window is up and then closes it; the picked id and
 * title come back after that. The window object outlives a single test, so the first-use test has
 * to stay first. The store's window handle is followed too: the picker takes it over while open
 * and gives it back afterwards.
 */
#include "tools/form_book_list.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "platform/widgets/window_id.h"
#include "store/ctreebook.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/main_window.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "tools/class_picker.h"

namespace {

using testsupport::ScriptedPrompter;
using tools::Form书库列表;

// The library: Docs (Work (two books, Plans (one book)), a book), and Secret
// (under a password, one book).
class BookListTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    lib = path("Books.ebl");
    ASSERT_TRUE(book.createBookMDB(lib));
    ASSERT_TRUE(book.openDB(lib));
    docs = book.insertPathBT("Docs", 1);
    work = book.insertPathBT("Work", docs);
    plans = book.insertPathBT("Plans", work);
    report = book.insertText(work, "Report", QString(3000, u'r'));
    book.insertText(work, "Letter", "Dear reader");
    book.insertText(plans, "Plan", "one");
    book.insertText(docs, "Readme", "two");
    secret = book.insertPathBT("Secret", 1);
    diary = book.insertText(secret, "Diary", "kept");
    // A local copy goes to putPasswd, so `secret` keeps its id whatever the call does with its
    // argument.
    qint32 id = secret;
    ASSERT_TRUE(book.putPasswd("lotus", id));
    // On the reopened store the password counts as not yet given. Without this step the test of a
    // refused password would meet no question.
    book.closeDB();
    ASSERT_TRUE(book.openDB(lib));
    // The desktop's file-type icons, as the programs give the store.
    book.addImgList(16, &smallIcons, "", imgListByShell);
    book.addImgList(32, &largeIcons, "", imgListByShell);
    book.setUseImgSize(16);
    // Stands for the calling window's handle. It must differ from 0, because the picker does not
    // write a 0 back and the tests could not see the handle return.
    book.setIhwnd(4711);
  }
  void TearDown() override { book.closeDB(); }

  // Shows the picker on `preselected`, runs `act` on it once it is up, then
  // closes it; the pick.
  viewers::Pick pick(qint32 preselected, const std::function<void(Form书库列表&)>& act = {}) {
    // Registered before the call to pick, which returns only when the modal window has closed. An
    // ASSERT that fails inside `act` leaves just `act`, so the close below still runs and the test
    // does not hang.
    windowtest::whenModal([act](QWidget& modal) {
      auto& form = static_cast<Form书库列表&>(modal);
      if (act) act(form);
      form.close();
    });
    return tools::ClassPicker().pick(book, preselected);
  }

  // Reads the first label inside the status bar; the bar must hold at least one, since value(0)
  // gives null for an empty list.
  static QString status(Form书库列表& form) {
    return form.StatusBar1().findChildren<QLabel*>().value(0)->text();
  }

  QString lib;
  toolkit::KeyedIconList smallIcons;
  toolkit::KeyedIconList largeIcons;
  ctreebook book;
  qint32 docs = 0, work = 0, plans = 0, report = 0, secret = 0, diary = 0;
};

// Runs first: the window object keeps its ids for the rest of the run.
TEST_F(BookListTest, AtFirstUseWithoutPreselectionOnlyTheRootIsOpenAndNothingIsPicked) {
  const viewers::Pick picked = pick(0, [](Form书库列表& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VORN -- Books List And Select"));
    EXPECT_EQ(form.tvw1().count(), 1);
    EXPECT_EQ(form.ListView1().count(), 0);
  });
  EXPECT_EQ(picked.id, 0);
  EXPECT_EQ(picked.title, QString());
  EXPECT_EQ(book.ihwnd(), 4711) << "the store's messages go back to the caller";
}

TEST_F(BookListTest, APreselectedClassIsOpenedSelectedAndPicked) {
  QString shownStatus;
  qint32 storeOwner = 0;
  const viewers::Pick picked = pick(work, [&](Form书库列表& form) {
    // No row is clicked in this test: the preselection alone has to open Docs, select Work, fill
    // the list and set the pick.
    platform::ui::TreeNode* node = form.tvw1().selectedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->key(), ctreebook::nodeKey(work));
    EXPECT_EQ(form.ListView1().count(), 3) << "Plans and the two books";
    shownStatus = status(form);
    storeOwner = book.ihwnd();
    EXPECT_EQ(storeOwner, platform::ui::windowId(&form));
  });
  EXPECT_EQ(picked.id, work);
  EXPECT_EQ(picked.title, QStringLiteral("Work"));
  // The path leaves out the root. Only the two ends of the text are compared, so the size in
  // between may change with the way texts are stored.
  EXPECT_TRUE(shownStatus.startsWith(QStringLiteral("Docs/Work/3 books(")))
      << shownStatus.toStdString();
  EXPECT_TRUE(shownStatus.endsWith(QStringLiteral("K)")));
  EXPECT_GT(book.sizeByid(work), 0) << "the class's size is kept in the library";
  EXPECT_EQ(book.ihwnd(), 4711);
}

// The preselected book's row is selected and becomes the pick, so closing at
// once returns the book.
TEST_F(BookListTest, APreselectedBookIsSelectedInItsClassAndPicked) {
  QStringList selected;
  const viewers::Pick picked = pick(report, [&](Form书库列表& form) {
    // Rows count from 1. Gathering the keys of all selected rows also shows that no second row is
    // selected beside the report.
    for (int i = 1; i <= form.ListView1().count(); ++i) {
      if (form.ListView1().item(i)->isSelected()) selected << form.ListView1().item(i)->key();
    }
  });
  EXPECT_EQ(selected, QStringList{ctreebook::nodeKey(report)});
  EXPECT_EQ(picked.id, report);
  EXPECT_EQ(picked.title, QStringLiteral("Report"));
}

// A refused password is asked once, the classes below stay closed and the
// pick stays on the protected class.
TEST_F(BookListTest, ARefusedPasswordOnTheWayIsAskedOnce) {
  ScriptedPrompter prompter;
  prompter.answer(ScriptedPrompter::Cancel{});
  QString shownStatus;
  int rows = -1;
  // Diary lies under Secret, so the way down stops at Secret's question. After the Cancel the list
  // still holds the root's two rows, Docs and Secret, and the pick is `secret`, not `diary`.
  const viewers::Pick picked = pick(diary, [&](Form书库列表& form) {
    shownStatus = status(form);
    rows = form.ListView1().count();
  });
  EXPECT_EQ(prompter.prompts(),
            QStringList{QStringLiteral("Please Enter Password for Class <Secret> ")});
  EXPECT_EQ(shownStatus, QStringLiteral("Password Wrong or Cancelled!"));
  EXPECT_EQ(rows, 2) << "the list keeps the root's rows";
  EXPECT_EQ(picked.id, secret);
}

TEST_F(BookListTest, HeadersSortDescendingFirstAndZipedOnlyTurnsItsArrow) {
  pick(work, [](Form书库列表& form) {
    toolkit::ReportListView& list = form.ListView1();
    QHeaderView* header = list.header();
    // The signal is raised directly in place of a mouse click. Sections count from 0 but
    // columnHeader from 1, so section 0 is header 1 and section 4 is header 5. Descending puts
    // Report before Plans and Letter; the second click turns that round.
    header->sectionClicked(0);
    EXPECT_EQ(list.columnHeader(1)->icon(), QStringLiteral("down"));
    EXPECT_EQ(list.shownItem(1)->text(), QStringLiteral("Report"));
    header->sectionClicked(0);
    EXPECT_EQ(list.columnHeader(1)->icon(), QStringLiteral("up"));
    EXPECT_EQ(list.shownItem(1)->text(), QStringLiteral("Letter"));
    header->sectionClicked(4);
    EXPECT_EQ(list.columnHeader(5)->icon(), QStringLiteral("down"));
    // Letter is still on top from the ascending sort before: this header changed its arrow and
    // left the rows alone.
    EXPECT_EQ(list.shownItem(1)->text(), QStringLiteral("Letter"));
  });
}

TEST_F(BookListTest, ClickingAClassRowOpensItAndABookRowBecomesThePick) {
  const viewers::Pick picked = pick(work, [&](Form书库列表& form) {
    toolkit::ReportListView& list = form.ListView1();
    auto* plansRow = list.find(ctreebook::nodeKey(plans));
    ASSERT_NE(plansRow, nullptr);
    emit list.clicked(list.indexOf(plansRow));
    EXPECT_EQ(form.tvw1().selectedNode()->key(), ctreebook::nodeKey(plans));
    EXPECT_EQ(list.count(), 1);
    // The click replaced Work's three rows with the single row of Plans, so the book's row is
    // fetched anew instead of reusing anything found earlier.
    auto* planRow = list.item(1);
    emit list.clicked(list.indexOf(planRow));
    EXPECT_EQ(status(form), QStringLiteral("Docs/Work/Plans/Plan"));
  });
  EXPECT_EQ(picked.title, QStringLiteral("Plan"));
}

TEST_F(BookListTest, TheRootAsksForTheLibraryPasswordInTheClassWording) {
  qint32 root = 1;
  ASSERT_TRUE(book.putPasswd("moon", root));
  book.closeDB();
  // Opening succeeds without a question although the root now has a password. The picker does the
  // asking, so the prompter is needed only from here on.
  ASSERT_TRUE(book.openDB(lib));
  book.setIhwnd(0);
  ScriptedPrompter prompter;
  prompter.answer(QStringLiteral("moon"));
  qint32 windowId = 0;
  const viewers::Pick picked =
      pick(docs, [&](Form书库列表& form) { windowId = platform::ui::windowId(&form); });
  EXPECT_EQ(prompter.prompts(), QStringList{QStringLiteral("Please Enter Password for Class <") +
                                            book.BTByID(1) + QStringLiteral("> ")});
  EXPECT_EQ(picked.id, docs);
  EXPECT_EQ(book.ihwnd(), windowId) << "a caller's handle of 0 is not written back";
}

// Main window that lends the given store. It keeps a reference, so the store must outlive it.
class StoreMainWindow : public toolkit::MainWindow {
 public:
  explicit StoreMainWindow(ctreebook& store) : m_store(store) {}
  ctreebook* cbooks() override { return &m_store; }

 private:
  ctreebook& m_store;
};

TEST_F(BookListTest, SelectClassIDLendsTheMainWindowsLibrary) {
  // Checked before a modal handler is registered: with no library lent, no window may open, and
  // one that did would have nobody to close it.
  EXPECT_EQ(Modtree3::selectClassID(docs), 0) << "no main window";
  StoreMainWindow main(book);
  toolkit::setMainForm(&main);
  windowtest::whenModal([](QWidget& modal) { modal.close(); });
  EXPECT_EQ(Modtree3::selectClassID(docs), docs);
  // Cleared while `main` still exists, so that no pointer to a destroyed window is left for later
  // tests.
  toolkit::setMainForm(nullptr);
}

}  // namespace
