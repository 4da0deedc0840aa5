// The workbench's trees under the mouse and in drag and drop: the drags'
// start, over and drop handlers run with made-up data and pointer places.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <memory>

#include "foundation/c_inifile.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/shell/desktop_opener.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "tests/support/drag_events.h"
#include "tests/support/recording_opener.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/dup_fixture.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/main_window.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

namespace {

using testsupport::ScriptedPrompter;
using tools::Form书库对拷;

// Panel text that a refused move inside one tree must show in full. The same text covers a drop
// that would leave the row under the parent it already has.
const QString kSelfOrBelow = QStringLiteral("Can't move to self class or self sub class!");

// Main window that lends the fixture's library through cbooks(). It keeps a reference, so the
// store has to outlive it; TearDown therefore resets main before a.
class DropsLender : public toolkit::MainWindow {
 public:
  explicit DropsLender(ctreebook& store) : m_store(store) {}
  store::Library* cbooks() override { return &m_store; }
  bool showBulkLibraryWindow(store::Library&, std::int32_t) override { return true; }
  bool libraryStoreChanged() override { return true; }

 private:
  ctreebook& m_store;
};

// Side 1 (A, lent): Docs (Alpha, Beta, Deep (Gamma)), Other (Delta).
// Side 2 (B): Shelf (Own).
class WorkbenchDropTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The order matters from here on: the application path and cini are in place before the
    // libraries are made, and the main window is registered before the form is constructed.
    ModPublic::initPublicVars();
    platform::locations::setAppPath(dir());
    cini = std::make_unique<cInifile>();
    cini->setPath(path("VORNManager.INI"));
    a = std::make_unique<duptest::Library>(path("A.ebl"));
    b = std::make_unique<duptest::Library>(path("B.ebl"));
    docs = a->addClass("Docs");
    alpha = a->addBook(docs, "Alpha", "alpha text");
    beta = a->addBook(docs, "Beta", "beta text");
    deep = a->addClass("Deep", docs);
    gamma = a->addBook(deep, "Gamma", "gamma text");
    other = a->addClass("Other");
    delta = a->addBook(other, "Delta", "delta text");
    shelf = b->addClass("Shelf");
    own = b->addBook(shelf, "Own", "own text");
    // The library is handed the address of a fixture member. The member outlives it, because
    // TearDown resets a while the fixture itself still exists.
    a->store.addImgList(16, &smallIcons, "", imgListByShell);
    a->store.setUseImgSize(16);
    main = std::make_unique<DropsLender>(a->store);
    toolkit::setMainForm(main.get());
    form = std::make_unique<Form书库对拷>();
  }
  // Undoes SetUp from the far end. The form goes first, while the main window and both libraries
  // still exist, and the global main window pointer is cleared before the object it names is
  // destroyed.
  void TearDown() override {
    if (form) form->close();
    form.reset();
    toolkit::setMainForm(nullptr);
    main.reset();
    b.reset();
    a.reset();
    cini.reset();
    platform::locations::setAppPath(QString());
  }

  // Opens the workbench with `side2` in its second tree.
  void open(const QString& side2) {
    // The saved list is written before the form gets its library and is shown. It holds one entry
    // that is also the current one, which makes side2 the library of the second tree.
    cini->setSection(QStringLiteral("PasteEachOtherHisLibList2"));
    const std::pair<QString, QString> keys[] = {{QStringLiteral("itemCount"), QStringLiteral("1")},
                                                {QStringLiteral("item1"), side2},
                                                {QStringLiteral("currItem"), side2}};
    for (const auto& [key, value] : keys) {
      cini->setKey(key);
      cini->setValue(value);
    }
    form->setCtreebook(a->store);
    form->show();
    form->resize(900, 600);
    settle();
  }
  void open() { open(b->path); }
  static void settle() {
    // Several rounds, so that work queued while one round runs can still be done by a following
    // one. Imports need this, because they start after the drop has returned.
    for (int i = 0; i < 3; ++i) platform::ui::pumpMessages();
  }
  toolkit::TreeView* tree(int side) const { return form->treeOfSide(side); }
  // Asks the form instead of using a or b, so it stays right whichever file the second tree shows:
  // after open(a->path), side 2 is file A as well.
  store::Library& store(int side) const { return *form->storeOfTree(tree(side)); }
  // The node of `id`, its classes opened down to it when it is not shown.
  platform::ui::TreeNode* item(int side, qint32 id) {
    // Opens classes just when the row is missing, so a row already shown leaves the tree as it
    // was.
    if (node(side, id) == nullptr) store(side).gotoSelectedID(tree(side), id);
    return tree(side)->find(ctreebook::nodeKey(id));
  }
  // Plain lookup that opens nothing and gives null for a row not in the tree. Checks made after a
  // drop use this one, since item() could itself bring the row into view and hide that the form
  // had not.
  platform::ui::TreeNode* node(int side, qint32 id) {
    return tree(side)->find(ctreebook::nodeKey(id));
  }
  QPoint at(int side, qint32 id) { return testsupport::rowPoint(*tree(side), item(side, id)); }
  // Begins a drag of row `id` of `side` in its tree.
  std::unique_ptr<QMimeData> drag(int side, qint32 id) {
    auto data = std::make_unique<QMimeData>();
    // tvwStartDrag is told the tree but not the row, so the row has to be selected first. The drag
    // stays open until the test calls tvwCompleteDrag().
    tree(side)->setSelectedNode(item(side, id));
    EXPECT_TRUE(form->tvwStartDrag(tree(side), *data));
    return data;
  }
  // Passes over row `id` of `side` and drops there.
  testsupport::DragResult dropOn(int side, qint32 id, const QMimeData& data) {
    const QPoint point = at(side, id);
    QWidget& surface = *tree(side)->viewport();
    // The move has to come before the drop: it highlights the row, and a drop with no highlighted
    // row ends in a message box instead of a paste or an import.
    testsupport::sendDragMove(surface, point, data);
    return testsupport::sendDrop(surface, point, data);
  }
  // Call it before open(), as it closes and reopens the library that the form is about to show. An
  // ASSERT failing here leaves this helper but not the calling test.
  static void lock(duptest::Library& lib, qint32 id) {
    ASSERT_TRUE(lib.store.putPasswd(QStringLiteral("pw"), id));
    lib.store.closeDB();
    ASSERT_TRUE(lib.store.openDB(lib.path));
  }
  static QStringList titlesUnder(ctreebook& store, qint32 pid) {
    // getSubID fills ids from index 1, hence the loop from 1 to n. It yields direct children,
    // locked ones included: Docs gives Alpha, Beta and Deep but not Gamma. Sorting makes the
    // comparison independent of tree order.
    IdArray ids;
    const qint32 n = store.getSubID(pid, ids, ctreebook::LockedSubtrees::Include);
    QStringList titles;
    for (qint32 i = 1; i <= n; ++i) titles << store.BTByID(ids[i]);
    titles.sort();
    return titles;
  }

  std::unique_ptr<duptest::Library> a, b;
  std::unique_ptr<DropsLender> main;
  std::unique_ptr<Form书库对拷> form;
  toolkit::KeyedIconList smallIcons;
  // Answers must be queued before the action that asks for them.
  ScriptedPrompter prompter;
  // The ids from docs to delta belong to library A, shelf and own to library B, so each has to be
  // used with its own side.
  qint32 docs = 0, alpha = 0, beta = 0, deep = 0, gamma = 0, other = 0, delta = 0, shelf = 0,
         own = 0;
};

