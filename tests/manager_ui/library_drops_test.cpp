// Drag and drop in the main window: the library tree's moves, the disk
// panes' drags and the folder tree's drop, and the picture pane's drop. The
// drags' handlers run with made-up data and pointer places.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "store/ctreebook.h"
#include "tests/manager_ui/disk_fixture.h"
#include "tests/support/drag_events.h"
#include "toolkit/picture_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using managertest::Form;
using platform::ui::TreeNode;
using testsupport::ScriptedPrompter;

// The exact text the main window's panel 1 must show after a refused move; the refusal test
// compares against it word for word.
const QString kSelfOrBelow = QStringLiteral("Can't move to self class or self sub class!");

// Books.ebl: class A (2) with book T (3), class B (4) with sub-class B1 (5)
// holding book X (6) and book Y (7), and the class Empty (8); the disk pane
// on the fixture's folder.
class LibraryDropTest : public managertest::DiskPaneTest {
 protected:
  // Rows are numbered in the order they are inserted, and the assertions pin each id, so the tests
  // can name rows by literal numbers. Adding or reordering an insert here shifts the ids 2 to 8
  // that every test below relies on. Parent 1 is the row above the primary classes.
  void SetUp() override {
    DiskPaneTest::SetUp();
    file = path(QStringLiteral("Books.ebl"));
    ctreebook writer;
    ASSERT_TRUE(writer.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(writer.openDB(file));
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("A"), 1, 16), 2);
    ASSERT_EQ(writer.insertOrUpdateBin(2, QStringLiteral("T"), "t", 1, QStringLiteral("txt")), 3);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("B"), 1, 16), 4);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("B1"), 4, 16), 5);
    ASSERT_EQ(writer.insertOrUpdateBin(5, QStringLiteral("X"), "x", 1, QStringLiteral("txt")), 6);
    ASSERT_EQ(writer.insertOrUpdateBin(5, QStringLiteral("Y"), "y", 1, QStringLiteral("txt")), 7);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("Empty"), 1, 16), 8);
    // The password goes on only after X and Y are stored in B1, and before the form opens the
    // library, so the tree starts with the class already locked.
    if (lockB1) {
      qint32 b1 = 5;
      ASSERT_TRUE(writer.putPasswd(QStringLiteral("pw"), b1));
    }
    // The writer lets go of the file before the form opens the same one, so the tests see only
    // what was written to disk.
    writer.closeDB();
    startOnDisk();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    // Runs whatever opening the library has queued, so that each test starts from a settled tree.
    platform::ui::pumpMessages();
  }

  toolkit::TreeView* tvw1() const { return child<toolkit::TreeView>("tvw1"); }
  store::Library& store() const { return *form->cbook(); }
  // Looks up the node by its key without opening anything. The result may be null for a row the
  // tree doesn't hold, and pointers are fetched again after a move instead of being kept across
  // it.
  TreeNode* node(qint32 id) const { return tvw1()->find(idToKey(id)); }
  // The node of `id`, its classes opened down to it.
  TreeNode* item(qint32 id) {
    form->libraryTree().gotoBookID(id, false);
    return node(id);
  }
  // Opens the classes down to the row first, so the call can change the layout of the tree. Take
  // other points after it, not before, or they may lie on a different row.
  QPoint at(qint32 id) { return testsupport::rowPoint(*tvw1(), item(id)); }
  // Drag events go to the viewport, and the row points are in its coordinates.
  QWidget& surface1() const { return *tvw1()->viewport(); }
  // A drag of row `id` begun in the library tree.
  std::unique_ptr<QMimeData> dragRow(qint32 id) {
    // The drag takes the selected row as its source, so the selection has to be set before it
    // starts. The checks here are EXPECT because the ASSERT macros can't be used in a function
    // that returns a value.
    auto data = std::make_unique<QMimeData>();
    tvw1()->setSelectedNode(item(id));
    EXPECT_TRUE(form->transfers().startLibraryDrag(*data));
    EXPECT_EQ(form->transfers().dragSource(), "tvw1");
    return data;
  }
  // Plays a whole hover and release on one row. The move must come first: it marks the row, and
  // the drop goes by the mark rather than by the release point. The point is worked out once so
  // both events hit the same place.
  testsupport::DragResult dropOnRow(qint32 id, const QMimeData& data) {
    const QPoint point = at(id);
    testsupport::sendDragMove(surface1(), point, data);
    return testsupport::sendDrop(surface1(), point, data);
  }
  QPoint folderPoint(const QString& name) {
    return testsupport::rowPoint(*tvw2(), folderNode(name));
  }

  QString file;
  // Read by SetUp, so a derived fixture has to set it before calling the base SetUp.
  bool lockB1 = false;
};

