// The workbench's trees under the mouse: presses, the command menu, clicks,
// and drag and drop (a move within a tree, a copy across the trees, an
// import of what comes from outside).

#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "store/commands/import_into_class.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/item_drag.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

namespace tools {
namespace {

using platform::ui::TreeNode;

constexpr int kMenuBackPosition = 0;
// The class an import falls back to when the target key holds no positive id.
constexpr qint32 kRootClass = 1;
const QString kSelfOrBelow = QStringLiteral("Can't move to self class or self sub class!");

// Takes the class's name, not its key; moves and imports share it so their password prompts read
// alike.
QString passwordTitle(const QString& title) {
  return QStringLiteral("Please Input Password For Book Class <") + title + QStringLiteral("> ");
}

// The presses on a tree's surface go to the window before the tree sees them.
class TreeMouse : public QObject {
 public:
  // The tree is the parent and deletes this object with itself. The filter sits on the viewport
  // because Qt delivers an item view's mouse events there, which also makes the position fit
  // nodeAtPoint.
  TreeMouse(Form书库对拷& form, toolkit::TreeView& tree)
      : QObject(&tree), m_form(form), m_tree(tree) {
    tree.viewport()->installEventFilter(this);
  }

 protected:
  // Returning false lets the press go on to the tree, so its own selecting and dragging still
  // work. The active tree is therefore set before the click signal arrives.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      m_form.tvwMouseDown(&m_tree, mouse.button(), mouse.position().toPoint(),
                          mouse.globalPosition().toPoint());
    }
    return false;
  }

 private:
  Form书库对拷& m_form;
  toolkit::TreeView& m_tree;
};

}  // namespace

void Form书库对拷::connectTreeMouse() {
  // Both trees get the same handlers, each with its own tree captured by value.
  for (toolkit::TreeView* tree : {m_tvw1, m_tvw2}) {
    // Not a leak: the object is owned by its tree.
    new TreeMouse(*this, *tree);
    // Clicks and double clicks run under the busy guard and are dropped while a command runs.
    // Presses are not guarded and change the active tree even then.
    QObject::connect(tree, &QAbstractItemView::clicked, this,
                     [this, tree] { runCommand([this, tree] { tvwClick(tree); }); });
    QObject::connect(tree, &QAbstractItemView::doubleClicked, this,
                     [this, tree] { runCommand([this, tree] { tvwDblClick(tree); }); });
    toolkit::DragHandlers handlers;
    handlers.start = [this, tree](QMimeData& data) { return tvwStartDrag(tree, data); };
    handlers.over = [this, tree](const QMimeData& data, Qt::DropActions allowed,
                                 const QPoint& point) {
      return dragOverTree(tree, data, allowed, point);
    };
    // The drop's point is not used: dropOnTree takes the highlighted node as its destination.
    handlers.drop = [this, tree](const QMimeData& data, Qt::DropActions, const QPoint&) {
      return dropOnTree(tree, data);
    };
    handlers.complete = [this](Qt::DropAction) { tvwCompleteDrag(); };
    toolkit::attachDragDrop(*tree, std::move(handlers));
  }
}

void Form书库对拷::tvwMouseDown(toolkit::TreeView* tree, Qt::MouseButton button,
                                const QPoint& point, const QPoint& global) {
  // Set before the menu opens, so that the command chosen from it acts on the tree under the
  // pointer.
  setActiveTree(tree);
  if (button != Qt::RightButton) return;
  try {
    // A right press on empty space keeps the selection and still shows the menu.
    if (TreeNode* node = tree->nodeAtPoint(point)) {
      tree->setSelectedNode(node);
      tree->setDropHighlight(nullptr);
    }
    Moddrawback::setPopupMenuBack(*this, kMenuBackPosition);
    // popup returns at once; the chosen item runs later, through runMenuCommand.
    m_pmenu->popup(global);
  } catch (const std::exception&) {
    // the press's errors are ignored
  }
}

void Form书库对拷::tvwClick(toolkit::TreeView* tree) {
  showNodeInfo(tree, sideOfTree(tree));
}

