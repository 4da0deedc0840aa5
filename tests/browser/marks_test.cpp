/*
 * Drives the browser window through its menu actions, tree clicks and mouse presses, then checks
 * the outcome in three places: the tree, the status row's second panel and the open library. Each
 * test first starts the form on a library, loads the nodes it needs with open or click, selects
 * one and triggers an action. Answers to password prompts are queued on the prompter before the
 * step that asks for them, so their order must follow the order of the prompts.
 */
#include <QAction>
#include <QMenu>
#include <QTest>
#include <vector>

#include "foundation/mod_ini.h"
#include "tests/browser/steps_fixture.h"
#include "toolkit/menu_table.h"

namespace browser {

namespace {

using browsertest::BrowserStepsTest;
using browsertest::kRoot;
using testsupport::ScriptedPrompter;

class BrowserMarksTest : public BrowserStepsTest {
 protected:
  // The action's slots run before this returns, so a test can check the result on its next line.
  // Menu names hold Chinese text, hence the conversion from UTF-8.
  void trigger(const char* name) {
    toolkit::actionNamed(*form, QString::fromUtf8(name))->trigger();
  }
  // Reads the stored mark straight from the library's tree table, so it also works for records
  // whose nodes are not loaded and does not depend on the colours drawn.
  bool readInLibrary(qint32 id) const {
    return form->cbooks()
        ->myDB()
        .openSql(QStringLiteral("SELECT readed FROM tree WHERE id = ?"), {id})
        .field(QStringLiteral("readed"))
        .toBool();
  }
  // The node is dereferenced unchecked, here and in childTitles, so the id must already be loaded
  // in the tree.
  platform::ui::ColorRef colour(qint32 id) const { return node(id)->foreColor(); }
  // Walks the sibling chain from the first child, giving the titles in tree order and only for
  // children already loaded.
  QStringList childTitles(qint32 id) const {
    QStringList titles;
    for (platform::ui::TreeNode* c = node(id)->child(); c; c = c->next()) titles << c->text();
    return titles;
  }
  QPoint centreOf(qint32 id) const { return tree()->nodeRect(node(id)).center(); }
};

// ---- Read marks ----

TEST_F(BrowserMarksTest, MarkingAClassColoursItsLoadedSubtreeAndLeavesTheLockedSubClassOut) {
  startOnSteps();
  open({c3});
  tree()->setSelectedNode(node(c3));
  trigger("menu_标为已读");
  // p5 is missing from this list because its node is loaded only by the click on s further down;
  // until then its mark can be checked only in the library.
  for (const qint32 id : {c3, t2, s, p6, k}) {
    EXPECT_EQ(colour(id), Modini::readedCOLOR) << title(id).toStdString();
  }
  for (const qint32 id : {c3, t2, s, p5, p6, k}) EXPECT_TRUE(readInLibrary(id)) << id;
  EXPECT_FALSE(readInLibrary(k1)) << "under the locked class";
  EXPECT_FALSE(readInLibrary(c1));
  // The one book counted is k1, whose mark stayed unset above, while k itself was marked.
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("1 books under a locked class were left out."));
  // A sub-class loaded later shows its marks in the store's colour.
  click(s);
  EXPECT_EQ(colour(p5), Modini::readedCOLOR);