TEST_F(LibraryDropTest, AMoveToItselfBelowItselfOrWhereItIsIsRefused) {
  struct Case {
    const char* what;
    qint32 source;
    qint32 target;
  };
  // Each pair breaks the rule in its own way. For 4 onto 6 the target book stands for its class 5,
  // which lies below 4; for 6 onto 7 the target again becomes class 5, which already holds 6; for
  // 5 onto 4 the class is already a child of 4.
  const Case cases[] = {{"a book onto itself", 6, 6},
                        {"a class onto itself", 4, 4},
                        {"a class onto a class below it", 4, 5},
                        {"a class onto a book below it", 4, 6},
                        {"a book onto a book of its own class", 6, 7},
                        {"a book onto its own class", 6, 5},
                        {"a class onto its own parent", 5, 4}};
  // All cases share one library. That works because a refusal leaves the parent unchanged, so
  // every case meets the tree that SetUp built.
  for (const Case& c : cases) {
    const qint32 parentBefore = store().pidByID(c.source);
    const auto data = dragRow(c.source);
    const auto result = dropOnRow(c.target, *data);
    // No real drag loop runs here, so the end of the drag is reported by hand, after the drop as
    // in a real one.
    form->transfers().libraryDragEnded();
    EXPECT_FALSE(result.accepted) << c.what;
    EXPECT_EQ(panelText(1), kSelfOrBelow) << c.what;
    EXPECT_EQ(store().pidByID(c.source), parentBefore) << c.what;
    EXPECT_EQ(tvw1()->dropHighlight(), nullptr) << c.what;
  }
}

// The path is: hover over T (3), which gets marked, then over empty space, which leaves the mark,
// then release. The target is therefore T, which stands for its class A (2), and X (6) goes from
// parent 5 to parent 2.
TEST_F(LibraryDropTest, ABookReleasedBetweenNodesMovesToTheClassOfTheLastHighlight) {
  const auto data = dragRow(6);
  testsupport::sendDragMove(surface1(), at(3), *data);
  EXPECT_EQ(tvw1()->dropHighlight(), node(3));
  const QPoint empty = testsupport::emptyPoint(*tvw1());
  testsupport::sendDragMove(surface1(), empty, *data);
  const auto result = testsupport::sendDrop(surface1(), empty, *data);
  form->transfers().libraryDragEnded();
  // The drop answers with a copy even though the row has moved: the library changes the parent
  // itself.
  EXPECT_EQ(result.action, Qt::CopyAction);
  EXPECT_EQ(store().pidByID(6), 2) << "a book target stands for its class";
  EXPECT_EQ(panelText(1), "X pasted to A");
  EXPECT_FALSE(node(5)->expanded()) << "the old parent collapsed";
  EXPECT_TRUE(node(2)->expanded()) << "the target expanded";
  EXPECT_EQ(tvw1()->selectedNode(), node(6));
  EXPECT_EQ(node(6)->parent(), node(2));
  EXPECT_EQ(tvw1()->dropHighlight(), nullptr);
  EXPECT_TRUE(form->transfers().dragSource().isEmpty())
      << "a library-tree drag empties it when it ends";
}

