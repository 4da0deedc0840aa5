// Media protect mode, the export to a disk folder and the prestored library
// in the main window. Media protect mode overwrites the heads of files: every
// file here is a copy made in the test's own temporary folder.

#include <unistd.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/prompter.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/tree_view.h"

namespace {

using managertest::Form;

// Bytes no random overwrite reproduces.
QByteArray patternedBytes(int length, int seed) {
  QByteArray b(length, '\0');
  for (int i = 0; i < length; ++i) b[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return b;
}

class MediaExportTest : public managertest::ManagerStartTest {
 protected:
  // A library with the class "Shelf" (2) holding the text books "one" (3)
  // and "two" (4) and the class "Inner" (5) with the book "three" (6).
  QString makeLibrary(const QString& name) {
    const QString file = path(name);
    ctreebook store;
    EXPECT_TRUE(store.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_TRUE(store.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    const qint32 shelf = store.insertPathBT(QStringLiteral("Shelf"), 1, 0x10);
    store.insertText(shelf, QStringLiteral("one"), QStringLiteral("first text"));
    store.insertText(shelf, QStringLiteral("two"), QStringLiteral("second text"));
    const qint32 inner = store.insertPathBT(QStringLiteral("Inner"), shelf, 0x10);
    store.insertText(inner, QStringLiteral("three"), QStringLiteral("third text"));
    store.closeDB();
    return file;
  }
  void openLibrary(const QString& file) { ASSERT_TRUE(form->openLibrary(file)); }
  void select(qint32 id) { ASSERT_TRUE(form->gotoBookID(id, false).value_or(false)); }
  toolkit::TreeView* tvw1() const { return child<toolkit::TreeView>("tvw1"); }
  toolkit::TreeView* tvw2() const { return child<toolkit::TreeView>("tvw2"); }
  // The disk folder tree started on `folder` with its root selected.
  platform::ui::TreeNode* showFolder(const QString& folder) {
    QDir().mkpath(folder);
    form->setTvwRoot(*tvw2(), folder);
    platform::ui::TreeNode* root = tvw2()->find(QStringLiteral("1k"));
    tvw2()->setSelectedNode(root);
    return root;
  }
  ctreebook& store() const { return *form->cbook(); }
  QStringList boxMessages() const {
    QStringList texts;
    for (const auto& box : prompter.ownBoxes()) texts << box.message;
    return texts;
  }
  QStringList childTitles(ctreebook& book, qint32 pid) {
    IdArray ids(1, 0);
    const qint32 n = book.getSubID(pid, ids);
    QStringList titles;
    for (qint32 i = 1; i <= n; ++i) titles << book.BTByID(ids[i]);
    return titles;
  }
};

// ---- Media protect mode ----

class MediaProtectTest : public MediaExportTest {
 protected:
  // disk/films: three media files and the sub-folder "sub", whose only file
  // lies one folder deeper, so it is skipped.
  void makeFilms() {
    const int lengths[] = {10000, 4096, 700};
    const char* names[] = {"a.mp4", "b.avi", "c.mp3"};
    for (int i = 0; i < 3; ++i) {
      const QByteArray bytes = patternedBytes(lengths[i], i);
      originals.insert(
          writeFile(QStringLiteral("disk/films/") + QString::fromLatin1(names[i]), bytes), bytes);
    }
    deep = writeFile(QStringLiteral("disk/films/sub/deeper/d.mp4"), patternedBytes(5000, 9));
  }
  qint32 films() { return store().findPidPath(1, QStringLiteral("films")); }
  qint32 importFilms() {
    prompter.answer(platform::ui::vbYes);
    EXPECT_TRUE(
        form->importMediaPath(QStringLiteral("1id"), path(QStringLiteral("disk/films")), false));
    return films();
  }
  // Each file's stored head is its original head, and the file on disk
  // holds it (restored) or not (protected).
  void expectHeads(qint32 lx, bool restored) {
    for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
      SCOPED_TRACE(it.key().toStdString());
      const qint32 id = store().findNrBT(lx, QFileInfo(it.key()).completeBaseName());
      ASSERT_NE(id, 0);
      EXPECT_TRUE(store().bookISAMedia(id));
      QByteArray head;
      store().getNR(id, head);
      EXPECT_EQ(head, it.value().left(4096));
      const QByteArray now = readFile(it.key());
      EXPECT_EQ(now.size(), it.value().size());
      EXPECT_EQ(now == it.value(), restored);
      EXPECT_EQ(now.mid(4096), it.value().mid(4096));
    }
  }
  // The original bytes of each media file.
  QHash<QString, QByteArray> originals;
  QString deep;
};

TEST_F(MediaProtectTest, FolderImportedProtectedAndRestoredExactly) {
  makeFilms();
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  const qint32 lx = importFilms();
  ASSERT_NE(lx, 0);
  EXPECT_EQ(panelText(1), "3 files expoted.");
  EXPECT_EQ(
      prompter.ownBoxes().front().message,
      "Want to Import Path <" + path(QStringLiteral("disk/films")) + "> to Library Class <>?");
  EXPECT_EQ(prompter.ownBoxes().front().title, "Note");
  // The new class is selected, with its books under it.
  ASSERT_NE(tvw1()->selectedNode(), nullptr);
  EXPECT_EQ(tvw1()->selectedNode()->key(), Form::idToKey(lx));
  EXPECT_EQ(tvw1()->selectedNode()->children(), 3);
  EXPECT_EQ(store().findPidPath(lx, QStringLiteral("sub")), 0);
  EXPECT_EQ(readFile(deep), patternedBytes(5000, 9));
  expectHeads(lx, false);

  // Importing the protected folder again keeps every stored head.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(form->importMediaPath(Form::idToKey(lx), path(QStringLiteral("disk/films")), false));
  expectHeads(lx, false);

  // Two plain books in the class: all five books count, three restore.
  store().insertText(lx, QStringLiteral("plain 1"), QStringLiteral("x"));
  store().insertText(lx, QStringLiteral("plain 2"), QStringLiteral("y"));
  form->refreshSelected();
  select(store().findNrBT(lx, QStringLiteral("b")));
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    form->menu_选定影视类文档还原_Click();
    EXPECT_EQ(panelText(1), "3/5 files restored.");
    expectHeads(lx, true);
  }
  EXPECT_TRUE(prompter.done());
}

// A re-import while the files are protected must not take their random heads
// for their own: the restore still gives the original files back.
TEST_F(MediaProtectTest, ReimportOfProtectedFilesKeepsTheirHeads) {
  makeFilms();
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  const qint32 lx = importFilms();
  ASSERT_NE(lx, 0);
  importFilms();
  EXPECT_EQ(films(), lx);
  select(lx);
  form->menu_选定影视类文档还原_Click();
  EXPECT_EQ(panelText(1), "3/3 files restored.");
  expectHeads(lx, true);
}

TEST_F(MediaProtectTest, AnswersAndSelectionsThatImportNothing) {
  makeFilms();
  writeFile(QStringLiteral("disk/only-subs/inner/x.mp4"), patternedBytes(300, 4));
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  const qint32 rows = store().treeRecCount();
  // No to the question.
  prompter.answer(platform::ui::vbNo);
  EXPECT_FALSE(
      form->importMediaPath(QStringLiteral("3id"), path(QStringLiteral("disk/films")), false));
  // A book target stands for its class in the question.
  EXPECT_EQ(
      prompter.ownBoxes().back().message,
      "Want to Import Path <" + path(QStringLiteral("disk/films")) + "> to Library Class <Shelf>?");
  // A folder whose files all lie in sub-folders.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(
      form->importMediaPath(QStringLiteral("2id"), path(QStringLiteral("disk/only-subs")), false));
  EXPECT_EQ(panelText(1), "0 files expoted.");
  // No folder.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(form->importMediaPath(QStringLiteral("2id"), QString(), false));
  EXPECT_EQ(panelText(1), "0 files expoted.");
  EXPECT_EQ(store().treeRecCount(), rows);
  for (auto it = originals.cbegin(); it != originals.cend(); ++it)
    EXPECT_EQ(readFile(it.key()), it.value());
  // The tool bar's restore on a plain class.
  select(2);
  prompter.answer(platform::ui::vbYes);
  form->restoreMediaTool();
  EXPECT_EQ(boxMessages().back(),
            "Please select a class in library with media protect mode whitch need to restore "
            "first.");
  EXPECT_TRUE(prompter.done());
}

// The tool bar's import puts the folder under the root whatever is selected.
TEST_F(MediaProtectTest, ToolBarImportGoesUnderTheRoot) {
  makeFilms();
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  select(5);
  prompter.answer(path(QStringLiteral("disk/films"))).answer(platform::ui::vbYes);
  form->toolbarButtonClick(QStringLiteral("moviein"));
  EXPECT_EQ(store().pidByID(films()), 1);
  EXPECT_EQ(panelText(1), "3 files expoted.");
  // The tool bar's restore with a media book selected restores its class.
  select(store().findNrBT(films(), QStringLiteral("c")));
  form->toolbarButtonClick(QStringLiteral("movieout"));
  EXPECT_EQ(panelText(1), "3/3 files restored.");
  expectHeads(films(), true);
  // Protected again through the window's interface, restored once more.
  const qint32 a = store().findNrBT(films(), QStringLiteral("a"));
  const QString aFile = path(QStringLiteral("disk/films/a.mp4"));
  EXPECT_TRUE(static_cast<toolkit::MainWindow&>(*form).encodeAmedia(a));
  EXPECT_NE(readFile(aFile), originals.value(aFile));
  form->toolbarButtonClick(QStringLiteral("movieout"));
  EXPECT_EQ(readFile(aFile), originals.value(aFile));
  EXPECT_TRUE(prompter.done());
}

// A media file the store may not write is refused and left whole.
TEST_F(MediaProtectTest, FileThatCannotBeWrittenIsLeftWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const QString file = writeFile(QStringLiteral("disk/ro/locked.mp4"), patternedBytes(6000, 3));
  writeFile(QStringLiteral("disk/ro/fine.mp4"), patternedBytes(6000, 4));
  QFile::setPermissions(file, QFile::ReadOwner);
  const QByteArray before = readFile(file);
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  prompter.answer(platform::ui::vbYes);
  form->importMediaPath(QStringLiteral("1id"), path(QStringLiteral("disk/ro")), false);
  const qint32 lx = store().findPidPath(1, QStringLiteral("ro"));
  ASSERT_NE(lx, 0);
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(store().findNrBT(lx, QStringLiteral("locked")), 0);
  EXPECT_NE(store().findNrBT(lx, QStringLiteral("fine")), 0);
}

// ---- Export to a disk folder ----

TEST_F(MediaExportTest, BookAndClassExportedIntoTheSelectedFolder) {
  start();
  openLibrary(makeLibrary(QStringLiteral("Lib.ebl")));
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  select(3);
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("3id"), folder);
  EXPECT_EQ(prompter.ownBoxes().back().message,
            "Want to Export <Shelf/one> to Path <" + out + ">?");
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"one.txt"});
  EXPECT_EQ(readFile(out + QStringLiteral("/one.txt")), "first text");
  EXPECT_EQ(panelText(1), "Item <one> exported to " + out + "finished.");

  select(2);
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_EQ(readFile(out + QStringLiteral("/Shelf/two.txt")), "second text");
  EXPECT_EQ(readFile(out + QStringLiteral("/Shelf/Inner/three.txt")), "third text");
  EXPECT_EQ(panelText(1), "Item <Shelf> exported to " + out + "finished.");
  // The folder node was read again: the new folder shows under it.
  ASSERT_EQ(folder->children(), 1);
  EXPECT_EQ(folder->child()->text(), "Shelf");
  EXPECT_TRUE(prompter.done());
}

