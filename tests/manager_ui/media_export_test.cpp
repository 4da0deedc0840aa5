// Media protect mode, the export to a disk folder and the prestored library
// in the main window. Media protect mode overwrites the heads of files: every
// file here is a copy made in the test's own temporary folder.

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>

#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/step_watch.h"
#include "tests/support/write_lock.h"
#include "toolkit/main_window.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::Form;

// Bytes no random overwrite reproduces.
QByteArray patternedBytes(int length, int seed) {
  QByteArray b(length, '\0');
  for (int i = 0; i < length; ++i) b[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return b;
}

// Whether this process may open `file` for writing now.
bool opensForWriting(const QString& file) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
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
  void openLibrary(const QString& file) { ASSERT_TRUE(form->libraryCommands().openLibrary(file)); }
  void select(qint32 id) { ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false)); }
  toolkit::TreeView* tvw1() const { return child<toolkit::TreeView>("tvw1"); }
  toolkit::TreeView* tvw2() const { return child<toolkit::TreeView>("tvw2"); }
  // The disk folder tree started on `folder` with its root selected.
  platform::ui::TreeNode* showFolder(const QString& folder) {
    QDir().mkpath(folder);
    form->diskPane().setTvwRoot(folder);
    platform::ui::TreeNode* root = tvw2()->find(QStringLiteral("1k"));
    tvw2()->setSelectedNode(root);
    return root;
  }
  store::Library& store() const { return *form->cbook(); }
  QStringList boxMessages() const {
    QStringList texts;
    for (const auto& box : prompter.ownBoxes()) texts << box.message;
    return texts;
  }
  QStringList childTitles(store::Library& book, qint32 pid) {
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
  // disk/reel: `count` media files of their own bytes, in name order.
  void makeReel(int count) {
    for (int i = 0; i < count; ++i) {
      const QByteArray bytes = patternedBytes(4500 + i * 97, 20 + i);
      originals.insert(
          writeFile(QStringLiteral("disk/reel/r%1.mp4").arg(i, 2, 10, QLatin1Char('0')), bytes),
          bytes);
    }
  }
  void run(const char* item) { form->commands().actionNamed(QString::fromUtf8(item))->trigger(); }
  // The library Media.ebl opened, with `count` reel files imported through
  // the window into the class "reel" under Shelf; the class's id.
  qint32 importReel(int count) {
    makeReel(count);
    start();
    mediaLibrary = makeLibrary(QStringLiteral("Media.ebl"));
    openLibrary(mediaLibrary);
    select(2);
    showFolder(path(QStringLiteral("disk/reel")));
    prompter.answer(platform::ui::vbYes);
    run("menu_作为影视类文件导入当前类");
    return store().findPidPath(2, QStringLiteral("reel"));
  }
  QString mediaLibrary;
  qint32 films() { return store().findPidPath(1, QStringLiteral("films")); }
  qint32 importFilms() {
    prompter.answer(platform::ui::vbYes);
    EXPECT_TRUE(form->transfers().importMediaPath(QStringLiteral("1id"),
                                                  path(QStringLiteral("disk/films")), false));
    return films();
  }
  enum class OnDisk { Untouched, Protected, Restored };
  // A media file as `book` and the disk keep it: untouched (no book in
  // class `lx`, bytes as they were), or a media book holding the original
  // head while the file on disk has a random one (protected) or its own
  // again (restored); past the head nothing ever changes.
  void expectFile(store::Library& book, qint32 lx, const QString& file, OnDisk state) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray original = originals.value(file);
    const QByteArray now = readFile(file);
    EXPECT_EQ(now.size(), original.size());
    EXPECT_EQ(now.mid(4096), original.mid(4096));
    EXPECT_EQ(now == original, state != OnDisk::Protected);
    const qint32 id = book.findNrBT(lx, QFileInfo(file).completeBaseName());
    if (state == OnDisk::Untouched) {
      EXPECT_EQ(id, 0);
      return;
    }
    ASSERT_NE(id, 0);
    EXPECT_TRUE(book.bookISAMedia(id));
    QByteArray head;
    book.getNR(id, head);
    EXPECT_EQ(head, original.left(4096));
  }
  // Every media file with its book in class `lx` of the window's store.
  void expectHeads(qint32 lx, bool restored) {
    for (auto it = originals.cbegin(); it != originals.cend(); ++it)
      expectFile(store(), lx, it.key(), restored ? OnDisk::Restored : OnDisk::Protected);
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
  EXPECT_EQ(tvw1()->selectedNode()->key(), idToKey(lx));
  EXPECT_EQ(tvw1()->selectedNode()->children(), 3);
  EXPECT_EQ(store().findPidPath(lx, QStringLiteral("sub")), 0);
  EXPECT_EQ(readFile(deep), patternedBytes(5000, 9));
  expectHeads(lx, false);

  // Importing the protected folder again keeps every stored head.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(
      form->transfers().importMediaPath(idToKey(lx), path(QStringLiteral("disk/films")), false));
  expectHeads(lx, false);

  // Two plain books in the class: all five books count, three restore.
  store().insertText(lx, QStringLiteral("plain 1"), QStringLiteral("x"));
  store().insertText(lx, QStringLiteral("plain 2"), QStringLiteral("y"));
  form->libraryTree().refreshSelected();
  select(store().findNrBT(lx, QStringLiteral("b")));
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    form->transfers().restoreSelectedMedia();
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
  form->transfers().restoreSelectedMedia();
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
  EXPECT_FALSE(form->transfers().importMediaPath(QStringLiteral("3id"),
                                                 path(QStringLiteral("disk/films")), false));
  // A book target stands for its class in the question.
  EXPECT_EQ(
      prompter.ownBoxes().back().message,
      "Want to Import Path <" + path(QStringLiteral("disk/films")) + "> to Library Class <Shelf>?");
  // A folder whose files all lie in sub-folders.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(form->transfers().importMediaPath(QStringLiteral("2id"),
                                                path(QStringLiteral("disk/only-subs")), false));
  EXPECT_EQ(panelText(1), "0 files expoted.");
  // No folder.
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(form->transfers().importMediaPath(QStringLiteral("2id"), QString(), false));
  EXPECT_EQ(panelText(1), "0 files expoted.");
  EXPECT_EQ(store().treeRecCount(), rows);
  for (auto it = originals.cbegin(); it != originals.cend(); ++it)
    EXPECT_EQ(readFile(it.key()), it.value());
  // The tool bar's restore on a plain class.
  select(2);
  prompter.answer(platform::ui::vbYes);
  form->transfers().restoreMediaTool();
  EXPECT_EQ(boxMessages().back(),
            "Please select a class in library with media protect mode whitch need to restore "
            "first.");
  EXPECT_TRUE(prompter.done());
}