TEST_F(LibraryDropTest, AClassMovesUnderAnotherClass) {
  const auto data = dragRow(5);
  const auto result = dropOnRow(2, *data);
  form->transfers().libraryDragEnded();
  EXPECT_EQ(result.action, Qt::CopyAction);
  EXPECT_EQ(store().pidByID(5), 2);
  EXPECT_EQ(panelText(1), "B1 pasted to A");
  EXPECT_EQ(node(5)->parent(), node(2));
  // B1 was the only child of B, so B must be left with none.
  EXPECT_EQ(node(4)->children(), 0);
}

// A primary class moved deep into another branch, and one moved into its
// sibling: each is shown where it went, selected and in view.
TEST_F(LibraryDropTest, AMovedClassIsShownWhereItWent) {
  struct Case {
    const char* what;
    qint32 source;
    qint32 target;
    const char* said;
  };
  const Case cases[] = {{"a primary class into a deeper class", 2, 5, "A pasted to B1"},
                        {"a primary class into its sibling", 8, 4, "Empty pasted to B"}};
  // The second case runs on the tree the first one left, with A now below B1. It still holds
  // because neither Empty (8) nor B (4) was moved by the first case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto data = dragRow(c.source);
    const auto result = dropOnRow(c.target, *data);
    form->transfers().libraryDragEnded();
    EXPECT_EQ(result.action, Qt::CopyAction);
    EXPECT_EQ(store().pidByID(c.source), c.target);
    EXPECT_EQ(panelText(1), QString::fromLatin1(c.said));
    // Both nodes are dereferenced or compared below, so a missing one has to stop the test here.
    ASSERT_NE(node(c.source), nullptr);
    ASSERT_NE(node(c.target), nullptr);
    EXPECT_EQ(node(c.source)->parent(), node(c.target));
    EXPECT_EQ(tvw1()->selectedNode(), node(c.source));
    TreeNode* moved = node(c.source);
    // One collapsed ancestor would hide the moved node, so the walk covers the whole chain: for A
    // it passes B1, then B, and so on up to the top.
    for (TreeNode* up = moved->parent(); up != nullptr; up = up->parent())
      EXPECT_TRUE(up->expanded()) << up->text().toStdString();
    // Overlap with the viewport is enough; a row that is partly cut off still counts as in view.
    EXPECT_TRUE(tvw1()->viewport()->rect().intersects(tvw1()->nodeRect(moved)));
  }
}

TEST_F(LibraryDropTest, ADropWithNoHighlightAsksForADestination) {
  // The answer is queued before the drop, because the message box is raised while the drop is
  // being handled.
  prompter.answer(platform::ui::vbOK);
  const auto data = dragRow(6);
  // There is no drag move before this drop, so no row was ever marked and the empty point gives no
  // target. Compare the release between nodes above, where an earlier mark remains.
  const auto result = testsupport::sendDrop(surface1(), testsupport::emptyPoint(*tvw1()), *data);
  form->transfers().libraryDragEnded();
  EXPECT_FALSE(result.accepted);
  ASSERT_EQ(prompter.ownBoxes().size(), 1);
  EXPECT_EQ(prompter.ownBoxes()[0].message, "you have not select destination.");
  EXPECT_EQ(prompter.ownBoxes()[0].title, "Information");
  EXPECT_EQ(store().pidByID(6), 5);
}

TEST_F(LibraryDropTest, TheDragOverFollowsThePointerForTextAndFilesOnly) {
  const auto text = testsupport::textData("words");
  const auto over = testsupport::sendDragMove(surface1(), at(2), *text);
  EXPECT_EQ(over.action, Qt::CopyAction);
  EXPECT_EQ(tvw1()->dropHighlight(), node(2));
  // Hovering also selects the row under the pointer, besides marking it.
  EXPECT_EQ(tvw1()->selectedNode(), node(2));
  testsupport::sendDragLeave(surface1());
  EXPECT_EQ(tvw1()->dropHighlight(), nullptr);
  // This data carries an image but neither text nor a file list, so the move is refused even over
  // a valid class row.
  QMimeData picture;
  picture.setImageData(QImage(2, 2, QImage::Format_RGB32));
  EXPECT_FALSE(testsupport::sendDragMove(surface1(), at(4), picture).accepted);
}