TEST_F(MediaExportTest, ExportsThatWriteNothing) {
  start();
  const QString lib = makeLibrary(QStringLiteral("Lib.ebl"));
  openLibrary(lib);
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  // No to the question.
  prompter.answer(platform::ui::vbNo);
  form->exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_TRUE(QDir(out).isEmpty());
  // No disk folder selected: at once, with an empty title.
  form->exportItemToPath(QStringLiteral("2id"), nullptr);
  EXPECT_EQ(panelText(1), "Export <> failure!");
  // A folder without write permission, for root too: one of the kernel's.
  select(3);
  const QString libraryBefore = QString::fromLatin1(readFile(lib).toHex());
  platform::ui::TreeNode* locked = showFolder(QStringLiteral("/proc/self/fdinfo"));
  for (const char* key : {"2id", "3id"}) {
    prompter.answer(platform::ui::vbYes);
    form->exportItemToPath(QString::fromLatin1(key), locked);
    EXPECT_EQ(
        panelText(1),
        QStringLiteral("Export <%1> failure!").arg(key == QLatin1String("2id") ? "Shelf" : "one"));
  }
  EXPECT_EQ(QString::fromLatin1(readFile(lib).toHex()), libraryBefore);
  folder = showFolder(out);
  // A folder deleted since the pane showed it.
  QDir(out).removeRecursively();
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("3id"), folder);
  EXPECT_EQ(panelText(1), "Please select path export to.");
  EXPECT_TRUE(prompter.done());
}

