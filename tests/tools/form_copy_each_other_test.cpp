#include "tools/form_copy_each_other.h"
#include "tests/support/step_watch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <memory>

#include "foundation/c_inifile.h"
#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/locations.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/dup_fixture.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/main_window.h"
#include "toolkit/tree_view.h"
#include "tools/form_dup_books.h"

namespace {

using testsupport::ScriptedPrompter;
using tools::Form书库对拷;
using Cancel = ScriptedPrompter::Cancel;

// The main window as the workbench sees it: it lends its store and counts
// what it is asked.
class LendingWindow : public toolkit::MainWindow {
 public:
  explicit LendingWindow(ctreebook& store) : m_store(store) {}
  store::Library* cbooks() override { return &m_store; }
  bool showBulkLibraryWindow(store::Library& store, std::int32_t booklxid) override {
    bulkStore = &store;
    bulkClass = booklxid;
    return true;
  }
  bool libraryStoreChanged() override {
    ++changes;
    // Noted at the moment of the call, because a test must tell whether the store was already
    // open, or already closed, when the main window heard of the change.
    openWhenTold = m_store.openOK();
    return true;
  }
  store::Library* bulkStore = nullptr;
  qint32 bulkClass = 0;
  int changes = 0;
  bool openWhenTold = false;

 private:
  ctreebook& m_store;
};

// Side 1 (A, lent): Docs (Alpha, Beta, Deep (Gamma)), Other (Delta).
// Side 2 (B, opened from its history at load): Shelf (Own).
class WorkbenchTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::initPublicVars();
    // Set before the settings object is made, so that the workbench and `cini` meet in the same
    // VORNManager.INI inside the temporary directory.
    platform::locations::setAppPath(dir());
    cini = std::make_unique<cInifile>();
    cini->setPath(path("VORNManager.INI"));
    a = std::make_unique<duptest::Library>(path("A.ebl"));
    b = std::make_unique<duptest::Library>(path("B.ebl"));
    docs = a->addClass("Docs");
    alpha = a->addBook(docs, "Alpha", "alpha text");
    a->addBook(docs, "Beta", "beta text");
    deep = a->addClass("Deep", docs);
    gamma = a->addBook(deep, "Gamma", "gamma text");
    other = a->addClass("Other");
    a->addBook(other, "Delta", "delta text");
    shelf = b->addClass("Shelf");
    own = b->addBook(shelf, "Own", "own text");
    a->store.addImgList(16, &smallIcons, "", imgListByShell);
    a->store.addImgList(32, &largeIcons, "", imgListByShell);
    a->store.setUseImgSize(16);
    a->store.setIhwnd(4711);
    // Side 2 opens the last entry of its history at load, so B must be listed before a test shows
    // the workbench. Side 1 gets no history here; its library comes from the lender.
    setHistory(2, {b->path});
    main = std::make_unique<LendingWindow>(a->store);
    toolkit::setMainForm(main.get());
    form = std::make_unique<Form书库对拷>();
  }
  void TearDown() override {
    // The order matters: closing the workbench writes the lender's handle back into A's store, so
    // that store must still exist. The main window is unregistered before it is destroyed. Tests
    // may have reset `form` or `b` already; resetting them again does nothing.
    if (form) form->close();
    form.reset();
    toolkit::setMainForm(nullptr);
    main.reset();
    b.reset();
    a.reset();
    cini.reset();
    platform::locations::setAppPath(QString());
  }

  // A side's history in the settings, the last entry shown.
  void setHistory(int side, const QStringList& files) {
    cini->setSection(QStringLiteral("PasteEachOtherHisLibList%1").arg(side));
    // The settings object works on a current section and key, so the section is chosen once above
    // and the key before its value. With one file on side 2 this writes itemCount 1, then item1
    // and currItem, both holding the path.
    const auto put = [](const QString& key, const QString& value) {
      cini->setKey(key);
      cini->setValue(value);
    };
    put(QStringLiteral("itemCount"), QString::number(files.size()));
    for (int i = 0; i < files.size(); ++i) put(QStringLiteral("item%1").arg(i + 1), files[i]);
    put(QStringLiteral("currItem"), files.isEmpty() ? QString() : files.last());
  }

  // Opens the workbench as the main window does.
  void open(qint32 selected = 0) {
    // The store and the selected id are handed over before show, which loads both sides and uses
    // them. An id of 0 selects nothing.
    form->setCtreebook(a->store);
    form->setSelectedID(selected);
    form->show();
    settle();
  }
  static void settle() {
    // Several rounds, because a message handled in one round may post another.
    for (int i = 0; i < 3; ++i) platform::ui::pumpMessages();
  }
  // Opens the path down to `id` in the tree of `side` and selects it.
  void select(int side, qint32 id) {
    toolkit::TreeView* tree = form->treeOfSide(side);
    // Goes through the store that belongs to the tree, as the two sides may have different
    // libraries. A failed ASSERT below leaves this helper but not the calling test, which goes on
    // with the failure recorded.
    form->storeOfTree(tree)->gotoSelectedID(tree, id);
    ASSERT_NE(tree->selectedNode(), nullptr);
    ASSERT_EQ(tree->selectedNode()->key(), ctreebook::nodeKey(id));
  }
  // Null when the tree does not hold the node, be it deleted or in a branch that was never opened.
  platform::ui::TreeNode* node(int side, qint32 id) {
    return form->treeOfSide(side)->find(ctreebook::nodeKey(id));
  }
  QString panel(int p) const { return form->panelText(p); }
  // Counts direct children, not the whole subtree: Docs gives 3 for Alpha, Beta and Deep. Locked
  // classes are included, so the figure stays the same after `lock`.
  static int childCount(store::Library& store, qint32 pid) {
    IdArray ids;
    return store.getSubID(pid, ids, ctreebook::LockedSubtrees::Include);
  }
  // Locks class `id` of `lib` with "pw" and reopens it so the password is
  // not yet given on its store.
  static void lock(duptest::Library& lib, qint32 id) {
    ASSERT_TRUE(lib.store.putPasswd(QStringLiteral("pw"), id));
    lib.store.closeDB();
    ASSERT_TRUE(lib.store.openDB(lib.path));
  }

  // `a->store` is the very object side 1 works on. `b->store` is a second store on B's file beside
  // the workbench's own cbook2, so checks on it show what really reached the file.
  std::unique_ptr<duptest::Library> a, b;
  std::unique_ptr<LendingWindow> main;
  std::unique_ptr<Form书库对拷> form;
  toolkit::KeyedIconList smallIcons, largeIcons;
  qint32 docs = 0, alpha = 0, deep = 0, gamma = 0, other = 0, shelf = 0, own = 0;
};

