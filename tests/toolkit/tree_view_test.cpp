#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QIcon>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "platform/error.h"
#include "tests/support/child_run.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/tree_view.h"

namespace toolkit {
namespace {

using platform::ui::TreeNode;

QImage filled(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

int errorCode(const std::function<void()>& step) {
  try {
    step();
  } catch (const platform::Error& e) {
    return e.code();
  }
  return 0;
}

// A chain of `depth` nodes under a top node "0id", each keyed by its level;
// the bottom one.
TreeNode* addChain(TreeView& tree, int depth) {
  tree.add("", "0id", "top");
  for (int i = 1; i <= depth; ++i)
    tree.add(QStringLiteral("%1id").arg(i - 1), QStringLiteral("%1id").arg(i), "class");
  return tree.find(QStringLiteral("%1id").arg(depth));
}

// A walk along the siblings stays right after the rows move under it: a
// node removed before the one the walk is at, and one added at the end.
TEST(TreeView, SiblingWalksFollowRowsThatMoved) {
  TreeView tree;
  tree.add("", "1id", "root");
  for (int i = 2; i <= 6; ++i) tree.add("1id", QStringLiteral("%1id").arg(i), "book");
  const auto keysFrom = [](TreeNode* node) {
    QStringList keys;
    for (; node != nullptr; node = node->next()) keys << node->key();
    return keys;
  };
  TreeNode* root = tree.find("1id");
  EXPECT_EQ(keysFrom(root->child()), QStringList({"2id", "3id", "4id", "5id", "6id"}));
  TreeNode* fourth = tree.find("4id");
  tree.remove("2id");
  tree.remove("3id");
  EXPECT_EQ(fourth->next()->key(), "5id");
  tree.add("1id", "7id", "book");
  EXPECT_EQ(keysFrom(fourth), QStringList({"4id", "5id", "6id", "7id"}));
  tree.remove("6id");
  EXPECT_EQ(keysFrom(tree.find("5id")), QStringList({"5id", "7id"}));
}

TEST(TreeView, NodesGoUnderTheirParentByUniqueKeys) {
  TreeView tree;
  tree.add("", "1id", "root");
  tree.add("1id", "2id", "class");
  tree.add("2id", "3id", "book");
  tree.add("1id", "4id", "second class");
  tree.add("", "", "no key");
  EXPECT_EQ(tree.count(), 5);
  EXPECT_EQ(errorCode([&] { tree.add("", "2id", "taken"); }), 35602);
  EXPECT_EQ(errorCode([&] { tree.add("9id", "5id", "no parent"); }), 35601);
  EXPECT_EQ(errorCode([&] { tree.remove("9id"); }), 35601);
  EXPECT_EQ(tree.count(), 5) << "a refused node leaves the tree as it was";
  EXPECT_EQ(tree.find("5id"), nullptr);

  TreeNode* root = tree.find("1id");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->children(), 2);
  EXPECT_EQ(root->child()->key(), "2id");
  EXPECT_EQ(root->child()->next()->key(), "4id");
  EXPECT_EQ(root->child()->next()->next(), nullptr);
  EXPECT_EQ(tree.find("3id")->parent()->key(), "2id");
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->next()->text(), "no key");