// What lies under a locked class is left out and counted in panel 2, while
// panel 1 keeps the result.
TEST_F(MediaExportTest, LockedSubClassIsLeftOutAndCountedInPanelTwo) {
  start();
  const QString lib = makeLibrary(QStringLiteral("Lib.ebl"));
  {
    ctreebook book;
    ASSERT_TRUE(book.openDB(lib));
    qint32 inner = 5;
    book.insertText(inner, QStringLiteral("four"), QStringLiteral("fourth"));
    ASSERT_TRUE(book.putPasswd(QStringLiteral("pw"), inner));
    book.closeDB();
  }
  openLibrary(lib);
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_EQ(panelText(1), "Item <Shelf> exported to " + out + "finished.");
  EXPECT_EQ(panelText(2), "2 books under a locked class were left out.");
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Shelf/one.txt")));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Shelf/Inner")));
  // The count goes with the next command that leaves nothing out.
  select(3);
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("3id"), folder);
  EXPECT_EQ(panelText(2), QString());
}

// Stop, pressed while a class exports or pastes, ends the command after the
// book it is at; the progress bar showed the subtree's books meanwhile.
TEST_F(MediaExportTest, StopEndsExportAndPasteAfterTheBookAtHand) {
  start();
  const QString lib = makeLibrary(QStringLiteral("Lib.ebl"));
  const QString big = path(QStringLiteral("Big.ebl"));
  {
    ctreebook book;
    ASSERT_TRUE(book.createBookMDB(big));
    ASSERT_TRUE(book.openDB(big));
    const qint32 lx = book.insertPathBT(QStringLiteral("Many"), 1, 0x10);
    for (int i = 0; i < 40; ++i)
      book.insertText(lx, QStringLiteral("b%1").arg(i), QStringLiteral("text %1").arg(i));
    book.closeDB();
  }
  openLibrary(lib);
  select(5);
  form->menu_将当前库设为预存库_Click();
  openLibrary(big);
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  int seen = 0;
  int maximum = 0;
  const auto pressStop = form->cbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) {
    if (!text.startsWith(QStringLiteral("Exporting"))) return;
    maximum = child<QProgressBar>("ProgressBar1")->maximum();
    if (++seen == 5) child<QPushButton>("CommandStop")->click();
  });
  select(2);
  prompter.answer(platform::ui::vbYes);
  form->exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_EQ(maximum, 40);
  const qsizetype written = QDir(out + QStringLiteral("/Many")).entryList(QDir::Files).size();
  EXPECT_GE(written, 5);
  EXPECT_LT(written, 40);
  EXPECT_EQ(panelText(1), "Item <Many> exported to " + out + "finished.");

  seen = 0;
  form->exportToPrestoredLib(2);
  EXPECT_EQ(maximum, 41);
  EXPECT_EQ(panelText(1), "5 items pasted to Inner From Many");
  EXPECT_FALSE(child<QPushButton>("CommandStop")->isVisible());
}

