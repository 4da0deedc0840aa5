// The tree's commands driven alone: a plain tree on a library of the test's,
// the window around them a recorder.

#include "browser/tree_pane.h"

#include <gtest/gtest.h>

#include "foundation/mod_ini.h"
#include "store/ctreebook.h"
#include "tests/browser/pane_library.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/tree_view.h"

namespace {

class TreeRecorder : public TreePane::Window {
 public:
  ctreebook* store() override { return open ? &books : nullptr; }
  void showmsg(const QString& text) override { messages << text; }
  bool refusedReadOnly() override { return readOnly; }
  QString writeRefusal() override { return {}; }
  void unsetPointers() override {}

  ctreebook books;
  bool open = true;
  bool readOnly = false;
  QStringList messages;
};

class TreePaneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    browsertest::openInTree(path(QStringLiteral("lib.ebl")), window.books, tree,
                            [this](testsupport::LibraryWriter& lib) {
                              cls = lib.addClass(1, QStringLiteral("C"));
                              book = lib.addBook(cls, QStringLiteral("B"), QByteArray("text"));
                            });
  }
  void TearDown() override { window.books.closeDB(); }
  platform::ui::TreeNode* node(qint32 id) { return tree.find(QString::number(id) + "id"); }
  bool readInLibrary(qint32 id) {
    return window.books.myDB()
        .openSql(QStringLiteral("SELECT readed FROM tree WHERE id = ?"), {id})
        .field(QStringLiteral("readed"))
        .toBool();
  }

  TreeRecorder window;
  toolkit::TreeView tree;
  TreePane pane{tree, window};
  qint32 cls = 0;
  qint32 book = 0;
};

TEST_F(TreePaneTest, AClassOpensWithItsChildrenAndABookOrNothingOpensNone) {
  EXPECT_EQ(pane.expandClassNode(nullptr), 0);
  ASSERT_NE(node(cls), nullptr);
  EXPECT_EQ(pane.expandClassNode(node(cls)), 1);
  EXPECT_TRUE(node(cls)->expanded());
  ASSERT_NE(node(book), nullptr);
  EXPECT_EQ(pane.expandClassNode(node(book)), 0);
  EXPECT_GT(pane.classSize(cls), 0);
}

TEST_F(TreePaneTest, AMarkIsWrittenAndColouredOnlyWhereTheWindowAllowsIt) {
  pane.expandClassNode(node(cls));
  tree.setSelectedNode(node(cls));
  window.readOnly = true;
  EXPECT_FALSE(pane.markSelectedRead(true));
  EXPECT_FALSE(readInLibrary(book));

  window.readOnly = false;
  EXPECT_TRUE(pane.markSelectedRead(true));
  EXPECT_TRUE(readInLibrary(book));
  EXPECT_EQ(node(book)->foreColor(), Modini::readedCOLOR);

  EXPECT_TRUE(pane.markSelectedRead(false));
  EXPECT_FALSE(readInLibrary(book));
  EXPECT_EQ(node(cls)->foreColor(), Modini::cllxCOLOR);
  EXPECT_EQ(node(book)->foreColor(), Modini::clnrCOLOR);

  window.open = false;
  EXPECT_FALSE(pane.markSelectedRead(true));
}

}  // namespace