  // Unread colours go by tag: a class under the root becomes the class
  // colour, not the top classes' colour it was drawn in.
  trigger("menu_标为未读");
  // The click left s selected, so this first unmarking starts at s and reaches p5 below it; c3
  // needs its own selection and trigger.
  EXPECT_FALSE(readInLibrary(p5));
  tree()->setSelectedNode(node(c3));
  trigger("menu_标为未读");
  EXPECT_EQ(colour(c3), Modini::cllxCOLOR);
  EXPECT_EQ(colour(s), Modini::cllxCOLOR);
  EXPECT_EQ(colour(t2), Modini::clnrCOLOR);
  EXPECT_EQ(colour(p5), Modini::clnrCOLOR);
  EXPECT_FALSE(readInLibrary(c3));
  tree()->setSelectedNode(node(kRoot));
  trigger("menu_标为未读");
  EXPECT_EQ(colour(kRoot), Modini::clzlxCOLOR);
  EXPECT_EQ(colour(c1), Modini::cllxCOLOR);
}

TEST_F(BrowserMarksTest, MarkingWithNothingSelectedChangesNothing) {
  startOnSteps();
  tree()->setSelectedNode(nullptr);
  const platform::ui::ColorRef before = colour(kRoot);
  // Called directly rather than through the menu because the return value is what tells that
  // nothing was marked.
  EXPECT_FALSE(form->treePane().markSelectedRead(true));
  EXPECT_EQ(colour(kRoot), before);
  EXPECT_FALSE(readInLibrary(c1));
}

// ---- Refresh ----

TEST_F(BrowserMarksTest, RefreshReadsTheChildrenAgainBehindThePassword) {
  const QString file = makeStepsLibrary();
  startOn({file});
  open({c1});
  click(p1);
  {
    // A second connection to the same file changes the library behind the form's back: one record
    // is added and p2 deleted. The tree keeps its old children until the refresh, and the block
    // closes this connection first.
    ctreebook other;
    ASSERT_TRUE(other.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_GT(other.insertOrUpdateBin(c1, QStringLiteral("added"), QByteArray("new"), 3,
                                      QStringLiteral("txt")),
              0);
    EXPECT_TRUE(other.deletePath(p2));
    other.closeDB();
  }
  tree()->setSelectedNode(node(c1));
  trigger("menu_刷新节点");
  EXPECT_EQ(childTitles(c1), (QStringList{"p1", "t1", "added"}));
  EXPECT_TRUE(node(c1)->expanded());
  EXPECT_EQ(bookList()->count(), 3) << "the book list keeps what it showed";

  // Refreshing t1, a child of c1, must neither drop its node nor add others, so the total count
  // stays the same.
  const int nodes = tree()->count();
  form->treePane().refreshNode(node(t1));
  EXPECT_EQ(tree()->count(), nodes);
  EXPECT_NE(node(t1), nullptr);
  // Nothing is expected afterwards; the call only has to return when given no node.
  form->treePane().refreshNode(nullptr);

  tree()->setSelectedNode(node(prot));
  // A cancelled prompt must leave the class without children; the same refresh with the right
  // password then loads all three.
  prompter.answer(ScriptedPrompter::Cancel{});
  trigger("menu_刷新节点");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please enter class password for <Prot> "));
  EXPECT_EQ(node(prot)->children(), 0);
  prompter.answer(QStringLiteral("pw"));
  trigger("menu_刷新节点");
  EXPECT_EQ(childTitles(prot), (QStringList{"p7", "p8", "t3"}));
}

// ---- Parent navigation ----

TEST_F(BrowserMarksTest, GoParentNodeAndGoParentNextFollowTheSelectedKind) {
  startOnSteps();
  // Queued before open, since loading prot asks for its password.
  prompter.answer(QStringLiteral("pw"));
  open({c1, c2, prot});
  // The node from is clicked and the command run; selected is the node expected to be selected
  // afterwards. With listed true that node must also be the one last shown, otherwise the shown id
  // must not move.
  struct Case {
    const char* name;
    const char* command;
    qint32 from;
    qint32 selected;
    bool listed;
  };
  // At the ends the two kinds differ: from p8 the step falls back to its own class prot and lists
  // it, while from prot itself nothing changes.
  const std::vector<Case> cases = {
      {"parent of a book: its class, listed", "menu_去上级目录", p2, c1, true},
      {"parent of a class: the previous class, not listed", "menu_去上级目录", c2, c1, false},
      {"parent of the first class: nothing", "menu_去上级目录", c1, c1, false},
      {"parent next of a book: the next class, listed", "menu_去下一目录", p1, c2, true},
      {"parent next of a book in the last class: that class", "menu_去下一目录", p8, prot, true},
      {"parent next of a class: the next class, not listed", "menu_去下一目录", c1, c2, false},
      {"parent next of the last class: nothing", "menu_去下一目录", prot, prot, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(c.from);
    // Taken after the click, which may itself change what is shown, so that only the command's
    // effect is compared.
    const qint32 shown = form->bookView().lastShownId();
    trigger(c.command);
    EXPECT_EQ(selectedId(), c.selected);
    EXPECT_EQ(form->bookView().lastShownId(), c.listed ? c.selected : shown);
    if (c.listed) {
      EXPECT_FALSE(node(c.selected)->expanded());
      EXPECT_TRUE(bookList()->isVisible());
    }
  }
}

// ---- Passwords ----

TEST_F(BrowserMarksTest, ClassPasswordChangesReportAsThePartSays) {
  startOnSteps();
  open({c1});
  prompter.answer(ScriptedPrompter::PasswordChange{QString(), QStringLiteral("new")});
  trigger("menu_更改当前书类口令");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please input password for Class <C1>: "));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Changing Password OK!"));
  // Asks the library itself, so the new password is known to be stored and not just reported.
  EXPECT_TRUE(form->cbooks()->verifyPasswd(c1, QStringLiteral("new")));

  prompter.answer(ScriptedPrompter::Cancel{});
  trigger("menu_更改当前书类口令");
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Password changing canceled!"));
  // A book carries no password: refused without a dialog.
  click(p1);
  trigger("menu_更改当前书类口令");
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Password changing canceled!"));
  tree()->setSelectedNode(nullptr);
  trigger("menu_更改当前书类口令");
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("Lib not loaded yet or Class not selected!"));
  // Two answers were queued for four triggers, so the last two, on the book and on no selection,
  // used none.
  EXPECT_TRUE(prompter.done());
}