void Form书库对拷::tvwDblClick(toolkit::TreeView* tree) {
  try {
    store::Library* store = storeOfTree(tree);
    const TreeNode* node = tree->selectedNode();
    // The tag "nr" marks a book in the tree; importTarget relies on the same tag.
    if (store == nullptr || node == nullptr || node->tag() != u"nr") return;
    store->showShell(idOfKey(node->key()));
  } catch (const std::exception&) {
    // the double click's errors are ignored
  }
}

bool Form书库对拷::tvwStartDrag(toolkit::TreeView* tree, QMimeData& data) {
  // Cleared first, so a drag that can't start does not leave the source of an earlier one behind.
  m_dragSourceTree = nullptr;
  const TreeNode* node = tree->selectedNode();
  if (node == nullptr) return false;
  // The data holds no more than the key, such as "12id", which could belong to either library.
  // m_dragSourceTree tells which tree it came from, and the drop needs both.
  platform::ui::setDragText(data, node->key());
  m_dragSourceTree = tree;
  return true;
}

Qt::DropAction Form书库对拷::dragOverTree(toolkit::TreeView* tree, const QMimeData& data,
                                          Qt::DropActions allowed, const QPoint& point) {
  try {
    toolkit::followPointer(*tree, point);
    return toolkit::copyForTextOrFiles(data, allowed);
  } catch (const std::exception&) {
    return Qt::IgnoreAction;
  }
}

void Form书库对拷::tvwCompleteDrag() {
  // Without this, a later drop from outside would be taken for a move or a copy between the trees.
  m_dragSourceTree = nullptr;
}

// Moves and copies between the trees are made inside the drop, under the
// busy guard; an error ends in a message box.
Qt::DropAction Form书库对拷::dropOnTree(toolkit::TreeView* tree, const QMimeData& data) {
  // Result and error text leave the guarded command through these two. The message box opens after
  // runCommand has returned, when the window is no longer busy with the drop.
  Qt::DropAction effect = Qt::IgnoreAction;
  QString failure;
  const bool ran = runCommand([&] {
    try {
      const TreeNode* target = tree->dropHighlight();
      if (target == nullptr)
        throw platform::Error(QStringLiteral("No node is highlighted as the drop's destination."));
      // The key is copied because the highlight is cleared next and the reloads that follow may
      // replace the node.
      const QString targetKey = target->key();
      tree->setDropHighlight(nullptr);
      // The source tree decides: the same tree means a move, the other one a copy, and none an
      // import from outside.
      if (m_dragSourceTree != nullptr && m_dragSourceTree == tree) {
        effect = moveWithinTree(tree, data, targetKey);
      } else if (m_dragSourceTree != nullptr && m_dragSourceTree == otherTree(tree)) {
        effect = copyAcrossTrees(tree, data, targetKey);
      } else {
        effect = importDropped(tree, data, targetKey);
      }
    } catch (const std::exception&) {
      failure = platform::currentFailureDescription();
    }
  });
  // Cleared once more for the paths that never reached the line above: a refused command, or an
  // error before it.
  tree->setDropHighlight(nullptr);
  if (failure.isEmpty()) return ran ? effect : Qt::IgnoreAction;
  platform::ui::prompter().msgBox(failure, platform::ui::vbOKOnly);
  return Qt::IgnoreAction;
}