TEST_F(WorkbenchTest, LoadsBothSidesTakesTheStoresMessagesAndGivesThemBack) {
  open();
  EXPECT_EQ(form->objectName(), "Form书库对拷");
  EXPECT_EQ(form->windowTitle(), "VORN--Copy Each Other");
  for (const char* name : {"Label1", "Combo1", "Command1", "Label2", "Combo2", "Command2", "tvw1",
                           "tvw2", "Frame2", "StatusBar1"}) {
    EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
  }
  EXPECT_EQ(form->findChild<QPushButton*>("Command2")->text(), "Open");
  ASSERT_NE(node(1, 1), nullptr);
  EXPECT_TRUE(node(1, 1)->expanded()) << "the root is opened at load";
  EXPECT_NE(node(1, docs), nullptr);
  ASSERT_NE(node(2, 1), nullptr) << "side 2 opens the library shown last in its history";
  EXPECT_NE(node(2, shelf), nullptr);
  EXPECT_EQ(a->store.ihwnd(), form->hwnd());
  EXPECT_EQ(form->cbook2()->ihwnd(), form->hwnd());

  form->close();
  EXPECT_EQ(a->store.ihwnd(), 4711) << "the lender's handle is given back";
  EXPECT_TRUE(a->store.openOK()) << "side 1's store stays open";
  // The entry written by SetUp must still be there after the library has been shown and closed
  // again.
  cini->setSection("PasteEachOtherHisLibList2");
  cini->setKey("item1");
  EXPECT_EQ(cini->Value(), b->path);
}