TEST_F(WorkbenchDropTest, PressesMakeTheTreeActiveAndTheRightButtonShowsTheMenu) {
  open();
  QWidget& surface2 = *tree(2)->viewport();
  const QPoint onShelf = at(2, shelf);
  // Starts from another selected row and a set highlight, so that the checks below can tell
  // whether the press changed them.
  tree(2)->setSelectedNode(item(2, own));
  tree(2)->setDropHighlight(node(2, own));
  QMouseEvent right(QEvent::MouseButtonPress, onShelf, surface2.mapToGlobal(onShelf),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // sendEvent delivers the press before it returns, so the results can be checked without
  // settle().
  QCoreApplication::sendEvent(&surface2, &right);
  EXPECT_EQ(form->activeTree(), tree(2));
  EXPECT_EQ(tree(2)->selectedNode(), node(2, shelf)) << "the node under the pointer";
  EXPECT_EQ(tree(2)->dropHighlight(), nullptr);
  EXPECT_TRUE(form->pmenu().isVisible());
  // Hidden here so that the last check shows whether the left press opened the menu again.
  form->pmenu().hide();

  QWidget& surface1 = *tree(1)->viewport();
  const QPoint onDocs = at(1, docs);
  QMouseEvent left(QEvent::MouseButtonPress, onDocs, surface1.mapToGlobal(onDocs), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface1, &left);
  EXPECT_EQ(form->activeTree(), tree(1));
  EXPECT_FALSE(form->pmenu().isVisible());
}

TEST_F(WorkbenchDropTest, ClickShowsTheNodeAndDoubleClickOpensOnlyBooks) {
  open();
  testsupport::RecordingOpener opener;
  // Declared after opener, so it is destroyed first and the recording opener is still alive when
  // its scope ends.
  const platform::shell::ScopedDesktopOpener inPlace(opener);
  tree(1)->setSelectedNode(item(1, alpha));
  form->tvwClick(tree(1));
  EXPECT_TRUE(form->panelText(1).contains("Alpha(txt/")) << form->panelText(1).toStdString();
  form->tvwDblClick(tree(1));
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_TRUE(opener.opened.first().toLocalFile().endsWith(".txt"));
  tree(1)->setSelectedNode(item(1, docs));
  form->tvwDblClick(tree(1));
  EXPECT_EQ(opener.opened.size(), 1) << "a class opens nothing";
}

TEST_F(WorkbenchDropTest, TheHighlightFollowsThePointerStaysOverEmptySpaceAndLeavesWithIt) {
  open();
  QWidget& surface = *tree(1)->viewport();
  const auto text = testsupport::textData("anything");
  auto move = testsupport::sendDragMove(surface, at(1, docs), *text);
  EXPECT_TRUE(move.accepted);
  EXPECT_EQ(move.action, Qt::CopyAction) << "text allows copy at most";
  EXPECT_EQ(tree(1)->dropHighlight(), node(1, docs));
  EXPECT_EQ(tree(1)->selectedNode(), node(1, docs));
  // Continues from the highlight set over Docs: empty space must leave it in place, and the leave
  // event below must clear it.
  testsupport::sendDragMove(surface, testsupport::emptyPoint(*tree(1)), *text);
  EXPECT_EQ(tree(1)->dropHighlight(), node(1, docs)) << "kept over empty space";
  testsupport::sendDragLeave(surface);
  EXPECT_EQ(tree(1)->dropHighlight(), nullptr);

  QMimeData picture;
  // Image data alone, with neither text nor file addresses, is refused even over a row that
  // accepts text.
  picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
  EXPECT_FALSE(testsupport::sendDragMove(surface, at(1, docs), picture).accepted);
  EXPECT_FALSE(testsupport::sendDragMove(surface, at(1, docs), *text, Qt::MoveAction).accepted)
      << "a source that allows no copy";
}

TEST_F(WorkbenchDropTest, AMoveToItselfBelowItselfOrASiblingIsRefused) {
  open();
  struct Case {
    const char* what;
    qint32 source;
    qint32 target;
  };
  // A book as target stands for its class. Deep onto Alpha means into Docs, already Deep's parent;
  // Docs onto Gamma means into Deep, which lies below Docs; Alpha onto Beta means into Docs, where
  // Alpha already is.
  const Case cases[] = {{"a class onto a sibling class", docs, other},
                        {"a class onto a sibling book", deep, alpha},
                        {"a class onto itself", docs, docs},
                        {"a class onto a class below it", docs, deep},
                        {"a class onto a book below it", docs, gamma},
                        {"a book onto a book of its own class", alpha, beta}};
  for (const Case& c : cases) {
    const qint32 parentBefore = a->store.pidByID(c.source);
    const auto data = drag(1, c.source);
    const auto result = dropOn(1, c.target, *data);
    // Ended after a refusal too, so that the next case starts with no drag under way.
    form->tvwCompleteDrag();
    EXPECT_FALSE(result.accepted) << c.what;
    EXPECT_EQ(form->panelText(1), kSelfOrBelow) << c.what;
    EXPECT_EQ(a->store.pidByID(c.source), parentBefore) << c.what;
    EXPECT_EQ(tree(1)->dropHighlight(), nullptr) << c.what;
  }
}

TEST_F(WorkbenchDropTest, ABookDroppedOnABookOfAnotherClassMovesThere) {
  open();
  const auto data = drag(1, alpha);
  // Delta lies in Other, so Other becomes the new parent of Alpha.
  const auto result = dropOn(1, delta, *data);
  form->tvwCompleteDrag();
  EXPECT_TRUE(result.accepted);
  // The drop reports a copy although the row is moved in the library, so the action does not tell
  // a move from a copy.
  EXPECT_EQ(result.action, Qt::CopyAction);
  EXPECT_EQ(a->store.pidByID(alpha), other);
  EXPECT_EQ(form->panelText(1), "Alpha pasted to Other");
  EXPECT_EQ(tree(1)->selectedNode(), node(1, docs)) << "the old parent";
  EXPECT_FALSE(node(1, docs)->expanded());
  EXPECT_TRUE(node(1, other)->expanded());
  ASSERT_NE(node(1, alpha), nullptr);
  EXPECT_EQ(node(1, alpha)->parent(), node(1, other));
  EXPECT_EQ(form->dragSourceTree(), nullptr) << "cleared when the drag ends";
}

TEST_F(WorkbenchDropTest, AMoveOntoALockedClassAsksItsPasswordAndARefusalChangesNothing) {
  lock(*a, other);
  open();
  prompter.answer(ScriptedPrompter::Cancel{});
  const auto data = drag(1, alpha);
  EXPECT_FALSE(dropOn(1, other, *data).accepted);
  form->tvwCompleteDrag();
  // value(0) gives an empty string when nothing was asked, so a missing prompt fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(prompter.prompts().value(0), "Please Input Password For Book Class <Other> ");
  EXPECT_EQ(a->store.pidByID(alpha), docs);
}

TEST_F(WorkbenchDropTest, ARowDroppedOnTheOtherTreeIsCopiedThere) {
  open();
  const auto data = drag(1, docs);
  const auto result = dropOn(2, own, *data);
  form->tvwCompleteDrag();
  EXPECT_EQ(result.action, Qt::CopyAction);
  // The count takes in the dragged class and everything below it: Docs, Alpha, Beta, Deep and
  // Gamma make 5. Own stands for its class Shelf.
  EXPECT_EQ(form->panelText(2), "5 items pasted to Shelf from Docs");
  EXPECT_EQ(titlesUnder(a->store, docs), QStringList({"Alpha", "Beta", "Deep"}))
      << "the source stays";
  const qint32 copy = b->store.findPidBT(shelf, "Docs");
  ASSERT_GT(copy, 0);
  EXPECT_EQ(titlesUnder(b->store, copy), QStringList({"Alpha", "Beta", "Deep"}));
  EXPECT_TRUE(node(2, shelf)->expanded());
  EXPECT_EQ(tree(2)->selectedNode(), node(2, shelf));
  EXPECT_NE(node(2, copy), nullptr);
}

TEST_F(WorkbenchDropTest, ACopyAcrossLeavesOutLockedClassesAndSaysSo) {
  lock(*a, deep);
  open();
  const auto data = drag(1, docs);
  dropOn(2, shelf, *data);
  form->tvwCompleteDrag();
  // The 1 is Gamma, the one book in Deep. The note about what was left out goes to the source
  // side's panel, the paste message to the target side's.
  EXPECT_EQ(form->panelText(1), "1 books under a locked class were left out.");
  EXPECT_TRUE(form->panelText(2).endsWith(" items pasted to Shelf from Docs"));
  const qint32 copy = b->store.findPidBT(shelf, "Deep");
  EXPECT_EQ(b->store.findPidBT(copy, "Gamma"), 0);
}

TEST_F(WorkbenchDropTest, ACopyIntoItsOwnSubtreeOfOneLibraryFileIsRefused) {
  // Both trees show the same file, so the drag crosses trees but stays in one library. Gamma's
  // class Deep lies below Docs, so the copy would land inside its own source.
  open(a->path);
  const qint32 rows = a->store.treeRecCount();
  const auto data = drag(1, docs);
  const auto result = dropOn(2, gamma, *data);
  form->tvwCompleteDrag();
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(form->panelText(2), "No items need to paste or paste failure!");
  EXPECT_EQ(a->store.treeRecCount(), rows);
}

TEST_F(WorkbenchDropTest, FoldersAndFilesFromOutsideAreImportedAfterTheDrop) {
  open();
  // An earlier drag inside the trees does not make this one a move.
  const auto earlier = drag(1, beta);
  form->tvwCompleteDrag();
  writeFile("in/one/a.txt", "a");
  writeFile("in/one/b.txt", "b");
  writeFile("in/two/c.txt", "c");
  // z.txt is written but not dropped, so it must not turn up among the titles even though it lies
  // beside the dropped files.
  for (const char* name : {"in/x.txt", "in/y.txt", "in/z.txt"})
    writeFile(QString::fromUtf8(name), name);
  QFile::link(path("in/x.txt"), path("in/xlink.txt"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path("in/x.txt")), QUrl::fromLocalFile(path("in/one")),
                QUrl("http://example.com/page.html"), QUrl::fromLocalFile(path("in/gone.txt")),
                QUrl::fromLocalFile(path("in/y.txt")), QUrl::fromLocalFile(path("in/two")),
                QUrl::fromLocalFile(path("in/xlink.txt"))});
  // Of the seven addresses, the web page and the missing gone.txt are passed over. Two folders and
  // three files remain, and they go into Docs, the class of Alpha.
  const auto result = dropOn(1, alpha, data);
  EXPECT_EQ(result.action, Qt::CopyAction) << "taken at once";
  EXPECT_EQ(a->store.findPidBT(docs, "one"), 0) << "nothing imported inside the drop";
  settle();
  const qint32 one = a->store.findPidBT(docs, "one");
  const qint32 two = a->store.findPidBT(docs, "two");
  ASSERT_GT(one, 0) << "a book stands for its class";
  ASSERT_GT(two, 0);
  EXPECT_EQ(titlesUnder(a->store, one), QStringList({"a", "b"}));
  EXPECT_EQ(titlesUnder(a->store, docs),
            QStringList({"Alpha", "Beta", "Deep", "one", "two", "x", "xlink", "y"}));
  // x, y and xlink make 3. The books inside the folders are not part of this number.
  EXPECT_EQ(form->panelText(1), "3 files imported.") << "the files' run comes last";
  EXPECT_EQ(tree(1)->selectedNode(), node(1, a->store.findPidBT(docs, "xlink")));
}

