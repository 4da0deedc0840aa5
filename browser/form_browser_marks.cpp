// The commands on the tree's selected node: read marks and their colours,
// reading a node's children again, going to the parent class or the
// parent's next class, the class and library passwords, and the tree's
// pop-up menu.

#include <QMenu>
#include <QMouseEvent>
#include <vector>

#include "browser/form_browser.h"
#include "browser/tree_siblings.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/widgets/wait_cursor.h"
#include "store/ctreebook.h"
#include "store/password_prompts.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace {

using platform::ui::TreeNode;

constexpr qint32 kRootId = 1;
constexpr int kRightButton = 2;

bool isClassTag(const QString& tag) {
  return tag == u"lx" || tag == u"zlx";
}

platform::ui::ColorRef nodeColour(const TreeNode& node, bool readed) {
  if (readed) return Modini::readedCOLOR;
  if (node.tag() == u"zlx") return Modini::clzlxCOLOR;
  if (node.tag() == u"lx") return Modini::cllxCOLOR;
  return Modini::clnrCOLOR;
}

}  // namespace

// ---- Read marks ----

// What lies under a locked class keeps its mark; the store reports how
// many books it left out in the status line.
bool FormQuillmoor书库浏览器::markSelectedRead(bool readed) {
  try {
    platform::ui::WaitCursorScope wait;
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr || !m_cbook || refusedReadOnly()) return false;
    const bool ok =
        m_cbook->changeReaded(idOfKey(node->key()), readed, ctreebook::LockedSubtrees::LeaveOut);
    if (ok) {
      recolourSubtree(node, readed);
    } else if (const QString why = writeRefusal(); !why.isEmpty()) {
      showmsg(QStringLiteral("The mark was not written.") + why, 0);
    }
    return ok;
  } catch (const std::exception&) {
    return false;
  }
}

// Depth first in tree order, with a stack of its own: the loaded nodes only.
void FormQuillmoor书库浏览器::recolourSubtree(TreeNode* node, bool readed) {
  try {
    if (node == nullptr) return;
    std::vector<TreeNode*> pending{node};
    while (!pending.empty()) {
      TreeNode* at = pending.back();
      pending.pop_back();
      at->setForeColor(nodeColour(*at, readed));
      std::vector<TreeNode*> children;
      for (TreeNode* c = at->child(); c; c = c->next()) children.push_back(c);
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  } catch (const std::exception&) {
    // the recolouring ends where it is
  }
}

// ---- Refresh ----

void FormQuillmoor书库浏览器::refreshNode(TreeNode* node) {
  try {
    platform::ui::WaitCursorScope wait;
    if (node == nullptr) return;
    const bool isClass = isClassTag(node->tag());
    if (isClass && !classPasswordGiven(*node)) return;
    removeChildNodes(node);
    if (!isClass) return;
    m_cbook->book2TVWsub(*m_tvw1, node->key(), true, Modini::libraryBackColor);
    node->setExpanded(true);
  } catch (const std::exception&) {
    // the tree stays as it is
  }
}

void FormQuillmoor书库浏览器::removeChildNodes(TreeNode* node) {
  if (node != nullptr) ModPublic::removeSubNodes(*m_tvw1, *node);
}

// ---- Parent navigation ----

void FormQuillmoor书库浏览器::menu_去上级目录_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    if (node->tag() == u"nr") {
      if (ModPublic::gotoParentNode(*m_tvw1)) tvw1_Click();
    } else if (TreeNode* before = BrowserTree::siblingBefore(*node)) {
      m_tvw1->setSelectedNode(before);
      before->ensureVisible();
    }
  } catch (const std::exception&) {
    // nothing is selected
  }
}

void FormQuillmoor书库浏览器::menu_去下一目录_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    if (node->tag() == u"nr") {
      if (ModPublic::gotoNextBranch(*m_tvw1)) tvw1_Click();
    } else if (TreeNode* after = node->next()) {
      m_tvw1->setSelectedNode(after);
      after->ensureVisible();
    }
  } catch (const std::exception&) {
    // nothing is selected
  }
}

// ---- Passwords ----

// The dialogs take a verifier: the window never sees a password.
void FormQuillmoor书库浏览器::menu_更改当前书类口令_Click() {
  const TreeNode* node = m_tvw1->selectedNode();
  if (node == nullptr || !m_cbook) {
    showmsg(QStringLiteral("Lib not loaded yet or Class not selected!"), 0);
    return;
  }
  if (refusedReadOnly()) return;
  qint32 id = idOfKey(node->key());
  const QString title =
      QStringLiteral("Please input password for Class <") + node->text() + QStringLiteral(">: ");
  showmsg(ModPublic::changeRSpassword(*m_cbook, id, title)
              ? QStringLiteral("Changing Password OK!")
              : QStringLiteral("Password changing canceled!"),
          0);
}

void FormQuillmoor书库浏览器::menu_更改书库口令_Click() {
  if (m_tvw1->count() == 0 || !m_cbook) {
    showmsg(QStringLiteral("Lib not loaded yet !"), 0);
    return;
  }
  if (refusedReadOnly()) return;
  qint32 root = kRootId;
  const QString title = QStringLiteral("Please input password for Lib <") +
                        clsFilePath().getFileTitleName(m_cbook->myDBName(), false) +
                        QStringLiteral(">: ");
  showmsg(ModPublic::changeRSpassword(*m_cbook, root, title)
              ? QStringLiteral("Lib Password Changed!")
              : QStringLiteral("Password changing canceled!"),
          0);
}

// ---- The tree's pop-up menu ----

void FormQuillmoor书库浏览器::tvw1_MouseDown(int button, int shift, int x, int y) {
  (void)shift;
  if (button != kRightButton) return;
  m_tvw1->setDropHighlight(nullptr);
  if (auto* node = dynamic_cast<TreeNode*>(m_tvw1->itemAt(x, y))) m_tvw1->setSelectedNode(node);
  Moddrawback::setPopupMenuBack(*this, 0);
  if (QMenu* menu = menuNamed(QStringLiteral("pmenu"))) {
    menu->popup(m_tvw1->viewport()->mapToGlobal(QPoint(x, y)));
  }
}

void FormQuillmoor书库浏览器::tvw1_MouseMove() {
  m_tvw1->unsetCursor();
  unsetCursor();
}