TEST_F(WorkbenchTest, TheMenuHoldsTheCommandsInOrder) {
  open();
  const QStringList expected = {"menu_去上级目录:Go Parent Node",
                                "menu_去下级目录:Go Parent Next",
                                "-",
                                "menu_打开书库:Open Library",
                                "menu_建立新书库:Create New Library",
                                "menu_创建书类:Create New Book Class",
                                "menu_书类改名:Rename Book Class",
                                "menu复制选定对象:Copy From Another Selection(to me)",
                                "menu_移动选定对象:Move Another Selection(to me)",
                                "menu_删除选定对象:Delete Selected",
                                "menu_合并到对方书库:All library Combine To Another Lib",
                                "menu_两库合并到新书库:Two Lib Combine To New Lib",
                                "menu_批量修改书库内容:Batch Modify Content",
                                "menu_处理多余内容:Process Repeated Books",
                                "-",
                                "menu_退出:Quit"};
  QStringList items;
  // Separators become "-" and other actions their name and text, so one comparison catches a
  // missing, added, renamed or moved entry. The names are those that runMenuCommand takes.
  for (const QAction* action : form->pmenu().actions()) {
    items << (action->isSeparator() ? QStringLiteral("-")
                                    : action->objectName() + ":" + action->text());
  }
  EXPECT_EQ(items, expected);
  EXPECT_EQ(form->pmenu().title(), "command");
}

TEST_F(WorkbenchTest, ASelectedIdOfZeroOrLessChangesNothing) {
  for (qint32 id : {0, -3}) form->setSelectedID(id);
  EXPECT_EQ(form->selectedID(), 0);
  // Setting an id must not load the window by itself; that is left to show.
  EXPECT_FALSE(form->isLoaded());
  open(0);
  // The lent library appears in side 1's tree but does not enter this list by itself. With an id
  // preselected it does, as the next test shows.
  EXPECT_EQ(form->Combo1().count(), 0) << "no history entry";
}

TEST_F(WorkbenchTest, TheSelectedIdIsOpenedAndSelectedOnSideOne) {
  open(gamma);
  EXPECT_EQ(form->Combo1().currentText(), a->path);
  ASSERT_NE(form->tvw1().selectedNode(), nullptr);
  EXPECT_EQ(form->tvw1().selectedNode()->key(), ctreebook::nodeKey(gamma));
  EXPECT_TRUE(panel(1).startsWith("Docs/Deep/Gamma(txt/")) << panel(1).toStdString();
}

// The store lent again while the window is open: the lender still gets its
// own handle back, not the window's.
TEST_F(WorkbenchTest, LentAgainWhileOpenTheLenderStillGetsItsHandleBack) {
  open();
  // The store carries the workbench's own handle at this point. Remembering that as the lender's
  // would later hand back the handle of a closed window.
  form->setCtreebook(a->store);
  EXPECT_EQ(a->store.ihwnd(), form->hwnd());
  form->close();
  EXPECT_EQ(a->store.ihwnd(), 4711);
}

TEST_F(WorkbenchTest, AWorkbenchGoneWhileOpenGivesTheLenderItsHandleBack) {
  open();
  // Destroyed without a close, so the giving back has to happen here as well. TearDown then finds
  // `form` null and skips its own close.
  form.reset();
  EXPECT_EQ(a->store.ihwnd(), 4711);
  EXPECT_TRUE(a->store.openOK());
}

TEST_F(WorkbenchTest, TheLendersHandleIsNotWrittenBackWhenItWasZero) {
  // Has to come before `open`, where the workbench takes over the handle it finds.
  a->store.setIhwnd(0);
  open();
  form->close();
  EXPECT_EQ(a->store.ihwnd(), form->hwnd());
}

TEST_F(WorkbenchTest, ADeletedSide2LibraryIsLeftSilentlyAtLoadButNamedFromCombo1) {
  // The test's own store is closed first, as some platforms refuse to remove a file that is open.
  b.reset();
  ASSERT_TRUE(QFile::remove(path("B.ebl")));
  open();
  EXPECT_EQ(form->tvw2().count(), 0);
  EXPECT_EQ(panel(2), "");
  form->Combo1().addItem(path("B.ebl"));
  form->Combo1().setCurrentIndex(form->Combo1().count() - 1);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is raised by hand.
  emit form->Combo1().activated(form->Combo1().currentIndex());
  EXPECT_EQ(panel(1), "File " + path("B.ebl") + "isn't a library! ");
  EXPECT_TRUE(a->store.openOK()) << "side 1 keeps its library";
}

// A refused class password on the way to the selected id is asked once:
// the password window's closing activates the workbench again.
TEST_F(WorkbenchTest, ARefusedClassPasswordOnTheWayIsAskedOncePerShowing) {
  lock(*a, deep);
  ScriptedPrompter prompter;
  prompter.answer(Cancel{});
  open(gamma);
  for (int i = 0; i < 3; ++i) {
    // Sent directly to repeat what happens when a password window closes over the workbench.
    // Trying for gamma again on each activation would raise the question count above 1.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
  }
  settle();
  EXPECT_EQ(prompter.prompts().size(), 1);
  EXPECT_EQ(panel(1), "Password wrong!");
  EXPECT_EQ(node(1, gamma), nullptr);
}

