#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>

#include "foundation/cls_file_path.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/step_watch.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::Form;
using platform::ui::TreeNode;

// The books at any depth below class `pid`, locked classes included.
qint32 booksUnder(ctreebook& store, qint32 pid) {
  IdArray ids;
  return store.getAllNRSubID(pid, ids, QString(), ctreebook::LockedSubtrees::Include);
}

// Books.ebl: class A (2) with book T (3), and the empty class B (4). On disk,
// "disk/Music" holds a.txt, b.txt, an empty empty.txt and sub/c.txt; "disk"
// itself holds top.txt.
class ImportTest : public managertest::ManagerStartTest {
 protected:
  void SetUp() override {
    ManagerStartTest::SetUp();
    file = path(QStringLiteral("Books.ebl"));
    ctreebook writer;
    ASSERT_TRUE(writer.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(writer.openDB(file));
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("A"), 1, 16), 2);
    ASSERT_EQ(writer.insertOrUpdateBin(2, QStringLiteral("T"), QByteArray("tee"), 3,
                                       QStringLiteral("txt")),
              3);
    ASSERT_EQ(writer.insertPathBT(QStringLiteral("B"), 1, 16), 4);
    if (!classPassword.isEmpty()) {
      qint32 a = 2;
      ASSERT_TRUE(writer.putPasswd(classPassword, a));
    }
    writer.closeDB();
    music = path(QStringLiteral("disk/Music"));
    writeFile(QStringLiteral("disk/Music/a.txt"), "alpha");
    writeFile(QStringLiteral("disk/Music/b.txt"), "bravo");
    writeFile(QStringLiteral("disk/Music/empty.txt"), "");
    writeFile(QStringLiteral("disk/Music/sub/c.txt"), "charlie");
    writeFile(QStringLiteral("disk/top.txt"), "top");
  }

  // The window with Books.ebl open and the disk pane on `folder`.
  void open(const QString& folder) {
    start();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    showFolder(folder);
  }
  void showFolder(const QString& folder) {
    form->diskPane().setTvwRoot(folder);
    tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
    form->diskPane().showSelectedPath();
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  toolkit::TreeView* tvw2() const { return child<toolkit::TreeView>("tvw2"); }
  toolkit::ReportListView* list() const { return child<toolkit::ReportListView>("ListView1"); }
  TreeNode* node(qint32 id) const { return tree()->find(idToKey(id)); }
  void select(qint32 id) {
    tree()->setSelectedNode(node(id));
    form->tvw1_Click();
  }
  void run(const char* item) { form->commands().actionNamed(QString::fromUtf8(item))->trigger(); }
  QStringList childTitles(TreeNode* parent) const {
    QStringList titles;
    for (TreeNode* at = parent->child(); at; at = at->next()) titles << at->text();
    return titles;
  }

  QString classPassword;
  QString file;
  QString music;
  // A store of its own on the file, as another program would read it.
  ctreebook reader;
};

// A pipe in the folder is passed by unopened, and the status says so.
TEST_F(ImportTest, FolderCommandsPickTheTargetClassAndReimportUpdates) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(music + QStringLiteral("/pipe.txt")).constData(), 0600), 0);
  open(music);
  select(2);
  select(3);
  // A book stands for its class.
  run("menu_导入2");
  ASSERT_TRUE(reader.openDB(file));
  const qint32 imported = reader.findPidBT(2, QStringLiteral("Music"));
  ASSERT_NE(imported, 0);
  const QString done =
      QStringLiteral("3 files imported. 1 empty file left out. 1 pipe, socket or device left out.");
  EXPECT_EQ(panelText(1), done);
  EXPECT_EQ(booksUnder(reader, imported), 3) << "the empty file made no book";
  EXPECT_NE(reader.findPidBT(imported, QStringLiteral("sub")), 0);
  ASSERT_NE(node(imported), nullptr);
  EXPECT_EQ(tree()->selectedNode(), node(imported));
  EXPECT_EQ(node(imported)->parent(), node(2));

  // Again, with a changed file and a closing "/": the same class, its books
  // updated rather than added.
  writeFile(QStringLiteral("disk/Music/a.txt"), "alpha, again");
  EXPECT_TRUE(form->transfers().importPath(idToKey(2), music + u'/', false, false));
  EXPECT_EQ(panelText(1), done);
  EXPECT_EQ(reader.findPidBT(2, QStringLiteral("Music")), imported);
  EXPECT_EQ(reader.countPid(2, false), 2);
  EXPECT_EQ(booksUnder(reader, imported), 3);
  QByteArray content;
  reader.getNR(reader.findPidBT(imported, QStringLiteral("a"), QStringLiteral("txt")), content);
  EXPECT_EQ(content, QByteArray("alpha, again"));
  EXPECT_EQ(childTitles(node(2)), QStringList({QStringLiteral("T"), QStringLiteral("Music")}));
  EXPECT_EQ(tree()->selectedNode(), node(imported));

  // The primary-class command takes the root whatever is selected.
  select(3);
  run("menu_作为总目录导入选定目录");
  const qint32 primary = reader.findPidBT(1, QStringLiteral("Music"));
  ASSERT_NE(primary, 0);
  EXPECT_EQ(booksUnder(reader, primary), 3);
  EXPECT_EQ(reader.findPidBT(2, QStringLiteral("Music")), imported);
  EXPECT_EQ(tree()->selectedNode(), node(primary));
  EXPECT_EQ(node(primary)->parent(), node(1));

  // As links: each book points at its file.
  select(4);
  run("menu_作为快捷方式导入2");
  const qint32 links = reader.findPidBT(4, QStringLiteral("Music"));
  ASSERT_NE(links, 0);
  const qint32 a = reader.findPidBT(links, QStringLiteral("a"));
  EXPECT_EQ(reader.gsByid(a), QStringLiteral("lnk"));
  reader.getNR(a, content);
  EXPECT_EQ(content, QFile::encodeName(music + QStringLiteral("/a.txt")));
}