  tree.setDropHighlight(tree.find("3id"));
  tree.remove("2id");
  EXPECT_EQ(tree.count(), 3);
  EXPECT_EQ(tree.find("3id"), nullptr) << "the subtree goes with its node";
  EXPECT_EQ(tree.dropHighlight(), nullptr);
  EXPECT_NO_THROW(tree.add("1id", "3id", "again")) << "the keys are free again";
  tree.clear();
  EXPECT_EQ(tree.count(), 0);
  EXPECT_EQ(tree.find("1id"), nullptr);
}

// Positions count every node in the order added, whatever its level; a
// removed subtree moves the later nodes up.
TEST(TreeView, NodesAreNumberedInTheOrderTheyWereAdded) {
  TreeView tree;
  tree.add("", "1id", "root");
  tree.add("1id", "2id", "class");
  tree.add("1id", "3id", "second class");
  tree.add("2id", "4id", "book added late");
  tree.add("3id", "5id", "last");
  const auto keyAt = [&](int index) {
    TreeNode* node = tree.nodeAt(index);
    return node ? node->key() : QString();
  };
  EXPECT_EQ(tree.indexOf(tree.find("4id")), 4);
  EXPECT_EQ(keyAt(4), "4id");
  EXPECT_EQ(keyAt(0), "");
  EXPECT_EQ(keyAt(6), "");
  tree.remove("2id");
  EXPECT_EQ(keyAt(2), "3id");
  EXPECT_EQ(keyAt(3), "5id");
  EXPECT_EQ(tree.indexOf(tree.find("5id")), 3);
  tree.add("1id", "2id", "again");
  EXPECT_EQ(tree.indexOf(tree.find("2id")), 4);
  TreeView other;
  EXPECT_EQ(tree.indexOf(&other.add("", "1id", "elsewhere")), 0);
  EXPECT_EQ(tree.indexOf(nullptr), 0);
  tree.clear();
  EXPECT_EQ(tree.nodeAt(1), nullptr);
}

TEST(TreeView, NodesAreDressedByImageKeyBoldnessAndColourRef) {
  KeyedIconList images;
  images.setImageWidth(16);
  images.setImageHeight(16);
  images.add("blib", filled(32, qRgb(0, 0, 200)));
  TreeView tree;
  tree.setImageList(&images);
  TreeNode& a = tree.add("", "1id", "a");
  TreeNode& b = tree.add("", "2id", "b");
  a.setImage("blib");
  b.setImage("blib");
  EXPECT_EQ(errorCode([&] { b.setImage("nothing"); }), 35601);
  EXPECT_EQ(b.image(), "blib");
  const QModelIndex rowA = tree.indexOfNode(&a);
  const QModelIndex rowB = tree.indexOfNode(&b);
  const auto icon = [](const QModelIndex& row) {
    return row.data(Qt::DecorationRole).value<QIcon>();
  };
  EXPECT_EQ(icon(rowA).cacheKey(), icon(rowB).cacheKey())
      << "one picture per image key, scaled once";
  EXPECT_EQ(icon(rowA).pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 200) | 0xFF000000u);