// A library that lies among the films it guards: the tool bar's import
// protects the films and leaves the open library, its journal files and a
// hard link to it untouched, naming each; the library opens again whole.
TEST_F(MediaProtectTest, TheOpenLibraryAmongItsFilmsIsNeverProtected) {
  makeFilms();
  start();
  const QString library = makeLibrary(QStringLiteral("disk/films/Media.ebl"));
  openLibrary(library);
  ASSERT_TRUE(QFileInfo::exists(library + "-wal"));
  ASSERT_EQ(::link(QFile::encodeName(library).constData(),
                   QFile::encodeName(path(QStringLiteral("disk/films/alias"))).constData()),
            0);
  QStringList said;
  const testsupport::StepWatch onStatus(store(), {}, [&](const QString& text) { said << text; });
  prompter.answer(path(QStringLiteral("disk/films"))).answer(platform::ui::vbYes);
  form->commands().toolbarButtonClick(QStringLiteral("moviein"));
  ASSERT_NE(films(), 0);
  expectHeads(films(), false);
  for (const QString& name : {QStringLiteral("Media.ebl"), QStringLiteral("alias")}) {
    EXPECT_TRUE(readFile(path("disk/films/" + name)).startsWith("SQLite format 3"))
        << name.toStdString();
    EXPECT_EQ(store().findNrBT(films(), QFileInfo(name).completeBaseName()), 0)
        << name.toStdString();
  }
  for (const QString& name : {QStringLiteral("Media.ebl"), QStringLiteral("Media.ebl-wal"),
                              QStringLiteral("Media.ebl-shm"), QStringLiteral("alias")}) {
    EXPECT_TRUE(said.contains("<" + path("disk/films/" + name) + "> belongs to the open library <" +
                              library + ">, skipped."))
        << name.toStdString() << ": " << said.join('|').toStdString();
  }
  ctreebook again;
  ASSERT_TRUE(again.openDB(library, QStringLiteral("tree"), QStringLiteral("nr")));
  EXPECT_NE(again.findNrBT(2, QStringLiteral("one")), 0);
  again.closeDB();
}

