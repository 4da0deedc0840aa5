// Drag and drop in the main window: moves inside the library tree, imports
// of what is dropped on it, exports of library rows dropped on the disk
// folder tree, the disk panes' own drags and pictures dropped on the
// picture pane.

#include <QMimeData>
#include <QTimer>

#include "manager/ui/library_transfers.h"
#include "manager/ui/record_keys.h"
#include "platform/error.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/command_run.h"
#include "toolkit/item_drag.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

constexpr int kMessageBox = 99;
const QString kLibraryTree = QStringLiteral("tvw1");
const QString kFolderTree = QStringLiteral("tvw2");
const QString kFileList = QStringLiteral("listview1");

Qt::DropAction copyIfAllowed(Qt::DropActions allowed) {
  return allowed & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
}

}  // namespace

// ---- The library tree ----

bool LibraryTransfers::startLibraryDrag(QMimeData& data) {
  m_dragSource.clear();
  const TreeNode* node = m_controls.libraryTree.selectedNode();
  if (node == nullptr) return false;
  platform::ui::setDragText(data, node->key());
  m_dragSource = kLibraryTree;
  return true;
}

Qt::DropAction LibraryTransfers::libraryDragOver(const QMimeData& data, Qt::DropActions allowed,
                                                 const QPoint& point) {
  try {
    toolkit::followPointer(m_controls.libraryTree, point);
    return toolkit::copyForTextOrFiles(data, allowed);
  } catch (const std::exception&) {
    return Qt::IgnoreAction;
  }
}

void LibraryTransfers::libraryDragEnded() {
  m_dragSource.clear();
}

// The drop goes to the node highlighted last, not to the one under the
// pointer. A move is made inside the drop; an import runs after it.
Qt::DropAction LibraryTransfers::dropOnLibrary(const QMimeData& data) {
  const TreeNode* target = m_controls.libraryTree.dropHighlight();
  if (target == nullptr) {
    m_host.showmsg(QStringLiteral("you have not select destination."), kMessageBox);
    return Qt::IgnoreAction;
  }
  const QString targetKey = target->key();
  if (m_dragSource != kLibraryTree) {
    const Qt::DropAction effect =
        m_host.commandRun().busy() ? Qt::IgnoreAction : importDropped(data, targetKey);
    m_controls.libraryTree.setDropHighlight(nullptr);
    return effect;
  }
  Qt::DropAction effect = Qt::IgnoreAction;
  QString failure;
  const bool ran = m_host.runCommand([&] {
    try {
      effect = moveInLibraryTree(data, targetKey);
    } catch (const std::exception&) {
      failure = platform::currentFailureDescription();
    }
  });
  m_controls.libraryTree.setDropHighlight(nullptr);
  if (failure.isEmpty()) return ran ? effect : Qt::IgnoreAction;
  platform::ui::prompter().msgBox(failure, platform::ui::vbOKOnly);
  return Qt::IgnoreAction;
}

Qt::DropAction LibraryTransfers::moveInLibraryTree(const QMimeData& data,
                                                   const QString& targetKey) {
  const qint32 src = idOfKey(platform::ui::dragText(data));
  const qint32 oldParent = book().pidByID(src);
  qint32 target = idOfKey(targetKey);
  m_controls.libraryTree.setDropHighlight(nullptr);
  // A book stands for its class. Refused: the source itself, its own
  // subtree, and its current parent, where the move would change nothing; a
  // sibling class is a target like any other.
  if (target != src && !book().isPath(target)) target = book().pidByID(target);
  if (target == src || book().isMyChild(src, target) || target == oldParent) {
    m_host.showmsg(QStringLiteral("Can't move to self class or self sub class!"));
    return Qt::IgnoreAction;
  }
  if (!ModPublic::checkRSpassword(book(), target,
                                  QStringLiteral("Please Input Password for <") +
                                      book().BTByID(target) + QLatin1Char('>'))) {
    m_host.showmsg(QStringLiteral("password wrong!"), 1);
    return Qt::IgnoreAction;
  }
  Qt::DropAction effect = Qt::IgnoreAction;
  if (book().changePid(src, target)) {
    refreshClassNode(oldParent);
    if (TreeNode* old = m_controls.libraryTree.find(idToKey(oldParent))) old->setExpanded(false);
    // Refreshing the old parent takes the nodes below it away, the target's
    // among them when it lay there (a primary class moved deeper into
    // another branch): the walk to the target brings its node back.
    if (m_controls.libraryTree.find(idToKey(target)) == nullptr) m_host.gotoBookID(target, false);
    refreshClassNode(target);
    m_host.gotoBookID(src, false);
    m_host.showmsg(book().BTByID(src) + QStringLiteral(" pasted to ") + book().BTByID(target));
    effect = Qt::CopyAction;
  } else {
    m_host.showmsg(QStringLiteral("Item moving failure!"));
  }
  m_controls.libraryTree.setFocus();
  return effect;
}