  a.setBold(true);
  EXPECT_TRUE(a.bold());
  EXPECT_FALSE(b.bold());
  a.setForeColor(0x0000FF);  // &H0000FF: red
  EXPECT_EQ(a.foreColor(), 0x0000FF);
  EXPECT_EQ(rowA.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  EXPECT_TRUE(rowA.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(rowB.data(Qt::FontRole).value<QFont>().bold());
  a.setBackColor(0xFFFFC0);
  EXPECT_EQ(rowA.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xC0, 0xFF, 0xFF));
  a.setBackColor(platform::ui::kColorNotSet);
  EXPECT_EQ(a.backColor(), platform::ui::kColorNotSet);
  EXPECT_FALSE(rowA.data(Qt::BackgroundRole).isValid()) << "the control's own colour";
  EXPECT_EQ(b.foreColor(), platform::ui::kColorNotSet);
}

// Every role of a node's item but its picture, so that two ways of dressing
// can be compared.
QMap<int, QVariant> rowRoles(const QModelIndex& row) {
  QMap<int, QVariant> roles;
  for (int role = 0; role <= Qt::UserRole + 8; ++role) {
    if (role != Qt::DecorationRole) roles.insert(role, row.data(role));
  }
  roles.insert(-1, int(row.flags()));
  return roles;
}

QImage iconImage(const QModelIndex& row) {
  return row.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
}

// Pictures of 16 pixels for the keys "path" and "txt".
void addClassAndBookPictures(KeyedIconList& images) {
  images.setImageWidth(16);
  images.setImageHeight(16);
  images.add("path", filled(16, qRgb(200, 0, 0)));
  images.add("txt", filled(16, qRgb(0, 200, 0)));
}

// A node given its look with the add is the node added and then dressed, and
// the view hears of it once: one insertion, no change of data.
TEST(TreeView, ANodeAddedWithItsLookIsTheNodeDressedAfterwards) {
  KeyedIconList images;
  addClassAndBookPictures(images);
  platform::ui::NodeLook classLook{"path", "lx", true, 0x0000FF, 0xFFFFC0};
  platform::ui::NodeLook bookLook{"txt", "nr", false, 0x123456, platform::ui::kColorNotSet};
  platform::ui::NodeLook plainLook;
  struct Case {
    const char* what;
    QString parentKey;
    platform::ui::NodeLook look;
  };
  const Case cases[] = {{"a class under the root", "1id", classLook},
                        {"a book under the root", "1id", bookLook},
                        {"a node with no picture or colour", "1id", plainLook},
                        {"a book at the top level", "", bookLook}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeView dressedAfter;
    TreeView dressedBefore;
    for (TreeView* tree : {&dressedAfter, &dressedBefore}) {
      tree->setImageList(&images);
      tree->add("", "1id", "root").setExpanded(true);
    }
    TreeNode& after = dressedAfter.add(c.parentKey, "2id", "node");
    after.setBackColor(c.look.backColor);
    after.setImage(c.look.image);
    after.setTag(c.look.tag);
    after.setBold(c.look.bold);
    after.setForeColor(c.look.foreColor);

    int insertions = 0;
    int changes = 0;
    QObject::connect(dressedBefore.model(), &QAbstractItemModel::rowsInserted,
                     [&] { ++insertions; });
    QObject::connect(dressedBefore.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    TreeNode& before = dressedBefore.add(c.parentKey, "2id", "node", c.look);
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(before.image(), after.image());
    EXPECT_EQ(before.tag(), after.tag());
    EXPECT_EQ(before.bold(), after.bold());
    EXPECT_EQ(before.foreColor(), after.foreColor());
    EXPECT_EQ(before.backColor(), after.backColor());
    const QModelIndex rowBefore = dressedBefore.indexOfNode(&before);
    const QModelIndex rowAfter = dressedAfter.indexOfNode(&after);
    ASSERT_TRUE(rowBefore.isValid());
    ASSERT_TRUE(rowAfter.isValid());
    EXPECT_EQ(rowRoles(rowBefore), rowRoles(rowAfter));
    EXPECT_EQ(iconImage(rowBefore), iconImage(rowAfter));
    EXPECT_EQ(dressedBefore.indexOf(&before), 2);
    EXPECT_EQ(before.parent() != nullptr, !c.parentKey.isEmpty());
  }
}

// The dressed add fails as the plain add and the setters do; a picture the
// list lacks fails last, the node keeping its tag and colours, so it still
// stands for its row.
TEST(TreeView, ADressedAddFailsAsThePlainAddAndItsSetters) {
  KeyedIconList images;
  addClassAndBookPictures(images);
  TreeView tree;
  tree.setImageList(&images);
  tree.add("", "1id", "root");
  const platform::ui::NodeLook look{"path", "lx", true, 0x0000FF, 0xFFFFC0};
  EXPECT_EQ(errorCode([&] { tree.add("", "1id", "taken", look); }), 35602);
  EXPECT_EQ(errorCode([&] { tree.add("9id", "2id", "no parent", look); }), 35601);
  EXPECT_EQ(tree.count(), 1) << "a refused node leaves the tree as it was";

  platform::ui::NodeLook unknown = look;
  unknown.image = "nothing";
  EXPECT_EQ(errorCode([&] { tree.add("1id", "3id", "unknown picture", unknown); }), 35601);
  TreeNode* left = tree.find("3id");
  ASSERT_NE(left, nullptr) << "the node stays, as after add and setImage";
  EXPECT_EQ(left->backColor(), 0xFFFFC0);
  EXPECT_EQ(left->image(), "");
  EXPECT_EQ(left->tag(), "lx");
  EXPECT_TRUE(left->bold());
  EXPECT_EQ(left->foreColor(), 0x0000FF);
}

TEST(TreeView, ADisabledTreeTakesItsNewTopLevelInOneUpdate) {
  TreeView tree;
  int insertions = 0;
  QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  tree.setEnabled(false);
  for (int i = 1; i <= 50; ++i) tree.add("", QString::number(i) + "id", "class");
  tree.add("7id", "100id", "child of a waiting node");
  EXPECT_EQ(tree.topNodeCount(), 0);
  EXPECT_EQ(tree.find("1id")->next()->key(), "2id");
  EXPECT_EQ(tree.find("7id")->children(), 1);
  tree.remove("50id");
  EXPECT_EQ(tree.count(), 50);
  tree.setEnabled(true);
  EXPECT_EQ(insertions, 1);
  EXPECT_EQ(tree.topNodeCount(), 49);
  EXPECT_EQ(tree.find("49id")->next(), nullptr);

  tree.setVisible(false);
  tree.add("", "200id", "hidden");
  EXPECT_EQ(tree.topNodeCount(), 49);
  EXPECT_EQ(tree.find("49id")->next()->key(), "200id");
  tree.setVisible(true);
  EXPECT_EQ(tree.topNodeCount(), 50);
  tree.setEnabled(false);
  tree.add("", "201id", "waits");
  tree.clear();
  EXPECT_EQ(tree.count(), 0);
  tree.setEnabled(true);
  EXPECT_EQ(tree.topNodeCount(), 0);
}

TEST(TreeView, TheControlsOptionsAndSelection) {
  TreeView tree;
  tree.setLineStyle(1);
  EXPECT_EQ(tree.lineStyle(), 1);
  tree.setIndentation(10);
  EXPECT_EQ(tree.indentation(), 10);
  tree.setLabelEdit(platform::ui::LabelEdit::Manual);
  EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
  tree.setHideSelection(false);
  EXPECT_EQ(tree.palette().color(QPalette::Inactive, QPalette::Highlight),
            tree.palette().color(QPalette::Active, QPalette::Highlight));
  tree.setBackColor(0x00FF00);
  EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(0, 255, 0));
  tree.setBackColor(platform::ui::kColorNotSet);
  EXPECT_NE(tree.palette().color(QPalette::Base), QColor(0, 255, 0));

  tree.add("", "1id", "root");
  TreeNode& deep = tree.add("1id", "2id", "deep");
  EXPECT_EQ(tree.selectedNode(), nullptr);
  tree.setSelectedNode(&deep);
  EXPECT_EQ(tree.selectedNode(), &deep);
  deep.ensureVisible();
  EXPECT_TRUE(tree.find("1id")->expanded());
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// The nodes above a node open from the top down, each reported as it opens;
// a stop leaves the lower ones closed, and nodes already open are passed.
TEST(TreeView, TheNodesAboveANodeOpenFromTheTopAndAStopLeavesTheRestClosed) {
  constexpr int kDepth = 50;
  TreeView tree;
  TreeNode* bottom = addChain(tree, kDepth);
  tree.find("0id")->setExpanded(true);

  std::vector<std::pair<int, int>> told;
  EXPECT_FALSE(tree.expandAbove(bottom, [&](int done, int total) {
    told.emplace_back(done, total);
    return done < 10;
  }));
  ASSERT_EQ(told.size(), 10u);
  EXPECT_EQ(told.front(), std::make_pair(1, kDepth - 1));
  for (int i = 1; i < kDepth; ++i)
    EXPECT_EQ(tree.find(QStringLiteral("%1id").arg(i))->expanded(), i <= 10) << i;

  told.clear();
  EXPECT_TRUE(tree.expandAbove(bottom, [&](int done, int total) {
    told.emplace_back(done, total);
    return true;
  }));
  EXPECT_EQ(told.back(), std::make_pair(kDepth - 11, kDepth - 11));
  EXPECT_FALSE(bottom->expanded()) << "the node itself stays as it was";
  EXPECT_TRUE(tree.find(QStringLiteral("%1id").arg(kDepth - 1))->expanded());
  EXPECT_TRUE(tree.expandAbove(bottom, [](int, int) {
    ADD_FAILURE() << "nothing was left to open";
    return true;
  }));
}

// The scroll bars follow the levels opened, when the opening ends and when
// it stops early: they range as a fresh layout of the same rows makes them.
TEST(TreeView, TheScrollBarsFollowTheLevelsOpenedAboveANode) {
  constexpr int kDepth = 1200;
  TreeView tree;
  tree.resize(200, 80);
  tree.show();
  TreeNode* bottom = addChain(tree, kDepth);
  tree.doItemsLayout();
  const auto freshMaximum = [&tree] {
    tree.doItemsLayout();
    return tree.verticalScrollBar()->maximum();
  };

  for (const int stopAt : {10, 700, kDepth}) {
    tree.expandAbove(bottom, [&](int done, int) { return done < stopAt; });
    const int maximum = tree.verticalScrollBar()->maximum();
    EXPECT_GT(maximum, 0) << stopAt;
    EXPECT_EQ(maximum, freshMaximum()) << stopAt;
  }
}

// The rows on view, top to bottom, each as its key indented by its level.
QStringList rowsOnView(TreeView& tree) {
  QStringList rows;
  for (int row = 0; row < tree.model()->rowCount(); ++row) {
    TreeNode* node = tree.nodeOfIndex(tree.model()->index(row, 0));
    int level = 0;
    for (TreeNode* up = node->parent(); up != nullptr; up = up->parent()) ++level;
    rows << QString(level, QLatin1Char(' ')) + node->key();
  }
  return rows;
}

// 1 { 2 { 4 } 3 } 5: the nodes' keys are their numbers.
void addSmallTree(TreeView& tree) {
  tree.add("", "1", "one");
  tree.add("1", "2", "two");
  tree.add("2", "4", "four");
  tree.add("1", "3", "three");
  tree.add("", "5", "five");
}

// Opening a node shows the rows of its open subtree under it, closing hides
// them; nodes added under an open node appear in their place.
TEST(TreeView, TheRowsOnViewFollowTheNodesOpened) {
  TreeView tree;
  addSmallTree(tree);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", "5"}));
  tree.find("2")->setExpanded(true);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", "5"})) << "2 is under a closed node";
  tree.find("1")->setExpanded(true);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", " 2", "  4", " 3", "5"}));
  tree.add("2", "6", "six");
  tree.add("", "7", "seven");
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", " 2", "  4", "  6", " 3", "5", "7"}));
  tree.remove("2");
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", " 3", "5", "7"}));
  tree.find("1")->setExpanded(false);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", "5", "7"}));
  EXPECT_EQ(tree.indexOfNode(tree.find("3")), QModelIndex());
}

// A node with a large subtree leaves the view and the keys at once; while
// its nodes are freed in steps, what the view shows and finds is the tree
// without it, and at the end every node of it is gone.
TEST(TreeView, ALargeSubtreeRemovedInStepsIsGoneFromTheFirstStep) {
  TreeView tree;
  tree.add("", "top", "top");
  tree.add("top", "big", "big");
  tree.add("top", "after", "after");
  const int books = 2 * static_cast<int>(TreeView::kNodesFreedPerStep) + 10;
  for (int i = 0; i < books; ++i) tree.add("big", QString::number(i), QString::number(i));
  tree.find("top")->setExpanded(true);
  tree.find("big")->setExpanded(true);
  ASSERT_EQ(tree.count(), books + 3);
  int steps = 0;
  tree.removeInSteps("big", [&] {
    ++steps;
    EXPECT_EQ(rowsOnView(tree), QStringList({"top", " after"}));
    EXPECT_EQ(tree.find("big"), nullptr);
    EXPECT_EQ(tree.find("0"), nullptr);
    EXPECT_EQ(tree.find(QString::number(books - 1)), nullptr);
    EXPECT_EQ(tree.find("top")->children(), 1);
  });
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(tree.count(), 2);
  EXPECT_EQ(errorCode([&] { tree.removeInSteps("big", [] {}); }), 35601);
  tree.add("top", "big", "big again");
  EXPECT_EQ(rowsOnView(tree), QStringList({"top", " after", " big"}));
}

// The keys of a tree: + and - open and close, * opens the whole subtree,
// Right opens or goes to the first child, Left closes or goes to the parent;
// a close that hides the selected node selects the node closed.
TEST(TreeView, KeysOpenCloseAndWalkTheLevels) {
  TreeView tree;
  addSmallTree(tree);
  tree.resize(200, 200);
  tree.show();
  tree.setFocus();
  tree.setSelectedNode(tree.find("1"));
  const auto press = [&](Qt::Key key) { QTest::keyClick(&tree, key); };
  const auto selected = [&] { return tree.selectedNode() ? tree.selectedNode()->key() : ""; };
  press(Qt::Key_Asterisk);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", " 2", "  4", " 3", "5"}));
  press(Qt::Key_Minus);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", "5"}));
  press(Qt::Key_Plus);
  EXPECT_EQ(rowsOnView(tree).size(), 5) << "2 stayed open under 1";
  press(Qt::Key_Right);
  EXPECT_EQ(selected(), "2");
  press(Qt::Key_Right);
  EXPECT_EQ(selected(), "4");
  press(Qt::Key_Left);
  EXPECT_EQ(selected(), "2");
  press(Qt::Key_Left);
  EXPECT_EQ(rowsOnView(tree), QStringList({"1", " 2", " 3", "5"}));
  press(Qt::Key_Right);
  EXPECT_TRUE(tree.find("2")->expanded());
  press(Qt::Key_Down);
  EXPECT_EQ(selected(), "4");
  press(Qt::Key_End);
  EXPECT_EQ(selected(), "5");
  tree.setSelectedNode(tree.find("4"));
  tree.find("1")->setExpanded(false);
  EXPECT_EQ(selected(), "1") << "the selection left the hidden row for the node closed";
}

// A click on a node's mark opens or closes it without selecting it; a
// double click on its row reports the row, then opens or closes it.
TEST(TreeView, TheMarkAndADoubleClickOpenAndClose) {
  TreeView tree;
  tree.setLineStyle(1);
  tree.setIndentation(16);
  addSmallTree(tree);
  tree.resize(200, 200);
  tree.show();
  TreeNode* top = tree.find("1");
  const QRect row = tree.nodeRect(top);
  const QPoint mark(row.left() - tree.indentation() / 2, row.center().y());
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark);
  EXPECT_TRUE(top->expanded());
  EXPECT_EQ(tree.selectedNode(), nullptr);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark);
  EXPECT_FALSE(top->expanded());

