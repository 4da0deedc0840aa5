#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "manager/ui/library_tree.h"
#include "manager/ui/record_keys.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

// A window stand-in over an open library that records what the tree asks.
class StubTreeHost final : public LibraryTreeHost {
 public:
  void showmsg(const QString& text, int panel) override { messages.emplace_back(panel, text); }
  toolkit::CommandRun& commandRun() override { return m_run; }
  store::Library* cbook() const override { return book; }
  void showClassPanes() override { ++classPanes; }

  store::Library* book = nullptr;
  int classPanes = 0;
  std::vector<std::pair<int, QString>> messages;

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The tree alone over Shelf with "First" and the class Inner holding "Deep",
// and the locked class Vault holding "Secret".
class LibraryTreeAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Tree.ebl")));
    shelf = library->addClass(1, QStringLiteral("Shelf"));
    first = library->addBook(shelf, QStringLiteral("First"), "first words");
    inner = library->addClass(shelf, QStringLiteral("Inner"));
    deep = library->addBook(inner, QStringLiteral("Deep"), "deep words");
    vault = library->addClass(1, QStringLiteral("Vault"));
    secret = library->addBook(vault, QStringLiteral("Secret"), "secret words");
    library->protect(vault, QStringLiteral("pw"));
    host.book = &library->store();
    tree.fill();
  }

  QString selectedTitle() { return view.selectedNode() ? view.selectedNode()->text() : QString(); }

  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<testsupport::LibraryWriter> library;
  qint32 shelf = 0;
  qint32 first = 0;
  qint32 inner = 0;
  qint32 deep = 0;
  qint32 vault = 0;
  qint32 secret = 0;
  StubTreeHost host;
  toolkit::TreeView view;
  QLineEdit titleBox;
  toolkit::RichTextBox text;
  LibraryTree tree{host, {view, titleBox, text}, 3};
};

// A walk to a row opens the classes above it and selects it; a locked class
// on the way asks for its password and, refused, stops the walk.
TEST_F(LibraryTreeAloneTest, AWalkOpensTheClassesAboveAndStopsAtARefusedPassword) {
  EXPECT_EQ(view.find(idToKey(deep)), nullptr);
  EXPECT_EQ(tree.gotoBookID(deep, false), std::optional<bool>(true));
  EXPECT_EQ(selectedTitle(), QStringLiteral("Deep"));
  EXPECT_EQ(tree.selectedRowID(), deep);

  prompter.answer(QStringLiteral("wrong"));
  EXPECT_EQ(tree.gotoBookID(secret, false), std::optional<bool>(false));
  EXPECT_EQ(view.find(idToKey(secret)), nullptr);
  EXPECT_EQ(selectedTitle(), QStringLiteral("Deep"));

  prompter.answer(QStringLiteral("pw"));
  EXPECT_EQ(tree.gotoBookID(secret, false), std::optional<bool>(true));
  EXPECT_EQ(selectedTitle(), QStringLiteral("Secret"));
}

// The click on a class opens it, brings the disk pane forward and counts the
// rows below it; on a book it names the format; the key box takes the title.
TEST_F(LibraryTreeAloneTest, TheClickOpensAClassAndTellsItsCountOrABooksFormat) {
  view.setSelectedNode(view.find(idToKey(shelf)));
  tree.click();
  EXPECT_EQ(host.classPanes, 1);
  EXPECT_EQ(titleBox.text(), QStringLiteral("Shelf"));
  ASSERT_NE(view.find(idToKey(inner)), nullptr);
  // The count takes the books directly in the class, not its classes.
  EXPECT_TRUE(host.messages.back().second.startsWith(QStringLiteral("Shelf/1 books(")))
      << host.messages.back().second.toStdString();

  view.setSelectedNode(view.find(idToKey(first)));
  tree.click();
  EXPECT_EQ(host.classPanes, 1);
  EXPECT_TRUE(host.messages.back().second.contains(QStringLiteral("(txt/")))
      << host.messages.back().second.toStdString();
}

// A class not opened yet shows its open mark; Right reads it behind its
// password as a click does: refused, it stays closed with its mark.
TEST_F(LibraryTreeAloneTest, RightOpensAClassNotOpenedYetBehindItsPassword) {
  view.resize(300, 300);
  view.show();
  view.setFocus();
  platform::ui::TreeNode* locked = view.find(idToKey(vault));
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(view.showsMark(*locked));
  EXPECT_EQ(locked->children(), 0);
  view.setSelectedNode(locked);
  prompter.answer(QStringLiteral("wrong"));
  QTest::keyClick(&view, Qt::Key_Right);
  EXPECT_FALSE(locked->expanded());
  EXPECT_TRUE(view.showsMark(*locked));
  EXPECT_EQ(host.messages.back(), std::make_pair(1, QStringLiteral("password wrong!")));

  prompter.answer(QStringLiteral("pw"));
  QTest::keyClick(&view, Qt::Key_Right);
  EXPECT_TRUE(locked->expanded());
  EXPECT_NE(view.find(idToKey(secret)), nullptr);
  EXPECT_EQ(prompter.prompts().size(), 2);
}

// The ring keeps the newest rows it is sized for, each with its caret, and
// going back selects the entry before the newest.
TEST_F(LibraryTreeAloneTest, TheRingKeepsItsSizeAndGoesBackToTheRowBefore) {
  tree.gotoBookID(deep, false);
  for (qint32 id : {first, shelf, inner, deep}) tree.recordSelection(id);
  tree.updateRingCaret(inner, 9);
  const SelectionHistory& ring = tree.selectionRing();
  ASSERT_EQ(ring.size(), 3);
  std::vector<std::pair<qint32, qint32>> kept;
  for (int slot = 1; slot <= ring.size(); ++slot)
    kept.emplace_back(ring.slot(slot).id, ring.slot(slot).pos);
  std::sort(kept.begin(), kept.end());
  const std::vector<std::pair<qint32, qint32>> expected{{shelf, 0}, {inner, 9}, {deep, 0}};
  EXPECT_EQ(kept, expected);

  tree.rollBackSelection();
  EXPECT_EQ(selectedTitle(), QStringLiteral("Inner"));
}

}  // namespace

}  // namespace manager
