/*
 * Runs the manager window's library commands (new, personal, duplicate, compact, pick, tool
 * windows) against real library files and checks what the user sees and what is on disk. Answers
 * to dialogs are queued on a scripted prompter before a command is triggered, because the command
 * asks while it runs. Afterwards the tests read the status panels, the tree selection and the
 * window's store, and open the files through a second store or hash them to prove that they
 * changed or stayed the same. The library built by the fixture has fixed ids which the tests use
 * as plain numbers, so the order of its insertions matters.
 */
#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>

#include "bulk/ui/form_bulk_library.h"
#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/tree_view.h"
#include "tools/class_picker.h"
#include "tools/form_copy_each_other.h"
#include "tools/form_dup_books.h"
#include "viewers/class_book_picker.h"
#include "viewers/picture_browser.h"

namespace manager {

namespace {

using managertest::Form;
using platform::ui::TreeNode;
using testsupport::ScriptedPrompter;

// A picker that answers what the test says and records what it was given.
class ScriptedBookPicker : public viewers::ClassBookPicker {
 public:
  // Construction puts this picker in place and destruction registers the tools' own again, so it
  // answers only while the test's local object lives.
  ScriptedBookPicker() { viewers::setClassBookPicker(this); }
  ~ScriptedBookPicker() override { tools::registerClassPicker(); }
  // Hands back the id set by the test without showing a window; an answer of 0 stands for nothing
  // chosen. The arguments are kept so that a test can check which store and which selected id the
  // command passed on.
  viewers::Pick pick(store::Library& store, qint32 preselectedId) override {
    ++calls;
    given = &store;
    preselected = preselectedId;
    return {answer, QString()};
  }
  qint32 answer = 0;
  int calls = 0;
  store::Library* given = nullptr;
  qint32 preselected = 0;
};

// A digest of the whole file, so that even a rewritten header counts as a change. A file that
// cannot be opened gives an empty array.
QByteArray fileDigest(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The titles and attribute words of the rows directly under `pid`, in id
// order.
QStringList rowsUnder(const QString& file, qint32 pid) {
  // A store separate from the window's, so the rows come from the file and not from what the
  // window holds.
  ctreebook reader;
  // A marker row instead of an empty list, so a file that fails to open cannot pass for a class
  // without rows.
  if (!reader.openDB(file)) return {QStringLiteral("(not opened)")};
  QStringList rows;
  // Ids are probed one by one, starting after the root, 1. The bound of 200 leaves ample room for
  // the 47 ids of the largest library made here; a bigger one would need a higher bound.
  for (qint32 id = 2; id < 200; ++id) {
    if (reader.BTByID(id).isEmpty() || reader.pidByID(id) != pid) continue;
    rows << reader.BTByID(id) + QLatin1Char('/') + QString::number(reader.attrByid(id));
  }
  reader.closeDB();
  return rows;
}

// Supplies the library on disk, a window opened on it and short ways to its tree. The files live
// under the fixture's own path, and the window exists only after start().
class LibraryCommandsTest : public managertest::ManagerStartTest {
 protected:
  // Books.ebl: class A (2) with the books T (3) and its twin U (4), class
  // Deep (5) > Deeper (6) > book D (7), then the classes C01 to C40 (8 to
  // 47), enough to scroll the tree.
  QString makeBooks(const QString& name = QStringLiteral("Books.ebl")) {
    const QString file = path(name);
    ctreebook maker;
    EXPECT_TRUE(maker.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_TRUE(maker.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    const qint32 a = maker.insertPathBT(QStringLiteral("A"), 1, 0x10);
    // T and U share this text, which gives the duplicates window one group to find.
    const QString text(3000, u't');
    maker.insertText(a, QStringLiteral("T"), text);
    maker.insertText(a, QStringLiteral("U"), text);
    const qint32 deep = maker.insertPathBT(QStringLiteral("Deep"), 1, 0x10);
    const qint32 deeper = maker.insertPathBT(QStringLiteral("Deeper"), deep, 0x10);
    maker.insertText(deeper, QStringLiteral("D"), QStringLiteral("deep text"));
    // Two digits padded with zero, so 7 gives "C07". With A and Deep these 40 make the 42 rows
    // under the root that the tests count.
    for (int i = 1; i <= 40; ++i) {
      maker.insertPathBT(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 1, 0x10);
    }
    maker.closeDB();
    return file;
  }
  // Starts the window on Books.ebl.
  void startOnBooks() {
    // The window has to exist before a library can be opened in it. A failed ASSERT here ends only
    // this helper, not the test that called it.
    start();
    books = makeBooks();
    ASSERT_TRUE(form->libraryCommands().openLibrary(books));
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  // Null for a row the tree has not loaded yet, such as a book in a class that was never opened.
  TreeNode* node(qint32 id) const { return tree()->find(idToKey(id)); }
  // The key is the id followed by "id", so book 3 reads "3id"; without a selection it is empty.
  QString selectedKey() const {
    TreeNode* selected = tree()->selectedNode();
    return selected ? selected->key() : QString();
  }
  // Whether the selected node's row lies inside the tree's viewport.
  bool selectedInView() const {
    // The whole row must fit: one cut off at the viewport's edge counts as out of view.
    const TreeNode* selected = tree()->selectedNode();
    if (selected == nullptr) return false;
    return tree()->viewport()->rect().contains(tree()->nodeRect(selected));
  }
  // Runs the command to its end before returning, so the prompter's answers must be queued first.
  // The names hold Chinese characters, hence the UTF-8 conversion.
  void trigger(const char* name) {
    form->commands().actionNamed(QString::fromUtf8(name))->trigger();
  }
  static QString openRefusal(const QString& file) {
    return QStringLiteral("Library <") + file + QStringLiteral("> is open, can't be changed.");
  }

  // Set by startOnBooks(), or by a test that makes the library itself.
  QString books;
};

TEST_F(LibraryCommandsTest, ANewLibraryIsMadeAndOpenedAndAnExistingFileKeptOnNo) {
  startOnBooks();
  // A recognisable folder, to show that the dialog starts there and that the command does not
  // overwrite it with the new file's path.
  ModPublic::lastPath = path("start/");
  const QString made = path("Made.ebl");
  prompter.answer(made);
  form->commands().toolbarButtonClick(QStringLiteral("new"));
  ASSERT_TRUE(prompter.done());
  EXPECT_EQ(prompter.prompts().value(0), "Please Input New Lib File Name");
  EXPECT_EQ(prompter.lastInitialPath(), path("start/"));
  EXPECT_EQ(prompter.lastFilter(), ModPublic::libFileFilter);
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), made);
  EXPECT_EQ(form->cbook()->myDBName(), made);
  EXPECT_TRUE(form->cbook()->openOK());
  EXPECT_TRUE(form->libraryCommands().openedLibraries().files().contains(made));
  EXPECT_EQ(ModPublic::lastPath, path("start/")) << "the command leaves the last path";

  // Over an existing file: the store asks, No keeps the file and opens
  // nothing.
  const QString other = makeBooks(QStringLiteral("Other.ebl"));
  const QByteArray before = fileDigest(other);
  // Two answers in the order they are asked: the file name, then the overwrite question.
  prompter.answer(other).answer(platform::ui::vbNo);
  EXPECT_EQ(form->libraryCommands().createNewLib(), QString());
  ASSERT_TRUE(prompter.done());
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].prompt, other + " exist. Overwrite it?");
  EXPECT_EQ(panelText(1), "Creating lib <" + other + "> failure!");
  // A refusal by the user is no store error, so the second panel has no reason to show.
  EXPECT_EQ(panelText(2), "");
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), made);
  EXPECT_FALSE(form->libraryCommands().openedLibraries().files().contains(other));
  EXPECT_EQ(fileDigest(other), before);
}