class LockedLibraryDropTest : public LibraryDropTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, which reads the flag while it writes the library.
    lockB1 = true;
    LibraryDropTest::SetUp();
  }
};

TEST_F(LockedLibraryDropTest, AMoveOntoALockedClassAsksItsPasswordAndARefusalChangesNothing) {
  // B1's node is shown without opening it.
  form->libraryTree().gotoBookID(4, false);
  // Expanding B makes the row of B1 visible. Going to id 5 through item() or at() would open the
  // way to the locked class itself and could use up the scripted answer.
  tvw1()->find(idToKey(4))->setExpanded(true);
  prompter.answer(ScriptedPrompter::Cancel{});
  const auto data = dragRow(3);
  // Taken after dragRow, which opens A to reach T; the extra row above B pushes B1 further down.
  const QPoint onB1 = testsupport::rowPoint(*tvw1(), node(5));
  testsupport::sendDragMove(surface1(), onB1, *data);
  EXPECT_FALSE(testsupport::sendDrop(surface1(), onB1, *data).accepted);
  form->transfers().libraryDragEnded();
  // Exactly one question is asked for the hover and the drop together.
  EXPECT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(store().pidByID(3), 2);
  EXPECT_EQ(node(3)->parent(), node(2));
}

// ---- Imports of what is dropped from outside or from the disk panes ----

TEST_F(LibraryDropTest, FoldersAndFilesFromOutsideImportAfterTheDropFoldersFirst) {
  // Makes two folders with one file each and three loose files, so that the order and the counts
  // of the two kinds can be told apart.
  writeFile(QStringLiteral("in/one/a.txt"), "a");
  writeFile(QStringLiteral("in/two/b.txt"), "b");
  for (const char* name : {"in/x.txt", "in/y.txt", "in/z.txt"})
    writeFile(QString::fromUtf8(name), name);
  // An earlier move inside the tree does not make this drop a move.
  const auto earlier = dragRow(7);
  form->transfers().libraryDragEnded();
  EXPECT_TRUE(form->transfers().dragSource().isEmpty());
  QMimeData data;
  // Folders and files are mixed on purpose. The web address is not a local file and gone.txt
  // doesn't exist, so both must be passed over, leaving folders one and two and files x, y and z.
  data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("in/x.txt"))),
                QUrl::fromLocalFile(path(QStringLiteral("in/one"))),
                QUrl(QStringLiteral("http://example.com/a.txt")),
                QUrl::fromLocalFile(path(QStringLiteral("in/y.txt"))),
                QUrl::fromLocalFile(path(QStringLiteral("in/gone.txt"))),
                QUrl::fromLocalFile(path(QStringLiteral("in/two"))),
                QUrl::fromLocalFile(path(QStringLiteral("in/z.txt")))});
  const auto result = dropOnRow(3, data);
  EXPECT_EQ(result.action, Qt::CopyAction) << "taken at once";
  // A lookup gives 0 when nothing is found. The drop only queues the import; the work runs when
  // messages are pumped.
  EXPECT_EQ(store().findPidBT(2, QStringLiteral("one")), 0) << "nothing imported inside the drop";
  platform::ui::pumpMessages();
  // A second pass gives work queued during the first one its turn.
  platform::ui::pumpMessages();
  const qint32 one = store().findPidBT(2, QStringLiteral("one"));
  ASSERT_GT(one, 0) << "a book target stands for its class";
  EXPECT_GT(store().findPidBT(2, QStringLiteral("two")), 0);
  for (const char* title : {"x", "y", "z"})
    EXPECT_GT(store().findNrBT(2, QString::fromUtf8(title)), 0) << title;
  // The six are T, which was there before, plus one and two, plus x, y and z. A class or book made
  // from the web address or the missing file would raise the count.
  EXPECT_EQ(store().countPid(2, false), 6) << "T, two classes, three books: nothing else";
  // The panel keeps the last message, so the files' report can stand here only if their run came
  // last. It counts the three loose files, not those inside the folders.
  EXPECT_EQ(panelText(1), "3 files imported.") << "the files' one run comes after the folders";
  EXPECT_EQ(tvw1()->selectedNode(), node(store().findNrBT(2, QStringLiteral("z"))));
}

