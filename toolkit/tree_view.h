#pragma once

#include <QHash>
#include <QModelIndex>
#include <QTreeView>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/window_services/tree_control.h"
#include "toolkit/held_back_view.h"
#include "toolkit/keyed_icon_cache.h"

namespace toolkit {

class KeyedIconList;

// The keyed tree control: nodes found by key, their pictures by image key
// from the image list the window gives it.
//
// The view shows a flat list of the rows on view, each drawn indented by its
// level with its branch marks: opening a node inserts the rows it shows in
// one step, closing it takes them out, so a chain of any depth costs the
// view no more than as many rows side by side.
//
// While the control is disabled or hidden, top-level nodes added wait
// outside the view (their children go straight under them) and reach it in
// one model update when it is enabled and shown again.
class TreeView : public HeldBackView<QTreeView>, public platform::ui::TreeControl {
 public:
  explicit TreeView(QWidget* parent = nullptr);
  ~TreeView() override;

  // The image list of the nodes' pictures (not owned).
  void setImageList(const KeyedIconList* list) { m_images = list; }
  const KeyedIconList* imageList() const { return m_images; }

  void clear() override;
  platform::ui::TreeNode& add(const QString& parentKey, const QString& key,
                              const QString& text) override;
  // The node is dressed before it joins the tree: the view then hears of it
  // once, not once for each of its settings.
  platform::ui::TreeNode& add(const QString& parentKey, const QString& key, const QString& text,
                              const platform::ui::NodeLook& look) override;
  platform::ui::TreeNode* find(const QString& key) override;
  void remove(const QString& key) override;
  // The same for a node with a large subtree: the node leaves the view and
  // is no longer found at once, and its subtree is freed with `between` run
  // after every kNodesFreedPerStep nodes, so a caller may let messages run.
  void removeInSteps(const QString& key, const std::function<void()>& between);
  static constexpr std::size_t kNodesFreedPerStep = 500;
  int count() const override { return m_count; }
  // A node's position among all nodes in the order they were added, from 1,
  // as the nodes' collection numbers them: removing a node moves the later
  // ones up. 0 for a node of no tree of this control.
  int indexOf(const platform::ui::TreeNode* node) const;
  // The node at that position; null past the end.
  platform::ui::TreeNode* nodeAt(int index) const;
  // The top-level nodes in the view (not those waiting outside it).
  int topNodeCount() const { return static_cast<int>(m_top.size()); }
  platform::ui::TreeNode* topNode(int position) const;
  // The node of the row at `point` of the viewport; null for none.
  platform::ui::TreeNode* nodeAtPoint(const QPoint& point) const;
  // The row of a node on view, as the view's index; invalid for a node not
  // on view or of another control.
  QModelIndex indexOfNode(const platform::ui::TreeNode* node) const;
  platform::ui::TreeNode* nodeOfIndex(const QModelIndex& index) const;
  // Where the node's text and picture are drawn in the viewport; empty for
  // a node not on view.
  QRect nodeRect(const platform::ui::TreeNode* node) const;
  // Children read when a node is first opened. A node whose children were
  // not read yet and for which `mayHaveChildren` answers true shows its open
  // mark; opening it (the mark, Right, "+", a double click) runs
  // `readChildren` first, which adds them and answers false when they could
  // not be read (a password refused): the node then stays closed and keeps
  // its mark. A node whose children were read (it got a child, or was
  // opened) shows the mark only while it has children.
  struct ChildrenOnDemand {
    std::function<bool(const platform::ui::TreeNode&)> mayHaveChildren;
    std::function<bool(platform::ui::TreeNode&)> readChildren;
  };
  void setChildrenOnDemand(ChildrenOnDemand onDemand) { m_onDemand = std::move(onDemand); }
  // Whether the node's open mark shows.
  bool showsMark(const platform::ui::TreeNode& node) const;
  // Opens the collapsed nodes above `node`, the topmost first, each while
  // the ones above it are open. `goOn`(opened, total) runs after each node
  // and answers false to stop there. True when every node above `node` is
  // open.
  bool expandAbove(platform::ui::TreeNode* node, const std::function<bool(int, int)>& goOn);
  platform::ui::TreeNode* selectedNode() override;
  // A node under a closed one is put on view first.
  void setSelectedNode(platform::ui::TreeNode* node) override;
  platform::ui::TreeNode* dropHighlight() override;
  void setDropHighlight(platform::ui::TreeNode* node) override;