TEST_F(LibraryCommandsTest, APersonalLibraryHasItsSixClassesAndIsProposedBesideTheLastPath) {
  start();
  const struct {
    QString lastPath;
    QString proposed;
  } cases[] = {
      {QString(), QStringLiteral("/PersonLib.ebl")},
      {QStringLiteral("/x.ebl"), QStringLiteral("/PersonLib.ebl")},
      {path("docs/Lib.ebl"), path("docs/PersonLib.ebl")},
      {path("docs//Lib.ebl"), path("docs/PersonLib.ebl")},
  };
  // Each round cancels, so only the proposed path is looked at and no library is made. The
  // proposal is the last path's folder plus "PersonLib.ebl": "docs//Lib.ebl" gives
  // "docs/PersonLib.ebl" with the double slash folded, and an empty last path gives the file in
  // "/".
  for (const auto& c : cases) {
    ModPublic::lastPath = c.lastPath;
    prompter.answer(ScriptedPrompter::Cancel{});
    trigger("menu_新建个人资料库");
    EXPECT_EQ(prompter.lastInitialPath(), c.proposed) << c.lastPath.toStdString();
  }
  EXPECT_EQ(prompter.prompts().value(0), "Please Select A New Personal Doc Lib Name");

  const QString personal = path("Personal.ebl");
  prompter.answer(personal);
  trigger("menu_新建个人资料库");
  ASSERT_TRUE(prompter.done());
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), personal);
  EXPECT_TRUE(form->libraryCommands().openedLibraries().files().contains(personal));
  // Title and attribute word of each class in id order, so this also fixes the order in which the
  // six are inserted.
  EXPECT_EQ(rowsUnder(personal, 1),
            QStringList({"My Documents/32", "My Pictures/32", "My Musics/32", "My Working Docs/32",
                         "My Life Docs/32", "My Books/32"}));
  EXPECT_EQ(node(2)->text(), "My Documents");
}

