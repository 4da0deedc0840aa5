#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "manager/ui/class_editing.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/record_keys.h"
#include "platform/window_services/prompter.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

// A window stand-in over an open library: its tree is filled by a library
// tree on the same view, and it records what the editing asks.
class StubEditingHost final : public ClassEditingHost, public LibraryTreeHost {
 public:
  void showmsg(const QString& text, int) override { messages << text; }
  toolkit::CommandRun& commandRun() override { return m_run; }
  store::Library* cbook() const override { return book; }
  void restoreSelectedMedia() override { ++restores; }
  bool reloadClass(platform::ui::TreeNode& node) override { return tree->reloadClass(node); }
  void showClassPanes() override {}

  store::Library* book = nullptr;
  LibraryTree* tree = nullptr;
  QStringList messages;
  int restores = 0;

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The editing alone over Shelf with the book "First" and the class Inner,
// whose class Vault is locked.
class ClassEditingAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Edit.ebl")));
    shelf = library->addClass(1, QStringLiteral("Shelf"));
    first = library->addBook(shelf, QStringLiteral("First"), "first words");
    inner = library->addClass(shelf, QStringLiteral("Inner"));
    vault = library->addClass(inner, QStringLiteral("Vault"));
    library->protect(vault, QStringLiteral("pw"));
    host.book = &library->store();
    host.tree = &tree;
    // New nodes take their pictures from the tree's list, as in the window.
    library->store().addImgList(16, &icons, path(QStringLiteral("icon16")), 3);
    view.setImageList(&icons);
    tree.fill();
  }

  void select(qint32 id) { ASSERT_TRUE(tree.gotoBookID(id, false).value_or(false)) << id; }
  QString titleOf(qint32 id) { return library->store().BTByID(id); }

  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<testsupport::LibraryWriter> library;
  qint32 shelf = 0;
  qint32 first = 0;
  qint32 inner = 0;
  qint32 vault = 0;
  StubEditingHost host;
  toolkit::KeyedIconList icons;
  QWidget window;
  toolkit::TreeView view;
  QLineEdit titleBox;
  toolkit::RichTextBox text;
  LibraryTree tree{host, {view, titleBox, text}, 3};
  ClassEditing editing{host, view, window};
};

// A primary class goes under the root, a sub class under the selected class
// (under a book's class for a book); each prompt remembers its last entry,
// and a cancelled one offers the selected title next time.
TEST_F(ClassEditingAloneTest, InsertedClassesGoWhereTheirPromptSaysAndTheEntriesAreRemembered) {
  select(first);
  prompter.answer(QStringLiteral("Top"));
  editing.insertPrimaryClass();
  EXPECT_EQ(editing.primaryClassName(), QStringLiteral("Top"));
  const platform::ui::TreeNode* top = view.selectedNode();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->text(), QStringLiteral("Top"));
  EXPECT_EQ(library->store().pidByID(idOfKey(top->key())), 1);

  select(first);
  prompter.answer(QStringLiteral("Under"));
  editing.insertSubClass();
  EXPECT_EQ(prompter.inputs().back().defaultText, QStringLiteral("First"));
  const platform::ui::TreeNode* under = view.selectedNode();
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(library->store().pidByID(idOfKey(under->key())), shelf);

  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  editing.insertSubClass();
  EXPECT_EQ(editing.subClassName(), QString());
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  editing.insertSubClass();
  EXPECT_EQ(prompter.inputs().back().defaultText, QStringLiteral("Under"));
  EXPECT_TRUE(prompter.done());
}

// "No" keeps the class; a locked class below asks for its password and,
// refused, keeps the whole subtree; given, everything below goes.
TEST_F(ClassEditingAloneTest, ADeletionAsksFirstAndNeedsThePasswordsOfTheLockedClassesBelow) {
  select(inner);
  prompter.answer(platform::ui::vbNo);
  editing.deleteSelected();
  EXPECT_EQ(titleOf(inner), QStringLiteral("Inner"));

  prompter.answer(platform::ui::vbYes).answer(QStringLiteral("wrong"));
  editing.deleteSelected();
  EXPECT_EQ(host.messages.back(), QStringLiteral("password wrong!"));
  EXPECT_EQ(titleOf(vault), QStringLiteral("Vault"));
  EXPECT_NE(view.find(idToKey(inner)), nullptr);

  prompter.answer(platform::ui::vbYes).answer(QStringLiteral("pw"));
  editing.deleteSelected();
  EXPECT_EQ(host.messages.back(), QStringLiteral("<Inner>deleted."));
  EXPECT_EQ(titleOf(inner), QString());
  EXPECT_EQ(titleOf(vault), QString());
  EXPECT_EQ(view.find(idToKey(inner)), nullptr);
  EXPECT_EQ(host.restores, 0);
  EXPECT_TRUE(prompter.done());
}

TEST_F(ClassEditingAloneTest, PasswordCommandsSayWhatTheyMiss) {
  view.setSelectedNode(nullptr);
  editing.changeSelectedPassword();
  EXPECT_EQ(host.messages.back(), QStringLiteral("Lib not loaded or book class not selected!"));
  editing.clearClassPasswords();
  EXPECT_TRUE(host.messages.back().startsWith(QStringLiteral("The lib Has no password")));
  view.clear();
  editing.changeLibraryPassword();
  EXPECT_EQ(host.messages.back(), QStringLiteral("Book Lib Not Loaded in!"));
  EXPECT_TRUE(prompter.done());
}

}  // namespace

}  // namespace manager