// The tool bar's import puts the folder under the root whatever is selected.
TEST_F(MediaProtectTest, ToolBarImportGoesUnderTheRoot) {
  makeFilms();
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  select(5);
  prompter.answer(path(QStringLiteral("disk/films"))).answer(platform::ui::vbYes);
  form->commands().toolbarButtonClick(QStringLiteral("moviein"));
  EXPECT_EQ(store().pidByID(films()), 1);
  EXPECT_EQ(panelText(1), "3 files expoted.");
  // The tool bar's restore with a media book selected restores its class.
  select(store().findNrBT(films(), QStringLiteral("c")));
  form->commands().toolbarButtonClick(QStringLiteral("movieout"));
  EXPECT_EQ(panelText(1), "3/3 files restored.");
  expectHeads(films(), true);
  // Protected again through the window's interface, restored once more.
  const qint32 a = store().findNrBT(films(), QStringLiteral("a"));
  const QString aFile = path(QStringLiteral("disk/films/a.mp4"));
  EXPECT_TRUE(toolkit::mainForm()->encodeAmedia(a));
  EXPECT_NE(readFile(aFile), originals.value(aFile));
  form->commands().toolbarButtonClick(QStringLiteral("movieout"));
  EXPECT_EQ(readFile(aFile), originals.value(aFile));
  EXPECT_TRUE(prompter.done());
}

// Stop during the media import ends it after the file at hand: the count
// said is what the library holds, each file reported is protected with its
// head stored, and the files not reached are untouched.
TEST_F(MediaProtectTest, StopEndsTheMediaImportAfterTheFileAtHand) {
  constexpr int kFiles = 12;
  constexpr int kStopAt = 5;
  makeReel(kFiles);
  start();
  const QString lib = makeLibrary(QStringLiteral("Media.ebl"));
  openLibrary(lib);
  select(2);
  showFolder(path(QStringLiteral("disk/reel")));
  QStringList reported;  // the names of the files the store said it imports
  bool stopShown = false;
  const testsupport::StepWatch watch(store(), {}, [&](const QString& text) {
    static const QString kStep = QStringLiteral("Importing <");
    static const QString kTail = QStringLiteral(">......");
    if (!text.startsWith(kStep) || !text.endsWith(kTail)) return;
    reported
        << QFileInfo(text.mid(kStep.size(), text.size() - kStep.size() - kTail.size())).fileName();
    if (reported.size() != kStopAt) return;
    stopShown = child<QPushButton>("CommandStop")->isVisible();
    child<QPushButton>("CommandStop")->click();
  });
  prompter.answer(platform::ui::vbYes);
  run("menu_作为影视类文件导入当前类");
  EXPECT_TRUE(stopShown);
  ASSERT_EQ(reported.size(), kStopAt);
  EXPECT_EQ(panelText(1), QStringLiteral("%1 files expoted.").arg(kStopAt));
  EXPECT_FALSE(child<QPushButton>("CommandStop")->isVisible());
  const qint32 lx = store().findPidPath(2, QStringLiteral("reel"));
  ASSERT_NE(lx, 0);
  const platform::ui::TreeNode* node = tvw1()->find(idToKey(lx));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->children(), kStopAt);
  EXPECT_EQ(tvw1()->selectedNode(), node);

  // A store of its own sees the same library.
  ctreebook reader;
  ASSERT_TRUE(reader.openDB(lib));
  IdArray books(1, 0);
  EXPECT_EQ(reader.getAllNRSubID(lx, books), kStopAt);
  for (auto it = originals.cbegin(); it != originals.cend(); ++it) {
    const bool reached = reported.contains(QFileInfo(it.key()).fileName());
    expectFile(reader, lx, it.key(), reached ? OnDisk::Protected : OnDisk::Untouched);
  }
  reader.closeDB();
  EXPECT_TRUE(prompter.done());
}