  int reported = 0;
  QObject::connect(&tree, &QAbstractItemView::doubleClicked, [&] {
    ++reported;
    EXPECT_FALSE(top->expanded()) << "the window hears first";
  });
  // As the platform sends it: a click, then the double click and a release.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row.center());
  QMouseEvent twice(QEvent::MouseButtonDblClick, row.center(),
                    tree.viewport()->mapToGlobal(row.center()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tree.viewport(), &twice);
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(top->expanded());
  EXPECT_EQ(tree.nodeAtPoint(row.center()), top);
}

// Children read when a node is first opened: a class not read yet shows
// its mark, and Right, "+" or a click on the mark reads and opens it; an
// empty class loses its mark once read, a refused one stays closed with it,
// and a class the window opened itself counts as read.
TEST(TreeView, AClassNotReadYetShowsItsMarkAndOpeningReadsIt) {
  TreeView tree;
  tree.setLineStyle(1);
  tree.setIndentation(16);
  tree.add("", "top", "top").setExpanded(true);
  const struct {
    const char* key;
    const char* tag;
    int children;  // added when read; -1: the password is refused
  } nodes[] = {{"full", "lx", 2},    {"empty", "lx", 0},  {"locked", "zlx", -1}, {"plus", "lx", 1},
               {"clicked", "lx", 1}, {"opened", "lx", 0}, {"book", "nr", 0}};
  for (const auto& n : nodes) tree.add("top", n.key, n.key).setTag(n.tag);
  QStringList read;
  tree.setChildrenOnDemand({[](const TreeNode& node) { return node.tag() != u"nr"; },
                            [&](TreeNode& node) {
                              read << node.key();
                              for (const auto& n : nodes) {
                                if (node.key() != QLatin1String(n.key)) continue;
                                for (int i = 0; i < n.children; ++i)
                                  tree.add(node.key(), node.key() + QString::number(i), "child");
                                return n.children >= 0;
                              }
                              return false;
                            }});
  tree.resize(300, 300);
  tree.show();
  tree.setFocus();
  for (const auto& n : nodes) {
    EXPECT_EQ(tree.showsMark(*tree.find(n.key)), QByteArray(n.tag) != "nr") << n.key;
  }

  const auto press = [&](const char* key, Qt::Key k) {
    tree.setSelectedNode(tree.find(key));
    QTest::keyClick(&tree, k);
  };
  press("full", Qt::Key_Right);
  EXPECT_TRUE(tree.find("full")->expanded());
  EXPECT_EQ(tree.find("full")->children(), 2);
  EXPECT_EQ(tree.selectedNode()->key(), "full");
  press("full", Qt::Key_Right);
  EXPECT_EQ(tree.selectedNode()->key(), "full0") << "read once, then walked into";

  press("empty", Qt::Key_Right);
  EXPECT_FALSE(tree.showsMark(*tree.find("empty")));
  press("locked", Qt::Key_Right);
  EXPECT_FALSE(tree.find("locked")->expanded());
  EXPECT_TRUE(tree.showsMark(*tree.find("locked")));
  press("plus", Qt::Key_Plus);
  EXPECT_TRUE(tree.find("plus")->expanded());
  press("book", Qt::Key_Right);

  const QRect row = tree.nodeRect(tree.find("clicked"));
  tree.setSelectedNode(nullptr);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                    QPoint(row.left() - tree.indentation() / 2, row.center().y()));
  EXPECT_TRUE(tree.find("clicked")->expanded());
  EXPECT_EQ(tree.find("clicked")->children(), 1);