TEST_F(WorkbenchTest, CopyUnderASelectedBookPutsTheRowsUnderTheBook) {
  open();
  select(1, docs);
  select(2, own);
  form->setActiveTree(&form->tvw2());
  // The five rows are Docs, Alpha, Beta, Deep and Gamma. Just one of them, Docs, becomes a direct
  // child of Own; the others keep their places below it.
  EXPECT_EQ(form->copyFromAnother(), 5);
  EXPECT_EQ(panel(2), "5 records pasted to Own from Docs");
  EXPECT_EQ(childCount(b->store, own), 1);
  ASSERT_NE(node(2, own), nullptr);
  EXPECT_EQ(node(2, own)->children(), 1);
  EXPECT_TRUE(node(2, own)->expanded());
  EXPECT_EQ(panel(1), "5 records pasted.") << "the source store's own report";
  EXPECT_EQ(childCount(a->store, docs), 3) << "the source stays";
}

TEST_F(WorkbenchTest, MoveAskedNoKeepsBothAndMoveOfNothingAsksNothing) {
  open();
  select(1, other);
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  {
    ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    // The copy is made before the question, so a No leaves two children under Shelf, Own and the
    // copied Other, while the source is untouched.
    form->moveFromAnother();
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.prompts().value(0), "Sure Want To Delete <Other>?");
  }
  EXPECT_EQ(childCount(b->store, shelf), 2) << "the copy stays";
  EXPECT_NE(a->store.BTByID(other), "") << "the source stays";
  EXPECT_EQ(panel(1), "deleting <Other> ......");

  // With no source selected there is nothing to copy, and so nothing to ask about deleting.
  form->tvw1().setSelectedNode(nullptr);
  ScriptedPrompter silent;  // any question fails the test
  form->moveFromAnother();
  EXPECT_EQ(childCount(b->store, shelf), 2);
}

TEST_F(WorkbenchTest, MoveAnsweredYesDeletesTheSourceAndItsNode) {
  open();
  select(1, deep);
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  form->moveFromAnother();
  EXPECT_EQ(a->store.BTByID(deep), "");
  EXPECT_EQ(a->store.BTByID(gamma), "");
  EXPECT_EQ(node(1, deep), nullptr);
  EXPECT_EQ(panel(1), "<Deep>deleted.");
  // The two records are Deep itself and Gamma, the book below it.
  EXPECT_EQ(panel(2), "2 records pasted to Shelf from Deep");
}

// A locked sub-class arrives without its books: the source stays whole.
TEST_F(WorkbenchTest, AMoveWhoseSourceHoldsALockedClassCopiesTheRestAndKeepsTheSource) {
  lock(*a, deep);
  open();
  select(1, docs);
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  // Deleting the source after a partial copy would lose Gamma, so the question must not even come
  // up.
  ScriptedPrompter silent;  // no delete question
  form->moveFromAnother();
  // Four of the five rows arrive: Docs, Alpha, Beta and Deep without its book. The other panel
  // reports the one left behind, Gamma.
  EXPECT_EQ(panel(2), "4 records pasted to Shelf from Docs");
  EXPECT_EQ(panel(1), "1 books under a locked class were left out.");
  EXPECT_EQ(a->store.BTByID(gamma), "Gamma");
  EXPECT_EQ(childCount(a->store, docs), 3);
}

