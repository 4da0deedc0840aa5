/*
 * Drives the manager window through its menu actions, tree clicks and scripted prompts, and checks
 * that a change reaches the tree, the status panel and the library file alike. The fixture fills a
 * small library through `writer`; the store is then closed and the window opens the same file, so
 * rows a test needs beforehand have to be written before that point. Answers are queued before a
 * command runs, because the command asks its questions while the action is being triggered.
 * Results are read from the window and, for what was really stored, through a second connection.
 * Row ids are handed out in sequence: the fixture uses 2 to 7, so the first row a test adds is 8.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include "foundation/mod_public.h"
#include "platform/text/encoding.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/step_watch.h"
#include "tests/support/write_lock.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::Form;
using platform::ui::TreeNode;
using testsupport::ScriptedPrompter;

// Books.ebl: class A (2) with book T (3, 3,000 bytes), class B (4) with
// sub-class B1 (5) holding book X (6), and the empty class Empty (7).
class EditingTest : public managertest::ManagerStartTest {
 protected:
  // The ids are asserted because the tests address rows by number; if one insert returned another
  // id, later checks would look at the wrong row. A fatal failure here also keeps the test body
  // from running.
  void SetUp() override {
    ManagerStartTest::SetUp();
    file = path(QStringLiteral("Books.ebl"));
    ASSERT_TRUE(writer.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(writer.openDB(file));
    // The second argument is the parent's id, 1 being the root, and 16 is the attribute value that
    // classes carry.
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("A"), 1, 16), 2);
    // The 3,000 bytes here and the 4 bytes of X are what the size tests add up: 3,000 for class A
    // and 3,004 for the root.
    ASSERT_EQ(writer.insertOrUpdateBin(2, QStringLiteral("T"), QByteArray(3000, 'x'), 3000,
                                       QStringLiteral("txt")),
              3);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("B"), 1, 16), 4);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("B1"), 4, 16), 5);
    ASSERT_EQ(writer.insertOrUpdateBin(5, QStringLiteral("X"), QByteArray("text"), 4,
                                       QStringLiteral("txt")),
              6);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("Empty"), 1, 16), 7);
  }
  // `writer` is a member and outlives this call, so it is closed explicitly before the base class
  // tears down its part.
  void TearDown() override {
    writer.closeDB();
    ManagerStartTest::TearDown();
  }
  // The window with Books.ebl open, its root's classes shown.
  void open() {
    // The preparing store lets go of the file before the window opens it. From here on `writer`
    // has no library, so tests finish their preparation before calling this.
    writer.closeDB();
    start();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  }
  // A store of its own on the file, as another program would read it.
  QString titleOf(qint32 id) {
    // A fresh connection on each call reads what has been stored, not what the window's own store
    // may still hold. A missing row gives an empty string, which the tests use as proof that an id
    // does not exist. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    ctreebook reader;
    EXPECT_TRUE(reader.openDB(file));
    return reader.BTByID(id);
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  // Null when the tree has no such node. That also covers rows whose class has not been loaded
  // yet, so null alone does not prove that the row is gone from the library.
  TreeNode* node(qint32 id) const { return tree()->find(idToKey(id)); }
  // Runs the click handler after setting the selection, which loads the rows of a class into the
  // tree. A book can therefore be selected only after its class: `select(2)` comes before
  // `select(3)`. Where a test wants the selection without the click, it calls `setSelectedNode`
  // directly.
  void select(qint32 id) {
    tree()->setSelectedNode(node(id));
    form->tvw1_Click();
  }
  // Triggering runs the command to its end before returning, prompts included, so answers queued
  // after this call would come too late. The item names are UTF-8 literals, hence the conversion.
  void run(const char* item) { form->commands().actionNamed(QString::fromUtf8(item))->trigger(); }
  // Needs at least one input prompt to have been shown, since it takes the last one recorded.
  QString lastInputDefault() const { return prompter.inputs().back().defaultText; }
  // Whether the library as the stock sqlite3 tool dumps it holds `text`, as
  // text or in the hexadecimal form of its bytes (UTF-8 or UTF-16).
  bool fileHolds(const QString& text) {
    QProcess sqlite;
    // Needs the `sqlite3` program on the search path. Going through an outside tool shows the
    // file's content without passing through the store's own reading code.
    sqlite.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".dump")});
    EXPECT_TRUE(sqlite.waitForFinished(30000));
    // Everything is compared in lower case: the tool may write blob digits in upper case while
    // `toHex` gives lower case, and titles are matched without regard to ASCII case.
    const QByteArray dump = sqlite.readAllStandardOutput().toLower();
    // Guards the negative checks: with an empty dump, "does not hold the password" would be true
    // without proving anything.
    EXPECT_TRUE(dump.contains("create table")) << "the tool read the file";
    // The raw UTF-16 units in the machine's byte order, two bytes each. On a little-endian machine
    // "A" is searched for as 41 in UTF-8 form and as 4100 in this one.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return dump.contains(text.toUtf8().toLower()) || dump.contains(text.toUtf8().toHex()) ||
           dump.contains(utf16.toHex());
  }

  QString file;
  ctreebook writer;
};

TEST_F(EditingTest, InsertingClassesRemembersTheEntries) {
  open();
  select(2);
  // A primary class: first offered the selected title, found under the root.
  prompter.answer(QStringLiteral("Poems"));
  run("menu_插入总类");
  ASSERT_EQ(prompter.inputs().size(), 1u);
  EXPECT_EQ(prompter.inputs()[0].prompt, QStringLiteral("Please Enter a Primary Class Name: "));
  EXPECT_EQ(prompter.inputs()[0].title, QStringLiteral("Note"));
  EXPECT_EQ(lastInputDefault(), QStringLiteral("A"));
  // The fixture's last row is 7, so the new class gets 8.
  const qint32 poems = 8;
  ASSERT_NE(node(poems), nullptr);
  EXPECT_EQ(node(poems)->parent(), node(1));
  EXPECT_EQ(node(poems)->tag(), QStringLiteral("lx"));
  EXPECT_EQ(tree()->selectedNode(), node(poems));
  EXPECT_EQ(form->classEditing().primaryClassName(), QStringLiteral("Poems"));

  // The same title again adds neither a row nor a node.
  const int nodes = tree()->count();
  prompter.answer(QStringLiteral("Poems"));
  run("menu_插入总类");
  EXPECT_EQ(lastInputDefault(), QStringLiteral("Poems"));
  EXPECT_EQ(tree()->count(), nodes);
  // 9 would have been the next id, so an empty title shows that the repeated name stored nothing.
  EXPECT_EQ(titleOf(9), QString());

  // A cancelled sub-class prompt empties the entry: the next offers the
  // then selected node's title.
  select(2);
  prompter.answer(ScriptedPrompter::Cancel{});
  run("menu_插入子类");
  EXPECT_EQ(lastInputDefault(), QStringLiteral("A"));
  EXPECT_EQ(form->classEditing().subClassName(), QString());
  select(7);
  prompter.answer(QStringLiteral("Inner"));
  run("menu_插入子类");
  EXPECT_EQ(prompter.inputs().back().prompt, QStringLiteral("Please Enter a Sub Class Name: "));
  EXPECT_EQ(lastInputDefault(), QStringLiteral("Empty"));
  // Id 9 is still free here: neither the repeated title nor the cancelled prompt used one up.
  ASSERT_NE(node(9), nullptr);
  EXPECT_EQ(node(9)->parent(), node(7));
  EXPECT_EQ(titleOf(9), QStringLiteral("Inner"));
  // Reads parent and attribute over a separate connection, so the new class is known to be stored
  // like those of the fixture and not only shown in the tree.
  ctreebook reader;
  ASSERT_TRUE(reader.openDB(file));
  EXPECT_EQ(reader.attrByid(9), 16);
  EXPECT_EQ(reader.pidByID(9), 7);

  // Without a selection the sub-class command asks nothing.
  tree()->setSelectedNode(nullptr);
  run("menu_插入子类");
  EXPECT_TRUE(prompter.done());
}

// A library on a medium or in a folder that cannot be written opens
// read-only: its tree and books show, the caption says so, and a command
// that would change it says why nothing changed.
TEST_F(EditingTest, AReadOnlyLibraryIsShownAndItsChangesAreRefusedWithTheReason) {
  // Closed before the copy, so that the file is copied with no connection of this test still open
  // on it.
  writer.closeDB();
  // The copy gets a folder of its own, so the lock covers that folder and not the one holding the
  // fixture's library.
  QDir().mkpath(path(QStringLiteral("disc")));
  const QString disc = path(QStringLiteral("disc/Books.ebl"));
  ASSERT_TRUE(QFile::copy(file, disc));
  // A local object, so it lives until the test returns and the opening, the browsing and the
  // refused command all run under it.
  const testsupport::WriteLock lock(path(QStringLiteral("disc")));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(disc));
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" (read-only)")));
  select(2);
  ASSERT_NE(node(3), nullptr);
  select(3);
  prompter.answer(QStringLiteral("Poems"));
  run("menu_插入总类");
  EXPECT_EQ(panelText(1), QStringLiteral("The library is read-only: its file or folder cannot be "
                                         "written, so it cannot be changed."));
  // 8 is the id the new class would have received.
  EXPECT_EQ(tree()->find(idToKey(8)), nullptr);
}

// With a book selected, a sub-class goes under the book's class, where the
// tree finds it again once the library is opened anew.
TEST_F(EditingTest, ASubClassOfABookGoesUnderTheBooksClass) {
  open();
  select(2);
  select(3);
  prompter.answer(QStringLiteral("Beside T"));
  run("menu_插入子类");
  const qint32 made = 8;
  EXPECT_EQ(titleOf(made), QStringLiteral("Beside T"));
  EXPECT_EQ(form->cbook()->pidByID(made), 2);
  ASSERT_NE(node(made), nullptr);
  EXPECT_EQ(node(made)->parent(), node(2));
  EXPECT_EQ(tree()->selectedNode(), node(made));

  // Opening again builds the tree anew from the file, so the class can be found only through its
  // stored parent id, not through a node left over from the insertion.
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  // The result can be empty as well as true or false; `value_or` makes an empty one count as not
  // found.
  ASSERT_TRUE(form->libraryTree().gotoBookID(made, false).value_or(false));
  EXPECT_EQ(tree()->selectedNode(), node(made));
  EXPECT_EQ(node(made)->parent(), node(2));
}

// A class an older version put under a book is listed under that book's
// class, and the status bar says so.
TEST_F(EditingTest, AClassUnderABookIsShownInTheBooksClass) {
  // Parent 3 is the book T, not a class. The row is written through the store because the window's
  // own command would put it under the book's class, and before `open()`, which closes `writer`.
  const qint32 hidden = writer.insertPathBT(QStringLiteral("Hidden"), 3, 16);
  ASSERT_EQ(hidden, 8);
  ASSERT_NE(writer.insertText(hidden, QStringLiteral("kept"), QStringLiteral("inside")), 0);
  open();
  QStringList said;
  // The listener has to be in place before class A is clicked, since the message is raised while
  // its rows are loaded. `said` is declared first because locals are destroyed in reverse order,
  // so it outlives what refers to it.
  const auto onShowMsg =
      form->cbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) { said << text; });
  select(2);
  ASSERT_NE(node(hidden), nullptr);
  EXPECT_EQ(node(hidden)->parent(), node(2));
  EXPECT_EQ(node(hidden)->tag(), QStringLiteral("lx"));
  EXPECT_TRUE(said.contains(
      QStringLiteral("Class <Hidden> lies under the book <T>; it is shown in the book's class.")))
      << said.join('|').toStdString();
  // Clicking the moved class must still load its own content: its children hang on its id,
  // wherever the node is shown.
  select(hidden);
  ASSERT_NE(node(hidden)->child(), nullptr);
  EXPECT_EQ(node(hidden)->child()->text(), QStringLiteral("kept"));
}

TEST_F(EditingTest, RenamingKeepsWhatTheTitleFieldHolds) {
  open();
  select(2);
  // 75 characters, the last beyond U+FFFF (two UTF-16 units).
  const QString longTitle = QString(74, QChar(0x4E66)) + QStringLiteral(u"\U0001F600");
  // The title is 76 UTF-16 units long: 74 single ones and a surrogate pair.
  prompter.answer(longTitle);
  run("menu_改名");
  EXPECT_EQ(prompter.inputs().back().prompt, QStringLiteral("Please Enter a New Item  Name: "));
  EXPECT_EQ(lastInputDefault(), QStringLiteral("A"));
  EXPECT_EQ(panelText(1), QStringLiteral("Name of Selected Item <A> Changed to <") + longTitle +
                              QStringLiteral(">."));
  EXPECT_EQ(node(2)->text(), longTitle) << "shown whole until read again";
  // The stored title ends after 70 characters, well before the surrogate pair, so what remains is
  // 70 times the same character.
  EXPECT_EQ(titleOf(2), QString(70, QChar(0x4E66)));

  // A cancelled prompt changes nothing; no selection is an error.
  prompter.answer(ScriptedPrompter::Cancel{});
  run("menu_改名");
  // The text of the earlier successful rename is gone too, so a cancelled command does not leave
  // an old result standing.
  EXPECT_EQ(panelText(1), QString());
  tree()->setSelectedNode(nullptr);
  run("menu_改名");
  EXPECT_EQ(panelText(1),
            QStringLiteral("Change Name Error: No node of the library tree is selected."));
}

TEST_F(EditingTest, ReadjustingSizesStoresTheSum) {
  // Gives class A a size that does not match its content, so that the 3,000 expected below can
  // only come from a new calculation.
  writer.changeSize(2, 5);
  open();
  // Going to book X loads B, B1 and X, and the loop needs the node of X for its last case.
  ASSERT_EQ(form->libraryTree().gotoBookID(6, false), true);
  // Stored values are exact bytes while the text is in whole K, consistent with rounding up in
  // units of 1,024: 3,004 bytes show as 3K, 4 bytes as 1K and 0 stays 0K. The root's 3,004 is T's
  // 3,000 plus the 4 of X two levels down. The last case is a book, whose sum is its own length.
  const struct {
    qint32 id;
    const char* text;
    qint32 stored;
  } cases[] = {{2, "New size is 3K", 3000},
               {1, "New size is 3K", 3004},
               {7, "New size is 0K", 0},
               {6, "New size is 1K", 4}};
  for (const auto& c : cases) {
    tree()->setSelectedNode(node(c.id));
    run("menu_重新计算类大小");
    EXPECT_EQ(panelText(1), QString::fromLatin1(c.text)) << c.id;
    EXPECT_EQ(form->cbook()->sizeByid(c.id), c.stored) << c.id;
  }
}

TEST_F(EditingTest, DeletingSelectsTheNodeInTheRemovedOnesPlace) {
  open();
  select(2);  // loads T as the last node added
  // "No" keeps everything and the first text.
  prompter.answer(platform::ui::vbNo);
  run("menu_删除");
  EXPECT_EQ(panelText(1), QStringLiteral("Deleting <A> ......"));
  EXPECT_EQ(prompter.ownBoxes().back().message, QStringLiteral("Sure Need To Delete <A>?"));
  EXPECT_EQ(prompter.ownBoxes().back().title, QStringLiteral("Worning!"));
  EXPECT_NE(node(2), nullptr);

  // The last node added: none takes its place, the tree chooses.
  prompter.answer(platform::ui::vbYes);
  select(3);
  run("menu_删除");
  EXPECT_EQ(panelText(1), QStringLiteral("<T>deleted."));
  EXPECT_EQ(node(3), nullptr);
  // With no later node to move up, the selection ends on the parent class.
  EXPECT_EQ(tree()->selectedNode(), node(2));
  EXPECT_EQ(titleOf(3), QString());

  // A class with its subtree, by the Delete key: B (the third node added)
  // goes and Empty, added after it, takes its place.
  select(4);
  // Loads X below B1, so that the removed subtree has three nodes in the tree and the checks for 5
  // and 6 mean something. The selection is then put on B again for the key to act on.
  form->libraryTree().openClassNode(*node(5));
  tree()->setSelectedNode(node(4));
  prompter.answer(platform::ui::vbYes);
  // The deletion is bound to the release of the key, not to the press. `sendEvent` delivers at
  // once, so the event can live on the stack and the result can be checked on the next line.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(tree(), &release);
  EXPECT_EQ(panelText(1), QStringLiteral("<B>deleted."));
  for (qint32 id : {4, 5, 6}) {
    EXPECT_EQ(node(id), nullptr) << id;
    EXPECT_EQ(titleOf(id), QString()) << id;
  }
  // In order of adding, the nodes are root, A, B, Empty, B1, X. Once B, B1 and X are gone, Empty
  // has moved up to third place, where B was.
  EXPECT_EQ(tree()->selectedNode(), node(7));
  EXPECT_TRUE(prompter.done());

  // The tree keeps the key from the menu's shortcut.
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
  // A new event starts out accepted, so it is set to ignored first; otherwise the check below
  // would pass even if the tree did nothing.
  override.ignore();
  QApplication::sendEvent(tree(), &override);
  EXPECT_TRUE(override.isAccepted());
}

// Stop pressed while a class of many books is deleted: the books before it
// are gone, every book left is whole and readable in a file that passes
// SQLite's check, and the tree shows what is left. Other commands are
// refused while the deletion runs, which shows the bar.
TEST_F(EditingTest, StopDuringADeletionLeavesEveryBookWholeAndTheTreeShowsWhatIsLeft) {
  // With 20 books and a stop at the fifth, m1 to m5 are deleted and the 15 from m6 to m20 stay.
  constexpr int kBooks = 20;
  constexpr int kStopAt = 5;
  const qint32 many = writer.insertPathBT(QStringLiteral("Many"), 1, 16);
  // Number, title and content go together, so any surviving row can be matched to the exact text
  // it must still hold.
  for (int i = 1; i <= kBooks; ++i) {
    const QByteArray text = "book " + QByteArray::number(i);
    ASSERT_GT(writer.insertOrUpdateBin(many, QStringLiteral("m%1").arg(i), text,
                                       qint32(text.size()), QStringLiteral("txt")),
              0);
  }
  open();
  select(many);
  int steps = 0;
  int busySteps = 0;
  // Only the rows deleted count: the walk also passes points between classes.
  const testsupport::StepWatch stopper(*form->cbook(), [&](int done) {
    if (done == 0) return;
    // Runs inside the deletion. `runCommand` returns false when a command is refused, and it is
    // tried only if bar and button are both visible, so `busySteps` reaches the number of steps
    // only when all three hold each time.
    if (child("ProgressBar1")->isVisible() && child("CommandStop")->isVisible() &&
        !form->commands().runCommand([] {}))
      ++busySteps;
    // `click()` takes effect before it returns, so the stop is requested during the fifth step and
    // the deletion must end before a sixth.
    if (++steps == kStopAt) child<QPushButton>("CommandStop")->click();
  });
  prompter.answer(platform::ui::vbYes);
  run("menu_删除");
  EXPECT_EQ(steps, kStopAt);
  EXPECT_EQ(busySteps, kStopAt);
  EXPECT_FALSE(child("ProgressBar1")->isVisible());
  // A stopped deletion is reported with the failure text, although five books are already gone.
  EXPECT_EQ(panelText(1), QStringLiteral("<Many>deleting failure!"));
  ASSERT_NE(node(many), nullptr);
  ASSERT_EQ(node(many)->children(), kBooks - kStopAt);
  EXPECT_EQ(node(many)->child()->text(), QStringLiteral("m%1").arg(kStopAt + 1));

  ctreebook reader;
  ASSERT_TRUE(reader.openDB(file));
  EXPECT_EQ(reader.myDB().openSql(QStringLiteral("PRAGMA integrity_check")).field(0).toString(),
            QStringLiteral("ok"));
  IdArray left;
  ASSERT_EQ(reader.getAllNRSubID(many, left), kBooks - kStopAt);
  // The ids start at index 1 of the array, so `left[1]` pairs with "book 6" and `left[15]` with
  // "book 20".
  for (qint32 i = 1; i <= kBooks - kStopAt; ++i) {
    QByteArray content;
    reader.getNR(left[size_t(i)], content);
    EXPECT_EQ(content, "book " + QByteArray::number(kStopAt + i)) << i;
  }
}

// Stop pressed while the root's size is summed: the sum cut short is neither
// stored nor shown; the next readjustment stores the whole sum.
TEST_F(EditingTest, AStoppedReadjustmentStoresNoSize) {
  // A wrong size that can be recognised: if it is still 5 after the stop, nothing was stored.
  writer.changeSize(1, 5);
  open();
  tree()->setSelectedNode(node(1));
  // A known text in the panel, so that a result shown by the stopped run would be noticed.
  form->statusBar().showmsg(QStringLiteral("before"), 0);
  int steps = 0;
  // Unlike in the deletion test, steps with a count of 0 are counted too. `steps` keeps rising in
  // the second run and never equals 2 again, so that run is not stopped.
  const testsupport::StepWatch stopper(*form->cbook(), [&](int) {
    if (++steps == 2) child<QPushButton>("CommandStop")->click();
  });
  run("menu_重新计算类大小");
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(form->cbook()->sizeByid(1), 5);
  EXPECT_EQ(panelText(1), QStringLiteral("before"));
  EXPECT_FALSE(child("ProgressBar1")->isVisible());

  run("menu_重新计算类大小");
  EXPECT_EQ(form->cbook()->sizeByid(1), 3004);
  EXPECT_EQ(panelText(1), QStringLiteral("New size is 3K"));
}

TEST_F(EditingTest, DeletingTheTopNodeKeepsTheRoot) {
  ASSERT_TRUE(writer.putPasswd(QStringLiteral("lib-pw")));
  prompter.answer(QStringLiteral("lib-pw"));  // the library's own prompt at opening
  open();
  select(1);
  prompter.answer(platform::ui::vbYes);
  run("menu_删除");
  ASSERT_NE(node(1), nullptr);
  EXPECT_EQ(node(1)->children(), 0);
  EXPECT_EQ(tree()->selectedNode(), node(1));
  prompter.answer(QStringLiteral("Fresh"));
  run("menu_插入总类");
  // The new class is taken from the selection, so the test does not depend on which id follows
  // once all rows below the root are deleted.
  const TreeNode* fresh = tree()->selectedNode();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->text(), QStringLiteral("Fresh"));
  EXPECT_EQ(node(1)->child(), fresh);
  // A copy of the key, because opening the library again rebuilds the tree and `fresh` must not be
  // used after that.
  const QString freshKey = fresh->key();

  // Deleting everything below the root leaves the library password in force, so opening asks for
  // it again; the final `done()` confirms that this answer was used.
  prompter.answer(QStringLiteral("lib-pw"));
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  EXPECT_EQ(node(1)->children(), 1);
  ASSERT_NE(tree()->find(freshKey), nullptr);
  EXPECT_EQ(tree()->find(freshKey)->text(), QStringLiteral("Fresh"));
  EXPECT_TRUE(prompter.done());
}

TEST_F(EditingTest, ALockedClassBelowIsDeletedOnlyWithItsPassword) {
  qint32 b1 = 5;
  ASSERT_TRUE(writer.putPasswd(QStringLiteral("pw"), b1));
  open();
  select(4);
  // Two questions in order: the confirmation, then the password of the locked class, here left
  // empty.
  prompter.answer(platform::ui::vbYes).answer(QString());
  run("menu_删除");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Input Password for <B1>"));
  EXPECT_EQ(panelText(1), QStringLiteral("password wrong!"));
  // The wrong password for B1 saves the whole subtree, including B and X, which have no password
  // of their own. The check comes before anything is removed.
  for (qint32 id : {4, 5, 6}) EXPECT_FALSE(titleOf(id).isEmpty()) << id;
  EXPECT_NE(node(4), nullptr);

  prompter.answer(platform::ui::vbYes).answer(QStringLiteral("pw"));
  run("menu_删除");
  EXPECT_EQ(panelText(1), QStringLiteral("<B>deleted."));
  for (qint32 id : {4, 5, 6}) EXPECT_TRUE(titleOf(id).isEmpty()) << id;
  EXPECT_TRUE(prompter.done());
}

// A media book's file gets its head back whatever the answer to the
// question; "Yes" gives every protected file of the class back first.
TEST_F(EditingTest, DeletingMediaBooksGivesTheirFilesBack) {
  QByteArray bytes(9000, '\0');
  // The `i / 97` term breaks the 256-byte period of `i * 31`: byte 0 is 0 while byte 256 is 2. A
  // block put back at the wrong offset would therefore show in the comparison.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + i / 97) & 0xFF);
  const QString films[] = {writeFile(QStringLiteral("disk/one.mp4"), bytes),
                           writeFile(QStringLiteral("disk/two.mp4"), bytes.left(5000)),
                           writeFile(QStringLiteral("disk/three.mp4"), bytes.left(7000))};
  // Inserting changes the file on disk at once, which the check on the first film confirms;
  // without that the later comparisons would prove nothing.
  const qint32 one = writer.insertAMediaFile(7, films[0]);
  const qint32 two = writer.insertAMediaFile(7, films[1]);
  const qint32 three = writer.insertAMediaFile(7, films[2]);
  ASSERT_TRUE(one > 0 && two > 0 && three > 0);
  ASSERT_NE(readFile(films[0]), bytes);
  open();
  select(7);

  const QString question = QStringLiteral(
      "The selected doc or class <one> is in media protect mode, do you want restore it before "
      "delete it?");
  select(one);
  // The first answer goes to the restore question, the second to the usual delete confirmation.
  prompter.answer(platform::ui::vbNo).answer(platform::ui::vbYes);
  run("menu_删除");
  EXPECT_EQ(prompter.ownBoxes().at(0).message, question);
  EXPECT_EQ(prompter.ownBoxes().at(0).title, QStringLiteral("Worning!"));
  EXPECT_EQ(panelText(1), QStringLiteral("<one>deleted."));
  EXPECT_EQ(readFile(films[0]), bytes);
  EXPECT_NE(readFile(films[1]), bytes.left(5000)) << "the others stay protected";

  select(two);
  // With "Yes" to the first question, three.mp4 is restored as well, although only the book of
  // two.mp4 is deleted and the third book stays in the library.
  prompter.answer(platform::ui::vbYes).answer(platform::ui::vbYes);
  run("menu_删除");
  EXPECT_EQ(readFile(films[1]), bytes.left(5000));
  EXPECT_EQ(readFile(films[2]), bytes.left(7000)) << "restored with its class";
  EXPECT_FALSE(titleOf(three).isEmpty());
  // Closing is the moment at which files could be protected again, so the third film is compared
  // once more afterwards.
  form->cbook()->closeDB();
  EXPECT_EQ(readFile(films[2]), bytes.left(7000)) << "not protected again";
}

TEST_F(EditingTest, StoreRefusalsLeaveTreeAndLibraryAsTheyWere) {
  // The triggers are stored in the library file and so also act on the window's connection, which
  // opens it later. RAISE(ABORT) makes the statement fail and undoes what it had changed.
  writer.myDB().execute(QStringLiteral(
      "CREATE TRIGGER refuse_insert BEFORE INSERT ON tree BEGIN SELECT RAISE(ABORT, 'no'); END"));
  // Limited to the column `bt`, so updates that leave the title alone still go through.
  writer.myDB().execute(QStringLiteral(
      "CREATE TRIGGER refuse_update BEFORE UPDATE OF bt ON tree BEGIN SELECT RAISE(ABORT, "
      "'no'); END"));
  writer.myDB().execute(QStringLiteral(
      "CREATE TRIGGER refuse_delete BEFORE DELETE ON tree BEGIN SELECT RAISE(ABORT, 'no'); END"));
  open();
  select(2);
  // Counted after the click on A, because loading T adds a node of its own.
  const int nodes = tree()->count();
  prompter.answer(QStringLiteral("New"));
  run("menu_插入总类");
  prompter.answer(QStringLiteral("Doc"));
  run("menu_WORD文档");
  EXPECT_EQ(tree()->count(), nodes);
  EXPECT_EQ(titleOf(8), QString());

  prompter.answer(QStringLiteral("Renamed"));
  run("menu_改名");
  EXPECT_EQ(panelText(1), QStringLiteral("Selected Name <A> Changing Failure."));
  EXPECT_EQ(node(2)->text(), QStringLiteral("A"));

  select(3);
  prompter.answer(platform::ui::vbYes);
  run("menu_删除");
  EXPECT_EQ(panelText(1), QStringLiteral("<T>deleting failure!"));
  EXPECT_NE(node(3), nullptr);
  EXPECT_EQ(titleOf(3), QStringLiteral("T"));
  EXPECT_TRUE(prompter.done());
}

// ---- Passwords ----

TEST_F(EditingTest, PasswordCommandsWithoutLibraryOrOnABook) {
  writer.closeDB();
  start();
  run("menu_更改书库口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Book Lib Not Loaded in!"));
  run("menu_更改选定类型口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Lib not loaded or book class not selected!"));
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  select(2);
  select(3);
  // For a book the command ends with the cancelled text without asking for anything, as the empty
  // list of prompts shows.
  run("menu_更改选定类型口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Password changing Cancelled!"));
  EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(EditingTest, AnEmptyNewPasswordRemovesThePasswordAndItsVerifier) {
  open();
  select(2);
  // The first field is the old password, the second the new one; the old one is empty because the
  // class has none yet.
  prompter.answer(ScriptedPrompter::PasswordChange{QString(), QStringLiteral("class-pw-1")});
  run("menu_更改选定类型口令");
  EXPECT_EQ(prompter.prompts().last(),
            QStringLiteral("Please Input 's New Password For Selected Item <A"));
  EXPECT_EQ(panelText(1), QStringLiteral("Password Changed!"));
  // The password flag is one bit of the attribute, which also holds the class value, so it is
  // masked out and not compared as a whole.
  EXPECT_NE(form->cbook()->attrByid(2) & ctreebook::attrPasswd, 0);
  // What is stored is a derived verifier marked with its method, and the password itself must
  // appear nowhere in the dump.
  EXPECT_TRUE(fileHolds(QStringLiteral("pbkdf2-sha256"))) << "the verifier";
  EXPECT_FALSE(fileHolds(QStringLiteral("class-pw-1")));

  prompter.answer(ScriptedPrompter::Cancel{});
  run("menu_更改选定类型口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Password changing Cancelled!"));

  prompter.answer(ScriptedPrompter::PasswordChange{QStringLiteral("class-pw-1"), QString()});
  run("menu_更改选定类型口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Password Changed!"));
  EXPECT_EQ(form->cbook()->attrByid(2) & ctreebook::attrPasswd, 0);
  EXPECT_FALSE(fileHolds(QStringLiteral("pbkdf2-sha256"))) << "no verifier is left";
}

TEST_F(EditingTest, RemovingAllPasswordsAsksForANewLibraryPasswordFirst) {
  qint32 b1 = 5;
  ASSERT_TRUE(writer.putPasswd(QStringLiteral("sub-pw"), b1));
  open();
  // A library without a password: only the first step's text.
  run("menu_清除所有子类口令");
  EXPECT_EQ(panelText(1),
            QStringLiteral("The lib Has no password, Please Setup password for it first.(Lib no "
                           "password can't change it's sub class password.)"));
  EXPECT_TRUE(prompter.prompts().isEmpty());

  // Set by another program while the library is open, it is asked for.
  {
    // A second connection while the window has the library open. The window must notice the new
    // password from the file, since nothing tells it about the change.
    ctreebook other;
    ASSERT_TRUE(other.openDB(file));
    qint32 root = 1;
    ASSERT_TRUE(other.putPasswd(QStringLiteral("Lib-Secret-9"), root));
    other.closeDB();
  }
  prompter.answer(QStringLiteral("wrong"));
  run("menu_清除所有子类口令");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Input Lib Password"));
  EXPECT_EQ(panelText(1), QStringLiteral("Password wrong!"));

  prompter.answer(QStringLiteral("Lib-Secret-9"));
  run("menu_清除所有子类口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Passwords of All sub classes removed."));
  // The root is checked along with B1: the library's own password is removed too, although the
  // message speaks of sub classes only.
  for (qint32 id : {1, 5}) EXPECT_EQ(form->cbook()->attrByid(id) & ctreebook::attrPasswd, 0);
  EXPECT_FALSE(fileHolds(QStringLiteral("pbkdf2-sha256")));

  // Set here, the library password counts as given: nothing is asked.
  prompter.answer(ScriptedPrompter::PasswordChange{QString(), QStringLiteral("Lib-Secret-9")});
  run("menu_更改书库口令");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Change Password for Books.ebl"));
  EXPECT_EQ(panelText(1), QStringLiteral("Password Changed!"));
  EXPECT_FALSE(fileHolds(QStringLiteral("Lib-Secret-9")));
  EXPECT_NE(form->cbook()->attrByid(1) & ctreebook::attrPasswd, 0);
  run("menu_清除所有子类口令");
  // The last recorded prompt is still the one from the password change, so removing the passwords
  // asked nothing new.
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Change Password for Books.ebl"));
  EXPECT_EQ(panelText(1), QStringLiteral("Passwords of All sub classes removed."));
  EXPECT_EQ(form->cbook()->attrByid(1) & ctreebook::attrPasswd, 0);

  prompter.answer(ScriptedPrompter::Cancel{});
  run("menu_更改书库口令");
  EXPECT_EQ(panelText(1), QStringLiteral("Password Changing Cancelled!"));
  EXPECT_TRUE(prompter.done());
}

// ---- New documents ----

TEST_F(EditingTest, NewDocumentsGoBesideTheSelectedBook) {
  open();
  select(2);
  select(3);
  prompter.answer(QStringLiteral("Memo"));
  run("menu_WORD文档");
  ASSERT_EQ(prompter.inputs().size(), 1u);
  EXPECT_EQ(prompter.inputs()[0].prompt, QStringLiteral("Please Enter a New Docment Name"));
  // The prompt's title names the selected node and its default is empty, unlike the class prompts,
  // which offer a title.
  EXPECT_EQ(prompter.inputs()[0].title, QStringLiteral("T"));
  EXPECT_EQ(prompter.inputs()[0].defaultText, QString());
  const qint32 memo = 8;
  ASSERT_NE(node(memo), nullptr);
  EXPECT_EQ(node(memo)->parent(), node(2));
  EXPECT_EQ(tree()->selectedNode(), node(memo));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), QStringLiteral("Memo"));
  ctreebook reader;
  ASSERT_TRUE(reader.openDB(file));
  QByteArray content;
  reader.getNR(memo, content);
  // A new Word document starts as a byte-for-byte copy of a built-in resource; the workbook below
  // uses another one.
  EXPECT_EQ(content, toolkit::resources::customResource(149).value());
  EXPECT_EQ(reader.gsByid(memo), QStringLiteral("doc"));
  // Documents made here carry 32 where classes carry 16.
  EXPECT_EQ(reader.attrByid(memo), 32);

  // Of one title a second Word document is refused, a workbook is made.
  prompter.answer(QStringLiteral("Memo"));
  run("menu_WORD文档");
  EXPECT_EQ(prompter.inputs().back().title, QStringLiteral("Memo"));
  EXPECT_EQ(panelText(1), QStringLiteral("Memo Docment exist, can't be created!"));
  prompter.answer(QStringLiteral("Memo"));
  run("menu_Excel文档");
  // The refused document took no row, so the workbook gets 9. Title and type together decide what
  // counts as a duplicate, which is why the same name passes as "xls".
  ASSERT_NE(node(9), nullptr);
  EXPECT_EQ(reader.gsByid(9), QStringLiteral("xls"));
  reader.getNR(9, content);
  EXPECT_EQ(content, toolkit::resources::customResource(150).value());

  // A cancelled name keeps the remembered one.
  prompter.answer(ScriptedPrompter::Cancel{});
  run("menu_文本文档");
  EXPECT_EQ(form->bookView().newDocName(), QStringLiteral("Memo"));
  EXPECT_TRUE(prompter.done());
}

TEST_F(EditingTest, NewDocumentsOfOtherKindsAndPlaces) {
  open();
  // The list is static and shared with other tests. The destructor puts it back even when a failed
  // ASSERT leaves the test early, and `saved` is filled before the assignment that follows.
  struct OfficeList {
    QString saved = ModPublic::browserTypeExts[3];
    ~OfficeList() { ModPublic::browserTypeExts[3] = saved; }
  } restore;
  ModPublic::browserTypeExts[3] = QStringLiteral("doc;xls");
  select(1);
  prompter.answer(QStringLiteral("Slides")).answer(QStringLiteral("Notes"));
  run("menu_Powerpoint文档");
  run("menu_文本文档");
  ctreebook reader;
  ASSERT_TRUE(reader.openDB(file));
  // Both documents lie directly under the root: the first because the root was selected, the
  // second because it goes beside the first.
  for (qint32 id : {8, 9}) {
    EXPECT_EQ(reader.pidByID(id), 1) << id;
    EXPECT_EQ(node(id)->parent(), node(1)) << id;
    QByteArray content("left");
    EXPECT_EQ(reader.getNR(id, content), 0) << id;
  }
  EXPECT_EQ(reader.gsByid(8), QStringLiteral("ppt"));
  EXPECT_EQ(reader.gsByid(9), QStringLiteral("txt"));

  // A name of 10,000 characters with "/" and control characters is stored
  // cut, shown whole, and found again by its cut form.
  QString name = QStringLiteral("a/b\x01\t") + QString(9996, QChar(0x6587));
  // Queued twice, since the second attempt with the same name also asks before it is refused.
  prompter.answer(name).answer(name);
  run("menu_文本文档");
  EXPECT_EQ(node(10)->text(), name);
  // The same limit of 70 as for renaming. The slash and the control characters are kept as they
  // are.
  EXPECT_EQ(reader.BTByID(10), platform::text::leftWhole(name, 70));
  // Back to the root, so that the second attempt looks among the same siblings. The full name has
  // to be cut in the same way before comparing, or the stored title would not match it.
  select(1);
  run("menu_文本文档");
  EXPECT_EQ(panelText(1), name + QStringLiteral(" Docment exist, can't be created!"));
  EXPECT_EQ(reader.gsByid(11), QString());

  tree()->setSelectedNode(nullptr);
  run("menu_WORD文档");
  EXPECT_EQ(panelText(1),
            QStringLiteral("create doc error: No node of the library tree is selected."));
  EXPECT_TRUE(prompter.done());
}

}  // namespace

}  // namespace manager
