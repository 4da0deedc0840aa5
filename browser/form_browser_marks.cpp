// The commands on the tree's selected node: going to the parent class or
// the parent's next class, the class and library passwords, and the tree's
// pop-up menu.

#include <QMenu>

#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "browser/private/write_refusal.h"
#include "browser/tree_siblings.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/menu_table.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using platform::ui::TreeNode;

// The library password goes through the same call as a class password, with this id in place of
// the class's.
constexpr qint32 kRootId = 1;
constexpr int kRightButton = 2;

// True means the write was refused and the caller must return. The refusal text goes through the
// form's showmsg. Both password commands ask this before their dialog, so a refused change never
// gets as far as a prompt.
bool refusedReadOnly(FormQuillmoor书库浏览器& form) {
  return write_refusal::refusedReadOnly(form.cbooks(),
                                        [&form](const QString& text) { form.showmsg(text, 0); });
}

}  // namespace

// ---- Parent navigation ----

void FormQuillmoor书库浏览器::menu_去上级目录_Click() {
  try {
    TreeNode* node = m_tvw1->selectedNode();
    if (node == nullptr) return;
    // From a "nr" node the command climbs to the parent and, if that worked, runs tvw1_Click to
    // show it. From another node it steps to the sibling before and scrolls it into view, without
    // running that click.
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
    // The same split as in the upward command: a "nr" node leaves for the next branch and is shown
    // through tvw1_Click, while another node moves to its next sibling. With no next sibling the
    // selection stays.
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
  // Both checks come first because the node's key and *m_cbook are used without further tests
  // below.
  if (node == nullptr || !m_cbook) {
    showmsg(QStringLiteral("Lib not loaded yet or Class not selected!"), 0);
    return;
  }
  if (refusedReadOnly(*this)) return;
  qint32 id = nodeKeyId(node->key());
  const QString title =
      QStringLiteral("Please input password for Class <") + node->text() + QStringLiteral(">: ");
  showmsg(ModPublic::changeRSpassword(*m_cbook, id, title)
              ? QStringLiteral("Changing Password OK!")
              : QStringLiteral("Password changing canceled!"),
          0);
}

void FormQuillmoor书库浏览器::menu_更改书库口令_Click() {
  // An empty tree counts as no library, even if m_cbook is set.
  if (m_tvw1->count() == 0 || !m_cbook) {
    showmsg(QStringLiteral("Lib not loaded yet !"), 0);
    return;
  }
  if (refusedReadOnly(*this)) return;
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
  // The node under the pointer is selected before the menu opens, because the menu's commands read
  // selectedNode(). Where no node is found, the old selection stays and the commands act on that.
  if (TreeNode* node = m_tvw1->nodeAtPoint(QPoint(x, y))) m_tvw1->setSelectedNode(node);
  // 0 is the place of "pmenu" among the top-level rows of kRows.
  Moddrawback::setPopupMenuBack(*this, 0);
  if (QMenu* menu = toolkit::menuNamed(*this, QStringLiteral("pmenu"))) {
    menu->popup(m_tvw1->viewport()->mapToGlobal(QPoint(x, y)));
  }
}

void FormQuillmoor书库浏览器::tvw1_MouseMove() {
  m_tvw1->unsetCursor();
  unsetCursor();
}

}  // namespace browser
