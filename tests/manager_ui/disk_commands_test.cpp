/*
 * Runs the folder and file commands of the disk pane on real files under the temporary directory
 * and checks what they leave behind. A test starts the window, selects a tree node or a list item,
 * queues the scripted answers and then calls the command, since the answers must be waiting when
 * it asks. The outcome is read from up to three places: the text of status panel 1, the tree or
 * list, and the disk itself. Selecting a tree node does not refill the file list, so tests that
 * need another folder's files show that folder first.
 */
#include <QFileInfo>
#include <QTimer>

#include "bulk/ui/form_split_files.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/disk_fixture.h"

namespace manager {

namespace {

using managertest::DiskPaneTest;
using Cancel = testsupport::ScriptedPrompter::Cancel;

// Answers for message boxes; the input prompts take a text or Cancel instead.
constexpr int kYes = platform::ui::vbYes;
constexpr int kNo = platform::ui::vbNo;

// The refusal expected in status panel 1. The path is that of the item the command was asked to
// change, so for a folder it names the folder and not the library inside it.
QString openMessage(const QString& path) {
  return QStringLiteral("Library <") + path + QStringLiteral("> is open, can't be changed.");
}

// A library held open by a store of the program for the life of the object.
class OpenLibrary {
 public:
  // The library has to be created before it can be opened, with the same two table names in both
  // calls. EXPECT is used because the fatal ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit OpenLibrary(const QString& path) {
    EXPECT_TRUE(m_store.createBookMDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
    EXPECT_TRUE(m_store.openDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  // As a local of a test body the object is destroyed before the fixture's TearDown, so the
  // library is closed by the time the fixture cleans up.
  ~OpenLibrary() { m_store.closeDB(); }

 private:
  ctreebook m_store;
};

// "&Insert A New Path": never on the root (no prompt); the selected folder's
// own name adds a second node and makes nothing; a new name makes the folder
// beside the selected one and selects its node.
TEST_F(DiskPaneTest, InsertANewPath) {
  startOnDisk();
  // No folder is selected first, so this runs on the root as the start leaves it. The empty prompt
  // list shows the refusal comes before any question.
  form->diskPane().insertFolder();
  EXPECT_EQ(panelText(1), QStringLiteral("Insert Failure."));
  EXPECT_TRUE(prompter.prompts().isEmpty());

  selectFolder(QStringLiteral("Sub2"));
  prompter.answer(QStringLiteral("Sub2"));
  form->diskPane().insertFolder();
  EXPECT_EQ(panelText(1), QStringLiteral("Insert OK."));
  EXPECT_EQ(prompter.boxes().size(), 0u);
  const QStringList names = childNames(tvw2()->find(QStringLiteral("1k")));
  EXPECT_EQ(names.count(QStringLiteral("Sub2")), 2);
  // Hidden folders count and links do not, so the three are .hiddendir, sub1 and Sub2: the second
  // Sub2 node has no folder of its own.
  EXPECT_EQ(QDir(disk)
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)
                .size(),
            3);

  // The selection left by the insert before is still a child of the root, so the new folder lands
  // in the root as well. The name has a space and non-ASCII letters to cover both in paths.
  prompter.answer(QString::fromUtf8("新 目录"));
  form->diskPane().insertFolder();
  EXPECT_EQ(panelText(1), QStringLiteral("Insert OK."));
  EXPECT_TRUE(QFileInfo(disk + QString::fromUtf8("/新 目录")).isDir());
  EXPECT_EQ(tvw2()->selectedNode()->tag(), disk + QString::fromUtf8("/新 目录"));
  EXPECT_EQ(tvw2()->selectedNode()->parent()->key(), QStringLiteral("1k"));

  // A cancelled prompt ends in the same message as the refusal on the root.
  prompter.answer(Cancel{});
  form->diskPane().insertFolder();
  EXPECT_EQ(panelText(1), QStringLiteral("Insert Failure."));
}

// "&Rename selected Path" and "&Rename Selected File" go through renameFile:
// a taken name fails and both keep their content.
TEST_F(DiskPaneTest, RenamesNeverReplaceAnExistingName) {
  startOnDisk();
  selectFolder(QStringLiteral("Sub2"));
  // sub1 already exists. The node must keep its old text, and deep.txt still being there shows
  // that the existing folder was not replaced.
  prompter.answer(QStringLiteral("sub1"));
  form->diskPane().renameFolder();
  EXPECT_EQ(tvw2()->selectedNode()->text(), QStringLiteral("Sub2"));
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/sub1/inner/deep.txt")).exists());
  prompter.answer(QStringLiteral("Third"));
  form->diskPane().renameFolder();
  EXPECT_EQ(tvw2()->selectedNode()->text(), QStringLiteral("Third"));
  // The tag carries the node's full path, so it has to change together with the text.
  EXPECT_EQ(tvw2()->selectedNode()->tag(), disk + QStringLiteral("/Third"));
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/Third")).isDir());

  showFolder(disk);
  selectFile(QStringLiteral("k.bin"));
  prompter.answer(QStringLiteral("k1.bin"));
  form->diskPane().renameFile();
  EXPECT_EQ(prompter.prompts().constLast(), QStringLiteral("Please Enter A New File Name"));
  // The two files differ by one byte in length, 1024 against 1025, so a replaced or swapped file
  // would show here.
  EXPECT_EQ(readFile(disk + QStringLiteral("/k.bin")), QByteArray(1024, 'k'));
  EXPECT_EQ(readFile(disk + QStringLiteral("/k1.bin")), QByteArray(1025, 'k'));
  EXPECT_NE(fileItem(QStringLiteral("k.bin")), nullptr) << "the list shows what is on disk";
  selectFile(QStringLiteral("readonly.txt"));
  prompter.answer(QString::fromUtf8("只读.txt"));
  form->diskPane().renameFile();
  EXPECT_NE(fileItem(QString::fromUtf8("只读.txt")), nullptr);

  selectFile(QStringLiteral("zero.bin"));
  prompter.answer(QStringLiteral("fresh.txt"));
  form->diskPane().newFile();
  EXPECT_TRUE(QFileInfo::exists(disk + QStringLiteral("/fresh.txt")));
  selectFile(QStringLiteral("fresh.txt"));
  // The file just created gets content behind the pane's back; a second newFile with the same name
  // would lose it if it created the file anew.
  writeFile(QStringLiteral("disk/fresh.txt"), "kept");
  prompter.answer(QStringLiteral("fresh.txt"));
  form->diskPane().newFile();
  EXPECT_EQ(readFile(disk + QStringLiteral("/fresh.txt")), QByteArray("kept"));
}

// "&Change All extensions": the text after the answer's first "."; titles
// lose their inner dots; a file that has the extension keeps its name; the
// first rename that fails ends the run.
TEST_F(DiskPaneTest, ChangeAllExtensions) {
  // An answer without a dot is taken whole. In "tar.gz" the first dot stands after "tar", which
  // leaves "gz".
  const struct {
    const char* answer;
    const char* extension;
  } answers[] = {{"txt", "txt"}, {".txt", "txt"}, {"tar.gz", "gz"}};
  for (const auto& row : answers) {
    // "txt" and ".txt" give the same extension, so the hash of the answer keeps their folders
    // apart. The second loop builds the same name again, and the two expressions must stay alike.
    const QString folder = QStringLiteral("ext/") + QString::fromLatin1(row.extension) +
                           QString::number(qHash(QByteArray(row.answer)));
    // The four files cover an inner dot with an extension (my.report.doc becomes my_report.txt), a
    // long extension, no extension, and one that is already right.
    writeFile(folder + QStringLiteral("/my.report.doc"), "1");
    writeFile(folder + QStringLiteral("/notes.backup"), "2");
    writeFile(folder + QStringLiteral("/plain"), "3");
    writeFile(folder + QStringLiteral("/done.") + QString::fromLatin1(row.extension), "4");
  }
  start();
  for (const auto& row : answers) {
    const QString ext = QString::fromLatin1(row.extension);
    const QString folder =
        path(QStringLiteral("ext/") + ext + QString::number(qHash(QByteArray(row.answer))));
    showFolder(folder);
    prompter.answer(QString::fromLatin1(row.answer));
    form->diskPane().changeAllExtensions();
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("done.") + ext, QStringLiteral("my_report.") + ext,
                           QStringLiteral("notes_backup.") + ext, QStringLiteral("plain.") + ext}))
        << row.answer;
  }