Qt::DropAction Form书库对拷::moveWithinTree(toolkit::TreeView* tree, const QMimeData& data,
                                            const QString& targetKey) {
  store::Library& store = *storeOfTree(tree);
  const int side = sideOfTree(tree);
  const qint32 src = idOfKey(platform::ui::dragText(data));
  // Must be read before changePid, after which the store would give the new parent.
  const qint32 oldParent = store.pidByID(src);
  qint32 target = idOfKey(targetKey);
  // Tested against the row dropped on, before a book is replaced by its class below.
  if (store.isMyBrother(src, target) || target == src || store.isMyChild(src, target)) {
    showStatus(kSelfOrBelow, side);
    return Qt::IgnoreAction;
  }
  // A book stands for its class: dropping on book 31 in class 7 makes 7 the target.
  if (!store.isPath(target)) target = store.pidByID(target);
  // The password is asked for the class that was worked out, and before anything changes in the
  // store.
  if (!ModPublic::checkRSpassword(store, target, passwordTitle(store.BTByID(target)))) {
    showStatus(QStringLiteral("Password wrong!"), side);
    return Qt::IgnoreAction;
  }
  if (!store.changePid(src, target)) {
    showStatus(QStringLiteral("paste failure."), side);
    return Qt::IgnoreAction;
  }
  // Both classes are read again, as the row has left one and joined the other. Nodes are looked up
  // by key after each reload instead of being kept across it.
  reloadNode(tree, oldParent);
  if (TreeNode* old = tree->find(store::Library::nodeKey(oldParent))) old->setExpanded(false);
  reloadNode(tree, target);
  if (TreeNode* old = tree->find(store::Library::nodeKey(oldParent))) {
    // The selection ends on the class the row came from, not on the target.
    tree->setSelectedNode(old);
    old->ensureVisible();
  }
  tree->setFocus();
  showStatus(store.BTByID(src) + QStringLiteral(" pasted to ") + store.BTByID(target), side);
  // Reported as a copy although the row was moved: the store and the reloads have done the whole
  // move, and the drag's source has nothing to remove.
  return Qt::CopyAction;
}

Qt::DropAction Form书库对拷::copyAcrossTrees(toolkit::TreeView* tree, const QMimeData& data,
                                             const QString& targetKey) {
  store::Library& store = *storeOfTree(tree);
  toolkit::TreeView* sourceTree = m_dragSourceTree;
  store::Library& source = *storeOfTree(sourceTree);
  const int side = sideOfTree(tree);
  const qint32 src = idOfKey(platform::ui::dragText(data));
  qint32 target = idOfKey(targetKey);
  // As in a move, a book is replaced by the class it is in.
  if (!store.isPath(target)) target = store.pidByID(target);
  // Progress and left-out texts go to the source's panel, while the result below goes to the panel
  // of the tree dropped on.
  const qint32 n = pasteNamingLeftOut(sourceTree, src, target, store);
  if (n == 0) {
    showStatus(QStringLiteral("No items need to paste or paste failure!"), side);
    return Qt::IgnoreAction;
  }
  // Reloaded before the lookup, so that the node selected is the one now in the tree.
  reloadNode(tree, target);
  if (TreeNode* node = tree->find(store::Library::nodeKey(target))) {
    tree->setSelectedNode(node);
    node->ensureVisible();
  }
  tree->setFocus();
  showStatus(QString::number(n) + QStringLiteral(" items pasted to ") + store.BTByID(target) +
                 QStringLiteral(" from ") + source.BTByID(src),
             side);
  return Qt::CopyAction;
}

// The drag's source waits for the drop to return: the import runs after it.
Qt::DropAction Form书库对拷::importDropped(toolkit::TreeView* tree, const QMimeData& data,
                                           const QString& targetKey) {
  const std::optional<QStringList> names = platform::ui::droppedNames(data);
  // Data without file names can't be imported and is refused.
  if (!names) return Qt::IgnoreAction;
  // Everything is captured by value because the drop's data is gone when the timer fires. The form
  // is the timer's context, so nothing runs once it is destroyed.
  QTimer::singleShot(0, this, [this, tree, targetKey, paths = *names] {
    // Guarded anew, as the drop's own command has ended by then; if another one is running at that
    // moment, this import is refused.
    runCommand([&] {
      const platform::ui::DroppedEntries entries = platform::ui::droppedEntries(paths);
      // Folders go one by one and the loose files after them in a single call. Each call catches
      // its own errors, so a folder that fails does not stop the rest.
      for (const QString& folder : entries.folders) importFolder(tree, targetKey, folder);
      if (!entries.files.isEmpty()) importFiles(tree, targetKey, entries.files);
    });
  });
  // Says that the drop was accepted, not that the import succeeded; its outcome shows later on the
  // side's panel.
  return Qt::CopyAction;
}