TEST_F(LibraryCommandsTest, DuplicatingCopiesTheLibraryAndKeepsTheOpenOneAsItWas) {
  startOnBooks();
  // The result is optional; value_or(false) makes a missing one fail the same as a plain false.
  ASSERT_TRUE(form->libraryTree().gotoBookID(3, false).value_or(false));
  const QStringList rows = rowsUnder(books, 2);
  const QString copy = path("Copy.ebl");
  prompter.answer(copy);
  trigger("menu_复制当前书库");
  ASSERT_TRUE(prompter.done());
  EXPECT_EQ(prompter.prompts().value(0), "Please Select A New Lib File Name");
  EXPECT_EQ(panelText(1), "New Lib <" + copy + "> Dupicated.");
  EXPECT_EQ(form->cbook()->myDBName(), books);
  EXPECT_TRUE(form->cbook()->openOK());
  EXPECT_EQ(form->libraryCommands().currentLibraryPath(), books);
  EXPECT_FALSE(form->libraryCommands().openedLibraries().files().contains(copy));
  EXPECT_EQ(selectedKey(), "3id");
  // The copy is compared by its rows and not by digest, since only the content has to match. The
  // 42 under the root are A, Deep and C01 to C40.
  EXPECT_EQ(rowsUnder(copy, 2), rows);
  EXPECT_EQ(rowsUnder(copy, 1).size(), 42);
  EXPECT_EQ(rowsUnder(books, 2), rows);
}