  // a.doc is renamed first, then b.doc fails because b.txt is taken, so c.doc is not reached
  // although c.txt is free.
  writeFile(QStringLiteral("stop/a.doc"), "a");
  writeFile(QStringLiteral("stop/b.doc"), "b");
  writeFile(QStringLiteral("stop/b.txt"), "taken");
  writeFile(QStringLiteral("stop/c.doc"), "c");
  showFolder(path(QStringLiteral("stop")));
  prompter.answer(QStringLiteral("txt"));
  form->diskPane().changeAllExtensions();
  EXPECT_EQ(QDir(path(QStringLiteral("stop"))).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.doc"), QStringLiteral("b.txt"),
                         QStringLiteral("c.doc")}));
  EXPECT_EQ(readFile(path(QStringLiteral("stop/b.txt"))), QByteArray("taken"));
}

// Deletes are for good, read-only items included, after Yes only; the root
// node is never deleted.
TEST_F(DiskPaneTest, DeletePathsAndFiles) {
  // Makes the deepest file read-only, so deleting sub1 has to get past it.
  QFile::setPermissions(path(QStringLiteral("disk/sub1/inner/deep.txt")), QFile::ReadOwner);
  startOnDisk();
  selectFolder(QStringLiteral("sub1"));
  prompter.answer(kNo);
  form->diskPane().deleteFolder();
  EXPECT_EQ(prompter.boxes().back().prompt,
            QStringLiteral("Sure Need to delete <") + disk + QStringLiteral("/sub1>?"));
  EXPECT_EQ(prompter.boxes().back().title, QStringLiteral("Worning!"));
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/sub1")).isDir());
  EXPECT_NE(folderNode(QStringLiteral("sub1")), nullptr);
  prompter.answer(kYes);
  form->diskPane().deleteFolder();
  EXPECT_FALSE(QFileInfo::exists(disk + QStringLiteral("/sub1")));
  EXPECT_EQ(folderNode(QStringLiteral("sub1")), nullptr);
  EXPECT_EQ(panelText(1), QStringLiteral("Path <") + disk + QStringLiteral("/sub1> deleted."));

  tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
  // Yes is queued so that the refusal cannot come from the answer.
  prompter.answer(kYes);
  form->diskPane().deleteFolder();
  EXPECT_EQ(panelText(1), QStringLiteral("Path <") + disk + QStringLiteral("> deleting failure!"));
  EXPECT_TRUE(QFileInfo(disk).isDir());

  // Nothing selected: nothing between the brackets and nothing deleted.
  list()->clearSelection();
  // The count before the deletes; it must be unchanged after the empty selection and two lower
  // after the last delete.
  const int files = list()->count();
  prompter.answer(kYes);
  form->diskPane().deleteFiles();
  EXPECT_EQ(prompter.boxes().back().prompt, QStringLiteral("Sure Need to delete file <>?"));
  EXPECT_EQ(list()->count(), files);

  selectFile(QStringLiteral("readonly.txt"));
  // Selected after readonly.txt yet named before it in the prompt: the names follow the list's
  // order, not the order of selection.
  fileItem(QStringLiteral("one.bin"))->setSelected(true);
  prompter.answer(kYes);
  form->diskPane().deleteFiles();
  EXPECT_EQ(prompter.boxes().back().prompt,
            QStringLiteral("Sure Need to delete file <one.bin, readonly.txt>?"));
  EXPECT_FALSE(QFileInfo::exists(disk + QStringLiteral("/readonly.txt")));
  EXPECT_FALSE(QFileInfo::exists(disk + QStringLiteral("/one.bin")));
  EXPECT_EQ(list()->count(), files - 2);
  // This file lies outside the disk folder, so no delete may have reached it.
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/far/secret.txt")));
}