// Both sides on one file: a class is not copied into its own subtree, and a
// move takes it to its new place.
TEST_F(WorkbenchTest, WithTheSameLibraryOnBothSidesAMoveRelocatesAndACopyIntoItselfIsRefused) {
  open();
  // Two stores now stand on one file, so the row count read through side 1 also shows what side 2
  // writes.
  ASSERT_TRUE(form->openLibraryInSide(a->path, 2));
  const qint32 rows = a->store.treeRecCount();
  select(1, docs);
  select(2, deep);
  form->setActiveTree(&form->tvw2());
  {
    ScriptedPrompter silent;
    // Deep lies inside Docs, so the paste is refused and no row is added. The command still
    // returns true: that result tells that it was accepted, not that it succeeded.
    EXPECT_EQ(form->runMenuCommand("menu_移动选定对象"), true);
  }
  EXPECT_EQ(a->store.treeRecCount(), rows);
  EXPECT_EQ(panel(1), "A class cannot be pasted inside itself.");

  select(1, deep);
  select(2, other);
  ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  form->runMenuCommand("menu_移动选定对象");
  // Two rows were added under Other and the two old ones deleted, so the total is unchanged. The
  // moved class is a new row with a new id, which is why the old id no longer has a title.
  EXPECT_EQ(a->store.treeRecCount(), rows);
  EXPECT_EQ(a->store.BTByID(deep), "");
  EXPECT_EQ(childCount(a->store, other), 2) << "Delta and the moved Deep";
  EXPECT_EQ(node(1, deep), nullptr);
}

// A library that takes no writes (as a read-only file does for a user who
// cannot write it; the test runs as any user).
TEST_F(WorkbenchTest, ACopyIntoALibraryThatCannotBeWrittenNamesTheStoresErrorAndChangesNothing) {
  open();
  select(1, docs);
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  // Makes SQLite refuse writes on this one connection; the test's own stores on the two files are
  // not affected and can still be read for the checks.
  form->cbook2()->myDB().execute(QStringLiteral("PRAGMA query_only = ON"));
  const qint32 rowsA = a->store.treeRecCount();
  EXPECT_EQ(form->copyFromAnother(), 0);
  EXPECT_TRUE(panel(2).contains("readonly")) << panel(2).toStdString();
  EXPECT_EQ(childCount(b->store, shelf), 1);
  EXPECT_EQ(a->store.treeRecCount(), rowsA);
}

TEST_F(WorkbenchTest, DeletingTheTopNodeKeepsARootThatTakesANewClassAfterReopening) {
  open();
  // Id 1 is the root. Deleting it must remove what lies below but keep its row, since new classes
  // are inserted under it.
  select(2, 1);
  form->setActiveTree(&form->tvw2());
  {
    ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    EXPECT_TRUE(form->deleteSelectedNode(&form->tvw2()));
  }
  EXPECT_EQ(form->tvw2().count(), 1) << "the top node stays without children";
  EXPECT_EQ(childCount(*form->cbook2(), 1), 0);
  // Reopened so that the insertion relies on the root as stored in the file, not on anything the
  // old store still held in memory.
  ASSERT_TRUE(form->openLibraryInSide(b->path, 2));
  EXPECT_GT(form->cbook2()->insertPathBT("Fresh", 1), 0);
}

TEST_F(WorkbenchTest, DeletingASubtreeWithALockedClassNeedsItsPasswordFirst) {
  lock(*a, deep);
  open();
  select(1, docs);
  {
    ScriptedPrompter prompter;
    // The answers are used in order: Yes to the deletion, then Cancel at Deep's password. That
    // password is settled before any row goes, which is why the refusal leaves Docs with all three
    // children.
    prompter.answer(platform::ui::vbYes).answer(Cancel{});
    EXPECT_FALSE(form->deleteSelectedNode(&form->tvw1()));
    EXPECT_EQ(prompter.prompts().value(1), "Please Input Password For Book Class <Deep> ");
  }
  EXPECT_EQ(a->store.BTByID(gamma), "Gamma") << "a refusal deletes nothing";
  EXPECT_EQ(childCount(a->store, docs), 3);
  ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes).answer(QStringLiteral("pw"));
  EXPECT_TRUE(form->deleteSelectedNode(&form->tvw1()));
  EXPECT_EQ(a->store.BTByID(docs), "");
  EXPECT_EQ(a->store.BTByID(gamma), "");
  ASSERT_NE(form->tvw1().selectedNode(), nullptr);
  EXPECT_EQ(form->tvw1().selectedNode()->key(), ctreebook::nodeKey(other))
      << "the node that took the deleted one's place";
}