// Stop during the restore ends it after the book at hand: the files
// restored equal their originals, the others stay protected and are
// restored by the next run.
TEST_F(MediaProtectTest, StopEndsTheRestoreAfterTheBookAtHand) {
  constexpr int kFiles = 12;
  constexpr int kStopAt = 4;
  const qint32 lx = importReel(kFiles);
  ASSERT_NE(lx, 0);
  expectHeads(lx, false);

  select(lx);
  auto* bar = child<QProgressBar>("ProgressBar1");
  int maximum = 0;
  const QMetaObject::Connection pressStop =
      QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value != kStopAt) return;
        maximum = bar->maximum();
        child<QPushButton>("CommandStop")->click();
      });
  run("menu_选定影视类文档还原");
  QObject::disconnect(pressStop);
  EXPECT_EQ(maximum, kFiles);
  EXPECT_EQ(panelText(1), QStringLiteral("%1/%2 files restored.").arg(kStopAt).arg(kFiles));
  // The list is in the order the books were made.
  IdArray books(1, 0);
  ASSERT_EQ(store().getAllNRSubID(lx, books), kFiles);
  for (int i = 1; i <= kFiles; ++i) {
    const QString file =
        path(QStringLiteral("disk/reel/") + store().BTByID(books.at(size_t(i))) + ".mp4");
    ASSERT_TRUE(originals.contains(file));
    expectFile(store(), lx, file, i <= kStopAt ? OnDisk::Restored : OnDisk::Protected);
  }

  run("menu_选定影视类文档还原");
  EXPECT_EQ(panelText(1), QStringLiteral("%1/%1 files restored.").arg(kFiles));
  expectHeads(lx, true);
  EXPECT_TRUE(prompter.done());
}

// The deletion of a protected class restores its files first, with the
// restore's bar and texts. Stop during that restore ends the command after
// the book at hand: nothing is deleted and the deletion is not asked, the
// files restored equal their originals, the rest stay protected, and the
// library passes SQLite's check with every book readable. Asked again, the
// class is restored and deleted.
TEST_F(MediaProtectTest, StopDuringTheRestoreBeforeADeletionKeepsTheClass) {
  constexpr int kFiles = 12;
  constexpr int kStopAt = 4;
  const qint32 lx = importReel(kFiles);
  ASSERT_NE(lx, 0);

  select(lx);
  auto* bar = child<QProgressBar>("ProgressBar1");
  int busyBooks = 0;
  const QMetaObject::Connection pressStop =
      QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && child("CommandStop")->isVisible() && !form->commands().runCommand([] {}))
          ++busyBooks;
        if (value == kStopAt) child<QPushButton>("CommandStop")->click();
      });
  prompter.answer(platform::ui::vbYes);
  run("menu_删除");
  QObject::disconnect(pressStop);
  EXPECT_EQ(busyBooks, kStopAt);
  EXPECT_EQ(prompter.ownBoxes().size(), 2U) << "the import's and the restore's questions only";
  EXPECT_EQ(panelText(1), QStringLiteral("%1/%2 files restored.").arg(kStopAt).arg(kFiles));
  EXPECT_FALSE(bar->isVisible());
  ASSERT_NE(tvw1()->find(idToKey(lx)), nullptr);
  {
    ctreebook reader;
    ASSERT_TRUE(reader.openDB(mediaLibrary));
    EXPECT_EQ(reader.myDB().openSql(QStringLiteral("PRAGMA integrity_check")).field(0).toString(),
              QStringLiteral("ok"));
    IdArray books(1, 0);
    ASSERT_EQ(reader.getAllNRSubID(lx, books), kFiles);
    for (int i = 1; i <= kFiles; ++i) {
      const QString file =
          path(QStringLiteral("disk/reel/") + reader.BTByID(books.at(size_t(i))) + ".mp4");
      ASSERT_TRUE(originals.contains(file));
      expectFile(reader, lx, file, i <= kStopAt ? OnDisk::Restored : OnDisk::Protected);
    }
    reader.closeDB();
  }

  prompter.answer(platform::ui::vbYes).answer(platform::ui::vbYes);
  run("menu_删除");
  EXPECT_EQ(tvw1()->find(idToKey(lx)), nullptr);
  EXPECT_EQ(store().findPidPath(2, QStringLiteral("reel")), 0);
  for (auto it = originals.cbegin(); it != originals.cend(); ++it)
    EXPECT_EQ(readFile(it.key()), it.value()) << it.key().toStdString();
  EXPECT_TRUE(prompter.done());
}