// An open library, or a folder that holds one, is never deleted, renamed or
// converted here.
TEST_F(DiskPaneTest, AnOpenLibraryAndItsFolderStay) {
  // The .txt name passes the conversion's test of the extension, so that test cannot be what
  // spares the library.
  const QString library = path(QStringLiteral("disk/sub1/lib.txt"));
  OpenLibrary open(library);
  startOnDisk();
  // Taken while the library is already open, so opening it cannot account for a difference in the
  // comparison at the end.
  const QByteArray bytes = readFile(library);

  selectFolder(QStringLiteral("sub1"));
  prompter.answer(kYes);
  form->diskPane().deleteFolder();
  EXPECT_EQ(panelText(1), openMessage(disk + QStringLiteral("/sub1")));
  prompter.answer(QStringLiteral("renamed"));
  form->diskPane().renameFolder();
  EXPECT_TRUE(QFileInfo(disk + QStringLiteral("/sub1")).isDir());

  // Fills the list with the files of sub1, where lib.txt must be found.
  form->diskPane().showSelectedPath();
  selectFile(QStringLiteral("lib.txt"));
  prompter.answer(kYes);
  form->diskPane().deleteFiles();
  selectFile(QStringLiteral("lib.txt"));
  prompter.answer(QStringLiteral("other.txt"));
  form->diskPane().renameFile();
  // Converting asks nothing, so no answer is queued; it works on lib.txt, still selected after the
  // refused rename.
  form->diskPane().convertSelectedToAnsi(false);
  EXPECT_EQ(panelText(1), openMessage(library));
  const QStringList before = QDir(disk + QStringLiteral("/sub1")).entryList(QDir::Files);
  prompter.answer(QStringLiteral("doc"));
  form->diskPane().changeAllExtensions();
  EXPECT_EQ(QDir(disk + QStringLiteral("/sub1")).entryList(QDir::Files), before)
      << "neither the library nor its journal files are renamed";
  EXPECT_EQ(readFile(library), bytes);
  EXPECT_TRUE(prompter.done()) << prompter.prompts().join(u'|').toStdString();
}