// Stop pressed while a class is deleted, with the bar shown: the rows before
// it are gone, every book left is whole in a file that passes SQLite's
// check, and the tree shows what is left.
TEST_F(WorkbenchTest, StopDuringADeletionLeavesEveryBookWholeAndTheTreeShowsWhatIsLeft) {
  open();
  select(1, docs);
  // The deepest rows go first: Gamma, Deep, Alpha, then Beta and Docs.
  int steps = 0;
  int shown = 0;
  // Only the rows deleted count: the walk also passes points between classes.
  const testsupport::StepWatch stopper(a->store, [&](int done) {
    if (done == 0) return;
    if (form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible()) ++shown;
    // The click is handled within this step, so the stop takes effect before a fourth row is
    // touched. Gamma, Deep and Alpha are gone by then.
    if (++steps == 3) form->findChild<QPushButton*>(QStringLiteral("CommandStop"))->click();
  });
  ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->deleteSelectedNode(&form->tvw1()));
  EXPECT_EQ(steps, 3);
  // Equal to the number of steps: the bar was visible at each deletion, and the next check shows
  // it hidden again afterwards.
  EXPECT_EQ(shown, 3);
  EXPECT_FALSE(form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
  EXPECT_EQ(panel(1), "<Docs> deleting failure!");
  EXPECT_EQ(a->store.myDB().openSql(QStringLiteral("PRAGMA integrity_check")).field(0).toString(),
            "ok");
  IdArray left;
  // One book is left under Docs, because Alpha was the third row deleted. Entries of the id array
  // are read from 1.
  ASSERT_EQ(a->store.getAllNRSubID(docs, left), 1);
  EXPECT_EQ(a->store.BTByID(left[1]), "Beta");
  EXPECT_EQ(a->store.getTextNR(left[1]), "beta text");
  ASSERT_NE(node(1, docs), nullptr);
  EXPECT_EQ(node(1, docs)->children(), 1);
  EXPECT_NE(node(1, left[1]), nullptr);
}

TEST_F(WorkbenchTest, MergingTwiceCopiesTwiceWithoutAQuestion) {
  open();
  select(1, docs);
  // For a merge the active side is the source: its whole library goes to the other side, the
  // reverse of a copy.
  form->setActiveTree(&form->tvw1());
  ScriptedPrompter silent;
  form->combineToAnother();
  form->combineToAnother();
  // Classes with the same title are not joined, so the root gets two more children with each
  // merge: 1 + 2 + 2 = 5.
  EXPECT_EQ(childCount(b->store, 1), 5) << "Shelf and twice Docs and Other";
  // A's seven rows without its root: Docs, Alpha, Beta, Deep, Gamma, Other and Delta.
  EXPECT_EQ(panel(1), "7 items pasted to " + b->path + " from " + a->path);
  EXPECT_EQ(node(2, 1)->children(), 5);
}

TEST_F(WorkbenchTest, TwoLibCombineOntoAnExistingFileAnsweredNoMergesNothing) {
  open();
  const QString existing = writeFile("C.ebl", "keep");
  ScriptedPrompter prompter;
  // The first answer is the file name, the second a No to replacing the file that already exists
  // there.
  prompter.answer(existing).answer(platform::ui::vbNo);
  EXPECT_TRUE(form->runMenuCommand("menu_两库合并到新书库"));
  EXPECT_EQ(panel(1), "Lib <" + existing + "> creating failure!");
  EXPECT_EQ(readFile(existing), "keep");
}

TEST_F(WorkbenchTest, TwoLibCombineWithSide2EmptyTakesSide1Only) {
  b.reset();
  ASSERT_TRUE(QFile::remove(path("B.ebl")));
  open();
  const QString file = path("New.ebl");
  ScriptedPrompter prompter;
  prompter.answer(file);
  EXPECT_TRUE(form->runMenuCommand("menu_两库合并到新书库"));
  // All seven rows come from side 1. The file is new, so the name is the only question.
  EXPECT_EQ(panel(1), "7 records combined to new lib. " + file);
  EXPECT_EQ(form->Combo2().currentText(), file);
  // A separate store reads the result from the file, where the root must hold Docs and Other.
  ctreebook check;
  ASSERT_TRUE(check.openDB(file));
  EXPECT_EQ(childCount(check, 1), 2);
  check.closeDB();
}

TEST_F(WorkbenchTest, CreateNewLibraryOntoTheFileOpenInSide2IsRefused) {
  open();
  select(1, docs);
  form->setActiveTree(&form->tvw1());
  // The raw bytes are kept, so the later comparison would notice even a library rebuilt with the
  // same contents.
  const QByteArray before = readFile(b->path);
  ScriptedPrompter prompter;
  prompter.answer(b->path);
  form->runMenuCommand("menu_建立新书库");
  EXPECT_EQ(panel(1), "Library <" + b->path + "> is open, can't be changed.");
  EXPECT_EQ(readFile(b->path), before);
  EXPECT_EQ(main->changes, 0);
}

