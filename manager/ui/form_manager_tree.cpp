#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <utility>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/virtual_keys.h"
#include "store/commands/store_progress.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
constexpr int kRollBackSelection = 6;

bool isClassTag(const QString& tag) {
  return tag == u"zlx" || tag == u"lx";
}

QString clickTitle(const TreeNode& node) {
  return QStringLiteral("Please Input Password for <") + node.text() + QLatin1Char('>');
}

// The sibling before `node`, null for the first.
TreeNode* previousSibling(TreeNode& node, TreeNode* first) {
  TreeNode* before = nullptr;
  for (TreeNode* at = first; at && at != &node; at = at->next()) before = at;
  return before;
}

}  // namespace

TreeNode* FormQuillmoor书库管理器::firstTreeNode() const {
  return dynamic_cast<TreeNode*>(m_tvw1->topLevelItem(0));
}

// The class password check and, when it passes, the class's children.
bool FormQuillmoor书库管理器::loadChildren(TreeNode& node, const QString& title) {
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(*m_cbook, id, title)) return false;
  m_cbook->book2TVWsub(*m_tvw1, node.key(), true, Modini::libraryBackColor);
  return true;
}

bool FormQuillmoor书库管理器::unlockClassesAbove(qint32 id) {
  IdArray path;
  const qint32 n = m_cbook->getParentIDs(id, path);
  for (qint32 i = n; i >= 2; --i) {
    qint32 classId = path.at(static_cast<size_t>(i));
    const TreeNode* node = m_tvw1->find(idToKey(classId));
    if (node == nullptr) return false;
    if (!ModPublic::checkRSpassword(*m_cbook, classId, clickTitle(*node))) return false;
  }
  return true;
}

// The size shown for a node and the rows below it. A class whose stored size
// is 0 gets it computed and stored; its count comes from the same walk. A
// class's count and walk let messages run between their slices when the
// click runs as a command.
std::pair<qint32, qint32> FormQuillmoor书库管理器::sizeAndCount(qint32 id) {
  qint32 size = m_cbook->sizeByid(id);
  if (id == kRootId) {
    if (size == 0) m_cbook->cacheSize(id, size = m_cbook->sizePid(id, true));
    return {size, m_cbook->treeRecCount()};
  }
  store::Library::SubtreeTotals totals{size, 0};
  store::withStoreTurns(*m_run, *m_cbook, [&] {
    if (size != 0) {
      totals.count = m_cbook->rowsBelow(id);
    } else {
      totals = m_cbook->subtreeTotals(id);
    }
  });
  if (size == 0) m_cbook->cacheSize(id, totals.size);
  return {totals.size, totals.count};
}

void FormQuillmoor书库管理器::tvw1_Click() {
  try {
    showmsg(QString(), 1);
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    platform::ui::WaitCursorScope wait;
    m_text1->setText(node->text());
    const qint32 id = idOfKey(node->key());
    const auto [size, count] = sizeAndCount(id);
    QString format;
    if (node->tag() == u"nr") {
      format = m_cbook->gsByid(id);
    } else if (isClassTag(node->tag())) {
      if (node->children() == 0 && id > 0) {
        if (!loadChildren(*node, clickTitle(*node))) {
          showmsg(QStringLiteral("password wrong!"), 1);
          return;
        }
        node->setExpanded(true);
      }
      hideListPanes();
      m_cmedia->stopVoice();
      m_cmedia->visiable(false);
      m_frame1->show();
      m_frame1->raise();
    }
    const QString path = m_cbook->getPPathName(id, true);
    const QString sizeText = clsFilePath().lenKstr(size);
    if (node->tag() == u"nr") {
      showmsg(path + QLatin1Char('(') + format + QLatin1Char('/') + sizeText + QLatin1Char(')'), 1);
    } else {
      showmsg(path + QLatin1Char('/') + QString::number(count) + QStringLiteral(" books(") +
                  sizeText + QLatin1Char(')'),
              1);
    }
    m_tvw1->setFocus();
  } catch (const std::exception&) {
    showmsg(QStringLiteral("tvw1_Click: ") + platform::currentFailureDescription(), 1);
  }
}

// A key that moved the selection (arrows, Home and End, the page keys,
// type-ahead) runs the click handling, and so does Right on a class not yet
// opened: the keyboard reaches what the mouse does. Enter shows the selected
// book as a double click does.
void FormQuillmoor书库管理器::tvw1_KeyUp(int key, Qt::KeyboardModifiers modifiers) {
  const bool modified = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const TreeNode* node = m_tvw1->selectedNode();
  const std::optional<QString> before = std::exchange(m_keyPressSelection, std::nullopt);
  const bool moved = node != nullptr && before && node->key() != *before;
  const bool opensClass =
      key == Qt::Key_Right && node != nullptr && isClassTag(node->tag()) && node->children() == 0;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    tvw1_DblClick();
  } else if (key == Qt::Key_Up || key == Qt::Key_Down || moved || opensClass) {
    tvw1_Click();
  } else if (key == Qt::Key_Delete) {
    menu_删除_Click();
  } else if (key == Qt::Key_Z && modified) {
    rollBackSelection();
  } else if (key == Qt::Key_V && modified) {
    m_transfers->exportSelectedToPrestoredLib();
  }
}