// Only UTF-16 LE with its mark, or valid UTF-8, is rewritten; any other file
// keeps its bytes. The test of the extension is made in lower case.
TEST_F(DiskPaneTest, ConversionsRewriteOnlyTheirOwnEncoding) {
  // Mixes Chinese, ASCII, line ends and a character beyond 16 bits, so a conversion that handles
  // single units only would be caught.
  const QString text = QString::fromUtf8("第一行\r\nline 2 \U0001F600\r\n");
  QByteArray utf16("\xFF\xFE");
  // Walks UTF-16 units, not characters, and writes the low byte first: U+7B2C becomes 2C 7B, and
  // U+1F600 becomes the pair D83D DE00, written 3D D8 00 DE.
  for (const QChar unit : text) {
    const char16_t code = unit.unicode();
    utf16.append(char(code & 0xFF)).append(char(code >> 8));
  }
  writeFile(QStringLiteral("conv/wide.TXT"), utf16);
  // B5 cannot begin a UTF-8 sequence and the file has no FF FE mark, so both directions must
  // refuse it.
  const QByteArray gb("\xB5\xDA\xD2\xBB\xD0\xD0\r\n", 8);
  writeFile(QStringLiteral("conv/gb.txt"), gb);
  writeFile(QStringLiteral("conv/utf8.txt"), text.toUtf8());
  writeFile(QStringLiteral("conv/wide.doc"), utf16);
  writeFile(QStringLiteral("conv/empty.txt"), "");
  start();
  showFolder(path(QStringLiteral("conv")));
  const auto failure = [this](const char* name) {
    return QStringLiteral("doc <") + path(QStringLiteral("conv/")) + QString::fromLatin1(name) +
           QStringLiteral("> converting failure!");
  };

  selectFile(QStringLiteral("wide.TXT"));
  // The argument chooses the source: true reads UTF-16, false reads UTF-8. In both cases the
  // result is UTF-8 without a mark.
  form->diskPane().convertSelectedToAnsi(true);
  EXPECT_EQ(panelText(1), QStringLiteral("doc <") + path(QStringLiteral("conv/wide.TXT")) +
                              QStringLiteral("> converted."));
  EXPECT_EQ(readFile(path(QStringLiteral("conv/wide.TXT"))), text.toUtf8());

  for (bool fromUtf16 : {true, false}) {
    selectFile(QStringLiteral("gb.txt"));
    form->diskPane().convertSelectedToAnsi(fromUtf16);
    EXPECT_EQ(panelText(1), failure("gb.txt"));
    EXPECT_EQ(readFile(path(QStringLiteral("conv/gb.txt"))), gb) << fromUtf16;
  }
  selectFile(QStringLiteral("utf8.txt"));
  // Valid UTF-8 is refused as UTF-16 for want of the mark, then accepted as UTF-8 with its bytes
  // unchanged.
  form->diskPane().convertSelectedToAnsi(true);
  EXPECT_EQ(panelText(1), failure("utf8.txt"));
  form->diskPane().convertSelectedToAnsi(false);
  EXPECT_EQ(readFile(path(QStringLiteral("conv/utf8.txt"))), text.toUtf8());
  EXPECT_TRUE(panelText(1).endsWith(QStringLiteral("> converted.")));

  // Same bytes as the file converted above, so the extension alone makes this one fail.
  selectFile(QStringLiteral("wide.doc"));
  form->diskPane().convertSelectedToAnsi(true);
  EXPECT_EQ(panelText(1), failure("wide.doc"));
  EXPECT_EQ(readFile(path(QStringLiteral("conv/wide.doc"))), utf16);
  selectFile(QStringLiteral("empty.txt"));
  // A known text is put in the panel first; finding it afterwards shows that an empty file brings
  // neither success nor failure.
  form->statusBar().showmsg(QStringLiteral("before"));
  form->diskPane().convertSelectedToAnsi(true);
  EXPECT_EQ(panelText(1), QStringLiteral("before"));

  // A file that vanished since the list was filled fails alone.
  selectFile(QStringLiteral("gb.txt"));
  QFile::remove(path(QStringLiteral("conv/gb.txt")));
  form->diskPane().convertSelectedToAnsi(false);
  EXPECT_EQ(panelText(1), failure("gb.txt"));
  // The failed conversion must not create the file again.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("conv/gb.txt"))));
}

