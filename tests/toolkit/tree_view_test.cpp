#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QScrollBar>

#include "platform/error.h"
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
  auto* itemA = tree.topLevelItem(0);
  auto* itemB = tree.topLevelItem(1);
  EXPECT_EQ(itemA->icon(0).cacheKey(), itemB->icon(0).cacheKey())
      << "one picture per image key, scaled once";
  EXPECT_EQ(itemA->icon(0).pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 200) | 0xFF000000u);

  a.setBold(true);
  EXPECT_TRUE(a.bold());
  EXPECT_FALSE(b.bold());
  a.setForeColor(0x0000FF);  // &H0000FF: red
  EXPECT_EQ(a.foreColor(), 0x0000FF);
  EXPECT_EQ(itemA->foreground(0).color(), QColor(255, 0, 0));
  a.setBackColor(0xFFFFC0);
  EXPECT_EQ(itemA->background(0).color(), QColor(0xC0, 0xFF, 0xFF));
  a.setBackColor(platform::ui::kColorNotSet);
  EXPECT_EQ(a.backColor(), platform::ui::kColorNotSet);
  EXPECT_EQ(itemA->background(0).style(), Qt::NoBrush) << "the control's own colour";
  EXPECT_EQ(b.foreColor(), platform::ui::kColorNotSet);
}

// Every role of a node's item but its picture, so that two ways of dressing
// can be compared.
QMap<int, QVariant> itemRoles(const QTreeWidgetItem& item) {
  QMap<int, QVariant> roles;
  for (int role = 0; role <= Qt::UserRole + 8; ++role) {
    if (role != Qt::DecorationRole) roles.insert(role, item.data(0, role));
  }
  roles.insert(-1, int(item.flags()));
  return roles;
}

QImage iconImage(const QTreeWidgetItem& item) {
  return item.icon(0).pixmap(16, 16).toImage();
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
    auto* itemBefore = dynamic_cast<QTreeWidgetItem*>(&before);
    auto* itemAfter = dynamic_cast<QTreeWidgetItem*>(&after);
    ASSERT_NE(itemBefore, nullptr);
    ASSERT_NE(itemAfter, nullptr);
    EXPECT_EQ(itemRoles(*itemBefore), itemRoles(*itemAfter));
    EXPECT_EQ(iconImage(*itemBefore), iconImage(*itemAfter));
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
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.find("1id")->next()->key(), "2id");
  EXPECT_EQ(tree.find("7id")->children(), 1);
  tree.remove("50id");
  EXPECT_EQ(tree.count(), 50);
  tree.setEnabled(true);
  EXPECT_EQ(insertions, 1);
  EXPECT_EQ(tree.topLevelItemCount(), 49);
  EXPECT_EQ(tree.find("49id")->next(), nullptr);

  tree.setVisible(false);
  tree.add("", "200id", "hidden");
  EXPECT_EQ(tree.topLevelItemCount(), 49);
  EXPECT_EQ(tree.find("49id")->next()->key(), "200id");
  tree.setVisible(true);
  EXPECT_EQ(tree.topLevelItemCount(), 50);
  tree.setEnabled(false);
  tree.add("", "201id", "waits");
  tree.clear();
  EXPECT_EQ(tree.count(), 0);
  tree.setEnabled(true);
  EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(TreeView, TheControlsOptionsAndSelection) {
  TreeView tree;
  tree.setLineStyle(1);
  EXPECT_TRUE(tree.rootIsDecorated());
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
  tree.add("", "0id", "top");
  for (int i = 1; i <= kDepth; ++i)
    tree.add(QStringLiteral("%1id").arg(i - 1), QStringLiteral("%1id").arg(i), "class");
  TreeNode* bottom = tree.find(QStringLiteral("%1id").arg(kDepth));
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
  tree.add("", "0id", "top");
  for (int i = 1; i <= kDepth; ++i)
    tree.add(QStringLiteral("%1id").arg(i - 1), QStringLiteral("%1id").arg(i), "class");
  TreeNode* bottom = tree.find(QStringLiteral("%1id").arg(kDepth));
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

}  // namespace
}  // namespace toolkit
