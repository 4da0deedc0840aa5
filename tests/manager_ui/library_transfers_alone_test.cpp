// The library's imports, exports and drags driven alone over their three
// controls, with a window stand-in that records what they ask of it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <memory>
#include <utility>
#include <vector>

#include "manager/ui/library_transfers.h"
#include "manager/ui/record_keys.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "tests/support/library_writer.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

class StubTransfersHost final : public LibraryTransfersHost {
 public:
  void showmsg(const QString& text, int panel) override {
    if (!text.isEmpty()) messages.emplace_back(panel, text);
  }
  bool runCommand(const std::function<void()>& command) override { return m_run.run(command); }
  toolkit::CommandRun& commandRun() override { return m_run; }
  qint32 hwnd() const override { return 7; }
  ctreebook* cbook() const override { return book; }
  void onMenuCommand(const char*, std::function<void()>) override {}
  void setToolCommand(const QString&, std::function<void()>) override {}
  void showLeftOut(qint32 count, const QString&) override { leftOut = count; }
  void clearStatusPanel() override {}
  std::optional<bool> gotoBookID(std::int32_t id, bool) override {
    wentTo.push_back(id);
    return true;
  }
  bool loadChildren(TreeNode&, const QString&) override { return true; }
  bool reloadClass(TreeNode&) override { return true; }
  QString selectedDiskFolder() const override { return diskFolder; }
  void refreshDiskPane(TreeNode* folder) override { refreshedFolders.push_back(folder); }
  void showPictureFile(const QString& file) override { picturesShown << file; }

  ctreebook* book = nullptr;
  QString diskFolder;
  std::vector<std::pair<int, QString>> messages;
  std::vector<qint32> wentTo;
  std::vector<TreeNode*> refreshedFolders;
  QStringList picturesShown;
  qint32 leftOut = -1;

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// Shelf (2) holding the book "Note" (3), shown in the library tree; the disk
// folder "disk" with two text files, as the folder tree's one node.
class LibraryTransfersAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Books.ebl")));
    shelf = library->addClass(1, QStringLiteral("Shelf"));
    note = library->addBook(shelf, QStringLiteral("Note"), "note text");
    host.book = &library->store();
    libraryTree.add(QString(), idToKey(shelf), QStringLiteral("Shelf"));
    libraryTree.add(idToKey(shelf), idToKey(note), QStringLiteral("Note"))
        .setTag(QStringLiteral("nr"));

    disk = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    for (const char* name : {"one.txt", "two.txt"}) {
      QFile file(disk + u'/' + QString::fromUtf8(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(name);
    }
    host.diskFolder = disk;
    folderTree.add(QString(), QStringLiteral("1k"), QStringLiteral("disk")).setTag(disk);
  }

  void select(toolkit::TreeView& tree, const QString& key) { tree.setSelectedNode(tree.find(key)); }
  QString lastMessage() const {
    return host.messages.empty() ? QString() : host.messages.back().second;
  }

  std::unique_ptr<testsupport::LibraryWriter> library;
  qint32 shelf = 0;
  qint32 note = 0;
  QString disk;
  StubTransfersHost host;
  toolkit::TreeView libraryTree;
  toolkit::TreeView folderTree;
  toolkit::ReportListView fileList;
  LibraryTransfers transfers{host, {libraryTree, folderTree, fileList}};
  testsupport::ScriptedPrompter prompter;
};

// Each drag names the control it began in only when it has something to
// carry; a drop of the folder tree's own drag on it writes nothing, and the
// end of a library-tree drag forgets its source.
TEST_F(LibraryTransfersAloneTest, DragsCarryTheirSelectionAndNameTheirSource) {
  QMimeData data;
  EXPECT_FALSE(transfers.startLibraryDrag(data));
  EXPECT_TRUE(transfers.dragSource().isEmpty());

  select(libraryTree, idToKey(note));
  ASSERT_TRUE(transfers.startLibraryDrag(data));
  EXPECT_EQ(transfers.dragSource(), QStringLiteral("tvw1"));
  EXPECT_EQ(platform::ui::dragText(data), idToKey(note));
  transfers.libraryDragEnded();
  EXPECT_TRUE(transfers.dragSource().isEmpty());

  QMimeData folderData;
  select(folderTree, QStringLiteral("1k"));
  ASSERT_TRUE(transfers.startFolderDrag(folderData));
  EXPECT_EQ(transfers.dragSource(), QStringLiteral("tvw2"));
  EXPECT_EQ(platform::ui::dragText(folderData), disk);
  folderTree.setDropHighlight(folderTree.find(QStringLiteral("1k")));
  EXPECT_EQ(transfers.dropOnFolder(folderData), Qt::IgnoreAction);
  EXPECT_TRUE(prompter.boxes().empty());
}

// A book of the library tree dropped on a folder is written there once the
// user agrees, and the file list is shown again.
TEST_F(LibraryTransfersAloneTest, LibraryBookDroppedOnAFolderIsExportedThere) {
  select(libraryTree, idToKey(note));
  QMimeData data;
  ASSERT_TRUE(transfers.startLibraryDrag(data));
  folderTree.setDropHighlight(folderTree.find(QStringLiteral("1k")));
  prompter.answer(platform::ui::vbYes);

  EXPECT_EQ(transfers.dropOnFolder(data), Qt::CopyAction);

  QFile written(disk + QStringLiteral("/Note.txt"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("note text"));
  ASSERT_EQ(host.refreshedFolders.size(), 1U);
  EXPECT_EQ(host.refreshedFolders.front(), nullptr);
  EXPECT_EQ(folderTree.dropHighlight(), nullptr);
  EXPECT_TRUE(prompter.done());
}

// Files named relative to the disk pane's folder become books of the class
// a book's key stands for, and the tree is walked to the last one.
TEST_F(LibraryTransfersAloneTest, FilesImportIntoTheClassOfTheTargetBook) {
  ASSERT_TRUE(transfers.importFiles(
      idToKey(note), {QString(), QStringLiteral("one.txt"), disk + QStringLiteral("/two.txt")}, 2,
      false));

  ctreebook& store = library->store();
  const qint32 two = store.findPidBT(shelf, QStringLiteral("two"));
  EXPECT_NE(store.findPidBT(shelf, QStringLiteral("one")), 0);
  ASSERT_NE(two, 0);
  EXPECT_EQ(host.wentTo, std::vector<qint32>{two});
}

// What the commands say when they are missing what they work on.
TEST_F(LibraryTransfersAloneTest, CommandsWithoutTheirTargetSaySoAndDoNothing) {
  EXPECT_FALSE(transfers.importFiles(QString(), {QString(), QStringLiteral("one.txt")}, 1, false));
  EXPECT_EQ(lastMessage(), QStringLiteral("Please select lib and book class."));

  EXPECT_FALSE(transfers.exportToPrestoredLib(note));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().first, 99);

  QMimeData data;
  EXPECT_EQ(transfers.dropOnLibrary(data), Qt::IgnoreAction);
  EXPECT_EQ(lastMessage(), QStringLiteral("you have not select destination."));
  EXPECT_TRUE(host.wentTo.empty());
}

}  // namespace

}  // namespace manager