// A media file the store cannot open for writing is refused and left whole,
// the rest of its folder imported. Each way below keeps the file from being
// written where it holds for the user running the test: permission bits do
// not stop root, the immutable flag needs the right to set it, and the file
// of a running program is busy for everyone.
TEST_F(MediaProtectTest, FileThatCannotBeWrittenIsLeftWhole) {
  QProcess program;
  QStringList immutable;
  const auto release = qScopeGuard([&] {
    for (const QString& file : immutable) testsupport::setImmutable(file, false);
    program.kill();
    program.waitForFinished();
  });
  struct Way {
    const char* folder;
    std::function<void(const QString& file)> apply;
  };
  const Way ways[] = {
      {"read-only", [](const QString& file) { QFile::setPermissions(file, QFile::ReadOwner); }},
      {"immutable",
       [&](const QString& file) {
         if (testsupport::setImmutable(file, true)) immutable << file;
       }},
      {"running",
       [&](const QString& file) {
         QFile::remove(file);
         if (!QFile::copy(QStringLiteral("/bin/sleep"), file)) return;
         QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         program.start(file, {QStringLiteral("600")});
         program.waitForStarted();
       }},
  };
  start();
  openLibrary(makeLibrary(QStringLiteral("Media.ebl")));
  int tried = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.folder);
    const QString folder = QStringLiteral("disk/") + QString::fromLatin1(way.folder);
    const QString file = writeFile(folder + QStringLiteral("/locked.mp4"), patternedBytes(6000, 3));
    writeFile(folder + QStringLiteral("/fine.mp4"), patternedBytes(6000, 4));
    way.apply(file);
    if (opensForWriting(file)) continue;
    ++tried;
    const QByteArray before = readFile(file);
    prompter.answer(platform::ui::vbYes);
    form->transfers().importMediaPath(QStringLiteral("1id"), path(folder), false);
    const qint32 lx = store().findPidPath(1, QString::fromLatin1(way.folder));
    ASSERT_NE(lx, 0);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(store().findNrBT(lx, QStringLiteral("locked")), 0);
    EXPECT_NE(store().findNrBT(lx, QStringLiteral("fine")), 0);
  }
  if (tried == 0) GTEST_SKIP() << "no way to keep a file from being written holds here";
}

// ---- Export to a disk folder ----

