#include "browser/tree_pane.h"

#include <vector>

#include "browser/node_key.h"
#include "foundation/mod_ini.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "store/tree_control_fill.h"
#include "store/turn_points.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using platform::ui::TreeNode;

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

// A class not opened yet shows its open mark; opening it by the mark or a
// key reads its children behind its password.
TreePane::TreePane(toolkit::TreeView& tree, Window& window) : m_tree(tree), m_window(window) {
  m_tree.setChildrenOnDemand({[](const TreeNode& node) { return isClassTag(node.tag()); },
                              [this](TreeNode& node) { return readOpenedClass(node); }});
}

bool TreePane::readOpenedClass(TreeNode& node) {
  try {
    if (m_window.store() == nullptr) return false;
    if (loadClassChildren(node)) return true;
    m_window.showmsg(QStringLiteral("Password wrong or cancelled!"));
  } catch (const std::exception&) {
    // the class stays closed
  }
  return false;
}

store::Library& TreePane::store() const {
  return *m_window.store();
}

// What lies under a locked class keeps its mark; the store reports how
// many books it left out in the status line.
bool TreePane::markSelectedRead(bool readed) {
  try {
    platform::ui::WaitCursorScope wait;
    TreeNode* node = m_tree.selectedNode();
    if (node == nullptr || m_window.store() == nullptr || m_window.refusedReadOnly()) return false;
    const bool ok =
        store().changeReaded(nodeKeyId(node->key()), readed, store::LockedSubtrees::LeaveOut);
    if (ok) {
      recolourSubtree(node, readed);
    } else if (const QString why = m_window.writeRefusal(); !why.isEmpty()) {
      m_window.showmsg(QStringLiteral("The mark was not written.") + why);
    }
    return ok;
  } catch (const std::exception&) {
    return false;
  }
}

// Depth first in tree order, with a stack of its own: the loaded nodes only.
// A subtree of many loaded nodes stops at a turn point every few hundred
// nodes, so the command that marks it lets messages run as it recolours.
void TreePane::recolourSubtree(TreeNode* node, bool readed) {
  try {
    if (node == nullptr) return;
    std::vector<TreeNode*> pending{node};
    int sinceTurn = 0;
    while (!pending.empty()) {
      TreeNode* at = pending.back();
      pending.pop_back();
      at->setForeColor(nodeColour(*at, readed));
      if (++sinceTurn == store::kRowsPerTurnPoint) {
        sinceTurn = 0;
        store().turnPoint();
      }
      std::vector<TreeNode*> children;
      for (TreeNode* c = at->child(); c; c = c->next()) children.push_back(c);
      pending.insert(pending.end(), children.rbegin(), children.rend());
    }
  } catch (const std::exception&) {
    // the recolouring ends where it is
  }
}

void TreePane::refreshNode(TreeNode* node) {
  try {
    platform::ui::WaitCursorScope wait;
    if (node == nullptr) return;
    const bool isClass = isClassTag(node->tag());
    if (isClass && !classPasswordGiven(*node)) return;
    removeChildNodes(node);
    if (!isClass) return;
    store::putChildNodes(store(), m_tree,
                         store().childNodes({store::idOfNodeKey(node->key())}, true),
                         Modini::libraryBackColor);
    node->setExpanded(true);
  } catch (const std::exception&) {
    // the tree stays as it is
  }
}

void TreePane::removeChildNodes(TreeNode* node) {
  if (node != nullptr) ModPublic::removeSubNodes(m_tree, *node);
}

int TreePane::expandClassNode(TreeNode* node) {
  try {
    if (node == nullptr || node->tag() == u"nr") return 0;
    qint32 id = nodeKeyId(node->key());
    if (id == 0) return 0;
    if (node->children() > 0) {
      node->setExpanded(true);
      return node->children();
    }
    if (!ModPublic::checkRSpassword(store(), id,
                                    QStringLiteral("Please Enter Password for class <") +
                                        node->text() + QStringLiteral(">: "))) {
      m_window.showmsg(QStringLiteral("Password is wrong or operation cancelled!"));
      m_window.unsetPointers();
      return 0;
    }
    if (!store::putChildNodes(store(), m_tree,
                              store().childNodes({store::idOfNodeKey(node->key())}, true),
                              Modini::libraryBackColor))
      return 0;
    node->setExpanded(true);
    return node->children();
  } catch (const std::exception&) {
    return 0;
  }
}

// The class's password check and, when it passes, its children.
bool TreePane::loadClassChildren(TreeNode& node) {
  if (!classPasswordGiven(node)) return false;
  store::putChildNodes(store(), m_tree, store().childNodes({store::idOfNodeKey(node.key())}, true),
                       Modini::libraryBackColor);
  return true;
}

bool TreePane::classPasswordGiven(const TreeNode& node) {
  return classPasswordGiven(nodeKeyId(node.key()), node.text());
}

bool TreePane::classPasswordGiven(qint32 id, const QString& title) {
  const QString prompt =
      QStringLiteral("Please enter class password for <") + title + QStringLiteral("> ");
  return ModPublic::checkRSpassword(store(), id, prompt);
}

// The cached size of a class; one walk computes and stores it when it is 0.
qint32 TreePane::classSize(qint32 id) {
  const qint32 cached = store().sizeByid(id);
  if (cached != 0) return cached;
  const qint32 size = store().subtreeTotals(id).size;
  store().cacheSize(id, size);
  return size;
}

}  // namespace browser
