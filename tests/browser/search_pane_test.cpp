// The search pane driven alone: plain controls on a library of the test's,
// the window around it a recorder.

#include "browser/search_pane.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "foundation/mod_ini.h"
#include "store/ctreebook.h"
#include "tests/browser/pane_library.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

// CommandRun cannot be built without a view. The tests look only at what the pane itself does, so
// progress and panel text are dropped here.
class SearchRunView final : public toolkit::CommandRunView {
 public:
  void paintPanel(int, const QString&) override {}
  void showProgress(int) override {}
  void setProgressValue(int) override {}
  void hideProgress() override {}
};

// Plays the window's part for the pane: it lends the store and the command run, and keeps each
// message, list and node id it is handed for the tests to compare.
class SearchRecorder : public SearchPane::Window {
 public:
  ctreebook& store() override { return books; }
  toolkit::CommandRun& commandRun() override { return run; }
  void showmsg(const QString& text) override { messages << text; }
  void showList(QWidget& list) override {
    shown = &list;
    list.show();
  }
  void goToNode(qint32 id) override { wentTo << id; }

  // The view must stay declared before the run, which takes it in its initializer.
  ctreebook books;
  SearchRunView view;
  toolkit::CommandRun run{view};
  QStringList messages;
  QWidget* shown = nullptr;
  QList<qint32> wentTo;
};

class SearchPaneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    browsertest::openInTree(path(QStringLiteral("lib.ebl")), window.books, tree,
                            [this](testsupport::LibraryWriter& lib) {
                              cls = lib.addClass(1, QStringLiteral("apples and pears"));
                              book = lib.addBook(cls, QStringLiteral("red apples"),
                                                 QByteArray("a text about plums"));
                              lib.addBook(cls, QStringLiteral("pears"), QByteArray("nothing"));
                            });
    // The box is not editable, so setCurrentText in searchFor can only pick an item that is
    // already there.
    pane.fillSearchModes(false);
  }
  void TearDown() override { window.books.closeDB(); }
  // Runs the search inside the window's command run. The tests read the hits and messages as soon
  // as this returns.
  void searchFor(const QString& text, const QString& mode) {
    key.setText(text);
    modes.setCurrentText(mode);
    window.run.run([this] { pane.search(); });
  }

  // The pane is built from the window and the controls, so it is declared after them and destroyed
  // before them.
  SearchRecorder window;
  QLineEdit key;
  QComboBox modes;
  toolkit::ReportListView hits;
  toolkit::TreeView tree;
  SearchPane pane{{key, modes, hits, tree}, window, nullptr, nullptr};
  qint32 cls = 0;
  qint32 book = 0;
};

TEST_F(SearchPaneTest, EachModeListsItsHitsAndSaysHowMany) {
  EXPECT_EQ(modes.currentText(), QStringLiteral("Search Title"));
  // The content modes need a selected class. Node 1 is the parent of the class added in SetUp, so
  // both books lie below it.
  tree.setSelectedNode(tree.find(QStringLiteral("1id")));
  const struct {
    const char* key;
    const char* mode;
    int count;
  } cases[] = {{"apples", "Search Title", 1},
               {"apples", "Search Class", 1},
               {"plums", "Search AllDoc", 1},
               {"plums", "Search TextDoc", 1},
               {"nowhere", "Search Title", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Message 0 must be the count of this search, not one left from the case before.
    window.messages.clear();
    searchFor(QString::fromLatin1(c.key), QString::fromLatin1(c.mode));
    EXPECT_EQ(hits.count(), c.count);
    EXPECT_EQ(window.messages.value(0), QString::number(c.count) + " records found.");
    EXPECT_EQ(window.shown, &hits);
  }
}

TEST_F(SearchPaneTest, NoKeyOrNoClassSearchesNothing) {
  searchFor(QStringLiteral("  "), QStringLiteral("Search Title"));
  EXPECT_EQ(window.messages,
            QStringList{"Please input the key word you search in the left text box."});
  EXPECT_EQ(window.shown, nullptr);

  // No test step has selected a tree node here, unlike in the test above.
  window.messages.clear();
  searchFor(QStringLiteral("plums"), QStringLiteral("Search AllDoc"));
  EXPECT_TRUE(window.messages.isEmpty()) << "a content search without a class ends quietly";
  EXPECT_EQ(window.shown, nullptr);
}

TEST_F(SearchPaneTest, AHitLeadsToItsNode) {
  // With no search done there is no selected hit, and the call must go nowhere. The final
  // comparison with a single id relies on that too.
  pane.goToSelectedHit();
  EXPECT_TRUE(window.wentTo.isEmpty());
  searchFor(QStringLiteral("apples"), QStringLiteral("Search Title"));
  ASSERT_EQ(hits.count(), 1);
  // List items count from 1, so this is the only hit.
  hits.item(1)->setSelected(true);
  pane.goToSelectedHit();
  EXPECT_EQ(window.wentTo, QList<qint32>{book});
}

}  // namespace

}  // namespace browser
