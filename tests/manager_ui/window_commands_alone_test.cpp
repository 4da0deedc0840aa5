/*
 * Checks how menu items, tool bar keys and drop-down entries reach the commands registered for
 * them, on a plain main window without a library. Each test registers callbacks that record their
 * calls, then clicks or triggers and compares the record. Commands pass through one shared guard,
 * which turns a second command away while the first is still running.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <vector>

#include "manager/ui/window_commands.h"
#include "toolkit/core/command_run.h"

namespace manager {

namespace {

// A window stand-in without a library.
class StubCommandsHost final : public WindowCommandsHost {
 public:
  // Keeps the texts so that a test can show that a refusal stays silent.
  void showmsg(const QString& text, int) override { messages.push_back(text); }
  store::Library* cbook() const override { return nullptr; }

  QStringList messages;
};

// The commands alone on a bare window with the manager's menus and tool bar.
class WindowCommandsAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commands.buildMenus();
    commands.buildToolBar(bar);
  }

  // Order matters: the tool bar is destroyed before its parent window, which would otherwise
  // delete a member, and `commands` goes first of all because it is built on the host, window and
  // runner.
  QMainWindow window;
  QToolBar bar{&window};
  toolkit::NoView view;
  toolkit::CommandRun run{view};
  StubCommandsHost host;
  WindowCommands commands{host, window, run};
};

TEST_F(WindowCommandsAloneTest, ToolKeysMatchWithoutCaseAndUnknownKeysDoNothing) {
  std::vector<QString> ran;
  commands.setToolCommand(QStringLiteral("open"), [&] { ran.push_back(QStringLiteral("open")); });
  // A key the bar does not have takes no command.
  commands.setToolCommand(QStringLiteral("nosuch"), [&] { ran.push_back(QStringLiteral("no")); });
  // Just the two spellings of "open" run something; "new" has no command set here, and the rest
  // must pass without effect.
  for (const char* key : {"OPEN", "Open", "nosuch", "", "new", "-"})
    commands.toolbarButtonClick(QString::fromLatin1(key));
  EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("open"), QStringLiteral("open")}));
}

TEST_F(WindowCommandsAloneTest, ACommandIsRefusedWhileAnotherRunsAndOnceTheWindowClosed) {
  int inner = 0;
  // Starts as true so that the false below can only come from the refused inner call.
  bool innerRan = true;
  EXPECT_TRUE(commands.runCommand([&] { innerRan = commands.runCommand([&] { ++inner; }); }));
  EXPECT_FALSE(innerRan);
  EXPECT_EQ(inner, 0);
  commands.refuseFromNowOn();
  EXPECT_FALSE(commands.runCommand([&] { ++inner; }));
  EXPECT_EQ(inner, 0);
  EXPECT_TRUE(host.messages.isEmpty());
}

// Items are found by name, never the submenus that carry a name too; a
// chosen item runs its command unless another command runs.
TEST_F(WindowCommandsAloneTest, MenuItemsRunTheirCommandsThroughTheGuard) {
  EXPECT_NE(commands.menuNamed(QStringLiteral("pmenu")), nullptr);
  EXPECT_EQ(commands.actionNamed(QStringLiteral("menu_创建文档x")), nullptr);
  EXPECT_EQ(commands.actionNamed(QStringLiteral("menu_nosuch")), nullptr);
  int renamed = 0;
  commands.onMenuCommand("menu_改名", [&] { ++renamed; });
  // Registering for an unknown name is ignored, so the count below stays at 1.
  commands.onMenuCommand("menu_nosuch", [&] { ++renamed; });
  QAction* item = commands.actionNamed(QStringLiteral("menu_改名"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(renamed, 1);
  // The item is triggered from inside a running command, so the guard drops it and the count does
  // not rise.
  commands.runCommand([&] { item->trigger(); });
  EXPECT_EQ(renamed, 1);
}

TEST_F(WindowCommandsAloneTest, OnlyTheSearchEntriesOfADropDownGoToTheSearch) {
  QStringList searched;
  // No search command is set yet, so this click is lost and not kept for later; of the three
  // clicks just the second is recorded.
  commands.toolbarMenuClick(QStringLiteral("se"), QStringLiteral("Search Title"));
  commands.setSearchCommand([&](const QString& mode) { searched << mode; });
  commands.toolbarMenuClick(QStringLiteral("se"), QStringLiteral("Search Title"));
  commands.toolbarMenuClick(QStringLiteral("other"), QStringLiteral("Search AllDoc"));
  EXPECT_EQ(searched, QStringList{QStringLiteral("Search Title")});
}

}  // namespace

}  // namespace manager