// A library this program holds open, also through a symbolic link, is
// refused as the target of the three commands that write a library file,
// before any question.
TEST_F(LibraryCommandsTest, TheOpenLibraryAndOneAnotherStoreHoldsAreRefusedAsTargets) {
  startOnBooks();
  const QString held = makeBooks(QStringLiteral("Held.ebl"));
  // A second store in the same process, unknown to the window, so the refusal cannot rest on the
  // window's current library alone.
  ctreebook other;
  ASSERT_TRUE(other.openDB(held));
  const QString link = path("Link.ebl");
  ASSERT_TRUE(QFile::link(books, link));
  const QByteArray booksBefore = fileDigest(books);
  const QByteArray heldBefore = fileDigest(held);
  for (const char* command : {"menu_复制当前书库", "menu_建立新书库", "menu_新建个人资料库"}) {
    for (const QString& target : {books, held, link}) {
      SCOPED_TRACE(std::string(command) + " onto " + target.toStdString());
      // A fresh prompter each round, so that the check for no boxes covers this command and target
      // only. Three commands on three targets make nine rounds.
      ScriptedPrompter asked;
      asked.answer(target);
      trigger(command);
      EXPECT_TRUE(asked.done());
      EXPECT_TRUE(asked.boxes().empty());
      // The message names the path as it was typed, so for the link it shows the link and not the
      // library behind it.
      EXPECT_EQ(panelText(1), openRefusal(target));
    }
  }
  // Compared while the other store holds it: its close puts the file back
  // in the rollback journal, which rewrites the header.
  EXPECT_EQ(fileDigest(held), heldBefore);
  other.closeDB();
  EXPECT_EQ(form->cbook()->myDBName(), books);
  EXPECT_TRUE(form->cbook()->openOK());
  EXPECT_EQ(rowsUnder(books, 2).size(), 2);
  EXPECT_EQ(rowsUnder(held, 2).size(), 2);
  EXPECT_EQ(fileDigest(books), booksBefore);
}

// The prestored library, held open since the first export into it, is
// refused as the target of a duplicate and keeps its bytes.
TEST_F(LibraryCommandsTest, ThePrestoredLibraryIsRefusedAsADuplicatesTarget) {
  start();
  const QString held = makeBooks(QStringLiteral("Held.ebl"));
  books = makeBooks();
  // Order matters: the prestored target is taken from the selection in Held.ebl, so that library
  // is opened first. The window then moves to Books.ebl and exports class 5 from there, which
  // opens the prestored store and leaves it open.
  ASSERT_TRUE(form->libraryCommands().openLibrary(held));
  form->libraryTree().gotoBookID(2, false);
  form->transfers().setPrestoredFromSelection();
  ASSERT_TRUE(form->libraryCommands().openLibrary(books));
  form->libraryTree().gotoBookID(5, false);
  ASSERT_TRUE(form->transfers().exportToPrestoredLib(5));
  ASSERT_TRUE(form->transfers().prestoredLibrary().isOpen());
  // Taken after the export, which itself writes to the file.
  const QByteArray heldBefore = fileDigest(held);
  ScriptedPrompter asked;
  asked.answer(held);
  trigger("menu_复制当前书库");
  EXPECT_TRUE(asked.done());
  EXPECT_TRUE(asked.boxes().empty());
  EXPECT_EQ(panelText(1), openRefusal(held));
  EXPECT_EQ(fileDigest(held), heldBefore);
  EXPECT_EQ(form->cbook()->myDBName(), books);
}

