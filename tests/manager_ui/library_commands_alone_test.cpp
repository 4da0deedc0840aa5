#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "manager/ui/library_commands.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/record_keys.h"
#include "store/library.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

// A window stand-in with a store of its own; its tree is filled by a library
// tree on the same view, and it counts what the commands ask of it.
class StubLibraryHost final : public LibraryCommandsHost, public LibraryTreeHost {
 public:
  void showmsg(const QString& text, int) override { messages << text; }
  bool runCommand(const std::function<void()>& command) override { return m_run.run(command); }
  toolkit::CommandRun& commandRun() override { return m_run; }
  store::Library* cbook() const override { return book.get(); }
  QAction* actionNamed(const QString&) const override { return &exportItem; }
  bool refuseOpenLibrary(const QString&) override { return false; }
  LibraryTree& libraryTree() override { return *tree; }
  void tvw1_Click() override { ++clicks; }
  std::optional<bool> gotoBookID(std::int32_t id, bool showit) override {
    return tree->gotoBookID(id, showit);
  }
  void switchViewerOff() override {}
  void fillSearchModes() override { ++modeFills; }
  void restoreReadingPosition() override { ++positions; }
  void showClassPanes() override {}

  std::unique_ptr<store::Library> book = store::makeLibrary();
  LibraryTree* tree = nullptr;
  mutable QAction exportItem;
  QStringList messages;
  int clicks = 0;
  int modeFills = 0;
  int positions = 0;

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The commands alone on their controls, with "Open.ebl" holding Shelf and
// "Locked.ebl" behind the library password "pw".
class LibraryCommandsAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    open = path(QStringLiteral("Open.ebl"));
    locked = path(QStringLiteral("Locked.ebl"));
    {
      testsupport::LibraryWriter writer(open);
      writer.addClass(1, QStringLiteral("Shelf"));
    }
    {
      testsupport::LibraryWriter writer(locked);
      writer.protect(1, QStringLiteral("pw"));
    }
    host.tree = &tree;
    historyMenu.addAction(&firstHistoryItem);
    host.exportItem.setVisible(false);
  }
  void TearDown() override {
    host.book->closeDB();
    testsupport::TempDirTest::TearDown();
  }

  testsupport::ScriptedPrompter prompter;
  QString open;
  QString locked;
  StubLibraryHost host;
  QWidget window;
  toolkit::TreeView view;
  QLineEdit titleBox;
  toolkit::RichTextBox text;
  LibraryTree tree{host, {view, titleBox, text}, 3};
  CommonDialog dialog;
  QComboBox history;
  QMenu historyMenu;
  QAction firstHistoryItem;
  LibraryCommands commands{host, {view, window, dialog, history, historyMenu, firstHistoryItem}};
};

// An open shows the top node clicked, names the library in the caption,
// keeps it in the history and offers the export; a file that is no library
// is refused before the store is asked.
TEST_F(LibraryCommandsAloneTest, AnOpenShowsTheLibraryAndKeepsItInTheHistory) {
  EXPECT_FALSE(commands.openLibrary(QString()));
  const QString notALibrary = path(QStringLiteral("plain.txt"));
  QFile file(notALibrary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("text");
  file.close();
  EXPECT_FALSE(commands.openLibrary(notALibrary));
  EXPECT_EQ(host.messages.back(), QStringLiteral("File ") + notALibrary +
                                      QStringLiteral(" is not a book library! can't be Loaded."));
  EXPECT_EQ(commands.currentLibraryPath(), QString());

  EXPECT_TRUE(commands.openLibrary(open));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VORNManager -- ") + open);
  EXPECT_EQ(commands.currentLibraryPath(), open);
  EXPECT_EQ(commands.openedLibraries().files(), QStringList{open});
  ASSERT_NE(view.selectedNode(), nullptr);
  EXPECT_EQ(view.selectedNode()->key(), idToKey(1));
  EXPECT_EQ(host.clicks, 1);
  EXPECT_EQ(host.modeFills, 1);
  EXPECT_EQ(host.positions, 1);
  EXPECT_TRUE(host.exportItem.isVisible());
}

// A refused library password leaves no library open and the tree empty;
// the library still counts as the one used last.
TEST_F(LibraryCommandsAloneTest, ARefusedLibraryPasswordLeavesNoLibraryOpen) {
  ASSERT_TRUE(commands.openLibrary(open));
  prompter.answer(QStringLiteral("wrong"));
  EXPECT_FALSE(commands.openLibrary(locked));
  EXPECT_EQ(host.messages.back(), QStringLiteral("Password isn't correct!"));
  EXPECT_FALSE(host.book->openOK());
  EXPECT_EQ(view.count(), 0);
  EXPECT_EQ(host.positions, 1);
  EXPECT_EQ(commands.currentLibraryPath(), locked);

  prompter.answer(QStringLiteral("pw"));
  EXPECT_TRUE(commands.openLibrary(locked));
  EXPECT_TRUE(host.book->openOK());
  EXPECT_EQ(commands.openedLibraries().files(), (QStringList{open, locked}));
  EXPECT_TRUE(prompter.done());
}

// Another window reopened the store on another file: the tree, caption and
// history follow it; a store left closed leaves the tree empty.
TEST_F(LibraryCommandsAloneTest, TheWindowFollowsItsStoreReopenedElsewhere) {
  ASSERT_TRUE(commands.openLibrary(open));
  host.book->closeDB();
  ASSERT_TRUE(host.book->openDB(locked, QStringLiteral("tree"), QStringLiteral("nr")));
  EXPECT_TRUE(commands.libraryStoreChanged());
  EXPECT_EQ(commands.currentLibraryPath(), locked);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("VORNManager -- ") + locked);
  EXPECT_EQ(commands.openedLibraries().files(), (QStringList{open, locked}));

  host.book->closeDB();
  EXPECT_TRUE(commands.libraryStoreChanged());
  EXPECT_EQ(view.count(), 0);
}

}  // namespace

}  // namespace manager