  // The window read it and opened it: an empty class has no mark to offer.
  tree.find("opened")->setExpanded(true);
  EXPECT_FALSE(tree.showsMark(*tree.find("opened")));
  EXPECT_EQ(read, QStringList({"full", "empty", "locked", "plus", "clicked"}));
}

// A chain of 20,000 open levels is laid out, drawn and taken apart with
// less stack than one frame per level would need, and the deepest row is
// shown with its text on view.
TEST(TreeView, AChainOfTwentyThousandOpenLevelsNeedsNoStackPerLevel) {
  constexpr int kDepth = 20000;
  const testsupport::ChildRun run = testsupport::runInChild(
      [] {
        const rlimit small{512 * 1024, 512 * 1024};
        if (::setrlimit(RLIMIT_STACK, &small) != 0) return QByteArray("no stack limit");
        TreeView tree;
        tree.setLineStyle(1);
        tree.resize(300, 200);
        tree.show();
        TreeNode* bottom = addChain(tree, kDepth);
        if (!tree.expandAbove(bottom, [](int, int) { return true; })) return QByteArray("closed");
        tree.setSelectedNode(bottom);
        bottom->ensureVisible();
        const QImage drawn = tree.viewport()->grab().toImage();
        const QRect row = tree.nodeRect(bottom);
        const QRect view = tree.viewport()->rect();
        QByteArray answer = QByteArray::number(tree.model()->rowCount());
        answer += view.contains(row.topLeft()) && view.contains(QPoint(row.left(), row.bottom()))
                      ? " on view"
                      : " off view";
        answer += drawn.isNull() ? " blank" : " drawn";
        tree.clear();
        return answer;
      },
      120);
  ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned) << "signal " << run.signal;
  EXPECT_EQ(run.output, QByteArray::number(kDepth + 1) + " on view drawn");
}

}  // namespace
}  // namespace toolkit