// A folder that cannot hold a file (here a path under a regular file, which
// fails for root too): the failure text and the store's reason.
TEST_F(LibraryCommandsTest, AFileThatCannotBeMadeGivesTheFailureTextAndTheReason) {
  startOnBooks();
  writeFile(QStringLiteral("plain.txt"), "not a folder");
  const QString bad = path("plain.txt/New.ebl");
  const struct {
    const char* command;
    QString failure;
  } cases[] = {
      {"menu_建立新书库", "Creating lib <" + bad + "> failure!"},
      {"menu_新建个人资料库", "Personal doc lib creating <" + bad + "> failure!"},
      {"menu_复制当前书库", "New Lib <" + bad + "> Dupicated Failure!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Empties the second panel first, so a reason found there must come from this round's failure.
    form->statusBar().showmsg(QString(), 2);
    prompter.answer(bad);
    trigger(c.command);
    EXPECT_EQ(panelText(1), c.failure);
    EXPECT_FALSE(panelText(2).isEmpty());
    EXPECT_EQ(form->libraryCommands().currentLibraryPath(), books);
    EXPECT_TRUE(form->cbook()->openOK());
  }
  // One answer was queued per command, so a leftover would mean that a command never asked for its
  // file name.
  EXPECT_TRUE(prompter.done());
}

TEST_F(LibraryCommandsTest, CompactingReopensTheLibraryAndShowsTheSelectedBook) {
  startOnBooks();
  // D lies two classes deep, so showing it again after the reopening needs Deep and Deeper loaded
  // as well.
  ASSERT_TRUE(form->libraryTree().gotoBookID(7, false).value_or(false));
  prompter.answer(platform::ui::vbNo);
  trigger("menu_整理当前书库");
  EXPECT_EQ(selectedKey(), "7id") << "No leaves the tree";

  prompter.answer(platform::ui::vbYes);
  trigger("menu_整理当前书库");
  ASSERT_TRUE(prompter.done());
  // The list holds the boxes of both runs; index 1 is the one answered with Yes.
  ASSERT_EQ(prompter.boxes().size(), 2u);
  EXPECT_EQ(prompter.boxes()[1].prompt, "Are you sure want to compact the library?");
  EXPECT_EQ(prompter.boxes()[1].title, "Warning!");
  // The low three bits carry the choice of buttons; the mask leaves out icon and default button
  // flags.
  EXPECT_EQ(prompter.boxes()[1].style & 7, platform::ui::vbYesNo);
  EXPECT_EQ(panelText(1), "Library " + books + " compacted.");
  EXPECT_TRUE(form->cbook()->openOK());
  EXPECT_EQ(form->cbook()->myDBName(), books);
  EXPECT_EQ(selectedKey(), "7id");
  EXPECT_TRUE(selectedInView());
  EXPECT_EQ(form->bookView().shownBookID(), 7);
  EXPECT_EQ(rowsUnder(books, 1).size(), 42);
}

// The duplicates window keeps a store of its own on the library while its
// result stands: the compaction is refused and the file stays as it was.
TEST_F(LibraryCommandsTest, CompactionIsRefusedWhileTheDuplicatesWindowHoldsTheLibrary) {
  startOnBooks();
  trigger("menu_处理相同内容");
  tools::Form处理相同内容& duplicates = tools::Form处理相同内容::instance();
  ASSERT_TRUE(duplicates.isVisible());
  // Whatever the window listed on opening is dropped, so the search covers Books.ebl alone and
  // libCount() must be 1.
  duplicates.List1().clear();
  duplicates.List1().addItem(books);
  duplicates.Command3_Click();
  ASSERT_EQ(duplicates.libCount(), 1);
  ASSERT_GT(duplicates.groupCount(), 0);
  // Selects a row whose survival shows that a refused compaction leaves the tree alone.
  ASSERT_TRUE(form->libraryTree().gotoBookID(3, false).value_or(false));
  const QByteArray before = fileDigest(books);

  prompter.answer(platform::ui::vbYes);
  trigger("menu_整理当前书库");
  EXPECT_TRUE(panelText(1).startsWith("Library compacting error: ")) << panelText(1).toStdString();
  EXPECT_EQ(fileDigest(books), before);
  EXPECT_TRUE(form->cbook()->openOK());
  EXPECT_EQ(selectedKey(), "3id");

  prompter.answer(platform::ui::vbNo);  // the cache is not saved
  duplicates.close();
  EXPECT_TRUE(prompter.done());
}

TEST_F(LibraryCommandsTest, ThePickersRowIsRevealedEvenWhenItWasSelectedAndItsZeroChangesNothing) {
  startOnBooks();
  ScriptedBookPicker picker;
  // C40 is the last row of the tree, so scrolling back to the top puts it out of view while it
  // stays selected.
  ASSERT_TRUE(form->libraryTree().gotoBookID(47, false).value_or(false));
  tree()->verticalScrollBar()->setValue(0);
  ASSERT_FALSE(selectedInView());

  picker.answer = 0;
  trigger("menu_书库列表");
  EXPECT_EQ(picker.calls, 1);
  EXPECT_EQ(picker.given, form->cbook());
  EXPECT_EQ(picker.preselected, 47);
  EXPECT_EQ(selectedKey(), "47id");
  EXPECT_FALSE(selectedInView()) << "0 leaves the tree as it was";

  // The same row as before: nothing changes in the selection, so the command has to bring the row
  // into view by itself.
  picker.answer = 47;
  trigger("menu_书库列表");
  EXPECT_EQ(selectedKey(), "47id");
  EXPECT_TRUE(selectedInView());

  // A book in classes not opened yet: they are loaded on the way.
  ASSERT_EQ(node(7), nullptr);
  picker.answer = 7;
  trigger("menu_书库列表");
  EXPECT_EQ(selectedKey(), "7id");
  EXPECT_TRUE(selectedInView());
}

// The library copy, the duplicates and the picture browser open centred
// over the manager, wherever it stands, not at the screen's corner. The
// windows are made small enough that the test's screen holds them there.
TEST_F(LibraryCommandsTest, TheToolWindowsOpenCentredOverTheManager) {
  startOnBooks();
  // Small and away from the corner, so a window placed at the screen's origin would fail. Leaving
  // out the frame, the centre is at (459, 319), and a 400 by 300 window centred there starts at
  // (260, 170), well inside the screen's left and top edges.
  form->setGeometry(180, 120, 560, 400);
  form->show();
  ASSERT_TRUE(form->libraryTree().gotoBookID(6, false).value_or(false));
  // Read after show(), when the frame's size is known.
  const QPoint centre = form->frameGeometry().center();
  const std::pair<const char*, QWidget*> windows[] = {
      {"library copy", &tools::Form书库对拷::instance()},
      {"duplicates", &tools::Form处理相同内容::instance()},
      {"picture browser", &viewers::Formtree图像浏览::instance()}};
  // Resized before the commands open them, because the position is worked out from the size.
  for (const auto& [name, window] : windows) window->resize(400, 300);
  trigger("menu_书库对拷");
  trigger("menu_处理相同内容");
  form->bookView().showPictureBrowser();
  for (const auto& [name, window] : windows) {
    EXPECT_TRUE(window->isVisible()) << name;
    // Horizontal and vertical offsets together may reach 4 pixels, which allows for rounding when
    // sizes are halved.
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 4)
        << name << " at " << window->x() << "," << window->y();
    // These are shared instances that outlive the loop, so each is closed and not left open for a
    // later test.
    window->close();
  }
}

