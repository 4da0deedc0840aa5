// Drag and drop in the main window: moves inside the library tree, imports
// of what is dropped on it, exports of library rows dropped on the disk
// folder tree, the disk panes' own drags and pictures dropped on the
// picture pane.

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "store/password_prompts.h"
#include "toolkit/item_drag.h"
#include "toolkit/m_listview_defs.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_drops.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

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

void FormQuillmoor书库管理器::connectDragDrop() {
  toolkit::DragHandlers library;
  library.start = [this](QMimeData& data) { return tvw1_OLEStartDrag(data); };
  library.over = [this](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return tvw1_OLEDragOver(data, allowed, point);
  };
  library.drop = [this](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return tvw1_OLEDragDrop(data);
  };
  library.complete = [this](Qt::DropAction) { tvw1_OLECompleteDrag(); };
  toolkit::attachDragDrop(*m_tvw1, std::move(library));

  toolkit::DragHandlers folders;
  folders.start = [this](QMimeData& data) { return tvw2_OLEStartDrag(data); };
  folders.over = [this](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return tvw2_OLEDragOver(data, allowed, point);
  };
  folders.drop = [this](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return tvw2_OLEDragDrop(data);
  };
  toolkit::attachDragDrop(*m_tvw2, std::move(folders));

  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_listView1), &m_listView1->iconView()}) {
    toolkit::DragHandlers files;
    files.start = [this](QMimeData& data) { return ListView1_OLEStartDrag(data); };
    toolkit::attachDragDrop(*view, std::move(files));
  }
  if (m_picture1) {
    toolkit::attachPictureDrops(
        *m_picture1, [this](const QMimeData& data) { return Picture1_OLEDragDrop(data); });
  }
}

// ---- The library tree ----

bool FormQuillmoor书库管理器::tvw1_OLEStartDrag(QMimeData& data) {
  m_dragSource.clear();
  const TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return false;
  platform::ui::setDragText(data, node->key());
  m_dragSource = kLibraryTree;
  return true;
}

Qt::DropAction FormQuillmoor书库管理器::tvw1_OLEDragOver(const QMimeData& data,
                                                         Qt::DropActions allowed,
                                                         const QPoint& point) {
  try {
    toolkit::followPointer(*m_tvw1, point);
    return toolkit::copyForTextOrFiles(data, allowed);
  } catch (const std::exception&) {
    return Qt::IgnoreAction;
  }
}

void FormQuillmoor书库管理器::tvw1_OLECompleteDrag() {
  m_dragSource.clear();
}

// The drop goes to the node highlighted last, not to the one under the
// pointer. A move is made inside the drop; an import runs after it.
Qt::DropAction FormQuillmoor书库管理器::tvw1_OLEDragDrop(const QMimeData& data) {
  const TreeNode* target = m_tvw1->dropHighlight();
  if (target == nullptr) {
    showmsg(QStringLiteral("you have not select destination."), kMessageBox);
    return Qt::IgnoreAction;
  }
  const QString targetKey = target->key();
  if (m_dragSource != kLibraryTree) {
    const Qt::DropAction effect = busy() ? Qt::IgnoreAction : importDropped(data, targetKey);
    m_tvw1->setDropHighlight(nullptr);
    return effect;
  }
  Qt::DropAction effect = Qt::IgnoreAction;
  QString failure;
  const bool ran = runCommand([&] {
    try {
      effect = moveInLibraryTree(data, targetKey);
    } catch (const std::exception&) {
      failure = platform::currentFailureDescription();
    }
  });
  m_tvw1->setDropHighlight(nullptr);
  if (failure.isEmpty()) return ran ? effect : Qt::IgnoreAction;
  platform::ui::prompter().msgBox(failure, platform::ui::vbOKOnly);
  return Qt::IgnoreAction;
}

Qt::DropAction FormQuillmoor书库管理器::moveInLibraryTree(const QMimeData& data,
                                                          const QString& targetKey) {
  const qint32 src = idOfKey(platform::ui::dragText(data));
  const qint32 oldParent = m_cbook->pidByID(src);
  qint32 target = idOfKey(targetKey);
  m_tvw1->setDropHighlight(nullptr);
  // A book stands for its class. Refused: the source itself, its own
  // subtree, and its current parent, where the move would change nothing; a
  // sibling class is a target like any other.
  if (target != src && !m_cbook->isPath(target)) target = m_cbook->pidByID(target);
  if (target == src || m_cbook->isMyChild(src, target) || target == oldParent) {
    showmsg(QStringLiteral("Can't move to self class or self sub class!"));
    return Qt::IgnoreAction;
  }
  if (!ModPublic::checkRSpassword(*m_cbook, target,
                                  QStringLiteral("Please Input Password for <") +
                                      m_cbook->BTByID(target) + QLatin1Char('>'))) {
    showmsg(QStringLiteral("password wrong!"), 1);
    return Qt::IgnoreAction;
  }
  Qt::DropAction effect = Qt::IgnoreAction;
  if (m_cbook->changePid(src, target)) {
    refreshClassNode(oldParent);
    if (TreeNode* old = m_tvw1->find(idToKey(oldParent))) old->setExpanded(false);
    // Refreshing the old parent takes the nodes below it away, the target's
    // among them when it lay there (a primary class moved deeper into
    // another branch): the walk to the target brings its node back.
    if (m_tvw1->find(idToKey(target)) == nullptr) gotoBookID(target, false);
    refreshClassNode(target);
    gotoBookID(src, false);
    showmsg(m_cbook->BTByID(src) + QStringLiteral(" pasted to ") + m_cbook->BTByID(target));
    effect = Qt::CopyAction;
  } else {
    showmsg(QStringLiteral("Item moving failure!"));
  }
  m_tvw1->setFocus();
  return effect;
}