TEST_F(LibraryDropTest, AFolderFromTheDiskTreeIsImportedUnderTheClass) {
  selectFolder(QStringLiteral("sub1"));
  QMimeData folder;
  // The drag takes the folder selected in the disk tree, so the selection comes first.
  ASSERT_TRUE(form->transfers().startFolderDrag(folder));
  EXPECT_EQ(dropOnRow(8, folder).action, Qt::CopyAction);
  platform::ui::pumpMessages();
  const qint32 sub1 = store().findPidBT(8, QStringLiteral("sub1"));
  ASSERT_GT(sub1, 0);
  const qint32 inner = store().findPidBT(sub1, QStringLiteral("inner"));
  // Reaching the book through sub1 and then inner shows that the import goes below the first level
  // and keeps the nesting.
  EXPECT_GT(store().findNrBT(inner, QStringLiteral("deep")), 0);
  EXPECT_EQ(tvw1()->selectedNode(), node(sub1));
}

TEST_F(LibraryDropTest, TextNamingNothingChangesNothing) {
  const qint32 rows = store().treeRecCount();
  const auto text = testsupport::textData(path(QStringLiteral("nowhere")));
  // The drop is accepted although the path names nothing; whether it exists matters only to the
  // import that runs later, which then adds no row.
  EXPECT_EQ(dropOnRow(8, *text).action, Qt::CopyAction);
  platform::ui::pumpMessages();
  EXPECT_EQ(store().treeRecCount(), rows);
  const auto file = testsupport::textData(disk + QStringLiteral("/k.bin"));
  dropOnRow(8, *file);
  platform::ui::pumpMessages();
  // The book's title is the file name without its extension: k.bin becomes k.
  EXPECT_GT(store().findNrBT(8, QStringLiteral("k")), 0) << "text naming a file imports it";
}

// The same link is met in two ways. Dropped by itself, it becomes a class under its own name with
// the linked folder's contents; met inside the dropped folder disk, it is left out.
TEST_F(LibraryDropTest, ALinkedFolderIsImportedAsWhatItNamesAndLinksBelowAreNotFollowed) {
  const auto links = testsupport::filesData({disk + QStringLiteral("/farlink")});
  dropOnRow(8, *links);
  platform::ui::pumpMessages();
  const qint32 far = store().findPidBT(8, QStringLiteral("farlink"));
  ASSERT_GT(far, 0);
  EXPECT_GT(store().findNrBT(far, QStringLiteral("secret")), 0);

  const auto folder = testsupport::filesData({disk});
  dropOnRow(2, *folder);
  platform::ui::pumpMessages();
  const qint32 copy = store().findPidBT(2, QStringLiteral("disk"));
  ASSERT_GT(copy, 0);
  EXPECT_EQ(store().findPidBT(copy, QStringLiteral("farlink")), 0);
}

TEST_F(LockedLibraryDropTest, AnImportOntoALockedClassAsksItsPasswordAndARefusalImportsNothing) {
  form->libraryTree().gotoBookID(4, false);
  tvw1()->find(idToKey(4))->setExpanded(true);
  prompter.answer(ScriptedPrompter::Cancel{});
  const auto files = testsupport::filesData({disk + QStringLiteral("/k.bin")});
  // The node is looked up directly, since at() would try to go to the locked class.
  const QPoint onB1 = testsupport::rowPoint(*tvw1(), node(5));
  testsupport::sendDragMove(surface1(), onB1, *files);
  testsupport::sendDrop(surface1(), onB1, *files);
  platform::ui::pumpMessages();
  // Counted after the pump, so the one question covers both the drop and the import that follows
  // it.
  EXPECT_EQ(prompter.prompts().size(), 1u);
  EXPECT_EQ(store().findNrBT(5, QStringLiteral("k")), 0);
}