// Without a selected row the three commands do nothing at all: no window, no call of the picker,
// no message. With class 6 selected the copy window starts on that id, and the bulk window works
// on the manager's own store.
TEST_F(LibraryCommandsTest, TheToolWindowsOpenOnTheSelectedRowAndStayHiddenWithoutOne) {
  startOnBooks();
  ScriptedBookPicker picker;
  auto& copyWindow = tools::Form书库对拷::instance();
  auto& bulkWindow = bulk::ui::Form批量修改书库::instance();
  tree()->setSelectedNode(nullptr);
  // A known text in the panel, so that any message from the commands would show as a change.
  form->statusBar().showmsg(QStringLiteral("before"), 1);
  for (const char* command : {"menu_批量修改书库内容", "menu_书库对拷", "menu_书库列表"}) {
    trigger(command);
  }
  EXPECT_FALSE(copyWindow.isVisible());
  EXPECT_FALSE(bulkWindow.isVisible());
  EXPECT_EQ(picker.calls, 0);
  EXPECT_EQ(panelText(1), "before");

  ASSERT_TRUE(form->libraryTree().gotoBookID(6, false).value_or(false));
  trigger("menu_书库对拷");
  EXPECT_TRUE(copyWindow.isVisible());
  EXPECT_EQ(copyWindow.selectedID(), 6);
  copyWindow.close();
  trigger("menu_批量修改书库内容");
  EXPECT_TRUE(bulkWindow.isVisible());
  EXPECT_EQ(bulkWindow.cbook(), form->cbook());
  bulkWindow.close();
  // The bulk window shared the store; once it is closed, the store's ihwnd() has to be the
  // manager's handle.
  EXPECT_EQ(form->cbook()->ihwnd(), form->hwnd());
}

}  // namespace

}  // namespace manager