TEST_F(ImportTest, FileCommandsAddNewBooksFromTheListedPaths) {
  open(music);
  select(4);
  list()->selectAll();
  // The folder tree moves on while the list still shows Music: the listed
  // files are imported all the same.
  form->diskPane().setTvwRoot(path(QStringLiteral("disk")));
  tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
  run("menu_导入3");
  ASSERT_TRUE(reader.openDB(file));
  EXPECT_EQ(panelText(1), QStringLiteral("2 files imported. 1 empty file left out."));
  EXPECT_EQ(childTitles(node(4)), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  // The last name gave no book: the last book made is selected.
  EXPECT_EQ(tree()->selectedNode()->text(), QStringLiteral("b"));
  run("menu_导入3");
  EXPECT_EQ(reader.countPid(4, false), 4) << "a second import adds the files again";

  // Full paths as they are, plain names in the folder tree's folder, a
  // missing file named and passed over.
  const QString missing = path(QStringLiteral("disk/gone.txt"));
  QStringList said;
  const platform::Subscription watch =
      form->cbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) { said << text; });
  EXPECT_TRUE(form->transfers().importFiles(
      idToKey(4), {QString(), music + QStringLiteral("/a.txt"), QStringLiteral("top.txt"), missing},
      3, false));
  EXPECT_EQ(panelText(1), QStringLiteral("2 files imported."));
  EXPECT_EQ(reader.countPid(4, false), 6);
  EXPECT_EQ(tree()->selectedNode()->text(), QStringLiteral("top"));
  EXPECT_TRUE(
      said.filter(QStringLiteral("<") + missing + QStringLiteral("> was not stored")).size() == 1);

  EXPECT_FALSE(form->transfers().importFiles(QString(), {QString(), missing}, 1, false));
  EXPECT_EQ(panelText(1), QStringLiteral("Please select lib and book class."));
}

// A second import over a media book of the same title and format leaves the
// book, its stored head and its protected file as they were.
TEST_F(ImportTest, ReimportLeavesAMediaBookAsItIs) {
  QByteArray original(6000, '\0');
  for (int i = 0; i < original.size(); ++i) original[i] = char(i * 7 + 3);
  const QString media = writeFile(QStringLiteral("disk/Media/clip.dat"), original);
  {
    ctreebook protector;
    ASSERT_TRUE(protector.openDB(file));
    ASSERT_EQ(protector.insertAMediaDir(2, path(QStringLiteral("disk/Media"))), 1);
    protector.closeDB();
  }
  const QByteArray protectedFile = readFile(media);
  ASSERT_NE(protectedFile.left(4096), original.left(4096));
  open(music);
  QStringList said;
  const testsupport::StepWatch watch(*form->cbook(), {},
                                     [&](const QString& text) { said << text; });
  EXPECT_TRUE(
      form->transfers().importPath(idToKey(2), path(QStringLiteral("disk/Media")), false, false));
  EXPECT_TRUE(said.contains(QStringLiteral("clip is a media book and was left as it is.")))
      << said.join(u'|').toStdString();
  ASSERT_TRUE(reader.openDB(file));
  const qint32 clazz = reader.findPidBT(2, QStringLiteral("Media"));
  ASSERT_EQ(reader.countPid(clazz, false), 1);
  const qint32 clip = reader.findPidBT(clazz, QStringLiteral("clip"));
  EXPECT_TRUE(reader.bookISAMedia(clip));
  QByteArray head;
  reader.getNR(clip, head);
  EXPECT_EQ(head, original.left(4096));
  EXPECT_EQ(readFile(media), protectedFile);
}

