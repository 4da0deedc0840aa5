// The navigation driven alone: a plain tree on a library of classes, the
// window around it a recorder and no viewer, so that nothing here shows a
// book.

#include "browser/navigation.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <utility>

#include "browser/book_view.h"
#include "browser/status_row.h"
#include "browser/tree_pane.h"
#include "browser/tree_selection.h"
#include "store/ctreebook.h"
#include "tests/browser/pane_library.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_panels.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

class NavigationRecorder : public Navigation::Window, public TreePane::Window {
 public:
  ctreebook* store() override { return &books; }
  void showmsg(const QString& text, int kind) override { messages.append({text, kind}); }
  toolkit::PictureBox* backPicture() override { return nullptr; }
  void showmsg(const QString& text) override { showmsg(text, 0); }
  bool refusedReadOnly() override { return false; }
  QString writeRefusal() override { return {}; }
  void unsetPointers() override {}

  QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().first; }

  ctreebook books;
  QList<std::pair<QString, int>> messages;
};

// The root holds the classes A (with A1) and B (with B1 and B2); A1 holds
// the one book.
class NavigationTest : public testsupport::TempDirTest {
 protected:
  NavigationTest() {
    status = toolkit::makeStatusPanels(window, 3, QSizePolicy(), {3, 1, 1});
    toolkit::addRunControls(status, window);
    statusRow = std::make_unique<StatusRow>(StatusRow::Controls{
        *status.bar, status.panels, history, fullScreen, *status.progress, *status.stop});
    navigation = std::make_unique<Navigation>(
        Navigation::Controls{tree, title, bookList, textBox},
        Navigation::Components{treePane, selection, bookView, *statusRow}, recorder);
    navigation->setSelectionHistory(std::make_unique<SelectionHistory>(20));
  }
  void SetUp() override {
    TempDirTest::SetUp();
    browsertest::openInTree(path(QStringLiteral("lib.ebl")), recorder.books, tree,
                            [this](testsupport::LibraryWriter& lib) {
                              a = lib.addClass(1, QStringLiteral("A"));
                              a1 = lib.addClass(a, QStringLiteral("A1"));
                              book = lib.addBook(a1, QStringLiteral("Book"), QByteArray("text"));
                              b = lib.addClass(1, QStringLiteral("B"));
                              b1 = lib.addClass(b, QStringLiteral("B1"));
                              b2 = lib.addClass(b, QStringLiteral("B2"));
                            });
  }
  void TearDown() override { recorder.books.closeDB(); }
  qint32 selectedId() {
    const platform::ui::TreeNode* node = tree.selectedNode();
    return node ? node->key().chopped(2).toInt() : 0;
  }

  NavigationRecorder recorder;
  toolkit::TreeView tree;
  QLineEdit title;
  toolkit::ReportListView bookList;
  toolkit::RichTextBox textBox;
  TreePane treePane{tree, recorder};
  toolkit::NoView view;
  toolkit::CommandRun run{view};
  TreeSelection selection{tree, run};
  BookView bookView{textBox, [this](const QString& text) { recorder.showmsg(text, 0); }};
  QMainWindow window;
  toolkit::StatusPanels status;
  QComboBox history;
  QPushButton fullScreen;
  std::unique_ptr<StatusRow> statusRow;
  std::unique_ptr<Navigation> navigation;
  qint32 a = 0;
  qint32 a1 = 0;
  qint32 book = 0;
  qint32 b = 0;
  qint32 b1 = 0;
  qint32 b2 = 0;
};

// A record deep down is reached through the classes above it, selected and
// left unshown; a class shown lists its books under its title.
TEST_F(NavigationTest, ARecordIsReachedThroughItsClassesAndAClassShowsItsBooks) {
  ASSERT_TRUE(navigation->gotoBookID(book, false, true));
  EXPECT_EQ(selectedId(), book);
  EXPECT_EQ(title.text(), QString());
  EXPECT_FALSE(navigation->gotoBookID(0, false, true));
  EXPECT_FALSE(navigation->gotoBookID(9999, false, true));
  EXPECT_EQ(selectedId(), book);

  ASSERT_TRUE(navigation->gotoBookID(a1, true, true));
  EXPECT_EQ(title.text(), QStringLiteral("A1"));
  EXPECT_EQ(bookList.count(), 1);
  EXPECT_TRUE(recorder.lastMessage().contains(QStringLiteral("/1 books(")))
      << recorder.lastMessage().toStdString();
  EXPECT_EQ(navigation->selectionHistory()->slot(1).id, a1);
}

TEST_F(NavigationTest, NodesAreFoundByTheirWholeText) {
  EXPECT_EQ(navigation->findNodeByText(QStringLiteral("B")), b);
  EXPECT_EQ(navigation->findNodeByText(QStringLiteral("b")), 0);
  EXPECT_EQ(navigation->findNodeByText(QStringLiteral("B1")), 0) << "not read into the tree yet";
}

// Each step recorded is stepped back through; without a history (before
// the window's load, after its unload) nothing is recorded or stepped.
TEST_F(NavigationTest, TheRollBackReturnsToTheSelectionsBefore) {
  ASSERT_TRUE(navigation->gotoBookID(a, true, true));
  ASSERT_TRUE(navigation->gotoBookID(b, true, true));
  ASSERT_TRUE(navigation->gotoBookID(b1, true, true));
  navigation->rollBackSelection(true);
  EXPECT_EQ(selectedId(), b);
  navigation->rollBackSelection(false);
  EXPECT_EQ(selectedId(), a);

  navigation->setSelectionHistory(nullptr);
  navigation->pushHistory(b, 0);
  navigation->rollBackSelection(true);
  EXPECT_EQ(selectedId(), a);
}

// Past the last child of a class the step goes on into the next class and
// to its first child; before the first child, into the class before.
TEST_F(NavigationTest, AStepPastTheLastChildGoesOnIntoTheNeighbouringClass) {
  ASSERT_TRUE(navigation->gotoBookID(a1, false, true));
  navigation->stepSelection(1);
  EXPECT_EQ(selectedId(), b1);
  navigation->stepSelection(1);
  EXPECT_EQ(selectedId(), b2);
  navigation->stepSelection(0);
  EXPECT_EQ(selectedId(), b1);
  navigation->stepSelection(0);
  EXPECT_EQ(selectedId(), a1);
}

TEST_F(NavigationTest, ABookLinkLeadsToItsRecordOrSaysItIsNotDefined) {
  ASSERT_TRUE(recorder.books.insertBookLink(a, b2, 1));
  ASSERT_TRUE(navigation->gotoBookID(a, false, true));
  navigation->goToBookLink(1);
  EXPECT_EQ(selectedId(), b2);
  EXPECT_EQ(recorder.lastMessage(), QString());

  ASSERT_TRUE(navigation->gotoBookID(a, false, true));
  navigation->goToBookLink(2);
  EXPECT_EQ(selectedId(), a);
  EXPECT_EQ(recorder.lastMessage(), QStringLiteral("Book note link 2 not defined."));
}

}  // namespace

}  // namespace browser