// Totals walk every depth without following links; an empty folder gives
// zeros; Stop ends the walk and the total shows what was counted.
TEST_F(DiskPaneTest, TotalsOfASelectedFolder) {
  startOnDisk();
  tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
  form->diskPane().showFolderTotals();
  // 13 files here and deep.txt; the folders sub1, inner, Sub2, .hiddendir.
  const qint64 bytes = 3 + 3 + 3 + 1 + 1 + 0 + 1 + 1024 + 1025 + 2 + 2 + 2000;
  // Sizes round up to whole K: the bytes add up to 4065, and (4065 + 1023) / 1024 gives 4.
  EXPECT_EQ(panelText(1), QStringLiteral("12 files, 4 sub paths,  total size is ") +
                              QString::number((bytes + 1023) / 1024) + QStringLiteral("K"));
  selectFolder(QStringLiteral("Sub2"));
  form->diskPane().showFolderTotals();
  // The rounding leaves zero at zero: 1023 / 1024 is 0 in whole numbers.
  EXPECT_EQ(panelText(1), QStringLiteral("0 files, 0 sub paths,  total size is 0K"));

  // Adds 60 folders, two for each i, and no files, so the size stays 0K wherever the walk stops.
  for (int i = 0; i < 30; ++i) QDir().mkpath(path(QStringLiteral("disk/Sub2/f%1/g").arg(i)));
  // The timer is set before the walk because runCommand returns only after it. It fires once the
  // walk lets events through, so this also checks that the walk does so.
  QTimer::singleShot(0, form.get(), [this] { form->statusBar().commandRun().requestStop(); });
  form->commands().runCommand([this] { form->diskPane().showFolderTotals(); });
  const QString partial = panelText(1);
  EXPECT_TRUE(partial.endsWith(QStringLiteral(" total size is 0K"))) << partial.toStdString();
  // Takes the number from the second part of the message: "0 files, 12 sub paths, ..." gives 12.
  const int folders = partial.section(QStringLiteral(", "), 1, 1).section(u' ', 0, 0).toInt();
  EXPECT_GT(folders, 0);
  EXPECT_LT(folders, 60) << "Stop ended the walk";
}

