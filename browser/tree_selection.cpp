#include "browser/tree_selection.h"

#include <utility>

#include "browser/node_key.h"
#include "platform/error.h"
#include "toolkit/core/command_run.h"
#include "toolkit/tree_view.h"

namespace browser {

using platform::ui::TreeNode;

TreeSelection::TreeSelection(toolkit::TreeView& tree, toolkit::CommandRun& run)
    : m_tree(tree), m_run(run) {}

TreeNode* TreeSelection::select(const QString& key) {
  TreeNode* node = m_tree.find(key);
  if (node == nullptr) return nullptr;
  m_tree.setSelectedNode(node);
  node->ensureVisible();
  return node;
}

qint32 TreeSelection::selectedNodeId() const {
  const TreeNode* node = m_tree.selectedNode();
  if (node == nullptr) throw platform::Error(QStringLiteral("no node is selected"));
  return nodeKeyId(node->key());
}

// The nodes above open a level at a time, the run taking its turns between
// them (progress and Stop on a long chain). The nodes stay while it runs:
// the window's other commands are refused meanwhile.
bool TreeSelection::openNodesAbove(TreeNode* node) {
  const toolkit::CommandRun::Scope scope(m_run);
  bool progressShown = false;
  const bool open = m_tree.expandAbove(node, [&](int done, int total) {
    if (!m_run.turnDue()) return true;
    if (!progressShown) m_run.showProgress(total);
    progressShown = true;
    m_run.setProgress(done);
    m_run.turn();
    return !m_run.stopRequested();
  });
  if (progressShown && !scope.entered()) m_run.hideProgress();
  return open;
}

void TreeSelection::holdClick() {
  const TreeNode* clicked = m_tree.selectedNode();
  if (clicked == nullptr) return;
  m_heldClickKey = clicked->key();
  if (!m_shownKey.isEmpty()) select(m_shownKey);
}

bool TreeSelection::takeHeldClick() {
  const QString key = std::exchange(m_heldClickKey, QString());
  return !key.isEmpty() && select(key) != nullptr;
}

void TreeSelection::forget() {
  m_shownKey.clear();
  m_heldClickKey.clear();
}

}  // namespace browser
