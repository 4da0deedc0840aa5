#pragma once

#include <QString>
#include <QtGlobal>

namespace platform::ui {
class TreeNode;
}

namespace toolkit {
class CommandRun;
class TreeView;
}  // namespace toolkit

namespace browser {

// The library tree's selection as the window's commands move it: the node
// the window shows, a node selected by its key, the chain above a node
// opened a level at a time, and a click that arrived while a command ran,
// held until the command ends.
class TreeSelection {
 public:
  TreeSelection(toolkit::TreeView& tree, toolkit::CommandRun& run);

  // Selects the node of `key` and scrolls it into view; null when the tree
  // has no such node.
  platform::ui::TreeNode* select(const QString& key);
  // The record id of the selected node; throws when none is selected.
  qint32 selectedNodeId() const;
  // Opens the nodes above `node` a level at a time as a command of the
  // window (or within the one running): a chain of many thousand classes
  // keeps the window answering, shows its progress and ends at Stop with
  // nothing selected (false).
  bool openNodesAbove(platform::ui::TreeNode* node);

  // The node the window shows now.
  void noteShown(const QString& key) { m_shownKey = key; }
  // The tree has moved its selection to the node clicked before the click
  // arrives; a command running meanwhile would leave it selecting another
  // node than the one on view, and the commands on the selected node would
  // act on that one. The selection goes back to the node shown, and the
  // click is held.
  void holdClick();
  // The held click's node selected again, the click let go; false when no
  // click is held or its node is gone.
  bool takeHeldClick();
  // Nothing shown and no click held: the nodes named belong to a library
  // no longer open.
  void forget();

 private:
  toolkit::TreeView& m_tree;
  toolkit::CommandRun& m_run;
  QString m_shownKey;
  QString m_heldClickKey;
};

}  // namespace browser