// A class whose books were never shown gets them all before the new ones.
TEST_F(ImportTest, TheTargetClassShowsAllItsBooksAfterAnImport) {
  open(music);
  ASSERT_EQ(node(2)->children(), 0);
  EXPECT_TRUE(form->transfers().importFiles(
      idToKey(2), {QString(), music + QStringLiteral("/a.txt")}, 1, false));
  EXPECT_EQ(childTitles(node(2)), QStringList({QStringLiteral("T"), QStringLiteral("a")}));
}

// Class A locked with the password "pw".
class LockedImportTest : public ImportTest {
 protected:
  LockedImportTest() { classPassword = QStringLiteral("pw"); }
};

TEST_F(LockedImportTest, ARefusedClassPasswordImportsNothing) {
  open(music);
  prompter.answer(QString()).answer(QString());
  EXPECT_FALSE(form->transfers().importPath(idToKey(2), music, false, false));
  EXPECT_FALSE(form->transfers().importFiles(
      idToKey(2), {QString(), music + QStringLiteral("/a.txt")}, 1, false));
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Input Password for <A>"));
  EXPECT_EQ(panelText(1), QStringLiteral("password wrong!"));
  ASSERT_TRUE(reader.openDB(file));
  EXPECT_EQ(reader.countPid(2, true), 1);

  prompter.answer(QStringLiteral("pw"));
  EXPECT_TRUE(form->transfers().importPath(idToKey(2), music, false, false));
  EXPECT_EQ(booksUnder(reader, 2), 4);
  EXPECT_EQ(panelText(1), QStringLiteral("3 files imported. 1 empty file left out."));
  EXPECT_TRUE(prompter.done());
}

TEST_F(ImportTest, AMissingFolderOrNoFolderIsSaid) {
  open(music);
  EXPECT_TRUE(form->transfers().importPath(idToKey(2), QString(), false, false));
  EXPECT_EQ(panelText(1), QStringLiteral("Please select a path."));
  // Removed after the disk pane showed it.
  QDir(music).removeRecursively();
  select(2);
  run("menu_导入2");
  EXPECT_EQ(panelText(1), QStringLiteral("impoting path error: Path not found: ") + music);
  ASSERT_TRUE(reader.openDB(file));
  EXPECT_EQ(reader.countPid(2, true), 1);
}

// Stop half-way: the library opens with the books the result text counts,
// and the tree shows the same.
TEST_F(ImportTest, StopEndsAfterTheCurrentBook) {
  const QString many = path(QStringLiteral("disk/Many"));
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) {
    writeFile(QStringLiteral("disk/Many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')),
              QByteArray(100, char('a' + i % 26)));
  }
  open(many);
  select(4);
  int reported = 0;
  bool progressShown = false;
  const testsupport::StepWatch watch(*form->cbook(), {}, [&](const QString& text) {
    if (!text.startsWith(QStringLiteral("Importing: ")) || ++reported != kFiles / 2) return;
    progressShown = child<QProgressBar>("ProgressBar1")->isVisible() &&
                    child<QPushButton>("CommandStop")->isVisible();
    child<QPushButton>("CommandStop")->click();
  });
  run("menu_导入2");
  EXPECT_TRUE(progressShown);
  EXPECT_FALSE(child<QProgressBar>("ProgressBar1")->isVisible());
  const QString result = panelText(1);
  ASSERT_TRUE(result.endsWith(QStringLiteral(" files imported."))) << result.toStdString();
  const int counted = result.section(u' ', 0, 0).toInt();
  EXPECT_GE(counted, kFiles / 2);
  EXPECT_LT(counted, kFiles);

  ctreebook after;
  ASSERT_TRUE(after.openDB(file));
  const qint32 imported = after.findPidBT(4, QStringLiteral("Many"));
  ASSERT_NE(imported, 0);
  EXPECT_EQ(booksUnder(after, imported), counted);
  ASSERT_NE(node(imported), nullptr);
  EXPECT_EQ(tree()->selectedNode(), node(imported));
  EXPECT_EQ(node(imported)->children(), counted);
}