TEST_F(WorkbenchTest, ANewLibraryInSide1IsTheLendersStoreAndTheMainWindowIsTold) {
  open();
  select(1, docs);
  form->setActiveTree(&form->tvw1());
  const QString file = path("Fresh.ebl");
  ScriptedPrompter prompter;
  prompter.answer(file);
  form->runMenuCommand("menu_建立新书库");
  // The new library is opened in the lender's own store object, not in a new one, so whoever holds
  // that store is now on the new file. Hence the call to the main window, made once the store is
  // open.
  EXPECT_EQ(a->store.myDBName(), file);
  EXPECT_TRUE(a->store.openOK());
  EXPECT_EQ(main->changes, 1);
  EXPECT_TRUE(main->openWhenTold);
  EXPECT_EQ(form->Combo1().currentText(), file);
  EXPECT_EQ(form->tvw1().count(), 1);
}

// A refused library password leaves side 1's store closed: the main window
// is told so that it shows no tree of a library no longer open.
TEST_F(WorkbenchTest, ARefusedLibraryPasswordInSide1ClosesTheLendersStoreAndTellsIt) {
  // A password on the root, id 1, is the password of the library as a whole.
  lock(*b, 1);
  open();
  ScriptedPrompter prompter;
  prompter.answer(Cancel{});
  // A file that is no library leaves the side as it was, but a refused password costs side 1 the
  // library it had: the store is closed and the tree empty.
  EXPECT_FALSE(form->openLibraryInSide(b->path, 1));
  EXPECT_EQ(panel(1), "password wrong!");
  EXPECT_FALSE(a->store.openOK());
  EXPECT_EQ(form->tvw1().count(), 0);
  EXPECT_EQ(main->changes, 1);
  EXPECT_FALSE(main->openWhenTold);
}

TEST_F(WorkbenchTest, ADamagedFileChosenForASideIsNamedAndLeftAsItWas) {
  open();
  // A run of equal bytes cannot begin with the header that SQLite requires, so the file exists but
  // cannot be opened as a library.
  const QString damaged = writeFile("Broken.ebl", QByteArray(4096, '\x5a'));
  ScriptedPrompter prompter;
  prompter.answer(damaged);
  form->chooseLibraryForSide(2);
  EXPECT_EQ(panel(2), damaged + "It isn't a library.");
  EXPECT_EQ(readFile(damaged), QByteArray(4096, '\x5a'));
  EXPECT_NE(node(2, shelf), nullptr) << "side 2 keeps its library";
}

TEST_F(WorkbenchTest, AClassTitleThatIsShownCreatesAndSelectsNothing) {
  open();
  select(2, 1);
  form->setActiveTree(&form->tvw2());
  ScriptedPrompter prompter;
  prompter.answer(QStringLiteral("Shelf")).answer(QStringLiteral("Shelf 2"));
  // The first answer repeats the title of a class already shown, so no row is added and the root,
  // with the key "1id", stays selected. The second call uses the new title "Shelf 2" and does
  // create and select.
  form->createBookClass();
  EXPECT_EQ(form->tvw2().selectedNode()->key(), "1id");
  EXPECT_EQ(childCount(b->store, 1), 1);
  form->createBookClass();
  EXPECT_EQ(prompter.prompts().value(1), "Please Enter a Book Class name: ");
  EXPECT_EQ(form->lastClassName(), "Shelf 2");
  EXPECT_EQ(form->tvw2().selectedNode()->text(), "Shelf 2");
}

TEST_F(WorkbenchTest, ALongRenameIsShownWholeAndStoredCut) {
  open();
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  // Must be longer than btSize, or nothing would be cut. The node and the panel show all 100
  // characters as typed; the stored title is exactly btSize long.
  const QString title(100, u'名');
  ScriptedPrompter prompter;
  prompter.answer(title);
  form->renameBookClass();
  EXPECT_EQ(node(2, shelf)->text(), title);
  EXPECT_EQ(panel(2), "<Shelf> renamed to <" + title + ">.");
  EXPECT_EQ(b->store.BTByID(shelf).size(), b->store.btSize());
}