void FormQuillmoor书库管理器::goParentNode() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  if (node->tag() == u"nr") {
    if (ModPublic::gotoParentNode(*m_tvw1)) tvw1_Click();
    return;
  }
  TreeNode* first = node->parent() ? node->parent()->child() : firstTreeNode();
  if (TreeNode* before = previousSibling(*node, first)) {
    m_tvw1->setSelectedNode(before);
    before->ensureVisible();
  }
}

void FormQuillmoor书库管理器::goParentNext() {
  TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr) return;
  if (node->tag() == u"nr") {
    if (ModPublic::gotoNextBranch(*m_tvw1)) tvw1_Click();
    return;
  }
  if (TreeNode* after = node->next()) {
    m_tvw1->setSelectedNode(after);
    after->ensureVisible();
  }
}

bool FormQuillmoor书库管理器::reloadClass(TreeNode& node) {
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(*m_cbook, id, clickTitle(node))) return false;
  ModPublic::removeSubNodes(*m_tvw1, node);
  m_cbook->book2TVWsub(*m_tvw1, node.key(), true, Modini::libraryBackColor);
  m_tvw1->setFocus();
  return true;
}

void FormQuillmoor书库管理器::refreshSelected() {
  if (TreeNode* node = m_tvw1->selectedNode()) reloadClass(*node);
}

void FormQuillmoor书库管理器::cbook_updateParent(qint32 pid) {
  try {
    if (TreeNode* node = m_tvw1->find(idToKey(pid))) reloadClass(*node);
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库管理器::cbook_changeSelectID(QObject* tree, const QString& key,
                                                   bool& handled) {
  if (tree != m_tvw1) return;
  try {
    TreeNode* node = m_tvw1->find(key);
    if (node == nullptr) return;
    m_tvw1->setSelectedNode(node);
    node->ensureVisible();
    tvw1_Click();
    handled = true;
  } catch (const std::exception&) {
    // nothing further happens
  }
}

std::optional<bool> FormQuillmoor书库管理器::gotoBookID(std::int32_t id, bool showit) {
  try {
    IdArray path;
    const qint32 n = id > 0 ? m_cbook->getParentIDs(id, path) : 0;
    for (qint32 i = n; i >= 1; --i) {
      TreeNode* node = m_tvw1->find(idToKey(path.at(static_cast<size_t>(i))));
      if (node && node->children() == 0 && isClassTag(node->tag()) &&
          !loadChildren(*node, clickTitle(*node))) {
        return false;
      }
    }
    TreeNode* target = m_tvw1->find(idToKey(id));
    if (target == nullptr) return false;
    m_tvw1->setSelectedNode(target);
    target->ensureVisible();
    if (showit && m_showSelected) m_showSelected();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int FormQuillmoor书库管理器::openClassNode(TreeNode& node) {
  if (node.tag() == u"nr" || idOfKey(node.key()) == 0) return 0;
  if (node.children() > 0) {
    node.setExpanded(true);
    return node.children();
  }
  qint32 id = idOfKey(node.key());
  if (!ModPublic::checkRSpassword(*m_cbook, id,
                                  QStringLiteral("Please Enter Password for class <") +
                                      node.text() + QStringLiteral(">: "))) {
    showmsg(QStringLiteral("Password is wrong or operation cancelled!"), 1);
    return 0;
  }
  m_cbook->book2TVWsub(*m_tvw1, node.key(), true, Modini::libraryBackColor);
  if (node.children() == 0) return 0;
  node.setExpanded(true);
  return node.children();
}

void FormQuillmoor书库管理器::clearStatusPanel() {
  showmsg(QString(), 1);
}

// ---- Selection ring ----

void FormQuillmoor书库管理器::recordSelection(qint32 id) {
  m_selectionRing.push(id, m_rt1->SelStart());
}

void FormQuillmoor书库管理器::updateRingCaret(qint32 id, qint32 caret) {
  m_selectionRing.updatePos(id, caret);
}

void FormQuillmoor书库管理器::rollBackSelection() {
  const std::optional<SelectionHistory::Entry> entry = m_selectionRing.stepBack();
  if (!entry) return;
  if (gotoBookID(entry->id, false).value_or(false) && m_rt1->isVisible()) {
    m_rt1->setSelStart(entry->pos);
    m_rt1->setSelLength(kRollBackSelection);
  }
}
