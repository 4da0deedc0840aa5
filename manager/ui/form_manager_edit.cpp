// The library menu's commands that shape the class tree: inserting, renaming
// and deleting classes and books and recomputing a class's size. Each works
// on the library tree's selected node and updates the tree in place.

#include <QAction>

#include "foundation/cls_file_path.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
constexpr qint32 kRootBackColorAsIs = -999;
// The Windows directory attribute, which every class made here carries.
constexpr qint32 kClassAttr = 16;

const QString kNote = QStringLiteral("Note");
const QString kWarning = QStringLiteral("Worning!");

// The tree's selected node; a command that needs one fails without it.
TreeNode& selectedOrFail(toolkit::TreeView& tree) {
  TreeNode* node = tree.selectedNode();
  if (node == nullptr)
    throw platform::Error(QStringLiteral("No node of the library tree is selected."));
  return *node;
}

}  // namespace

// ---- Inserting classes ----

// The prompt's answer replaces the remembered entry, so a cancelled prompt
// empties it and the next one offers the selected node's title again. A
// title already under the parent gives that class's id, whose node is there:
// the tree refuses it and nothing changes.
void FormQuillmoor书库管理器::insertClass(QString& remembered, const QString& prompt,
                                          bool underSelected) {
  TreeNode* selected = m_tvw1->selectedNode();
  if (underSelected && selected == nullptr) return;
  if (remembered.isEmpty() && selected != nullptr) remembered = selected->text();
  remembered = platform::ui::prompter().inputBox(prompt, kNote, remembered);
  if (remembered.isEmpty()) return;
  // A book stands for its class: a class put under a book would be reached
  // by no walk from the root.
  QString parentKey = idToKey(kRootId);
  if (underSelected) {
    parentKey = selected->key();
    if (selected->tag() == u"nr") {
      const qint32 bookClass = m_cbook->pidByID(idOfKey(parentKey));
      parentKey = idToKey(bookClass > 0 ? bookClass : kRootId);
    }
  }
  const qint32 id = m_cbook->insertPathBT(remembered, idOfKey(parentKey), kClassAttr);
  if (id <= 0) return;
  if (m_cbook->addNode(*m_tvw1, id, true, parentKey, remembered, false, kRootBackColorAsIs))
    m_tvw1->setSelectedNode(m_tvw1->find(idToKey(id)));
}

void FormQuillmoor书库管理器::menu_插入总类_Click() {
  insertClass(m_primaryClassName, QStringLiteral("Please Enter a Primary Class Name: "), false);
}

void FormQuillmoor书库管理器::menu_插入子类_Click() {
  insertClass(m_subClassName, QStringLiteral("Please Enter a Sub Class Name: "), true);
}

// ---- Renaming ----

// The node shows the new title whole; the store keeps what fits its field.
void FormQuillmoor书库管理器::menu_改名_Click() {
  showmsg(QString(), 0);
  try {
    TreeNode& node = selectedOrFail(*m_tvw1);
    const qint32 id = idOfKey(node.key());
    const QString old = node.text();
    const QString title = platform::ui::prompter().inputBox(
        QStringLiteral("Please Enter a New Item  Name: "), kNote, old);
    if (title.isEmpty()) return;
    if (m_cbook->renamePathBT(id, title)) {
      showmsg(QStringLiteral("Name of Selected Item <") + old + QStringLiteral("> Changed to <") +
                  title + QStringLiteral(">."),
              0);
      node.setText(title);
    } else {
      showmsg(QStringLiteral("Selected Name <") + old + QStringLiteral("> Changing Failure."), 0);
    }
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Change Name Error: ") + platform::currentFailureDescription(), 0);
  }
}

// ---- Deleting ----

// A class whose password was not given here, at or under `id`, is asked for
// one by one; a refusal keeps the whole subtree.
bool FormQuillmoor书库管理器::unlockForDeletion(qint32 id) {
  QList<qint32> locked;
  if (!m_cbook->classesLockedBelow(id, locked)) return false;
  for (qint32 classId : locked) {
    const QString title =
        QStringLiteral("Please Input Password for <") + m_cbook->BTByID(classId) + QLatin1Char('>');
    if (!ModPublic::checkRSpassword(*m_cbook, classId, title)) return false;
  }
  return true;
}

// The node that takes the removed node's place in the tree's order is
// selected; the top node itself stays, without children.
void FormQuillmoor书库管理器::menu_删除_Click() {
  platform::ui::WaitCursorScope wait;
  TreeNode& node = selectedOrFail(*m_tvw1);
  const qint32 id = idOfKey(node.key());
  const int index = m_tvw1->indexOf(&node);
  const QString title = node.text();
  showmsg(QStringLiteral("Deleting <") + title + QStringLiteral("> ......"), 0);
  if (id <= 0) return;
  if (m_cbook->bookISAMedia(id) &&
      ModPublic::askMsgBox(QStringLiteral("The selected doc or class <") + title +
                               QStringLiteral("> is in media protect mode, do you want restore "
                                              "it before delete it?"),
                           platform::ui::vbYesNo, kWarning, 0, this) == platform::ui::vbYes) {
    // The restore of the selected class, with its bar; Stop ends it after
    // the book at hand and nothing is deleted.
    menu_选定影视类文档还原_Click();
    if (m_run->stopRequested()) return;
  }
  if (ModPublic::askMsgBox(QStringLiteral("Sure Need To Delete <") + title + QStringLiteral(">?"),
                           platform::ui::vbYesNo, kWarning, 0, this) != platform::ui::vbYes)
    return;
  if (!unlockForDeletion(id)) {
    showmsg(QStringLiteral("password wrong!"), 0);
    return;
  }
  // The bar counts the rows deleted; Stop ends the deletion after the row
  // it is at, and the tree then shows what is left.
  bool deleted = false;
  withStoreProgress(
      *m_cbook, [&] { return rowsUnder(id) + (id == kRootId ? 0 : 1); },
      [&] { deleted = m_cbook->deletePath(id); });
  if (!deleted) {
    showmsg(QLatin1Char('<') + title + QStringLiteral(">deleting failure!"), 0);
    if (m_cbook->isPath(id)) m_libraryTree->reloadClass(node);
    return;
  }
  showmsg(QLatin1Char('<') + title + QStringLiteral(">deleted."), 0);
  if (id == kRootId) {
    ModPublic::removeSubNodes(*m_tvw1, node);
  } else {
    m_tvw1->remove(node.key());
  }
  if (TreeNode* next = m_tvw1->nodeAt(index)) m_tvw1->setSelectedNode(next);
}

// ---- Sizes ----

qint32 FormQuillmoor书库管理器::rowsUnder(qint32 id) {
  return id == kRootId ? qMax(0, m_cbook->treeRecCount() - 1) : m_cbook->rowsBelow(id);
}

// The bar counts the rows of the classes summed; a sum that Stop cut short
// is neither stored nor shown.
void FormQuillmoor书库管理器::menu_重新计算类大小_Click() {
  const qint32 id = idOfKey(selectedOrFail(*m_tvw1).key());
  qint32 size = 0;
  const store::CommandSummary summed = withStoreProgress(
      *m_cbook, [&] { return rowsUnder(id); }, [&] { size = m_cbook->sizePid(id, true); });
  if (summed.stopped) return;
  if (size != 0) m_cbook->changeSize(id, size);
  showmsg(QStringLiteral("New size is ") + clsFilePath().lenKstr(size, false), 0);
}
