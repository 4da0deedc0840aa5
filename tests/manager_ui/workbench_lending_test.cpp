#include <gtest/gtest.h>

#include "bulk/ui/form_bulk_library.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

namespace manager {

namespace {

using managertest::ManagerStartTest;

// A library with one class of that title under its root.
void makeLendingLibrary(const QString& file, const QString& classTitle) {
  ctreebook maker;
  ASSERT_TRUE(maker.createBookMDB(file));
  ASSERT_TRUE(maker.openDB(file));
  ASSERT_GT(maker.insertPathBT(classTitle, 1), 0);
  maker.closeDB();
}

// Side 1 of the workbench is the main window's store: when it opens another
// library there, the main window's tree, caption and current library follow,
// and they stay after the workbench has closed.
TEST_F(ManagerStartTest, TheLibraryTreeFollowsTheWorkbenchsSide1ToANewLibrary) {
  start();
  const QString first = path("First.ebl");
  const QString second = path("Second.ebl");
  makeLendingLibrary(first, QStringLiteral("Old class"));
  makeLendingLibrary(second, QStringLiteral("New class"));
  ASSERT_TRUE(form->libraryCommands().openLibrary(first));
  auto* tree = child<toolkit::TreeView>("tvw1");
  ASSERT_NE(tree->find(QStringLiteral("2id")), nullptr);
  ASSERT_EQ(tree->find(QStringLiteral("2id"))->text(), "Old class");

  tools::Form书库对拷 workbench;
  workbench.setCtreebook(*form->cbook());
  workbench.setSelectedID(1);
  workbench.show();
  ASSERT_TRUE(workbench.openLibraryInSide(second, 1));
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), second);
  EXPECT_EQ(form->windowTitle(), "VORNManager -- " + second);
  ASSERT_NE(tree->find(QStringLiteral("2id")), nullptr);
  EXPECT_EQ(tree->find(QStringLiteral("2id"))->text(), "New class");
  EXPECT_TRUE(form->libraryCommands().openedLibraries().files().contains(second));

  workbench.close();
  EXPECT_EQ(form->cbook()->myDBName(), second);
  EXPECT_EQ(form->cbook()->ihwnd(), form->hwnd()) << "the store's messages come back";
}

TEST_F(ManagerStartTest, TheBulkLibraryWindowOpensOnTheStoreAndClassItIsGiven) {
  start();
  const QString file = path("Lent.ebl");
  makeLendingLibrary(file, QStringLiteral("Books"));
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  EXPECT_TRUE(form->libraryCommands().showBulkLibraryWindow(*form->cbook(), 2));
  auto& bulkWindow = bulk::ui::Form批量修改书库::instance();
  EXPECT_TRUE(bulkWindow.isVisible());
  EXPECT_EQ(bulkWindow.cbook(), form->cbook());
  bulkWindow.close();
}

}  // namespace

}  // namespace manager