  int indentation() const override { return QTreeView::indentation(); }
  void setIndentation(int pixels) override;
  int lineStyle() const override { return m_lineStyle; }
  void setLineStyle(int style) override;
  bool showLines() const override { return m_showLines; }
  void setShowLines(bool show) override;
  platform::ui::LabelEdit labelEdit() const override { return m_labelEdit; }
  void setLabelEdit(platform::ui::LabelEdit mode) override;
  bool hideSelection() const override { return m_hideSelection; }
  void setHideSelection(bool hide) override;
  bool toolTips() const override { return m_toolTips; }
  void setToolTips(bool on) override { m_toolTips = on; }
  bool hotTracking() const override { return m_hotTracking; }
  void setHotTracking(bool on) override;
  platform::ui::ColorRef backColor() const override { return m_backColor; }
  void setBackColor(platform::ui::ColorRef color) override;
  bool isEnabled() const override { return QWidget::isEnabled(); }
  void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
  bool isVisible() const override { return HeldBackView::isVisible(); }
  void setVisible(bool visible) override { HeldBackView::setVisible(visible); }

  QRect visualRect(const QModelIndex& index) const override;
  // Scrolls sideways too when the node's text lies past the middle of the
  // view, so that a row many levels deep shows its mark and text.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void flushWaiting() override;
  // The column is as wide as the view, or wider when a row on view is so
  // deep that its text would start past the view's middle.
  void updateGeometries() override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  class Node;
  class Rows;
  friend class Node;

  // The pixels left of a node's text: its level's indentation, and one
  // more level with root lines.
  int indentOf(const Node* node) const;
  Node* nodeOfRow(int row) const;
  // The node whose open/close mark is at `point`; null when the point is
  // on no mark.
  Node* markAt(const QPoint& point) const;
  void forget(Node* node);
  // Deletes the node, its subtree and their entries, from the bottom up,
  // without recursion; the rows on view were taken out before. With
  // `between`, it runs between steps of kNodesFreedPerStep nodes.
  void destroy(Node* node, const std::function<void()>& between = {});
  // The node a new node with `key` goes under, null for the top level;
  // throws as add() does for a key taken or a parent not found.
  Node* parentOfNew(const QString& parentKey, const QString& key) const;
  // Puts a new node in the tree, on view when its parent shows its rows, or
  // among the waiting top-level ones.
  void attach(Node* node, Node* parent);
  // The top-level node after `node`, the waiting ones following those in
  // the view; null at the end.
  Node* nextTopLevel(const Node* node) const;
  // Opens or closes a node, its rows on view following.
  void setOpen(Node* node, bool open);
  // Opens `node`, reading its children first where they are read on
  // demand; false when they could not be read. `node` may be gone after it.
  bool openReading(Node* node);
  // Opens a closed node as openReading does, or closes an open one.
  void toggle(Node* node);
  // Opens `node` and every node under it that has children.
  void openSubtree(Node* node);
  // Repaints the row of a node on view.
  void rowChanged(const Node* node) const;
  // Makes `node` the current and selected row when the current row is
  // `node` or under it, taken out of view next; `outside` takes its place
  // (null: no row is current).
  void moveCurrentOutOf(const Node* node, Node* outside);

  // The rows on view (a child of the view).
  Rows* m_rows = nullptr;
  QHash<QString, Node*> m_nodeByKey;
  // Every node by the number it was added under, in that order.
  std::map<quint64, Node*> m_nodeByOrder;
  quint64 m_lastOrder = 0;
  std::vector<Node*> m_top;
  std::vector<Node*> m_waitingTop;
  int m_count = 0;
  Node* m_dropHighlight = nullptr;
  QPersistentModelIndex m_hovered;
  const KeyedIconList* m_images = nullptr;
  KeyedIconCache m_iconCache;
  int m_lineStyle = 0;
  bool m_showLines = false;
  bool m_hideSelection = true;
  bool m_toolTips = false;
  bool m_hotTracking = false;
  platform::ui::LabelEdit m_labelEdit = platform::ui::LabelEdit::Automatic;
  platform::ui::ColorRef m_backColor = platform::ui::kColorNotSet;
  ChildrenOnDemand m_onDemand;
};

}  // namespace toolkit
