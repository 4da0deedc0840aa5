#pragma once

#include <QHash>
#include <QList>
#include <functional>
#include <map>

#include "platform/window_services/tree_control.h"
#include "toolkit/held_back_view.h"
#include "toolkit/keyed_icon_cache.h"

namespace toolkit {

class KeyedIconList;

// The keyed tree control: nodes found by key, their pictures by image key
// from the image list the window gives it.
//
// While the control is disabled or hidden, top-level nodes added wait
// outside the widget (their children go straight under them) and reach it
// in one model update when it is enabled and shown again.
class TreeView : public HeldBackView, public platform::ui::TreeControl {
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
  int count() const override { return m_count; }
  // A node's position among all nodes in the order they were added, from 1,
  // as the nodes' collection numbers them: removing a node moves the later
  // ones up. 0 for a node of no tree of this control.
  int indexOf(const platform::ui::TreeNode* node) const;
  // The node at that position; null past the end.
  platform::ui::TreeNode* nodeAt(int index) const;
  // Expands the collapsed nodes above `node`, the topmost first, each while
  // the ones above it are open: the view then lays out one level at a time
  // instead of the whole chain at once. The scroll bars and the header follow
  // every so many levels and when it returns, not after each level.
  // `goOn`(expanded, total) runs after each node and answers false to stop
  // there. True when every node above `node` is open.
  bool expandAbove(platform::ui::TreeNode* node, const std::function<bool(int, int)>& goOn);
  platform::ui::TreeNode* selectedNode() override;
  void setSelectedNode(platform::ui::TreeNode* node) override;
  platform::ui::TreeNode* dropHighlight() override;
  void setDropHighlight(platform::ui::TreeNode* node) override;

  int indentation() const override { return QTreeWidget::indentation(); }
  void setIndentation(int pixels) override { QTreeWidget::setIndentation(pixels); }
  int lineStyle() const override { return rootIsDecorated() ? 1 : 0; }
  void setLineStyle(int style) override { setRootIsDecorated(style == 1); }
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

 protected:
  void flushWaiting() override;
  // Left for later while a chain of nodes opens (see expandAbove).
  void updateGeometries() override;
  bool viewportEvent(QEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  class Node;
  friend class Node;

  void forget(Node* node);
  // The branch marks of a row whose levels reach past the left edge of
  // the painted area, drawn for the levels in `visible` only.
  void drawVisibleBranches(QPainter* painter, const QRect& rect, const QModelIndex& index,
                           const QRect& visible) const;
  // The node a new node with `key` goes under, null for the top level;
  // throws as add() does for a key taken or a parent not found.
  Node* parentOfNew(const QString& parentKey, const QString& key) const;
  // Puts a new node in the tree, or among the waiting top-level ones.
  void attach(Node* node, Node* parent);
  // The top-level node after `node`, the waiting ones following those in
  // the widget; null at the end.
  Node* nextTopLevel(Node* node);
  // Holds the geometry updates back, or lets them go with one update when
  // any was asked for meanwhile.
  void holdGeometries(bool hold);

  QHash<QString, Node*> m_nodeByKey;
  // Every node by the number it was added under, in that order.
  std::map<quint64, Node*> m_nodeByOrder;
  quint64 m_lastOrder = 0;
  QList<Node*> m_waitingTop;
  int m_count = 0;
  bool m_geometriesHeld = false;
  bool m_geometriesDue = false;
  Node* m_dropHighlight = nullptr;
  const KeyedIconList* m_images = nullptr;
  KeyedIconCache m_iconCache;
  bool m_showLines = false;
  bool m_hideSelection = true;
  bool m_toolTips = false;
  bool m_hotTracking = false;
  platform::ui::LabelEdit m_labelEdit = platform::ui::LabelEdit::Automatic;
  platform::ui::ColorRef m_backColor = platform::ui::kColorNotSet;
};

}  // namespace toolkit
