#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <memory>

#include "foundation/mod_public.h"
#include "manager/ui/manager_display.h"
#include "manager/ui/status_bar.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

// A window stand-in over an open library.
class StubDisplayHost final : public DisplayHost, public StatusBarHost {
 public:
  qint32 hwnd() const override { return 1; }
  store::Library* cbook() const override { return book; }
  const QString& currentLibraryPath() const override { return path; }
  void setCurrentLibraryPath(const QString& file) override { path = file; }
  void saveLibraryHistory() override {}
  void saveReadingPosition() override {}
  void redrawShownPicture() override {}

  store::Library* book = nullptr;
  QString path;
};

// The display alone on a window of the manager's controls.
class ManagerDisplayAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Look.ebl")));
    host.book = &library->store();
    window.setCentralWidget(surface);
    window.resize(800, 600);
    searchBar->resize(300, 30);
  }
  void TearDown() override {
    ModPublic::toolbarShow = toolbarShown;
    testsupport::TempDirTest::TearDown();
  }

  const std::int16_t toolbarShown = ModPublic::toolbarShow;
  std::unique_ptr<testsupport::LibraryWriter> library;
  StubDisplayHost host;
  QMainWindow window;
  QWidget* surface = new QWidget;
  QToolBar* toolBar = new QToolBar(surface);
  QWidget* searchBar = new QWidget(surface);
  QLineEdit* key = new QLineEdit(searchBar);
  QComboBox* modes = new QComboBox(searchBar);
  toolkit::TreeView* tree = new toolkit::TreeView(surface);
  QFrame* splitterBar = new QFrame(surface);
  QGroupBox* diskFrame = new QGroupBox(surface);
  toolkit::TreeView* folders = new toolkit::TreeView(diskFrame);
  toolkit::ReportListView* files = new toolkit::ReportListView(diskFrame);
  toolkit::ReportListView* results = new toolkit::ReportListView(surface);
  toolkit::RichTextBox* text = new toolkit::RichTextBox(surface);
  QWidget* viewer = new QWidget(surface);
  ManagerStatusBar statusBar{host, window, *surface};
  ManagerDisplay display{host,
                         {window, *surface, *toolBar, *searchBar, *key, *modes, *tree, *splitterBar,
                          *diskFrame, *folders, *files, *results, *text, statusBar}};
};

// The disk frame, the result list and the viewer container: at most one
// shows.
TEST_F(ManagerDisplayAloneTest, AtMostOneRightHandPaneShows) {
  window.show();
  display.setViewer(nullptr, viewer);
  // As the load does: every pane hidden first.
  display.showPane(nullptr);
  EXPECT_FALSE(diskFrame->isVisible() || results->isVisible() || viewer->isVisible());
  for (QWidget* pane : {static_cast<QWidget*>(diskFrame), viewer, static_cast<QWidget*>(results)}) {
    display.showPane(pane);
    EXPECT_EQ(diskFrame->isVisible(), pane == diskFrame);
    EXPECT_EQ(results->isVisible(), pane == results);
    EXPECT_EQ(viewer->isVisible(), pane == viewer);
  }
  display.hideListPanes();
  EXPECT_FALSE(diskFrame->isVisible() || results->isVisible());
  display.showPane(nullptr);
  EXPECT_FALSE(viewer->isVisible());
}

// The switch says what it does next, keeps the choice for the settings and
// moves the search bar to the top, or back below the bar.
TEST_F(ManagerDisplayAloneTest, TheToolBarSwitchMovesTheSearchBar) {
  window.show();
  QAction item;
  display.switchToolBar(item);
  EXPECT_TRUE(toolBar->isHidden());
  EXPECT_EQ(item.text(), QStringLiteral("&Show ToolBar"));
  EXPECT_EQ(ModPublic::toolbarShow, 0);
  EXPECT_EQ(searchBar->y(), 0);
  display.switchToolBar(item);
  EXPECT_FALSE(toolBar->isHidden());
  EXPECT_EQ(item.text(), QStringLiteral("&Hide ToolBar"));
  EXPECT_EQ(ModPublic::toolbarShow, 1);
  EXPECT_EQ(searchBar->y(), toolBar->y() + toolBar->height() - 1);
}

// The lists of the size asked are registered with the store, the tree draws
// from the small one, and the size is kept for the settings.
TEST_F(ManagerDisplayAloneTest, IconListsOfTheSizeAskedGoToTheStoreAndTheTree) {
  ASSERT_TRUE(display.setIconLists(32));
  EXPECT_EQ(display.iconSize(), 32);
  EXPECT_EQ(library->store().useImgSize(), 32);
  ASSERT_NE(display.iconList(false), nullptr);
  ASSERT_NE(display.iconList(true), nullptr);
  EXPECT_NE(display.iconList(false), display.iconList(true));
}

}  // namespace

}  // namespace manager