// The program that began the drag waits for the drop to return, so the
// import is only accepted here and runs right after, as a command of its own.
Qt::DropAction LibraryTransfers::importDropped(const QMimeData& data, const QString& targetKey) {
  const std::optional<QStringList> names = platform::ui::droppedNames(data);
  if (!names) return Qt::IgnoreAction;
  QTimer::singleShot(0, &m_controls.libraryTree, [this, targetKey, paths = *names] {
    m_host.runCommand([&] {
      const platform::ui::DroppedEntries entries = platform::ui::droppedEntries(paths);
      for (const QString& folder : entries.folders) importPath(targetKey, folder, false, false);
      // The import's list counts from 1.
      const QStringList& files = entries.files;
      if (!files.isEmpty())
        importFiles(targetKey, QStringList{QString()} + files, static_cast<qint32>(files.size()),
                    false);
    });
  });
  return Qt::CopyAction;
}

void LibraryTransfers::refreshClassNode(qint32 id) {
  try {
    TreeNode* node = m_controls.libraryTree.find(idToKey(id));
    if (node != nullptr && m_host.reloadClass(*node)) node->setExpanded(true);
  } catch (const std::exception&) {
    // no such node, or it could not be read: left as it is
  }
}

// ---- The disk panes ----

bool LibraryTransfers::startFolderDrag(QMimeData& data) {
  m_dragSource.clear();
  const TreeNode* node = m_controls.folderTree.selectedNode();
  if (node == nullptr) return false;
  platform::ui::setDragText(data, node->tag());
  m_dragSource = kFolderTree;
  return true;
}

// An empty selection makes an empty file list.
bool LibraryTransfers::startFileDrag(QMimeData& data) {
  m_dragSource.clear();
  QStringList keys;
  const qint32 n = mListviewDefs::getSelectedKeys(m_controls.fileList, keys);
  QStringList paths;
  for (qint32 i = 1; i <= n; ++i) {
    if (const platform::ui::ListItem* item = m_controls.fileList.find(keys.at(i)))
      paths << item->tag();
  }
  platform::ui::setDragFiles(data, paths);
  m_dragSource = kFileList;
  return true;
}

// Only the library tree's drags mark a folder; the others keep the effect
// they came with, so that their drop can say why it does nothing.
Qt::DropAction LibraryTransfers::folderDragOver(const QMimeData& data, Qt::DropActions allowed,
                                                const QPoint& point) {
  if (m_dragSource != kLibraryTree) return copyIfAllowed(allowed);
  try {
    toolkit::followPointer(m_controls.folderTree, point);
    return platform::ui::hasDragText(data) ? copyIfAllowed(allowed) : Qt::IgnoreAction;
  } catch (const std::exception&) {
    return Qt::IgnoreAction;
  }
}

// A drop that writes nothing answers no effect: a drag source told of a
// move would delete what it thinks was moved. A library row is exported into
// the highlighted folder (the export asks first) and answers copy.
Qt::DropAction LibraryTransfers::dropOnFolder(const QMimeData& data) {
  if (m_dragSource == kFolderTree) return Qt::IgnoreAction;
  Qt::DropAction effect = Qt::IgnoreAction;
  try {
    TreeNode* folder = m_controls.folderTree.dropHighlight();
    if (folder == nullptr) {
      m_host.showmsg(QStringLiteral("you  need to select a destination first."), kMessageBox);
    } else if (platform::ui::hasDragText(data)) {
      exportItemToPath(platform::ui::dragText(data), folder);
      effect = Qt::CopyAction;
    }
  } catch (const std::exception&) {
    effect = Qt::IgnoreAction;
  }
  m_controls.libraryTree.setDropHighlight(nullptr);
  m_controls.folderTree.setDropHighlight(nullptr);
  return effect;
}

// ---- The picture pane ----

Qt::DropAction LibraryTransfers::dropOnPicture(const QMimeData& data) {
  try {
    if (platform::ui::hasDragPicture(data)) {
      if (auto* pane = dynamic_cast<toolkit::PictureBox*>(m_picturePane.data()))
        pane->setPicture(platform::ui::dragPicture(data));
      return Qt::CopyAction;
    }
    if (platform::ui::hasDragFiles(data)) {
      m_host.showPictureFile(platform::ui::dragFiles(data).constFirst());
      return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("error: ") + platform::currentFailureDescription());
    return Qt::IgnoreAction;
  }
}

}  // namespace manager