// Files without an extension (README, a file "notes" beside "notes.txt") are
// books of their own: imported beside a book "notes.txt" of the target
// class, the new class "notes" is what is selected; each gets a book node
// with a picture the tree holds; README shows as text, saves unchanged and
// exports as a file.
TEST_F(ImportTest, FilesWithoutAnExtensionAreBooksOfTheirOwn) {
  writeFile(QStringLiteral("disk/notes/README"), "read me first\r\nsecond line\r\n");
  writeFile(QStringLiteral("disk/notes/notes"), "bare notes");
  writeFile(QStringLiteral("disk/notes/notes.txt"), "text notes");
  writeFile(QStringLiteral("disk/notes/blob"), QByteArray("\x7f"
                                                          "ELF\x02\x01\x01\0\0\0",
                                                          10));
  {
    ctreebook writer;
    ASSERT_TRUE(writer.openDB(file));
    ASSERT_NE(writer.insertText(4, QStringLiteral("notes"), QStringLiteral("a book of B")), 0);
    writer.closeDB();
  }
  open(path(QStringLiteral("disk")));
  select(4);
  ASSERT_TRUE(
      form->transfers().importPath(idToKey(4), path(QStringLiteral("disk/notes")), false, false));
  EXPECT_EQ(panelText(1), QStringLiteral("4 files imported."));
  ASSERT_TRUE(reader.openDB(file));
  const qint32 made = reader.findPidPath(4, QStringLiteral("notes"));
  ASSERT_NE(made, 0);
  EXPECT_EQ(tree()->selectedNode(), node(made));
  EXPECT_EQ(booksUnder(reader, made), 4);
  const qint32 bare = reader.findNrBT(made, QStringLiteral("notes"), QString());
  const qint32 text = reader.findNrBT(made, QStringLiteral("notes"), QStringLiteral("txt"));
  ASSERT_NE(bare, text);
  QByteArray content;
  reader.getNR(text, content);
  EXPECT_EQ(content, QByteArray("text notes"));

  const auto* images = tree()->imageList();
  for (const char* title : {"README", "blob", "notes"}) {
    const qint32 id = reader.findNrBT(made, QString::fromLatin1(title), QString());
    TreeNode* book = node(id);
    ASSERT_NE(book, nullptr) << title;
    EXPECT_EQ(book->tag(), QStringLiteral("nr")) << title;
    EXPECT_FALSE(book->image().isEmpty()) << title;
    if (images) {
      EXPECT_TRUE(images->contains(book->image())) << title;
    }
  }

  const qint32 readme = reader.findNrBT(made, QStringLiteral("README"));
  tree()->setSelectedNode(node(readme));
  form->tvw1_DblClick();
  auto* box = child<toolkit::RichTextBox>("rt1");
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->Text(), QStringLiteral("read me first\r\nsecond line\r\n"));
  form->rt1_KeyDown('S', 1);
  EXPECT_EQ(panelText(1), QStringLiteral("README saved. "));
  reader.getNR(readme, content);
  EXPECT_EQ(content, QByteArray("read me first\r\nsecond line\r\n"));

  const QString out = path(QStringLiteral("out"));
  QDir().mkpath(out);
  showFolder(out);
  prompter.answer(platform::ui::vbYes);
  form->transfers().exportItemToPath(idToKey(readme), tvw2()->selectedNode());
  EXPECT_EQ(readFile(out + QStringLiteral("/README")), "read me first\r\nsecond line\r\n");
  EXPECT_TRUE(panelText(1).endsWith(QStringLiteral("finished."))) << panelText(1).toStdString();
}

// A class shown before an import shows its new size after it: the import
// empties the cached size, and the next click adds it up anew.
TEST_F(ImportTest, AClassShowsItsNewSizeAfterAnImport) {
  open(music);
  select(2);
  store::Library& store = *form->cbook();
  const qint32 before = store.sizeByid(2);
  ASSERT_GT(before, 0);
  run("menu_导入2");
  select(2);
  EXPECT_EQ(store.sizeByid(2), store.sizePid(2, true));
  EXPECT_GT(store.sizeByid(2), before);
  EXPECT_TRUE(panelText(1).endsWith(QStringLiteral(" books(") +
                                    clsFilePath().lenKstr(store.sizeByid(2)) + u')'))
      << panelText(1).toStdString();
}

}  // namespace

}  // namespace manager