TEST_F(LibraryDropTest, TheDiskPanesPutTheirPathsOnTheirDrags) {
  selectFolder(QStringLiteral("sub1"));
  QMimeData folder;
  ASSERT_TRUE(form->transfers().startFolderDrag(folder));
  EXPECT_EQ(platform::ui::dragText(folder), disk + QStringLiteral("/sub1"));
  EXPECT_EQ(form->transfers().dragSource(), "tvw2");

  // With nothing selected a drag still starts: it carries the file list format with no entries,
  // which is not the same as having no list.
  list()->clearSelection();
  QMimeData none;
  ASSERT_TRUE(form->transfers().startFileDrag(none));
  EXPECT_TRUE(none.hasFormat("text/uri-list")) << "an empty file list";
  EXPECT_TRUE(platform::ui::dragFiles(none).isEmpty());
  EXPECT_EQ(form->transfers().dragSource(), "listview1");

  // The files are selected in the reverse of the expected order, so the result shows that the
  // list's order decides and not the order of selection.
  fileItem(QStringLiteral("plain"))->setSelected(true);
  fileItem(QStringLiteral("k.bin"))->setSelected(true);
  QMimeData files;
  ASSERT_TRUE(form->transfers().startFileDrag(files));
  EXPECT_EQ(platform::ui::dragFiles(files),
            QStringList({disk + QStringLiteral("/k.bin"), disk + QStringLiteral("/plain")}))
      << "full paths in the order shown";
}

TEST_F(LibraryDropTest, TheFolderTreeTakesOnlyLibraryRowsAndNeedsADestination) {
  // A folder dropped back onto the folder tree: nothing happens.
  selectFolder(QStringLiteral("sub1"));
  QMimeData folder;
  form->transfers().startFolderDrag(folder);
  QWidget& surface2 = *tvw2()->viewport();
  testsupport::sendDragMove(surface2, folderPoint(QStringLiteral("Sub2")), folder);
  // The mark depends on where the drag began. This one comes from the folder tree itself, so
  // hovering over a valid folder marks nothing and the drop ends without a question.
  EXPECT_EQ(tvw2()->dropHighlight(), nullptr) << "only library rows are marked";
  EXPECT_FALSE(
      testsupport::sendDrop(surface2, folderPoint(QStringLiteral("Sub2")), folder).accepted);
  EXPECT_TRUE(prompter.ownBoxes().empty());

  // Files from the file list: no node is marked, so the drop asks for one.
  fileItem(QStringLiteral("plain"))->setSelected(true);
  QMimeData files;
  form->transfers().startFileDrag(files);
  // Queued before the drop, which raises the message box while it runs.
  prompter.answer(platform::ui::vbOK);
  const auto over = testsupport::sendDragMove(surface2, folderPoint(QStringLiteral("Sub2")), files);
  EXPECT_TRUE(over.accepted) << "the drop is let through to say why";
  const auto result = testsupport::sendDrop(surface2, folderPoint(QStringLiteral("Sub2")), files);
  EXPECT_FALSE(result.accepted) << "nothing written: no effect, so nothing is deleted";
  ASSERT_EQ(prompter.ownBoxes().size(), 1);
  EXPECT_EQ(prompter.ownBoxes()[0].message, "you  need to select a destination first.");
  EXPECT_TRUE(QFile::exists(disk + QStringLiteral("/plain")));
}