TEST_F(WorkbenchDropTest, FilesNoneOfWhichCanBeImportedCountNoneAndSelectNothing) {
  open();
  writeFile("in/empty1.txt", "");
  writeFile("in/empty2.txt", "");
  const auto data = testsupport::filesData({path("in/empty1.txt"), path("in/empty2.txt")});
  dropOn(1, other, *data);
  settle();
  EXPECT_EQ(form->panelText(1), "0 files imported. 2 empty files left out.");
  // Other is still selected from the pass of the pointer over it; an import that adds nothing does
  // not move the selection.
  EXPECT_EQ(tree(1)->selectedNode(), node(1, other));
  EXPECT_EQ(titlesUnder(a->store, other), QStringList({"Delta"}));
}

TEST_F(WorkbenchDropTest, DroppedTextNamesAFolderAFileOrNothing) {
  open();
  writeFile("in/folder/f.txt", "f");
  writeFile("in/file.txt", "file");
  const qint32 rows = a->store.treeRecCount();
  const auto nothing = testsupport::textData(path("in/missing"));
  // The text is taken as a copy even though its path names nothing. The unchanged row count after
  // settle() shows that no import followed.
  EXPECT_EQ(dropOn(1, other, *nothing).action, Qt::CopyAction);
  settle();
  EXPECT_EQ(a->store.treeRecCount(), rows);
  const auto folder = testsupport::textData(path("in/folder"));
  dropOn(1, other, *folder);
  settle();
  EXPECT_GT(a->store.findPidBT(other, "folder"), 0);
  // For a dropped folder the number counts the files inside it, here f.txt.
  EXPECT_EQ(form->panelText(1), "1 files imported.");
  const auto file = testsupport::textData(path("in/file.txt"));
  dropOn(2, shelf, *file);
  settle();
  EXPECT_GT(b->store.findNrBT(shelf, "file"), 0);
  EXPECT_EQ(form->panelText(2), "1 files imported.");
}