// The program that began the drag waits for the drop to return, so the
// import is only accepted here and runs right after, as a command of its own.
Qt::DropAction FormQuillmoor书库管理器::importDropped(const QMimeData& data,
                                                      const QString& targetKey) {
  const std::optional<QStringList> names = platform::ui::droppedNames(data);
  if (!names) return Qt::IgnoreAction;
  QTimer::singleShot(0, this, [this, targetKey, paths = *names] {
    runCommand([&] {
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

void FormQuillmoor书库管理器::refreshClassNode(qint32 id) {
  try {
    TreeNode* node = m_tvw1->find(idToKey(id));
    if (node != nullptr && reloadClass(*node)) node->setExpanded(true);
  } catch (const std::exception&) {
    // no such node, or it could not be read: left as it is
  }
}

// ---- The disk panes ----

bool FormQuillmoor书库管理器::tvw2_OLEStartDrag(QMimeData& data) {
  m_dragSource.clear();
  const TreeNode* node = m_tvw2->selectedNode();
  if (node == nullptr) return false;
  platform::ui::setDragText(data, node->tag());
  m_dragSource = kFolderTree;
  return true;
}

// An empty selection makes an empty file list.
bool FormQuillmoor书库管理器::ListView1_OLEStartDrag(QMimeData& data) {
  m_dragSource.clear();
  QStringList keys;
  const qint32 n = mListviewDefs::getSelectedKeys(*m_listView1, keys);
  QStringList paths;
  for (qint32 i = 1; i <= n; ++i) {
    if (const platform::ui::ListItem* item = m_listView1->find(keys.at(i))) paths << item->tag();
  }
  platform::ui::setDragFiles(data, paths);
  m_dragSource = kFileList;
  return true;
}

// Only the library tree's drags mark a folder; the others keep the effect
// they came with, so that their drop can say why it does nothing.
Qt::DropAction FormQuillmoor书库管理器::tvw2_OLEDragOver(const QMimeData& data,
                                                         Qt::DropActions allowed,
                                                         const QPoint& point) {
  if (m_dragSource != kLibraryTree) return copyIfAllowed(allowed);
  try {
    toolkit::followPointer(*m_tvw2, point);
    return platform::ui::hasDragText(data) ? copyIfAllowed(allowed) : Qt::IgnoreAction;
  } catch (const std::exception&) {
    return Qt::IgnoreAction;
  }
}

// A drop that writes nothing answers no effect: a drag source told of a
// move would delete what it thinks was moved. A library row is exported into
// the highlighted folder (the export asks first) and answers copy.
Qt::DropAction FormQuillmoor书库管理器::tvw2_OLEDragDrop(const QMimeData& data) {
  if (m_dragSource == kFolderTree) return Qt::IgnoreAction;
  Qt::DropAction effect = Qt::IgnoreAction;
  try {
    TreeNode* folder = m_tvw2->dropHighlight();
    if (folder == nullptr) {
      showmsg(QStringLiteral("you  need to select a destination first."), kMessageBox);
    } else if (platform::ui::hasDragText(data)) {
      exportItemToPath(platform::ui::dragText(data), folder);
      effect = Qt::CopyAction;
    }
  } catch (const std::exception&) {
    effect = Qt::IgnoreAction;
  }
  m_tvw1->setDropHighlight(nullptr);
  m_tvw2->setDropHighlight(nullptr);
  return effect;
}

// ---- The picture pane ----

Qt::DropAction FormQuillmoor书库管理器::Picture1_OLEDragDrop(const QMimeData& data) {
  try {
    if (platform::ui::hasDragPicture(data)) {
      if (auto* pane = dynamic_cast<toolkit::PictureBox*>(m_picture1.data()))
        pane->setPicture(platform::ui::dragPicture(data));
      return Qt::CopyAction;
    }
    if (platform::ui::hasDragFiles(data)) {
      m_cmedia->showfile(platform::ui::dragFiles(data).constFirst(), QStringLiteral("jpg"));
      return Qt::CopyAction;
    }
    return Qt::IgnoreAction;
  } catch (const std::exception&) {
    showmsg(QStringLiteral("error: ") + platform::currentFailureDescription());
    return Qt::IgnoreAction;
  }
}