// "List Sub paths " and "&List Files" show their names through a temporary
// text file opened with the desktop.
TEST_F(DiskPaneTest, ListsOpenATemporaryTextFile) {
  startOnDisk();
  tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
  form->diskPane().listSubfolders();
  // Fatal, because taking the first entry of an empty list is invalid.
  ASSERT_EQ(opener.opened.size(), 1);
  const QString listed = opener.opened.first().toLocalFile();
  EXPECT_TRUE(listed.endsWith(QStringLiteral(".txt")));
  // sub1 stands before Sub2, so the order ignores case; by character code the capital S would come
  // first.
  EXPECT_TRUE(readFile(listed).startsWith(".hiddendir\r\nsub1\r\nSub2\r\n"));

  form->diskPane().listFiles();
  ASSERT_EQ(opener.opened.size(), 2);
  // deep.txt lies two folders down and is not listed, hence 11 here against 12 in the totals.
  EXPECT_EQ(panelText(1), QStringLiteral("11 files."));
  const QByteArray files = readFile(opener.opened.at(1).toLocalFile());
  EXPECT_TRUE(files.startsWith(".hidden\r\nk.bin\r\n")) << files.constData();
  // The temporary file's writer ends the text with one more line end.
  EXPECT_EQ(files.count("\r\n"), 12);
}

// Go parent Node and Go Parent Next move the folder tree's selection and show
// the folder.
TEST_F(DiskPaneTest, GoParentAndParentNext) {
  startOnDisk();
  selectFolder(QStringLiteral("sub1"));
  form->diskPane().showSelectedPath();
  platform::ui::TreeNode* inner = folderNode(QStringLiteral("sub1"))->child();
  tvw2()->setSelectedNode(inner);
  // From inner the parent is sub1, and the folder after sub1 is Sub2.
  form->diskPane().goToParentsNextFolder();
  EXPECT_EQ(tvw2()->selectedNode()->text(), QStringLiteral("Sub2"));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), disk + QStringLiteral("/Sub2"));
  form->diskPane().goUpFolder();
  EXPECT_EQ(tvw2()->selectedNode()->key(), QStringLiteral("1k"));
  // The 11 files of the root show that the list was refilled, not just the selection moved.
  EXPECT_EQ(list()->count(), 11);
  // The root has no folder above it in the tree, so going up again changes nothing.
  form->diskPane().goUpFolder();
  EXPECT_EQ(tvw2()->selectedNode()->key(), QStringLiteral("1k"));
}

// "&Bulk Files Split" hands the selected folder to the split window and
// "Files &Dissection" the selected file.
TEST_F(DiskPaneTest, TheSplitCommandsShowTheSplitWindowOnTheirPath) {
  startOnDisk();
  // Both commands show this one shared window, so it is closed in between; otherwise the second
  // visibility check would pass without the command.
  auto& split = bulk::ui::Form批量分解文件::instance();
  selectFolder(QStringLiteral("sub1"));
  action("menu_分解文件到同目录2")->trigger();
  EXPECT_TRUE(split.isVisible());
  EXPECT_EQ(split.Text1().text(), disk + QStringLiteral("/sub1"));
  split.close();
  // The list still shows the root's files although sub1 is selected in the tree, so the expected
  // path lies directly under the disk folder.
  selectFile(QString::fromUtf8("中文 名.txt"));
  action("menu_分解文件3")->trigger();
  EXPECT_TRUE(split.isVisible());
  EXPECT_EQ(split.Text1().text(), disk + QString::fromUtf8("/中文 名.txt"));
  split.close();
}

}  // namespace

}  // namespace manager