TEST_F(WorkbenchTest, TheCommandsBeforeAnyTreeWasPressed) {
  open();
  const qint32 rowsA = a->store.treeRecCount();
  const qint32 rowsB = b->store.treeRecCount();
  {
    // No tree is active in this test. These eight commands are accepted but ask nothing and change
    // no row.
    ScriptedPrompter silent;
    for (const char* name :
         {"menu_去上级目录", "menu_去下级目录", "menu_打开书库", "menu_建立新书库", "menu_创建书类",
          "menu复制选定对象", "menu_移动选定对象", "menu_删除选定对象"}) {
      EXPECT_TRUE(form->runMenuCommand(name)) << name;
    }
    EXPECT_EQ(a->store.treeRecCount(), rowsA);
    EXPECT_EQ(b->store.treeRecCount(), rowsB);
    // These four commands also need a node or an active side, and say so in panel 1 instead of
    // doing nothing silently.
    const struct {
      const char* name;
      const char* text;
    } named[] = {{"menu_合并到对方书库", "Please select destination lib first."},
                 {"menu_批量修改书库内容", "Please select item first."},
                 {"menu_处理多余内容", "Please select book class first."},
                 {"menu_书类改名", "renaming error: No node is selected."}};
    for (const auto& c : named) {
      form->runMenuCommand(c.name);
      EXPECT_EQ(panel(1), c.text) << c.name;
    }
  }
  ScriptedPrompter prompter;
  prompter.answer(path("Both.ebl"));
  form->runMenuCommand("menu_两库合并到新书库");
  // Combining both libraries needs no active tree. Seven rows come from A and two from B, Shelf
  // and Own, which makes nine.
  EXPECT_EQ(panel(1), "9 records combined to new lib. " + path("Both.ebl"));
}

TEST_F(WorkbenchTest, TheSidesWindowsOpenOnTheActiveStore) {
  open();
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  form->runMenuCommand("menu_批量修改书库内容");
  EXPECT_EQ(main->bulkStore, form->cbook2());
  EXPECT_EQ(main->bulkClass, shelf);
  form->runMenuCommand("menu_处理多余内容");
  tools::Form处理相同内容& dup = tools::Form处理相同内容::instance();
  EXPECT_TRUE(dup.isVisible());
  // The window is a shared instance that outlives this test, so it is closed before TearDown
  // destroys the workbench and its stores.
  dup.close();
}

TEST_F(WorkbenchTest, TheHistoriesKeepTwentyEntries) {
  QStringList files;
  // Only the names matter here; these files are never created, as side 1 shows the lent library at
  // load.
  for (int i = 1; i <= 20; ++i) files << path(QStringLiteral("L%1.ebl").arg(i));
  setHistory(1, files);
  open();
  ASSERT_EQ(form->Combo1().count(), 20);
  {
    ScriptedPrompter prompter;
    prompter.answer(b->path);
    form->chooseLibraryForSide(1);
  }
  // B would be the 21st entry, so one of the old ones has to give way.
  EXPECT_EQ(form->Combo1().count(), 20);
  EXPECT_EQ(form->Combo1().currentText(), b->path);
  ScriptedPrompter again;
  again.answer(b->path);
  form->chooseLibraryForSide(1);
  EXPECT_EQ(form->Combo1().count(), 20) << "a listed entry is selected, not added";
  // The main window is told for both choices, even though the second names the library that is
  // already open.
  EXPECT_EQ(main->changes, 2);
}

// A command pressed while a copy lets messages run is refused; a close
// waits for the copy.
TEST_F(WorkbenchTest, WhileACopyRunsOtherCommandsAreRefusedAndACloseWaits) {
  open();
  select(1, docs);
  select(2, shelf);
  form->setActiveTree(&form->tvw2());
  bool refused = false;
  bool loadedAfterClose = false;
  const testsupport::StepWatch during(a->store, {}, [&](const QString& text) {
    // Acts at one known moment in the middle of the copy, while Alpha is being exported. The
    // callback runs inside runMenuCommand below, so all three flags are set before that call
    // returns.
    if (!text.startsWith("Exporting Alpha")) return;
    refused = !form->runMenuCommand("menu_合并到对方书库");
    form->close();
    loadedAfterClose = form->isLoaded();
  });
  EXPECT_TRUE(form->runMenuCommand("menu复制选定对象"));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(loadedAfterClose);
  EXPECT_EQ(childCount(b->store, shelf), 2) << "the copy went on";
  // The postponed close is carried out when messages are handled again; after that the window is
  // unloaded and the lender has its handle back.
  settle();
  EXPECT_FALSE(form->isLoaded());
  EXPECT_EQ(a->store.ihwnd(), 4711);
}

}  // namespace
