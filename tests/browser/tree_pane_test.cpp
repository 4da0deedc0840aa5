// The tree's commands driven alone: a plain tree on a library of the test's,
// the window around them a recorder.

#include "browser/tree_pane.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <vector>

#include "foundation/mod_ini.h"
#include "store/ctreebook.h"
#include "store/turn_points.h"
#include "tests/browser/pane_library.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

// Plays the window around the pane from plain fields, so a test can change the pane's permissions
// between two calls. It starts with an open, writable library.
class TreeRecorder : public TreePane::Window {
 public:
  // Null is how the pane learns that no library is open; `books` itself stays open underneath.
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

// Loads a small library into a tree with one class "C" under the root and one book "B" in it.
// Nodes below a class appear only once the class is expanded.
class TreePaneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    browsertest::openInTree(path(QStringLiteral("lib.ebl")), window.books, tree,
                            [this](testsupport::LibraryWriter& lib) { fill(lib); });
  }
  // Called from SetUp, not from a constructor, so a derived class's version is the one that runs.
  virtual void fill(testsupport::LibraryWriter& lib) {
    cls = lib.addClass(1, QStringLiteral("C"));
    book = lib.addBook(cls, QStringLiteral("B"), QByteArray("text"));
  }
  void TearDown() override { window.books.closeDB(); }
  // A node's key is its id followed by "id", such as "12id"; the result is null while the node is
  // not loaded.
  platform::ui::TreeNode* node(qint32 id) { return tree.find(QString::number(id) + "id"); }
  // Asks the library's table directly, so it proves what was written and not merely how the node
  // is coloured.
  bool readInLibrary(qint32 id) {
    return window.books.myDB()
        .openSql(QStringLiteral("SELECT readed FROM tree WHERE id = ?"), {id})
        .field(QStringLiteral("readed"))
        .toBool();
  }

  TreeRecorder window;
  toolkit::TreeView tree;
  // Declared after the tree and window it refers to, so it is built after them and destroyed
  // before them.
  TreePane pane{tree, window};
  qint32 cls = 0;
  qint32 book = 0;
};

// The result is the number of children, 1 for the class with its single book and 0 for a book or a
// null node.
TEST_F(TreePaneTest, AClassOpensWithItsChildrenAndABookOrNothingOpensNone) {
  EXPECT_EQ(pane.expandClassNode(nullptr), 0);
  ASSERT_NE(node(cls), nullptr);
  EXPECT_EQ(pane.expandClassNode(node(cls)), 1);
  EXPECT_TRUE(node(cls)->expanded());
  ASSERT_NE(node(book), nullptr);
  EXPECT_EQ(pane.expandClassNode(node(book)), 0);
  EXPECT_GT(pane.classSize(cls), 0);
}

// A class not opened yet shows its open mark, and Right reads and opens it;
// a book shows none.
TEST_F(TreePaneTest, RightOpensAClassNotOpenedYet) {
  tree.resize(300, 300);
  tree.show();
  tree.setFocus();
  // No child is loaded yet, so the mark cannot depend on child nodes. The first Right loads and
  // opens the class, the second moves to its first child.
  ASSERT_EQ(node(cls)->children(), 0);
  EXPECT_TRUE(tree.showsMark(*node(cls)));
  tree.setSelectedNode(node(cls));
  QTest::keyClick(&tree, Qt::Key_Right);
  EXPECT_TRUE(node(cls)->expanded());
  ASSERT_NE(node(book), nullptr);
  EXPECT_FALSE(tree.showsMark(*node(book)));
  QTest::keyClick(&tree, Qt::Key_Right);
  EXPECT_EQ(tree.selectedNode(), node(book));
}

// Marking a selected class reaches the book inside it. Taking the mark back restores separate
// colours for class and book.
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

// A class of many loaded books is recoloured between turn points, so the
// marking command lets messages run while it colours; every node is
// coloured by its end.
class TreePaneOfManyBooks : public TreePaneTest {
 protected:
  // Must be well above store::kRowsPerTurnPoint, or the last check would ask for no partly
  // coloured state at all.
  static constexpr int kBooks = 1000;
  void fill(testsupport::LibraryWriter& lib) override {
    TreePaneTest::fill(lib);
    many = lib.addClass(1, QStringLiteral("Many"));
    for (int i = 0; i < kBooks; ++i) lib.addBook(many, QStringLiteral("B%1").arg(i), "text");
  }
  qint32 many = 0;
};

TEST_F(TreePaneOfManyBooks, ManyLoadedNodesAreRecolouredBetweenTurnPoints) {
  ASSERT_EQ(pane.expandClassNode(node(many)), kBooks);
  // Each book node starts in a colour no mark gives.
  constexpr platform::ui::ColorRef kUnmarked = 0x123456;
  for (platform::ui::TreeNode* at = node(many)->child(); at; at = at->next())
    at->setForeColor(kUnmarked);
  const auto coloured = [&] {
    int n = 0;
    for (platform::ui::TreeNode* at = node(many)->child(); at; at = at->next())
      n += at->foreColor() == Modini::readedCOLOR ? 1 : 0;
    return n;
  };
  std::vector<int> colouredAtTurns;
  // The callback refers to locals of this test, so it is removed again right after the command.
  window.books.setTurnPoints([&] { colouredAtTurns.push_back(coloured()); });
  tree.setSelectedNode(node(many));
  const bool marked = pane.markSelectedRead(true);
  window.books.setTurnPoints(nullptr);
  EXPECT_TRUE(marked);
  EXPECT_EQ(coloured(), kBooks);
  // Counts only turns in the middle of the colouring: turns with 0 or all 1000 books coloured say
  // nothing about it.
  const auto partly = std::count_if(colouredAtTurns.begin(), colouredAtTurns.end(),
                                    [](int n) { return n > 0 && n < kBooks; });
  // If a turn came every 100 rows, 1000 books would need at least 9 such turns; one is allowed for
  // the turn that finds all of them coloured.
  EXPECT_GE(partly, kBooks / store::kRowsPerTurnPoint - 1);
}

}  // namespace

}  // namespace browser
