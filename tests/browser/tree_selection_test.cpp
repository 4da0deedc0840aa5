// The tree's selection driven alone on a plain tree.

#include "browser/tree_selection.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "toolkit/core/command_run.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

class TreeSelectionTest : public ::testing::Test {
 protected:
  TreeSelectionTest() {
    tree.add(QString(), QStringLiteral("1id"), QStringLiteral("root"));
    tree.add(QStringLiteral("1id"), QStringLiteral("2id"), QStringLiteral("class"));
    tree.add(QStringLiteral("2id"), QStringLiteral("3id"), QStringLiteral("book"));
    tree.add(QStringLiteral("1id"), QStringLiteral("4id"), QStringLiteral("other"));
  }
  QString selectedKey() {
    const platform::ui::TreeNode* node = tree.selectedNode();
    return node ? node->key() : QString();
  }

  toolkit::TreeView tree;
  toolkit::NoView view;
  toolkit::CommandRun run{view};
  TreeSelection selection{tree, run};
};

TEST_F(TreeSelectionTest, AKeySelectsItsNodeAndTheSelectedIdIsRead) {
  EXPECT_THROW((void)selection.selectedNodeId(), platform::Error);
  EXPECT_EQ(selection.select(QStringLiteral("9id")), nullptr);
  ASSERT_NE(selection.select(QStringLiteral("4id")), nullptr);
  EXPECT_EQ(selectedKey(), QStringLiteral("4id"));
  EXPECT_EQ(selection.selectedNodeId(), 4);
}

// A click held while a command runs puts the selection back on the node
// shown; taken once, it selects the clicked node again.
TEST_F(TreeSelectionTest, AHeldClickGoesBackToTheShownNodeAndIsTakenOnce) {
  selection.noteShown(QStringLiteral("4id"));
  selection.select(QStringLiteral("2id"));
  selection.holdClick();
  EXPECT_EQ(selectedKey(), QStringLiteral("4id"));
  EXPECT_TRUE(selection.takeHeldClick());
  EXPECT_EQ(selectedKey(), QStringLiteral("2id"));
  EXPECT_FALSE(selection.takeHeldClick());

  // A click whose node is gone, or one forgotten with its library, selects
  // nothing.
  selection.holdClick();
  tree.remove(QStringLiteral("2id"));
  EXPECT_FALSE(selection.takeHeldClick());
  selection.select(QStringLiteral("1id"));
  selection.holdClick();
  selection.forget();
  EXPECT_FALSE(selection.takeHeldClick());
}

// The whole chain above a node opens.
TEST_F(TreeSelectionTest, TheNodesAboveANodeOpen) {
  platform::ui::TreeNode* book = tree.find(QStringLiteral("3id"));
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(selection.openNodesAbove(book));
  EXPECT_TRUE(tree.find(QStringLiteral("2id"))->expanded());
  EXPECT_TRUE(tree.find(QStringLiteral("1id"))->expanded());
}

}  // namespace

}  // namespace browser
