/*
 * Drives the manager's main window against library files written to a test folder: opening,
 * browsing, passwords, store events, selection undo, history and the saved reading position. A
 * test puts its files and settings on disk first, since the window reads them as it starts, then
 * opens a library and compares tree nodes, status panels and stored state. Modal questions take
 * their answer from the prompter, so the answer has to be given before the call that asks. Tree
 * rows are loaded class by class, which is why many checks count a node's children to tell whether
 * it was opened.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "manager/personal_library.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/library_writer.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

using managertest::Form;
using testsupport::LibraryWriter;

// Fixture whose helpers address rows by database id. The root class is id 1, and the ids in the
// tests are literals that depend on the exact make-up of makeLibrary.
class LibraryTest : public managertest::ManagerStartTest {
 protected:
  // Books.ebl: class A (2) under the root with book T (3, 3,000 bytes of
  // text), class Deep (4) > Deeper (5) > Deepest (6) > book D (7), and the
  // empty class Empty (8).
  QString makeLibrary(const QString& name = QStringLiteral("Books.ebl")) {
    // Ids follow the order of the calls, so inserting or reordering one shifts the numbers used
    // throughout the tests. The writer is a local and is gone once the path is returned, before a
    // window opens the file.
    const QString file = path(name);
    LibraryWriter lib(file);
    const qint32 a = lib.addClass(1, QStringLiteral("A"));
    lib.addBook(a, QStringLiteral("T"), QByteArray(3000, 'x'));
    const qint32 deep = lib.addClass(1, QStringLiteral("Deep"));
    const qint32 deeper = lib.addClass(deep, QStringLiteral("Deeper"));
    const qint32 deepest = lib.addClass(deeper, QStringLiteral("Deepest"));
    lib.addBook(deepest, QStringLiteral("D"), QByteArray("deep text"));
    lib.addClass(1, QStringLiteral("Empty"));
    return file;
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  // Gives null for a row that is not loaded yet, even if the library holds it. Tests rely on that,
  // so check the result before dereferencing it where loading is in doubt.
  TreeNode* node(qint32 id) const { return tree()->find(idToKey(id)); }
  void click(qint32 id) {
    // Setting the selection from code does not run the click handling, so the handler is called by
    // hand. The node must already be loaded; click(3), for example, needs class 2 to be opened
    // first.
    tree()->setSelectedNode(node(id));
    form->tvw1_Click();
  }
};

TEST_F(LibraryTest, TheCommandLineLibraryOpensWithItsRootShown) {
  const QString file = makeLibrary();
  writeSettings("regShellEx=1\r\n");
  form = ModUI::Main({file});
  // An assertion that stops the test, because everything below dereferences the window; the checks
  // on values use EXPECT and let the rest run.
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORNManager -- ") + file);
  ASSERT_NE(node(1), nullptr);
  EXPECT_TRUE(node(1)->expanded());
  EXPECT_EQ(node(1)->children(), 3);
  EXPECT_EQ(tree()->selectedNode(), node(1));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), node(1)->text());
  // The count covers books directly in the class, the size everything beneath it. The root has no
  // book of its own, yet shows 3K for the 3,000 bytes of T plus the 9 bytes of D.
  EXPECT_EQ(panelText(1), QStringLiteral("/0 books(3K)"));
  QAction* exportItem = form->commands().actionNamed(QStringLiteral("menu_导出"));
  EXPECT_TRUE(exportItem->isVisible() && exportItem->isEnabled());
  EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), QStringLiteral("Books.ebl"));
  QAction* first = form->commands().actionNamed(QStringLiteral("menu_历史书库文件s(0)"));
  EXPECT_EQ(first->text(), QStringLiteral("Books.ebl"));
  EXPECT_EQ(first->data().toString(), file);
}

TEST_F(LibraryTest, StatusTextsOfTheTree) {
  const QString file = makeLibrary();
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  click(2);
  EXPECT_EQ(panelText(1).toStdString(), "A/1 books(3K)");
  EXPECT_EQ(node(2)->children(), 1);
  EXPECT_TRUE(child("Frame1")->isVisible());
  // Book 3 is in the tree only because the click on class 2 loaded it.
  click(3);
  EXPECT_EQ(panelText(1), QStringLiteral("A/T(txt/3K)"));
  // An empty class stays without children however often it is clicked.
  click(8);
  click(8);
  EXPECT_EQ(node(8)->children(), 0);
  EXPECT_EQ(panelText(1), QStringLiteral("Empty/0 books(0K)"));
}

// Every key that moves the selection runs the click handling: the status
// bar names the selection and a class is opened; Right opens a class not
// yet opened, Enter shows a book as a double click does.
TEST_F(LibraryTest, TheTreesKeysDoWhatTheMouseDoes) {
  const QString file = makeLibrary();
  start();
  form->show();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  tree()->setFocus();
  const auto key = [&](Qt::Key k) { QTest::keyClick(tree(), k); };
  const auto selected = [&] { return idOfKey(tree()->selectedNode()->key()); };
  const auto keyBox = [&] { return child<QLineEdit>("Text1")->text(); };

  // Starts from the root, which opening the library selected. Down reaches A (2), whose handling
  // loads T, so the next Down lands on T (3) and not on Deep (4).
  key(Qt::Key_Down);
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(panelText(1), QStringLiteral("A/1 books(3K)"));
  EXPECT_EQ(node(2)->children(), 1) << "opened as a click opens it";
  EXPECT_EQ(keyBox(), QStringLiteral("A"));
  key(Qt::Key_Down);
  EXPECT_EQ(panelText(1), QStringLiteral("A/T(txt/3K)"));
  key(Qt::Key_Return);
  EXPECT_EQ(form->bookView().shownBookID(), 3);
  EXPECT_EQ(child<toolkit::RichTextBox>("rt1")->Text(), QString(3000, QLatin1Char('x')));
  key(Qt::Key_End);
  EXPECT_EQ(selected(), 8);
  EXPECT_EQ(panelText(1), QStringLiteral("Empty/0 books(0K)"));
  key(Qt::Key_Home);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(panelText(1), QStringLiteral("/0 books(3K)"));
  key(Qt::Key_PageDown);
  // How far a page goes depends on the height of the view, so only the fact that the selection
  // moved is checked, and that the key box followed it.
  EXPECT_NE(selected(), 1);
  EXPECT_EQ(keyBox(), tree()->selectedNode()->text());

  // The letters are matched together and without regard to case. Taken singly, the "e" would lead
  // to Empty (8). Deep holds only the 9 bytes of D, nested two classes down, and a started
  // kilobyte counts as one, hence "0 books(1K)".
  QTest::keyClicks(tree(), QStringLiteral("dee"));
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(panelText(1), QStringLiteral("Deep/0 books(1K)"));
  EXPECT_EQ(node(4)->children(), 1);
  // Leaves Deeper selected but unloaded, so the child that appears afterwards can only come from
  // the Right key.
  tree()->setSelectedNode(node(5));  // selected without a click
  ASSERT_EQ(node(5)->children(), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(node(5)->children(), 1);
  EXPECT_EQ(panelText(1), QStringLiteral("Deep/Deeper/0 books(1K)"));
  key(Qt::Key_Left);  // closes Deeper
  key(Qt::Key_Left);  // to its parent
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(panelText(1), QStringLiteral("Deep/0 books(1K)"));
  // The book shown stays; the status bar names the selection.
  EXPECT_EQ(form->bookView().shownBookID(), 3);
}

TEST_F(LibraryTest, DialogComboAndHistoryMenuOpenLibraries) {
  const QString books = makeLibrary();
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  start();
  // An empty answer stands for a cancelled dialog: no library is opened and the history stays
  // empty.
  prompter.answer(QString());
  form->libraryCommands().openLibraryFromDialog();
  EXPECT_EQ(form->cbook()->myDBName(), QString());
  EXPECT_TRUE(form->libraryCommands().openedLibraries().files().isEmpty());
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Select mdb File of Book Library "));

  prompter.answer(books);
  form->libraryCommands().openLibraryFromDialog();
  EXPECT_EQ(form->cbook()->myDBName(), books);
  prompter.answer(other);
  child<QPushButton>("Command1")->click();
  EXPECT_EQ(form->cbook()->myDBName(), other);
  EXPECT_EQ(form->libraryCommands().openedLibraries().files(), (QStringList{books, other}));
  // History items are numbered from 0, so the second library opened sits behind index 1. It is
  // fetched only now because the item comes into being with the second entry.
  QAction* second = form->commands().actionNamed(QStringLiteral("menu_历史书库文件s(1)"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), QStringLiteral("Other.ebl"));

  auto* combo = child<QComboBox>("Combo1");
  ASSERT_EQ(combo->count(), 2);
  // Emits the signal a user's choice sends. Setting the combo's index from code would not do,
  // since QComboBox emits activated only for user interaction.
  combo->activated(0);
  EXPECT_EQ(form->cbook()->myDBName(), books);
  second->trigger();
  EXPECT_EQ(form->cbook()->myDBName(), other);
  // Both libraries were opened a second time, through the combo and the menu, and neither was
  // entered twice.
  EXPECT_EQ(form->libraryCommands().openedLibraries().files().size(), 2);
}

TEST_F(LibraryTest, FilesThatAreNoLibraryLeaveTheOpenOneAndAreNotTouched) {
  const QString books = makeLibrary();
  QFile real(books);
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  // The first 3,000 bytes of a genuine library, so the truncated file starts with a valid header
  // and cannot be told apart by its opening bytes alone.
  const QByteArray head = real.read(3000);
  real.close();
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"random.ebl", QByteArray::fromHex("8f3a77c2d91e00ff5a6b").repeated(400)},
      {"empty.ebl", QByteArray()},
      {"truncated.ebl", head},
  };
  // A database of another program under the library's extension.
  const QString foreign = path(QStringLiteral("foreign.ebl"));
  // Needs the sqlite3 command line tool. QProcess::execute returns a negative value if the program
  // cannot be started, so a machine without it stops here and not at a puzzling later check.
  ASSERT_EQ(QProcess::execute(
                QStringLiteral("sqlite3"),
                {foreign, QStringLiteral("create table notes(x); insert into notes values(1);")}),
            0);
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(books));
  // Taken while the good library is open; each refused file must leave both this node count and
  // the database name as they are.
  const int nodes = tree()->count();
  const QByteArray foreignBytes = readFile(foreign);
  EXPECT_FALSE(form->libraryCommands().openLibrary(foreign));
  EXPECT_EQ(form->cbook()->myDBName(), books);
  EXPECT_EQ(readFile(foreign), foreignBytes);
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const QString file = writeFile(QString::fromLatin1(f.name), f.bytes);
    EXPECT_FALSE(form->libraryCommands().openLibrary(file));
    EXPECT_EQ(panelText(1), QStringLiteral("File ") + file +
                                QStringLiteral(" is not a book library! can't be Loaded."));
    EXPECT_EQ(form->cbook()->myDBName(), books);
    EXPECT_EQ(tree()->count(), nodes);
    // SQLite accepts a zero-length file as a new database and would fill it on the first write, so
    // the unchanged bytes matter most for empty.ebl.
    EXPECT_EQ(readFile(file), f.bytes);
  }
}

TEST_F(LibraryTest, AFileThatPassesTheTableTestButCannotBeOpenedLeavesNoLibrary) {
  const QString books = makeLibrary();
  const QString fake = path(QStringLiteral("fake.ebl"));
  // The tables carry the names of a library's tables but not its columns. The file gets past the
  // first check and fails later, when the previous library has already been given up: the tree
  // ends with 0 nodes, whereas a file refused at the first check leaves the old tree standing.
  ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                              {fake, QStringLiteral("create table tree(x); create table nr(y);")}),
            0);
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(books));
  EXPECT_FALSE(form->libraryCommands().openLibrary(fake));
  EXPECT_FALSE(panelText(2).isEmpty());
  EXPECT_EQ(tree()->count(), 0);
}

TEST_F(LibraryTest, ARefusedLibraryPasswordLeavesNoLibraryOpen) {
  const QString file = path(QStringLiteral("Locked.ebl"));
  {
    LibraryWriter lib(file);
    lib.addClass(1, QStringLiteral("A"));
    // The password is set on id 1, the root, and so guards the library as a whole: it is asked for
    // while opening, not on a click.
    lib.protect(1, QStringLiteral("secret"));
  }
  start();
  prompter.answer(QString());
  EXPECT_FALSE(form->libraryCommands().openLibrary(file));
  EXPECT_EQ(panelText(1), QStringLiteral("Password isn't correct!"));
  EXPECT_EQ(tree()->count(), 0);
  // A refused password still leaves the file as the current path and in the history, although the
  // tree is empty. The second attempt opens the same file and shows the root's one class.
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), file);
  EXPECT_EQ(form->libraryCommands().openedLibraries().files(), QStringList{file});
  EXPECT_EQ(prompter.prompts().last(),
            QStringLiteral("Please Enter Password for Library Locked.ebl"));

  prompter.answer(QStringLiteral("secret"));
  EXPECT_TRUE(form->libraryCommands().openLibrary(file));
  EXPECT_EQ(node(1)->children(), 1);
}

TEST_F(LibraryTest, ClassPasswordsAreAskedOnceUntilTheLibraryOpensAgain) {
  const QString file = makeLibrary();
  {
    // Sets the password through a store of its own, closed again before the window starts, so that
    // the window finds it already in the file.
    ctreebook store;
    ASSERT_TRUE(store.openDB(file));
    qint32 id = 2;
    ASSERT_TRUE(store.putPasswd(QStringLiteral("pw"), id));
    store.closeDB();
  }
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  const QString title = QStringLiteral("Please Input Password for <A>");
  prompter.answer(QString());
  click(2);
  EXPECT_EQ(panelText(1), QStringLiteral("password wrong!"));
  // The selection moves to the class even though the password failed; only the loading of its
  // children is held back.
  EXPECT_EQ(node(2)->children(), 0);
  EXPECT_EQ(tree()->selectedNode(), node(2));

  // The right button selects without asking.
  const qsizetype asked = prompter.prompts().size();
  click(1);
  // The node's rectangle is in viewport coordinates, so the press goes to the viewport, with the
  // global position mapped from the same point.
  const QRect rect = tree()->nodeRect(node(2));
  QMouseEvent press(QEvent::MouseButtonPress, rect.center(),
                    tree()->viewport()->mapToGlobal(rect.center()), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(tree()->viewport(), &press);
  // The right press may have popped up the context menu, which would otherwise stay open over the
  // following steps.
  if (QMenu* menu = form->commands().menuNamed(QStringLiteral("pmenu"))) menu->hide();
  EXPECT_EQ(tree()->selectedNode(), node(2));
  EXPECT_EQ(prompter.prompts().size(), asked);

  // An arrow key onto it asks.
  click(1);
  tree()->setSelectedNode(node(2));
  prompter.answer(QStringLiteral("pw"));
  // The click handling hangs on the release of the key. Sending the release alone does not move
  // the selection, so class 2 is selected by hand just before.
  QKeyEvent down(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(tree(), &down);
  EXPECT_EQ(prompter.prompts().last(), title);
  EXPECT_EQ(node(2)->children(), 1);
  EXPECT_TRUE(prompter.done());

  // Given once: no more prompts, also for gotoBookID.
  form->libraryTree().refreshSelected();
  EXPECT_EQ(form->libraryTree().gotoBookID(3, false), true);
  EXPECT_TRUE(prompter.done());

  // This answer is meant for the click and not for the open, as the library itself has no
  // password. Being asked again shows that opening forgot the "pw" given earlier.
  prompter.answer(QString());
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  click(2);
  EXPECT_EQ(prompter.prompts().last(), title);
  EXPECT_EQ(node(2)->children(), 0);
}

TEST_F(LibraryTest, GotoBookIDRevealsThroughEveryClass) {
  const QString file = makeLibrary();
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  EXPECT_EQ(form->libraryTree().gotoBookID(0, false), false);
  EXPECT_EQ(form->libraryTree().gotoBookID(999, false), false);
  // Neither failed search loaded anything below Deep, so the next call has to open 4, 5 and 6
  // itself to reach book 7.
  EXPECT_EQ(node(5), nullptr);
  EXPECT_EQ(form->libraryTree().gotoBookID(7, false), true);
  for (qint32 id : {4, 5, 6}) EXPECT_GT(node(id)->children(), 0) << id;
  EXPECT_EQ(tree()->selectedNode(), node(7));
}

TEST_F(LibraryTest, AParentCycleFillsNavigatesAndRevealsToAnEnd) {
  const QString file = makeLibrary();
  // Deep (4) under its own grandchild Deepest (6): 4 > 5 > 6 > 4.
  ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                              {file, QStringLiteral("update tree set pid = 6 where id = 4;")}),
            0);
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  // Deep no longer hangs under the root, which leaves A and Empty. Going up from book 7 runs 6, 5,
  // 4, 6 and so on without meeting the root; the search must give up with false, while book 3
  // outside the cycle is still found.
  EXPECT_EQ(node(1)->children(), 2);
  EXPECT_EQ(form->libraryTree().gotoBookID(7, false), false);
  EXPECT_EQ(form->libraryTree().gotoBookID(3, false), true);
  form->libraryTree().goParentNode();
  form->libraryTree().goParentNext();
  EXPECT_NE(tree()->selectedNode(), nullptr);
}

TEST_F(LibraryTest, GoParentCommands) {
  const QString file = makeLibrary();
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  // The result is an optional, and value_or(false) makes an empty one fail the test like a plain
  // false.
  ASSERT_TRUE(form->libraryTree().gotoBookID(3, false).value_or(false));
  form->commands().actionNamed(QStringLiteral("menu_去上级目录"))->trigger();
  EXPECT_EQ(tree()->selectedNode(), node(2));
  EXPECT_EQ(panelText(1), QStringLiteral("A/1 books(3K)"));
  // On a class: the previous sibling, the status text kept; the first child
  // stays.
  click(4);
  const QString status = panelText(1);
  form->commands().toolbarButtonClick(QStringLiteral("up"));
  EXPECT_EQ(tree()->selectedNode(), node(2));
  EXPECT_EQ(panelText(1), status);
  form->libraryTree().goParentNode();
  EXPECT_EQ(tree()->selectedNode(), node(2));
  // Next branch of a book in the last class of its parent: that class.
  ASSERT_TRUE(form->libraryTree().gotoBookID(7, false).value_or(false));
  form->commands().actionNamed(QStringLiteral("menu_去下一目录"))->trigger();
  EXPECT_EQ(tree()->selectedNode(), node(6));
  // From a class, the command goes to the next sibling: A (2) to Deep (4).
  click(2);
  form->commands().toolbarButtonClick(QStringLiteral("down"));
  EXPECT_EQ(tree()->selectedNode(), node(4));
}

TEST_F(LibraryTest, StoreEventsOfThisTreeOnly) {
  const QString file = makeLibrary();
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  // A second tree serves as a foreign sender. The handler compares the sender with its own tree,
  // and for another one it leaves both the flag and the selection alone.
  toolkit::TreeView other;
  bool handled = false;
  form->cbook()->changeSelectID.raise(&other, idToKey(2), handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(tree()->selectedNode(), node(1));
  form->cbook()->changeSelectID.raise(tree(), idToKey(2), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(tree()->selectedNode(), node(2));
  EXPECT_EQ(node(2)->children(), 1);

  // A reload after an import shows the class's new rows.
  {
    ctreebook writer;
    ASSERT_TRUE(writer.openDB(file));
    writer.insertPathBT(QStringLiteral("New"), 2, 0x10);
    writer.closeDB();
  }
  // The row was written through another store, so the window learns of it only by this event;
  // class 2 goes from one child to two.
  form->cbook()->updateParent.raise(2);
  EXPECT_EQ(node(2)->children(), 2);
}

TEST_F(LibraryTest, RollBackFollowsTheRing) {
  const QString file = makeLibrary();
  start();
  ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  form->commands().actionNamed(QStringLiteral("menu_undo1"))->trigger();
  EXPECT_EQ(tree()->selectedNode(), node(1));
  form->libraryTree().recordSelection(3);
  form->libraryTree().rollBackSelection();
  EXPECT_EQ(tree()->selectedNode(), node(1));

  form->libraryTree().recordSelection(7);
  // The caret goes to the entry holding id 3, in slot 1, although the current entry is 7 in slot
  // 2: the slot is found by id, not by position.
  form->libraryTree().updateRingCaret(3, 2);
  EXPECT_EQ(form->libraryTree().selectionRing().slot(1).id, 3);
  EXPECT_EQ(form->libraryTree().selectionRing().slot(1).pos, 2);
  EXPECT_EQ(form->libraryTree().selectionRing().currentIndex(), 2);
  form->libraryTree().rollBackSelection();
  EXPECT_EQ(tree()->selectedNode(), node(3));
  QKeyEvent z(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
  // A second undo returns to 7 and does not go further back, so two undos in a row swap between
  // the last two entries.
  QApplication::sendEvent(tree(), &z);
  EXPECT_EQ(tree()->selectedNode(), node(7));
  // The ring wraps after 30 entries.
  for (int i = 0; i < 30; ++i) form->libraryTree().recordSelection(3);
  EXPECT_EQ(form->libraryTree().selectionRing().writeIndex(), 2);
}

TEST_F(LibraryTest, HistoryKeepsCaseAndSavesWhatStillExists) {
  QDir().mkpath(path(QStringLiteral("lib")));
  const QString upper = writeFile(QStringLiteral("lib/A.ebl"), "x");
  const QString lower = writeFile(QStringLiteral("lib/a.ebl"), "x");
  start();
  // The result is the entry's position counted from 1; a path already listed gives its old
  // position, and a missing file gives 0. Only existence counts, as the files hold just "x". The
  // two names differ in case alone, which needs a case-sensitive file system.
  EXPECT_EQ(form->libraryCommands().openedLibraries().add(upper), 1);
  EXPECT_EQ(form->libraryCommands().openedLibraries().add(upper), 1);
  EXPECT_EQ(form->libraryCommands().openedLibraries().add(lower), 2);
  EXPECT_EQ(form->libraryCommands().openedLibraries().add(path(QStringLiteral("lib/missing.ebl"))),
            0);
}

// The history alone, on a box and a menu of its own: it saves the entries
// whose files still exist, loads them back into another, and a menu item
// opens its library.
TEST_F(LibraryTest, AHistoryAloneSavesLoadsAndOpensFromItsMenu) {
  start();
  QComboBox box;
  QMenu menu;
  // The caller supplies the first menu item and the history adds the others behind it, so four
  // libraries make four actions in all.
  QAction* first = menu.addAction(QString());
  QStringList opened;
  const auto open = [&opened](const QString& file) { opened << file; };
  OpenedLibraries saved(box, menu, *first, open);
  QStringList five;
  for (int i = 1; i <= 5; ++i) {
    five << writeFile(QStringLiteral("h%1.ebl").arg(i), "x");
    saved.add(five.back());
  }
  QFile::remove(five[1]);
  EXPECT_EQ(saved.save(), 4);
  // The settings object is shared: the section and key chosen here select what Value reads, and
  // the second history loads from the same place.
  cini->setSection(QStringLiteral("HisToryLibList"));
  cini->setKey(QStringLiteral("DBNum"));
  EXPECT_EQ(cini->Value(), QStringLiteral("4"));

  QComboBox otherBox;
  QMenu otherMenu;
  OpenedLibraries loaded(otherBox, otherMenu, *otherMenu.addAction(QString()), open);
  EXPECT_EQ(loaded.load(), 4);
  const QStringList kept{five[0], five[2], five[3], five[4]};
  EXPECT_EQ(loaded.files(), kept);
  loaded.fill();
  EXPECT_EQ(otherBox.count(), 4);
  EXPECT_EQ(otherBox.currentText(), QStringLiteral("h1.ebl"));
  const QList<QAction*> items = otherMenu.actions();
  ASSERT_EQ(items.size(), 4);
  // Index 2 among the kept files is h4.ebl, because h2.ebl was deleted before saving and the later
  // ones moved up.
  items[2]->trigger();
  EXPECT_EQ(opened, QStringList{five[3]});
}

TEST_F(LibraryTest, HistoryLoadOfDamagedCounts) {
  const QString a = writeFile(QStringLiteral("a.ebl"), "x");
  writeFile(QStringLiteral("moved.ebl"), "x");
  const struct {
    const char* section;
    int read;
    QStringList files;
  } cases[] = {
      {"", 0, {}},
      {"DBNum=0\r\nDBFIleName1=A\r\n", 0, {}},
      {"DBNum=abc\r\nDBFIleName1=A\r\n", 0, {}},
      {"DBNum=2000000000\r\nDBFIleName1=A\r\nDBFIleName7=/gone/moved.ebl\r\n",
       2,
       {QStringLiteral("A"), QStringLiteral("M")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    // Puts the real path in place of the letter A. This works because the key names and the other
    // values contain no capital A.
    QByteArray section = QByteArray(c.section).replace("A", a.toUtf8());
    // The empty currDB keeps the start from opening a library, which would add an entry of its own
    // to the history. In the last case the huge count is survived, the gap from 2 to 6 is skipped,
    // and the moved file is found by its name in the test folder.
    writeFile(QStringLiteral("VORNManager.INI"),
              "[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n[HisToryLibList]\r\n" + section);
    form = ModUI::Main({});
    ASSERT_NE(form, nullptr);
    QStringList expected;
    for (const QString& f : c.files)
      expected << (f == u"A" ? a : path(QStringLiteral("moved.ebl")));
    EXPECT_EQ(form->libraryCommands().openedLibraries().files(), expected);
    form->close();
    form.reset();
  }
}

TEST_F(LibraryTest, ReadingPositionIsRestoredAfterTheOpen) {
  const QString file = makeLibrary();
  start();
  // Showing a book is wired by the window's showing commands; here the text
  // box shows the selected book's text.
  form->libraryTree().setShowSelectedCommand([this] {
    QByteArray bytes;
    const qint32 id = idOfKey(tree()->selectedNode()->key());
    // The tag "nr" marks books. For the root or a class the text box is left alone.
    if (tree()->selectedNode()->tag() != u"nr") return;
    const qint32 n = form->cbook()->getNR(id, bytes);
    form->bookView().cmedia().showData(bytes, n, QStringLiteral("txt"));
  });
  // A caret of -1 means that no position is checked. Book 3 gets its caret at 120 with 4
  // characters selected, id 0 leaves the root selected, and class 4 is selected without a
  // position.
  const struct {
    const char* values;
    qint32 selected;
    int caret;
    int length;
  } cases[] = {
      {"currBookID=3id\r\nbookPos=120\r\n", 3, 120, 4},
      {"currBookID=0\r\nbookPos=120\r\n", 1, -1, -1},
      {"currBookID=4id\r\nbookPos=120\r\n", 4, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    // Resets the caret so that a position left by an earlier round cannot pass for a restored one.
    child<toolkit::RichTextBox>("rt1")->setSelStart(0);
    cini->setSection(QStringLiteral("Books"));
    cini->DeleteSection();
    for (const QByteArray& line : QByteArray(c.values).split('\n')) {
      const QList<QByteArray> kv = line.trimmed().split('=');
      // The text ends in a line break, so the split yields a last empty piece without a key and
      // value; trimming has already removed the carriage returns.
      if (kv.size() != 2) continue;
      cini->setSection(QStringLiteral("Books"));
      cini->setKey(QString::fromLatin1(kv[0]));
      cini->setValue(QString::fromLatin1(kv[1]));
    }
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    EXPECT_EQ(tree()->selectedNode(), node(c.selected));
    auto* box = child<toolkit::RichTextBox>("rt1");
    if (c.caret >= 0) {
      EXPECT_EQ(box->SelStart(), c.caret);
      EXPECT_EQ(box->SelLength(), c.length);
      EXPECT_EQ(form->bookView().getReadingPosition(), c.caret);
    }
  }
}

TEST_F(LibraryTest, FirstStartMakesAndOpensThePersonalLibrary) {
  start("");
  const QString lib = dataHome() + QStringLiteral("vorn/PersonLib.ebl");
  ASSERT_TRUE(QFile::exists(lib));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORNManager -- ") + lib);
  QStringList classes;
  for (TreeNode* at = node(1)->child(); at; at = at->next()) classes << at->text();
  EXPECT_EQ(classes, (QStringList{"My Documents", "My Pictures", "My Musics", "My Working Docs",
                                  "My Life Docs", "My Books"}));
  // The six classes were added right after the root and so have the ids 2 to 7.
  for (qint32 id = 2; id <= 7; ++id) {
    EXPECT_EQ(form->cbook()->attrByid(id), 32) << id;
    EXPECT_TRUE(tree()->showsMark(*node(id))) << "a class not opened yet offers to open";
  }
  // Its classes are no books.
  EXPECT_EQ(panelText(1), QStringLiteral("/0 books(0K)"));
  form->close();
  form.reset();

  // Not made again at the next start: the classes added meanwhile stay.
  {
    ctreebook writer;
    ASSERT_TRUE(writer.openDB(lib));
    writer.insertPathBT(QStringLiteral("Mine"), 1, 32);
    writer.closeDB();
  }
  start("");
  EXPECT_EQ(form->cbook()->myDBName(), lib);
  // Six classes from the first start plus "Mine"; a library made afresh would show 6.
  EXPECT_EQ(node(1)->children(), 7);
  form->close();
  form.reset();
  // Removed so that the check below can tell whether the next start makes the file again.
  QFile::remove(lib);

  // A stored "currDB", even empty, opens nothing and makes nothing.
  start("currDB=\r\n");
  EXPECT_FALSE(QFile::exists(lib));
  EXPECT_EQ(form->cbook()->myDBName(), QString());
  EXPECT_EQ(panelText(1), QString());
}

}  // namespace

}  // namespace manager