TEST_F(BrowserMarksTest, ALibraryPasswordSetAndRemovedIsNoLongerAsked) {
  const QString file = makeStepsLibrary();
  startOn({file});
  prompter.answer(ScriptedPrompter::PasswordChange{QString(), QStringLiteral("libpw")});
  trigger("menu_更改书库口令");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please input password for Lib <Steps>: "));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Lib Password Changed!"));
  // The password set by the first change comes back here as the current one, with an empty
  // replacement to remove it.
  prompter.answer(ScriptedPrompter::PasswordChange{QStringLiteral("libpw"), QString()});
  trigger("menu_更改书库口令");
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Lib Password Changed!"));
  ASSERT_TRUE(form->libraryOpener().execDB(file));
  EXPECT_TRUE(prompter.done()) << "the reopened library asks for nothing";
}

TEST_F(BrowserMarksTest, LibraryPasswordWithNoLibraryOpen) {
  startOn({});
  // Confirms the starting point: without a library the tree has no nodes at all.
  ASSERT_EQ(tree()->count(), 0);
  trigger("menu_更改书库口令");
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Lib not loaded yet !"));
}

// ---- The tree's pop-up ----

TEST_F(BrowserMarksTest, ARightPressSelectsTheNodeUnshownAndPopsUpTheLibraryMenu) {
  startOnSteps();
  open({c1, p1});
  QMenu* menu = toolkit::menuNamed(*form, QStringLiteral("pmenu"));
  // Set beforehand on another node so that the press can be seen to clear it.
  tree()->setDropHighlight(node(c2));
  QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, centreOf(p2));
  EXPECT_EQ(selectedId(), p2);
  EXPECT_EQ(form->bookView().lastShownId(), p1);
  EXPECT_EQ(tree()->dropHighlight(), nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  QTest::mouseRelease(tree()->viewport(), Qt::RightButton, {}, centreOf(p2));
  // The release must not show p2 either: selection and shown book stay apart through the whole
  // click.
  EXPECT_EQ(form->bookView().lastShownId(), p1);

  // Two pixels in from the bottom right corner; the assertion below makes sure no node lies there.
  // A press on empty space keeps p2 selected and still opens the menu.
  const QPoint empty(tree()->viewport()->width() - 2, tree()->viewport()->height() - 2);
  ASSERT_EQ(tree()->nodeAtPoint(empty), nullptr);
  QTest::mousePress(tree()->viewport(), Qt::RightButton, {}, empty);
  EXPECT_EQ(selectedId(), p2);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

}  // namespace

}  // namespace browser