TEST_F(WorkbenchDropTest, AnImportOntoALockedClassAsksItsPasswordAndARefusalImportsNothing) {
  lock(*a, other);
  open();
  writeFile("in/x.txt", "x");
  prompter.answer(ScriptedPrompter::Cancel{});
  const auto data = testsupport::filesData({path("in/x.txt")});
  dropOn(1, other, *data);
  // Checked after the pump, because an import runs once the drop has returned; before it, the
  // missing book would prove nothing.
  settle();
  EXPECT_EQ(prompter.prompts().value(0), "Please Input Password For Book Class <Other> ");
  EXPECT_EQ(a->store.findNrBT(other, "x"), 0);
}

TEST_F(WorkbenchDropTest, ALinkedFolderIsImportedAsWhatItNamesWithoutFollowingLinksBelow) {
  open();
  writeFile("far/inside.txt", "inside");
  writeFile("elsewhere/secret.txt", "secret");
  // QFile::link takes the target first and the link's name second. So linked names far, and nested
  // inside far names elsewhere.
  QFile::link(path("elsewhere"), path("far/nested"));
  QFile::link(path("far"), path("linked"));
  const auto data = testsupport::filesData({path("linked")});
  dropOn(1, other, *data);
  settle();
  // The new class takes the link's own name, not that of the folder far. The nested link leaves no
  // trace in it, not even an empty class.
  const qint32 linked = a->store.findPidBT(other, "linked");
  ASSERT_GT(linked, 0);
  EXPECT_EQ(titlesUnder(a->store, linked), QStringList({"inside"}));
}

TEST_F(WorkbenchDropTest, ADropWithNoHighlightedNodeEndsInAMessageBox) {
  open();
  prompter.answer(platform::ui::vbOK);
  const auto data = testsupport::textData("1id");
  // Sent without dropOn(), whose move would highlight a row first.
  const auto result =
      testsupport::sendDrop(*tree(1)->viewport(), testsupport::emptyPoint(*tree(1)), *data);
  EXPECT_FALSE(result.accepted);
  ASSERT_EQ(prompter.boxes().size(), 1);
  EXPECT_EQ(prompter.boxes()[0].style, platform::ui::vbOKOnly);
  EXPECT_FALSE(prompter.boxes()[0].prompt.isEmpty());
}

}  // namespace