// ---- The prestored library ----

TEST_F(MediaExportTest, PrestoredLibraryTakesEachExportWhereItWasLastSet) {
  start();
  const QString a = makeLibrary(QStringLiteral("A.ebl"));
  const QString b = makeLibrary(QStringLiteral("B.ebl"));
  const QString c = makeLibrary(QStringLiteral("C.ebl"));
  // Before any setting: the message box, nothing copied.
  openLibrary(c);
  select(3);
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->exportToPrestoredLib(3));
  EXPECT_EQ(boxMessages().back(), "Prestored Lib not setup yet! Please Setup prestored lib first.");

  openLibrary(a);
  select(5);
  form->menu_将当前库设为预存库_Click();
  EXPECT_EQ(panelText(1),
            "Current lib has been set as a prestored lib. Now you can load in other lib to export "
            "book to the prestored lib.");
  openLibrary(c);
  select(2);
  EXPECT_TRUE(form->exportToPrestoredLib(2));
  EXPECT_EQ(panelText(1), "5 items pasted to Inner From Shelf");
  ctreebook* first = form->prestoredLib.get();
  // The open prestored library is used again; the V key sends the selection.
  select(3);
  form->tvw1_KeyUp(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->prestoredLib.get(), first);
  EXPECT_EQ(panelText(1), "1 items pasted to Inner From one");

  // Set again to B, on a book: its class takes the copies.
  openLibrary(b);
  select(4);
  form->menu_将当前库设为预存库_Click();
  openLibrary(c);
  select(6);
  EXPECT_TRUE(form->exportToPrestoredLib(6));
  EXPECT_EQ(panelText(1), "1 items pasted to Shelf From three");
  form->prestoredLib->closeDB();
  form->prestoredOpen = false;

  ctreebook check;
  ASSERT_TRUE(check.openDB(a));
  EXPECT_EQ(childTitles(check, 5), (QStringList{"three", "Shelf", "one"}));
  check.closeDB();
  ASSERT_TRUE(check.openDB(b));
  EXPECT_EQ(childTitles(check, 2), (QStringList{"one", "two", "Inner", "three"}));
  EXPECT_TRUE(prompter.done());
}

