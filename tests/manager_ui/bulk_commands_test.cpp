#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>

#include "bulk/ui/form_bulk_files.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::ManagerStartTest;

// "Bulk Files &Process" shows the file bulk window on the folder of the node
// selected in the folder tree.
TEST_F(ManagerStartTest, BulkFilesProcessShowsTheFileWindowOnTheSelectedFolder) {
  start();
  const QString folder = path("disk/books");
  QDir().mkpath(folder);
  auto* tree = child<toolkit::TreeView>("tvw2");
  ASSERT_NE(tree, nullptr);
  platform::ui::TreeNode& node =
      tree->add(QString(), QStringLiteral("99k"), QStringLiteral("books"));
  node.setTag(folder);
  tree->setSelectedNode(&node);
  form->commands().actionNamed(QStringLiteral("menu_批量处理文件2"))->trigger();
  auto& files = bulk::ui::Form批量处理文件::instance();
  EXPECT_TRUE(files.isVisible());
  EXPECT_EQ(files.sourceFolder(), folder);
  files.close();
}

}  // namespace

}  // namespace manager