qint32 Form书库对拷::importTarget(toolkit::TreeView* tree, const QString& targetKey) {
  store::Library& store = *storeOfTree(tree);
  // "12id" gives 12; a key whose number is 0 or less gives the root class, 1.
  qint32 parent = qMax(idOfKey(targetKey), kRootClass);
  TreeNode* node = tree->find(targetKey);
  // For a book the class is taken from its parent node in the tree, so the rows are imported
  // beside it.
  if (node != nullptr && node->tag() == u"nr" && node->parent() != nullptr)
    parent = idOfKey(node->parent()->key());
  if (!ModPublic::checkRSpassword(store, parent, passwordTitle(store.BTByID(parent)))) {
    showStatus(QStringLiteral("Password wrong!"), sideOfTree(tree));
    return 0;
  }
  return parent;
}

// The walk down to a row shows every class on the way, working out the size
// of each that has none stored: a row whose node is already in the tree is
// selected and shown alone.
void Form书库对拷::selectRow(toolkit::TreeView* tree, qint32 id) {
  TreeNode* node = tree->find(store::Library::nodeKey(id));
  // No node yet means that the classes above are not opened, and the store walks down to the row.
  if (node == nullptr) {
    storeOfTree(tree)->gotoSelectedID(tree, id);
    return;
  }
  tree->setSelectedNode(node);
  node->ensureVisible();
  showNodeInfo(tree, sideOfTree(tree));
}

bool Form书库对拷::importFolder(toolkit::TreeView* tree, const QString& targetKey, QString folder) {
  // Kept outside the try block, because the error message needs it too.
  const int side = sideOfTree(tree);
  const platform::ui::WaitCursorScope wait;
  try {
    store::Library& store = *storeOfTree(tree);
    showStatus(QString(), 1);
    showStatus(QString(), 2);
    if (folder.isEmpty()) {
      showStatus(QStringLiteral("Please select path to import first."), side);
      // False is kept for errors: a missing folder name or a refused password has been reported on
      // the panel and counts as handled.
      return true;
    }
    const qint32 parent = importTarget(tree, targetKey);
    if (parent == 0) return true;
    showStatus(QStringLiteral("Importing path <") + folder + QStringLiteral(">......"), side);
    store::FolderImport imported;
    // The files are counted before the import starts, to give the bar its total.
    store::withStoreProgress(
        *m_run, store, clsFilePath().pathTotalsubFiles(folder),
        [&] { imported = store.importFolder(folder, QStringLiteral("*"), parent, false); }, side);
    const QString title = clsFilePath().GetFileName(folder);
    // The import's result is used for its counts alone, so the folder's class is found by name:
    // importing a folder named poems into class 12 looks up poems under 12.
    const qint32 newId = store.findPidBT(parent, title);
    // Adding the node first lets selectRow find it in the tree and spares the walk down from the
    // root.
    store.addNode(*tree, newId, true, store::Library::nodeKey(parent), title, false);
    // The walk shows each class it opens: the count comes after it.
    selectRow(tree, newId);
    showStatus(store::importedText(imported.stored, imported.emptyLeftOut, imported.specialLeftOut),
               side);
    return true;
  } catch (const std::exception&) {
    showStatus(QStringLiteral("import error: ") + platform::currentFailureDescription(), side);
    return false;
  }
}

bool Form书库对拷::importFiles(toolkit::TreeView* tree, const QString& targetKey,
                               const QStringList& files) {
  const int side = sideOfTree(tree);
  try {
    store::Library& store = *storeOfTree(tree);
    showStatus(QString(), 1);
    showStatus(QString(), 2);
    // Tested here because importTarget would turn an empty key into the root class and import
    // there.
    if (targetKey.isEmpty()) {
      showStatus(QStringLiteral("Please select lib and class to import."), side);
      return false;
    }
    const platform::ui::WaitCursorScope wait;
    const qint32 parent = importTarget(tree, targetKey);
    if (parent == 0) return true;
    const store::ImportedFiles imported =
        store::importIntoClass(store, tree, parent, files, false, *m_run, side);
    // With nothing imported there is no last row to go to, and the selection stays.
    if (imported.count > 0) selectRow(tree, imported.last);
    // Written after selectRow, whose node text would otherwise replace the count on this panel.
    showStatus(store::importedText(imported.count, imported.emptyLeftOut), side);
    return true;
  } catch (const std::exception&) {
    showStatus(QStringLiteral("file importing error: ") + platform::currentFailureDescription(),
               side);
    return false;
  }
}

}  // namespace tools