// The prestored library may be the open one: each store has its own
// connection, and the copies show once the class is read again.
TEST_F(MediaExportTest, PrestoredLibraryMayBeTheOpenOne) {
  start();
  openLibrary(makeLibrary(QStringLiteral("Lib.ebl")));
  select(5);
  form->menu_将当前库设为预存库_Click();
  select(3);
  form->rt1_KeyDown(90, 1);
  EXPECT_EQ(panelText(1), "1 items pasted to Inner From one");
  select(5);
  form->refreshSelected();
  QStringList shown;
  for (platform::ui::TreeNode* n = tvw1()->find(QStringLiteral("5id"))->child(); n; n = n->next())
    shown << n->text();
  EXPECT_EQ(shown, (QStringList{"three", "one"}));
  // The window's store goes on numbering above the copies.
  const qint32 added = store().insertText(2, QStringLiteral("after"), QStringLiteral("z"));
  EXPECT_GT(added, 7);
  EXPECT_EQ(store().BTByID(7), "one");
}

// A prestored row that is gone, or a file that is no library, copies
// nothing and says so.
TEST_F(MediaExportTest, PrestoredRowMustStillBeAClass) {
  start();
  const QString lib = makeLibrary(QStringLiteral("Lib.ebl"));
  const QString other = makeLibrary(QStringLiteral("Other.ebl"));
  openLibrary(lib);
  select(5);
  form->menu_将当前库设为预存库_Click();
  ASSERT_TRUE(store().deletePath(5));
  const qint32 rows = store().treeRecCount();
  openLibrary(other);
  select(3);
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->exportToPrestoredLib(3));
  EXPECT_EQ(boxMessages().back(), "Prestored Lib not setup yet! Please Setup prestored lib first.");
  openLibrary(lib);
  EXPECT_EQ(store().treeRecCount(), rows);
  // A prestored file that is no longer a library.
  select(2);
  form->menu_将当前库设为预存库_Click();
  openLibrary(other);
  QFile::remove(lib);
  writeFile(QStringLiteral("Lib.ebl"), "not a library");
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->exportToPrestoredLib(3));
  EXPECT_FALSE(form->prestoredOpen);
  EXPECT_TRUE(prompter.done());
}

}  // namespace
