/*
 * Drives the whole browser window over real library files and checks what opening, refusing and
 * leaving a library does to the caption, the tree, the history, the status row and the settings
 * file. A test writes its libraries, starts the window with a command line and settings text, then
 * acts through execDB, menu actions, the combo box or clicks in the tree. Answers to prompts and
 * message boxes are queued before the step that asks for them. Settings are read back from the
 * file, after the window has closed or after a step that saves at once.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>

#include "foundation/cls_file_path.h"
#include "foundation/command_line.h"
#include "platform/widgets/wait_cursor.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/crafted_sql.h"
#include "toolkit/menu_table.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
using browsertest::Form;
using namespace browsertest;

// Tail of the refusal a command gives, put after "File " and the path. The start refuses the last
// library in other words, so this text does not fit there.
const QString kNotALibrary =
    QStringLiteral(" is not a book Library!, can't load into the browser.");

// Menu items count from 0 while the settings keys count from 1: item 0 shows the library kept as
// DBFIleName1.
QString historyItemName(int index) {
  return QStringLiteral("menu_历史书库文件s(%1)").arg(index);
}

// The settings name Other.ebl as the last library, so this also shows that the command line wins
// and that the library passed over does not enter the history.
TEST_F(BrowserLibraryTest, ALibraryOnTheCommandLineOpensAndJoinsTheHistory) {
  const QString file = makeLibrary();
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  startOn({file}, "myDBName=" + other.toUtf8() + "\r\n");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + file);
  EXPECT_EQ(form->libraryOpener().currLibPath(), file);
  ASSERT_NE(node(kRoot), nullptr);
  EXPECT_TRUE(node(kRoot)->expanded());
  // The five are the classes A, Deep, Locked and Empty and the picture P; deeper rows do not
  // count.
  EXPECT_EQ(node(kRoot)->children(), 5);
  EXPECT_EQ(form->libraryOpener().history().entries(), QStringList{file});
  EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("Books.ebl"));
  QAction* first = toolkit::actionNamed(*form, historyItemName(0));
  EXPECT_EQ(first->text(), QStringLiteral("Books.ebl"));
  EXPECT_EQ(first->data().toString(), file);
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("[BookLibHistory]\r\nDBFIleName1=") + file +
                                      QStringLiteral("\r\nDBNum=1")));
}

// A bad command-line item does not fall back to the last library: Other.ebl is valid and named in
// the settings, yet the tree stays empty and no box appears.
TEST_F(BrowserLibraryTest, ACommandLineItemThatIsNoLibraryOpensNothing) {
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  writeFile(QStringLiteral("text.ebl"), "not a library");
  startOn({path(QStringLiteral("text.ebl"))}, "myDBName=" + other.toUtf8() + "\r\n");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser"));
  EXPECT_EQ(tree()->count(), 0);
  EXPECT_TRUE(prompter.ownBoxes().empty());
}

TEST_F(BrowserLibraryTest, TheLastLibraryOpensOnTheBookAndPlaceItWasLeftOn) {
  const QString file = makeLibrary();
  startOn({file});
  click(kClassA);
  click(kUtf8Book);
  text()->setSelStart(8);
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("currBookID=3id\r\nbookPos=8")));

  // The command line is global and still names the library from the first start. Clearing it makes
  // the second start rely on the saved settings, and start() is called directly because startOn
  // would write settings of its own.
  ModUI::cmdLine = {};
  start();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + file);
  EXPECT_EQ(selectedId(), kUtf8Book);
  EXPECT_EQ(text()->Text(), kUtf8Text);
  EXPECT_EQ(text()->SelStart(), 8);
  // "Reading " takes positions 0 to 7, so the selection starts at the "i" of "in" and its four
  // characters are "in U".
  EXPECT_EQ(text()->SelLength(), 4);
  // The node was shown once by the restore, recorded in the history.
  EXPECT_EQ(form->navigation().selectionHistory()->slot(1).id, kUtf8Book);
}

// Each library keeps its own place, whatever its file is named; a place kept
// under the file title alone, as earlier runs kept it, is read once for a
// library that has none of its own.
TEST_F(BrowserLibraryTest, SameNamedLibrariesInTwoFoldersKeepTheirOwnPlaces) {
  // The folders must exist before the library files are written into them.
  QDir().mkpath(path(QStringLiteral("one")));
  QDir().mkpath(path(QStringLiteral("two")));
  const QString one = makeLibrary(QStringLiteral("one/Books.ebl"));
  const QString two = makeLibrary(QStringLiteral("two/Books.ebl"));
  // Both files have the title Books, so this one section serves both as the older place. Row 7 is
  // the class Deepest.
  startOn({}, "[Books]\r\ncurrBookID=7id\r\n");
  ASSERT_TRUE(form->libraryOpener().execDB(one));
  EXPECT_EQ(selectedId(), kDeepest);
  click(kClassA);
  click(kUtf8Book);
  text()->setSelStart(8);
  // No explicit save is needed, because execDB saves the place in the library being left before it
  // opens the next one.
  ASSERT_TRUE(form->libraryOpener().execDB(two));
  // The first library has moved on to its own place by now, yet the second still starts from the
  // shared one, so saving the first did not overwrite it.
  EXPECT_EQ(selectedId(), kDeepest);
  click(kClassA);
  click(kGbBook);
  text()->setSelStart(2);

  ASSERT_TRUE(form->libraryOpener().execDB(one));
  EXPECT_EQ(selectedId(), kUtf8Book);
  EXPECT_EQ(text()->SelStart(), 8);
  ASSERT_TRUE(form->libraryOpener().execDB(two));
  EXPECT_EQ(selectedId(), kGbBook);
  EXPECT_EQ(text()->SelStart(), 2);
  EXPECT_NE(BrowserSettings::librarySection(one), BrowserSettings::librarySection(two));
}

// Row 7 is a class, which shows its list of books instead of a text, so the stored bookPos=3 has
// nothing to apply to and must do no harm.
TEST_F(BrowserLibraryTest, AStoredClassIsShownWithoutAReadingPosition) {
  const QString file = makeLibrary();
  startOn({}, "myDBName=" + file.toUtf8() + "\r\n[Books]\r\ncurrBookID=7id\r\nbookPos=3\r\n");
  EXPECT_EQ(selectedId(), kDeepest);
  EXPECT_TRUE(bookList()->isVisible());
  // The class names from the top down come first, then the books of the class: the single book D,
  // whose nine bytes are given as 1K.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Deep/Deeper/Deepest/1 books(1K)"));
}

TEST_F(BrowserLibraryTest, StartTextsForALastLibraryThatIsNoneOrIsRefused) {
  writeFile(QStringLiteral("bad.ebl"), QByteArray(100, 'x'));
  const QString bad = path(QStringLiteral("bad.ebl"));
  // The box appears while the window starts, so its answer has to be queued beforehand.
  prompter.answer(1);
  startOn({}, "myDBName=" + bad.toUtf8() + "\r\n");
  EXPECT_EQ(ownBoxTexts(), QStringList{QStringLiteral("File ") + bad +
                                       QStringLiteral(" isn't a book lib!, can't load in.")});
  EXPECT_EQ(prompter.ownBoxes().front().title, QStringLiteral("Information"));
  EXPECT_EQ(tree()->count(), 0);
  closeForm();

  const QString file = makeLibrary(QStringLiteral("Locked.ebl"));
  {
    // The block ends this store before the browser opens the same file.
    ctreebook store;
    ASSERT_TRUE(store.openDB(file));
    ASSERT_TRUE(store.putPasswd(QStringLiteral("root")));
    store.closeDB();
  }
  // Cancelling the password prompt counts as a wrong password: same status text, no tree, and the
  // caption without a library name.
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  startOn({}, "myDBName=" + file.toUtf8() + "\r\n");
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("The password Is Wrong!"));
  EXPECT_EQ(tree()->count(), 0);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser"));
}

// The command is tried from both its places, the button with a cancelled dialog and the menu item
// with a chosen file.
TEST_F(BrowserLibraryTest, TheOpenCommandAsksForALibraryAndCancelEndsIt) {
  const QString file = makeLibrary();
  startOn({});
  // An empty answer stands for Cancel in the file dialog.
  prompter.answer(QString());
  child<QPushButton>(QStringLiteral("Command1"))->click();
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please select DB file of book Library."));
  EXPECT_EQ(prompter.lastFilter(), QStringLiteral("Ebook Library(ebl)|*.ebl"));
  EXPECT_EQ(form->libraryOpener().currLibPath(), QString());

  prompter.answer(file);
  toolkit::actionNamed(*form, QStringLiteral("menu_打开书库文件"))->trigger();
  EXPECT_EQ(form->libraryOpener().workPath(), file);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + file);
  EXPECT_EQ(toolkit::actionNamed(*form, historyItemName(0))->data().toString(), file);
  // Panel 2 is where execDB reports a failure to open, so it must be blank after a success.
  EXPECT_EQ(form->statusRow().panelText(2), QString());
}

// Files that are no library are refused with the same text; the open library
// stays open and the refused file keeps every byte.
TEST_F(BrowserLibraryTest, FilesThatAreNoLibraryLeaveTheOpenOneAndAreNotTouched) {
  const QString books = makeLibrary();
  // The first 3000 bytes of a real library: it begins as a valid file does but lacks the rest.
  QByteArray head = readFile(books).left(3000);
  const QString foreign = path(QStringLiteral("foreign.ebl"));
  // The temporary QFile closes at the end of the statement and leaves an empty file for the SQL to
  // fill.
  QFile(foreign).open(QIODevice::WriteOnly);
  // A readable database that even has a table called tree, to show that the table's name alone
  // does not make a library.
  ASSERT_EQ(
      testsupport::craftSql(foreign, QStringLiteral("CREATE TABLE tree(id INTEGER, pid "
                                                    "INTEGER); INSERT INTO tree VALUES(1, 0);")),
      QString());
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"random.ebl", QByteArray::fromHex("8f3a01ff77c2e4d9105b").repeated(300)},
      {"empty.ebl", QByteArray()},
      {"truncated.ebl", head},
  };
  QStringList refused;
  for (const auto& c : cases) {
    writeFile(QString::fromLatin1(c.name), c.bytes);
    refused << path(QString::fromLatin1(c.name));
  }
  // The last two have no file behind them, which is why the byte comparison below first asks
  // whether the file exists.
  refused << foreign << path(QStringLiteral("missing.ebl")) << QString();
  startOn({books});
  const QString title = form->windowTitle();
  for (const QString& file : refused) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray before = QFile::exists(file) ? readFile(file) : QByteArray();
    // Each refusal shows one box, so each round queues one answer.
    prompter.answer(1);
    EXPECT_FALSE(form->libraryOpener().execDB(file));
    EXPECT_EQ(ownBoxTexts().last(), QStringLiteral("File ") + file + kNotALibrary);
    EXPECT_EQ(prompter.ownBoxes().back().title, QStringLiteral("Information"));
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(form->libraryOpener().currLibPath(), books);
    EXPECT_EQ(form->cbooks()->myDBName(), books);
    EXPECT_NE(node(kRoot), nullptr);
    if (QFile::exists(file)) {
      EXPECT_EQ(readFile(file), before);
    }
  }
  // No refused path was listed, not even the foreign database.
  EXPECT_EQ(form->libraryOpener().history().entries(), QStringList{books});
}

// The library test passes, but the store cannot open the file: the store's
// reason, no library and an empty tree.
TEST_F(BrowserLibraryTest, AFileTheStoreCannotOpenLeavesAnEmptyTreeAndSaysWhy) {
  const QString books = makeLibrary();
  const QString broken = makeLibrary(QStringLiteral("Broken.ebl"));
  // The file table is replaced by one with two columns, and its rows are removed from the two
  // vorn_dao tables, so that the damage shows only when the store opens the file.
  ASSERT_EQ(testsupport::craftSql(
                broken, QStringLiteral("DROP TABLE file; CREATE TABLE file(id INTEGER, fileName "
                                       "TEXT); DELETE FROM vorn_dao_fields WHERE tbl='file';"
                                       "DELETE FROM vorn_dao_indexes WHERE tbl='file';")),
            QString());
  // A precondition: if this test failed, execDB would refuse the file earlier with a message box
  // and the store's error would not be reached.
  ASSERT_TRUE(clsFilePath().isVORNFile(broken));
  startOn({books});
  EXPECT_FALSE(form->libraryOpener().execDB(broken));
  EXPECT_TRUE(form->statusRow().panelText(2).startsWith(QStringLiteral("execDB: ")));
  // Longer than the bare prefix, so a reason really follows it.
  EXPECT_GT(form->statusRow().panelText(2).size(), QStringLiteral("execDB: ").size());
  EXPECT_EQ(tree()->count(), 0);
  // The wait cursor has to be taken back on the failing way as well, or it would stay over the
  // window.
  EXPECT_FALSE(platform::ui::waitCursorShown());
}

TEST_F(BrowserLibraryTest, AWrongPasswordClosesTheStoreAndKeepsTheCaption) {
  const QString books = makeLibrary();
  const QString locked = makeLibrary(QStringLiteral("Locked.ebl"));
  {
    ctreebook store;
    ASSERT_TRUE(store.openDB(locked));
    ASSERT_TRUE(store.putPasswd(QStringLiteral("root")));
    store.closeDB();
  }
  startOn({books});
  prompter.answer(QStringLiteral("wrong"));
  EXPECT_FALSE(form->libraryOpener().execDB(locked));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("The password isn't correct!"));
  EXPECT_EQ(tree()->count(), 0);
  // The current path already names the refused library while the caption still names the one
  // before, so the two disagree until an opening succeeds.
  EXPECT_EQ(form->libraryOpener().currLibPath(), locked);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + books);

  // The right password opens the same file after a refusal, without any reset in between.
  prompter.answer(QStringLiteral("root"));
  EXPECT_TRUE(form->libraryOpener().execDB(locked));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + locked);
  EXPECT_EQ(node(kRoot)->children(), 5);
}

TEST_F(BrowserLibraryTest, ComboAndHistoryItemsOpenTheirLibraries) {
  const QString books = makeLibrary();
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  startOn({books});
  prompter.answer(other);
  toolkit::actionNamed(*form, QStringLiteral("menu_打开书库文件"))->trigger();
  auto* combo = child<QComboBox>(QStringLiteral("Combo1"));
  ASSERT_EQ(combo->count(), 2);
  // The signal is emitted by hand because QComboBox sends activated only for a user's choice, not
  // when code changes the index. Entry 0 is Books.ebl, listed first by the start.
  combo->activated(0);
  EXPECT_EQ(form->libraryOpener().currLibPath(), books);
  QAction* second = toolkit::actionNamed(*form, historyItemName(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(), QStringLiteral("Other.ebl"));
  second->trigger();
  EXPECT_EQ(form->libraryOpener().currLibPath(), other);
  // Opening the open library again runs every step again.
  click(kClassA);
  click(kUtf8Book);
  // The place is saved on leaving and restored on opening even when both are the same file, so the
  // book is selected again.
  ASSERT_TRUE(form->libraryOpener().execDB(other));
  EXPECT_EQ(selectedId(), kUtf8Book);
}

// With no entries, item 0 stays as a placeholder without a path. Triggering it runs the usual
// refusal with an empty path, so two blanks stand between "File" and "is".
TEST_F(BrowserLibraryTest, AnEmptyHistoryOffersOneItemThatReportsTheEmptyPath) {
  startOn({});
  QAction* first = toolkit::actionNamed(*form, historyItemName(0));
  EXPECT_EQ(first->text(), QStringLiteral("Book Lib In History"));
  prompter.answer(1);
  first->trigger();
  EXPECT_EQ(ownBoxTexts(), QStringList{QStringLiteral("File ") + kNotALibrary});
}

// Paths keep their case: two files differing in case are two entries; blanks
// around a path are trimmed.
TEST_F(BrowserLibraryTest, HistoryEntriesKeepTheirCaseAndLoseTheirBlanks) {
  // The two names differ only in case, so this needs a file system that tells case apart;
  // elsewhere both would be one file.
  const QString upper = makeLibrary();
  const QString lower = makeLibrary(QStringLiteral("books.ebl"));
  startOn({});
  EXPECT_TRUE(form->libraryOpener().addLibHistory(upper));
  // False means the path, once trimmed, was already listed; below, the same answer is given for a
  // file that does not exist.
  EXPECT_FALSE(
      form->libraryOpener().addLibHistory(QStringLiteral("  ") + upper + QStringLiteral(" ")));
  EXPECT_TRUE(form->libraryOpener().addLibHistory(lower));
  EXPECT_FALSE(form->libraryOpener().addLibHistory(path(QStringLiteral("missing.ebl"))));
  EXPECT_EQ(form->libraryOpener().history().entries(), (QStringList{upper, lower}));
  EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->count(), 2);
}

// A vanished file is dropped and the keys renumbered from 1; a key above the
// new count stays in the file unread.
TEST_F(BrowserLibraryTest, SavingDropsVanishedFilesAndRenumbersTheKeys) {
  const QString first = makeLibrary(QStringLiteral("One.ebl"));
  const QString second = makeLibrary(QStringLiteral("Two.ebl"));
  const QString third = makeLibrary(QStringLiteral("Three.ebl"));
  startOn({}, "[BookLibHistory]\r\nDBNum=3\r\nDBFIleName1=" + first.toUtf8() + "\r\nDBFIleName2=" +
                  second.toUtf8() + "\r\nDBFIleName3=" + third.toUtf8() + "\r\n");
  // All three must load first, otherwise the later drop to two would prove nothing.
  EXPECT_EQ(form->libraryOpener().history().entries(), (QStringList{first, second, third}));
  ASSERT_TRUE(QFile::remove(second));
  form->libraryOpener().saveLibHistory();
  EXPECT_EQ(form->libraryOpener().history().entries(), (QStringList{first, third}));
  EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo1"))->count(), 2);
  // Three.ebl moves up from item 2 to item 1, and the item left over at the end is removed from
  // the menu.
  EXPECT_EQ(toolkit::actionNamed(*form, historyItemName(1))->data().toString(), third);
  EXPECT_EQ(toolkit::actionNamed(*form, historyItemName(2)), nullptr);
  const QString text = settingsText();
  EXPECT_TRUE(text.contains(QStringLiteral("DBFIleName1=") + first));
  EXPECT_TRUE(text.contains(QStringLiteral("DBFIleName2=") + third));
  EXPECT_TRUE(text.contains(QStringLiteral("DBNum=2")));
  // Three.ebl now stands under key 2 and key 3, and DBNum=2 is what ends the valid entries.
  EXPECT_TRUE(text.contains(QStringLiteral("DBFIleName3=") + third));
}

TEST_F(BrowserLibraryTest, LoadingReadsOnlyTheKeysTheSectionHolds) {
  const QString file = makeLibrary();
  const QString moved = makeLibrary(QStringLiteral("Moved.ebl"));
  // DBNum is far above the three keys present, so loading has to go by the keys themselves and not
  // count up to it. The keys also have gaps: 1, 7 and 9.
  startOn({}, "[BookLibHistory]\r\nDBNum=2000000000\r\nDBFIleName1=" + file.toUtf8() +
                  "\r\nDBFIleName7= /gone/Moved.ebl \r\nDBFIleName9=/gone/nothing.ebl\r\n");
  // A name whose file moved into the application folder is found there.
  EXPECT_EQ(form->libraryOpener().history().entries(), (QStringList{file, moved}));
  // The result matches the three keys of the section, not the length of the list: keys 1 and 7 are
  // listed already and key 9 names no file, so two entries remain.
  EXPECT_EQ(form->libraryOpener().loadLibHistory(), 3);
  EXPECT_EQ(form->libraryOpener().history().entries().size(), 2);
}

// A library a command opens is written as the one used last at once, with
// the history, so an end without the window's unload keeps both.
TEST_F(BrowserLibraryTest, ALibraryOpenedIsWrittenAsTheLastOneAtOnce) {
  const QString books = makeLibrary();
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  startOn({books});
  ASSERT_TRUE(form->libraryOpener().execDB(other));
  // Read while the window is still open, so closing it cannot have written these lines.
  const QString text = settingsText();
  EXPECT_TRUE(text.contains(QStringLiteral("myDBName=") + other)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("DBFIleName2=") + other));
  EXPECT_TRUE(text.contains(QStringLiteral("DBNum=2")));
}

TEST_F(BrowserLibraryTest, OpeningAnotherLibraryEmptiesTheSelectionHistoryAndTheCount) {
  const QString books = makeLibrary();
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  startOn({books});
  click(kClassA);
  click(kUtf8Book);
  // The class took slot 1 and the book slot 2, so there is something to empty.
  ASSERT_EQ(form->navigation().selectionHistory()->slot(2).id, kUtf8Book);
  // A search's count of the library left goes with its hits.
  form->showmsg(QStringLiteral("20 records found."), 1);
  ASSERT_TRUE(form->libraryOpener().execDB(other));
  // An id of 0 marks an empty slot. Other.ebl has no place of its own kept, so no restore fills
  // slot 1 again after the history is emptied.
  EXPECT_EQ(form->navigation().selectionHistory()->slot(1).id, 0);
  EXPECT_EQ(form->navigation().selectionHistory()->writeIndex(), 0);
  EXPECT_EQ(form->statusRow().panelText(1), QString());
}

}  // namespace

}  // namespace browser
