// The two ways out of the open library: a class or a book of the library
// tree written into a disk folder, and rows copied into the prestored
// library, a second library the user marks and keeps for this run.

#include <QAction>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "manager/ui/library_transfers.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr int kMessageBox = 99;
const QString kNotSetUp =
    QStringLiteral("Prestored Lib not setup yet! Please Setup prestored lib first.");

}  // namespace

void LibraryTransfers::connectMenus() {
  m_host.onMenuCommand("menu_导出", [this] {
    const TreeNode* row = m_controls.libraryTree.selectedNode();
    exportItemToPath(row ? row->key() : QString(), m_controls.folderTree.selectedNode());
  });
  m_host.onMenuCommand("menu_当前选项存到预存库", [this] { exportSelectedToPrestoredLib(); });
  m_host.onMenuCommand("menu_作为影视类文件导入当前类", [this] {
    const TreeNode* row = m_controls.libraryTree.selectedNode();
    const TreeNode* folder = m_controls.folderTree.selectedNode();
    if (row && folder) importMediaPath(row->key(), folder->tag(), false);
  });
  m_host.setToolCommand(QStringLiteral("moviein"), [this] { importMediaTool(); });
  m_host.setToolCommand(QStringLiteral("movieout"), [this] { restoreMediaTool(); });
}

// A class is written as a folder tree, a book as one file. The export fails
// when the store could write nothing it was given: the class's folder is
// missing afterwards or a book was refused; the library is only read.
void LibraryTransfers::exportItemToPath(const QString& key, TreeNode* diskNode) {
  platform::ui::WaitCursorScope wait;
  QString title;
  qint32 leftOut = 0;
  try {
    if (diskNode == nullptr) throw platform::Error(QStringLiteral("no folder is selected"));
    const qint32 id = idOfKey(key);
    const QString folder = diskNode->tag();
    if (ModPublic::askMsgBox(QStringLiteral("Want to Export <") + book().getPPathName(id, true) +
                                 QStringLiteral("> to Path <") + folder + QStringLiteral(">?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             m_controls.libraryTree.window()) != platform::ui::vbYes) {
      return;
    }
    const TreeNode* row = m_controls.libraryTree.find(key);
    if (row == nullptr) throw platform::Error(QStringLiteral("no library row is selected"));
    title = row->text();
    const bool isBook = row->tag() == u"nr";
    if (!QFileInfo(folder).isDir()) {
      m_host.showmsg(QStringLiteral("Please select path export to."), 1);
      return;
    }
    m_host.showmsg(QStringLiteral("Exporting <") + title + QStringLiteral("> to ") + folder +
                       QStringLiteral(" ......"),
                   1);
    // A book the store could not write, or an error that ended a part of
    // the walk, counts as a failure.
    store::CommandSummary exported;
    bool failed = false;
    if (!isBook) {
      QString target = folder;
      exported = withProgress([&] { return book().countPid(id, true, true); },
                              [&] { book().saveToFileLX(id, target); });
      leftOut = exported.leftOut;
      const QString classFolder =
          target + u'/' + foundation::safeNameComponent(book().getBTByID(id));
      if (!QFileInfo(classFolder).isDir() && leftOut == 0) failed = true;
      m_host.refreshDiskPane(diskNode);
    } else {
      QString target = folder;
      bool written = false;
      exported = withProgress(1, [&] { written = book().saveToFile(id, target); });
      leftOut = exported.leftOut;
      if (!written && leftOut == 0) failed = true;
      m_host.refreshDiskPane(nullptr);
    }
    if (failed || exported.failed > 0)
      throw platform::Error(QStringLiteral("the folder took not everything"));
    m_host.showmsg(QStringLiteral("Item <") + title + QStringLiteral("> exported to ") + folder +
                       QStringLiteral("finished."),
                   1);
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Export <") + title + QStringLiteral("> failure!"), 1);
  }
  m_host.showLeftOut(leftOut, QStringLiteral("books"));
}

// A book stands for its class: rows put under a book could be reached from
// no tree.
void LibraryTransfers::setPrestoredFromSelection() {
  const TreeNode* row = m_controls.libraryTree.selectedNode();
  if (row == nullptr) return;
  qint32 id = idOfKey(row->key());
  if (row->tag() == u"nr") id = book().pidByID(id);
  m_prestored.set(book().myDBName(), id);
  m_host.showmsg(
      QStringLiteral("Current lib has been set as a prestored lib. Now you can load in other "
                     "lib to export book to the prestored lib."),
      1);
}

bool LibraryTransfers::exportToPrestoredLib(qint32 id) {
  try {
    // The prestored row must still be a class of that library: rows pasted
    // anywhere else could not be found again.
    if (!m_prestored.holdsTarget()) {
      m_host.showmsg(kNotSetUp, kMessageBox);
      return false;
    }
    store::Library& target = *m_prestored.store();
    const qint32 classId = m_prestored.classId();
    qint32 n = 0;
    const qint32 leftOut = withProgress([&] { return book().rowsBelow(id) + 1; },
                                        [&] { n = book().pasteLXTo(id, classId, target); })
                               .leftOut;
    m_host.showmsg(QString::number(n) + QStringLiteral(" items pasted to ") +
                       target.BTByID(classId) + QStringLiteral(" From ") + book().BTByID(id),
                   1);
    m_host.showLeftOut(leftOut, QStringLiteral("books"));
    return n > 0;
  } catch (const std::exception&) {
    return false;
  }
}

void LibraryTransfers::exportSelectedToPrestoredLib() {
  if (const TreeNode* row = m_controls.libraryTree.selectedNode())
    exportToPrestoredLib(idOfKey(row->key()));
}

}  // namespace manager