TEST_F(MediaExportTest, BookAndClassExportedIntoTheSelectedFolder) {
  start();
  openLibrary(makeLibrary(QStringLiteral("Lib.ebl")));
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  select(3);
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(QStringLiteral("3id"), folder);
  EXPECT_EQ(prompter.ownBoxes().back().message,
            "Want to Export <Shelf/one> to Path <" + out + ">?");
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"one.txt"});
  EXPECT_EQ(readFile(out + QStringLiteral("/one.txt")), "first text");
  EXPECT_EQ(panelText(1), "Item <one> exported to " + out + "finished.");

  select(2);
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(QStringLiteral("2id"), folder);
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
  form->transfers().exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_TRUE(QDir(out).isEmpty());
  // No disk folder selected: at once, with an empty title.
  form->transfers().exportItemToPath(QStringLiteral("2id"), nullptr);
  EXPECT_EQ(panelText(1), "Export <> failure!");
  // A folder without write permission, for root too: one of the kernel's.
  select(3);
  const QString libraryBefore = QString::fromLatin1(readFile(lib).toHex());
  platform::ui::TreeNode* locked = showFolder(QStringLiteral("/proc/self/fdinfo"));
  for (const char* key : {"2id", "3id"}) {
    prompter.answer(platform::ui::vbYes);
    form->transfers().exportItemToPath(QString::fromLatin1(key), locked);
    EXPECT_EQ(
        panelText(1),
        QStringLiteral("Export <%1> failure!").arg(key == QLatin1String("2id") ? "Shelf" : "one"));
  }
  EXPECT_EQ(QString::fromLatin1(readFile(lib).toHex()), libraryBefore);
  folder = showFolder(out);
  // A folder deleted since the pane showed it.
  QDir(out).removeRecursively();
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(QStringLiteral("3id"), folder);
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
  form->transfers().exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_EQ(panelText(1), "Item <Shelf> exported to " + out + "finished.");
  EXPECT_EQ(panelText(2), "2 books under a locked class were left out.");
  EXPECT_TRUE(QFile::exists(out + QStringLiteral("/Shelf/one.txt")));
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/Shelf/Inner")));
  // The count goes with the next command that leaves nothing out.
  select(3);
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(QStringLiteral("3id"), folder);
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
  form->transfers().setPrestoredFromSelection();
  openLibrary(big);
  const QString out = path(QStringLiteral("out"));
  platform::ui::TreeNode* folder = showFolder(out);
  int seen = 0;
  int maximum = 0;
  const testsupport::StepWatch pressStop(*form->cbook(), {}, [&](const QString& text) {
    if (!text.startsWith(QStringLiteral("Exporting"))) return;
    maximum = child<QProgressBar>("ProgressBar1")->maximum();
    if (++seen == 5) child<QPushButton>("CommandStop")->click();
  });
  select(2);
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(QStringLiteral("2id"), folder);
  EXPECT_EQ(maximum, 40);
  const qsizetype written = QDir(out + QStringLiteral("/Many")).entryList(QDir::Files).size();
  EXPECT_GE(written, 5);
  EXPECT_LT(written, 40);
  EXPECT_EQ(panelText(1), "Item <Many> exported to " + out + "finished.");

  seen = 0;
  form->transfers().exportToPrestoredLib(2);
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
  EXPECT_FALSE(form->transfers().exportToPrestoredLib(3));
  EXPECT_EQ(boxMessages().back(), "Prestored Lib not setup yet! Please Setup prestored lib first.");

  openLibrary(a);
  select(5);
  form->transfers().setPrestoredFromSelection();
  EXPECT_EQ(panelText(1),
            "Current lib has been set as a prestored lib. Now you can load in other lib to export "
            "book to the prestored lib.");
  openLibrary(c);
  select(2);
  EXPECT_TRUE(form->transfers().exportToPrestoredLib(2));
  EXPECT_EQ(panelText(1), "5 items pasted to Inner From Shelf");
  store::Library* first = form->transfers().prestoredLibrary().store();
  // The open prestored library is used again; the V key sends the selection.
  select(3);
  form->tvw1_KeyUp(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->transfers().prestoredLibrary().store(), first);
  EXPECT_EQ(panelText(1), "1 items pasted to Inner From one");

  // Set again to B, on a book: its class takes the copies.
  openLibrary(b);
  select(4);
  form->transfers().setPrestoredFromSelection();
  openLibrary(c);
  select(6);
  EXPECT_TRUE(form->transfers().exportToPrestoredLib(6));
  EXPECT_EQ(panelText(1), "1 items pasted to Shelf From three");
  form->transfers().prestoredLibrary().close();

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
  form->transfers().setPrestoredFromSelection();
  select(3);
  form->rt1_KeyDown(90, 1);
  EXPECT_EQ(panelText(1), "1 items pasted to Inner From one");
  select(5);
  form->libraryTree().refreshSelected();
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
  form->transfers().setPrestoredFromSelection();
  ASSERT_TRUE(store().deletePath(5));
  const qint32 rows = store().treeRecCount();
  openLibrary(other);
  select(3);
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->transfers().exportToPrestoredLib(3));
  EXPECT_EQ(boxMessages().back(), "Prestored Lib not setup yet! Please Setup prestored lib first.");
  openLibrary(lib);
  EXPECT_EQ(store().treeRecCount(), rows);
  // A prestored file that is no longer a library.
  select(2);
  form->transfers().setPrestoredFromSelection();
  openLibrary(other);
  QFile::remove(lib);
  writeFile(QStringLiteral("Lib.ebl"), "not a library");
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(form->transfers().exportToPrestoredLib(3));
  EXPECT_FALSE(form->transfers().prestoredLibrary().isOpen());
  EXPECT_TRUE(prompter.done());
}

}  // namespace

}  // namespace manager