// A library row dropped on a folder node is exported there after the
// question; No writes nothing; either way both highlights go. Released over
// an empty part of the folder tree it goes to the folder marked last.
TEST_F(LibraryDropTest, ALibraryRowDroppedOnAFolderIsExportedThereAfterTheQuestion) {
  QWidget& surface2 = *tvw2()->viewport();
  const QString sub2 = disk + QStringLiteral("/Sub2");
  {
    // T is named in the question by its path from the primary class, A/T. The answer No must leave
    // the folder empty, yet the drop still reports a copy.
    const auto data = dragRow(3);
    testsupport::sendDragMove(surface2, folderPoint(QStringLiteral("Sub2")), *data);
    ASSERT_EQ(tvw2()->dropHighlight(), folderNode(QStringLiteral("Sub2")));
    prompter.answer(platform::ui::vbNo);
    const auto result = testsupport::sendDrop(surface2, folderPoint(QStringLiteral("Sub2")), *data);
    form->transfers().libraryDragEnded();
    EXPECT_EQ(result.action, Qt::CopyAction);
    ASSERT_EQ(prompter.ownBoxes().size(), 1);
    EXPECT_EQ(prompter.ownBoxes()[0].message, "Want to Export <A/T> to Path <" + sub2 + ">?");
    // The filter leaves out the entries for the folder itself and its parent, which would
    // otherwise make the list non-empty.
    EXPECT_TRUE(QDir(sub2).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(tvw2()->dropHighlight(), nullptr);
    EXPECT_EQ(tvw1()->dropHighlight(), nullptr);
  }
  {
    const auto data = dragRow(5);
    testsupport::sendDragMove(surface2, folderPoint(QStringLiteral("Sub2")), *data);
    const QPoint empty = testsupport::emptyPoint(*tvw2());
    // Moving on to an empty part keeps Sub2 marked, so the export goes there although the release
    // is over no folder.
    testsupport::sendDragMove(surface2, empty, *data);
    prompter.answer(platform::ui::vbYes);
    const auto result = testsupport::sendDrop(surface2, empty, *data);
    form->transfers().libraryDragEnded();
    EXPECT_EQ(result.action, Qt::CopyAction);
    // The list of boxes also holds the one from the first block, so the newest is read from the
    // back.
    EXPECT_EQ(prompter.ownBoxes().back().message, "Want to Export <B/B1> to Path <" + sub2 + ">?");
    // An exported class becomes a folder of its own name, and each book a file whose extension is
    // its stored type: X with txt gives X.txt.
    EXPECT_EQ(QDir(sub2 + QStringLiteral("/B1")).entryList(QDir::Files),
              QStringList({QStringLiteral("X.txt"), QStringLiteral("Y.txt")}));
    EXPECT_EQ(panelText(1), "Item <B1> exported to " + sub2 + "finished.");
    EXPECT_EQ(tvw2()->dropHighlight(), nullptr);
  }
  // Both scripted answers, the No and the Yes, must have been used up.
  EXPECT_TRUE(prompter.done());
}

TEST_F(LibraryDropTest, APictureOrTheFirstOfAFileListShowsOnThePicturePane) {
  // The control is looked up by name and then cast to the type with the picture accessor; a wrong
  // name or type gives null, which the assertion catches.
  auto* pane = dynamic_cast<toolkit::PictureBox*>(
      form->bookView().cmedia().getControl(QStringLiteral("picture1")));
  ASSERT_NE(pane, nullptr);
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QMimeData picture;
  platform::ui::setDragPicture(picture, red);
  EXPECT_EQ(form->transfers().dropOnPicture(picture), Qt::CopyAction);
  // No messages are pumped before this check, so a dropped picture has to be in place as soon as
  // the drop returns.
  EXPECT_EQ(pane->picture().pixelColor(4, 4), QColor(Qt::red));

  QImage blue(8, 8, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  // The two files differ in colour, so the pixel shown tells which was loaded. PNG is lossless, so
  // the colours can be compared exactly.
  ASSERT_TRUE(blue.save(path(QStringLiteral("blue.png"))));
  ASSERT_TRUE(red.save(path(QStringLiteral("red.png"))));
  const auto files =
      testsupport::filesData({path(QStringLiteral("blue.png")), path(QStringLiteral("red.png"))});
  EXPECT_EQ(form->transfers().dropOnPicture(*files), Qt::CopyAction);
  // The file drop needs a pump before its result is checked, unlike the picture drop above.
  platform::ui::pumpMessages();
  // Grabs the pane as drawn and samples the middle, so the check covers what is on screen.
  const QImage shown = pane->grab().toImage();
  EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::blue)) << "the first file";

  // Plain words are neither a picture nor a file list, so the pane takes nothing and says so with
  // the ignore action.
  EXPECT_EQ(form->transfers().dropOnPicture(*testsupport::textData("words")), Qt::IgnoreAction);
}

}  // namespace

}  // namespace manager
