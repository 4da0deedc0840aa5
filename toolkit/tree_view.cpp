#include "toolkit/tree_view.h"

#include <QEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopeGuard>
#include <QToolTip>
#include <vector>

#include "platform/error.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/item_view_look.h"
#include "toolkit/scroll_bar.h"

namespace toolkit {
namespace {

// VB's tree-view error codes, which callers may test.
constexpr int kErrElementNotFound = 35601;
constexpr int kErrKeyNotUnique = 35602;

// Levels opened between two updates of the view's scroll bars while a chain
// opens.
constexpr int kLevelsPerGeometryUpdate = 512;

enum Role { KeyRole = Qt::UserRole, TagRole, ImageRole, ForeRole, BackRole };

platform::Error elementNotFound() {
  return platform::Error(QStringLiteral("Element not found"), kErrElementNotFound,
                         platform::ErrorKind::NotFound);
}

// By the model's rows, which the model keeps a guess of: a sibling list of
// many thousand nodes is not searched for every painted row.
bool hasNextSibling(const QModelIndex& index) {
  return index.row() + 1 < index.model()->rowCount(index.parent());
}

// Deletes items already taken out of the view with all they hold, from the
// bottom up: each item lets go of children that hold nothing any more, so no
// step walks a subtree again (a chain of n classes costs n steps, not n²)
// and no deletion recurses as deep as the tree.
void deleteSubtree(const QList<QTreeWidgetItem*>& items) {
  std::vector<QTreeWidgetItem*> all(items.cbegin(), items.cend());
  for (size_t i = 0; i < all.size(); ++i) {
    for (int c = 0; c < all[i]->childCount(); ++c) all.push_back(all[i]->child(c));
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) qDeleteAll((*it)->takeChildren());
  qDeleteAll(items);
}

int depthOf(const QTreeWidgetItem* item) {
  int depth = 0;
  for (const QTreeWidgetItem* p = item->parent(); p != nullptr; p = p->parent()) ++depth;
  return depth;
}

}  // namespace

class TreeView::Node : public QTreeWidgetItem, public platform::ui::TreeNode {
 public:
  Node(TreeView* view, const QString& key, const QString& text)
      : order(++view->m_lastOrder), m_view(view) {
    setData(0, KeyRole, key);
    setData(0, ForeRole, platform::ui::kColorNotSet);
    setData(0, BackRole, platform::ui::kColorNotSet);
    setFlags(flags() | Qt::ItemIsEditable);
    setText(text);
    if (!key.isEmpty()) m_view->m_nodeByKey.insert(key, this);
    m_view->m_nodeByOrder.emplace(order, this);
    ++m_view->m_count;
  }
  ~Node() override {
    // The children go first, each leaving the key map itself.
    deleteSubtree(takeChildren());
    m_view->forget(this);
  }

  QString key() const override { return data(0, KeyRole).toString(); }
  QString text() const override { return QTreeWidgetItem::text(0); }
  void setText(const QString& text) override { QTreeWidgetItem::setText(0, text); }
  QString tag() const override { return data(0, TagRole).toString(); }
  void setTag(const QString& tag) override { setData(0, TagRole, tag); }
  QString image() const override { return data(0, ImageRole).toString(); }
  void setImage(const QString& imageKey) override {
    if (!imageKey.isEmpty() &&
        (m_view->m_images == nullptr || !m_view->m_images->contains(imageKey)))
      throw elementNotFound();
    setData(0, ImageRole, imageKey);
    setIcon(0, m_view->m_iconCache.icon(m_view->m_images, imageKey));
  }
  bool bold() const override { return font(0).bold(); }
  void setBold(bool bold) override {
    QFont f = font(0);
    f.setBold(bold);
    setFont(0, f);
  }
  platform::ui::ColorRef foreColor() const override { return data(0, ForeRole).toInt(); }
  void setForeColor(platform::ui::ColorRef color) override {
    setData(0, ForeRole, color);
    setColour(Qt::ForegroundRole, color);
  }
  platform::ui::ColorRef backColor() const override { return data(0, BackRole).toInt(); }
  void setBackColor(platform::ui::ColorRef color) override {
    setData(0, BackRole, color);
    setColour(Qt::BackgroundRole, color);
  }
  bool expanded() const override { return isExpanded(); }
  void setExpanded(bool expanded) override { QTreeWidgetItem::setExpanded(expanded); }
  int children() const override { return childCount(); }
  TreeNode* child() override {
    if (childCount() == 0) return nullptr;
    Node* first = asNode(QTreeWidgetItem::child(0));
    first->m_rowHint = 0;
    return first;
  }
  // A walk along the siblings costs one step a node: each node handed out
  // keeps its row, which is looked up again only when the rows moved.
  TreeNode* next() override {
    QTreeWidgetItem* up = QTreeWidgetItem::parent();
    if (up == nullptr) return m_view->nextTopLevel(this);
    if (m_rowHint < 0 || m_rowHint >= up->childCount() || up->child(m_rowHint) != this)
      m_rowHint = up->indexOfChild(this);
    const int at = m_rowHint + 1;
    if (at >= up->childCount()) return nullptr;
    Node* after = asNode(up->child(at));
    after->m_rowHint = at;
    return after;
  }
  TreeNode* parent() override { return asNode(QTreeWidgetItem::parent()); }
  void ensureVisible() override {
    if (treeWidget() != nullptr) treeWidget()->scrollToItem(this);
  }

  static Node* asNode(QTreeWidgetItem* item) { return static_cast<Node*>(item); }

  // A top-level node that waits outside the widget.
  bool waiting = false;
  // The number the node was added under.
  const quint64 order;

 private:
  void setColour(Qt::ItemDataRole role, platform::ui::ColorRef color) {
    const QColor colour = platform::ui::colorFromColorRef(color);
    setData(0, role, colour.isValid() ? QVariant(QBrush(colour)) : QVariant());
  }

  TreeView* m_view;
  // The node's row under its parent when last looked up (-1: not known).
  int m_rowHint = -1;
};

TreeView::TreeView(QWidget* parent) : HeldBackView(parent) {
  auto* bar = new ScrollBar(Qt::Vertical, this);
  setVerticalScrollBar(bar);
  // The item view ties itself to the bar it was made with; the new one gets
  // the same ties (the rows fetched and the hovered row kept as it scrolls).
  connect(bar, &QScrollBar::actionTriggered, this, &TreeView::verticalScrollbarAction);
  connect(bar, &QScrollBar::valueChanged, this, &TreeView::verticalScrollbarValueChanged);
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setLineStyle(0);
  setHideSelection(true);
  setLabelEdit(platform::ui::LabelEdit::Automatic);
  setHotTracking(false);
}

TreeView::~TreeView() {
  // The nodes leave the key map while it still exists.
  clear();
}

void TreeView::forget(Node* node) {
  const QString k = node->key();
  if (!k.isEmpty() && m_nodeByKey.value(k) == node) m_nodeByKey.remove(k);
  if (m_dropHighlight == node) m_dropHighlight = nullptr;
  if (node->waiting) m_waitingTop.removeOne(node);
  m_nodeByOrder.erase(node->order);
  --m_count;
}

int TreeView::indexOf(const platform::ui::TreeNode* node) const {
  const auto* own = dynamic_cast<const Node*>(node);
  if (own == nullptr) return 0;
  const auto at = m_nodeByOrder.find(own->order);
  if (at == m_nodeByOrder.end() || at->second != own) return 0;
  return static_cast<int>(std::distance(m_nodeByOrder.begin(), at)) + 1;
}

platform::ui::TreeNode* TreeView::nodeAt(int index) const {
  if (index < 1 || index > static_cast<int>(m_nodeByOrder.size())) return nullptr;
  return std::next(m_nodeByOrder.begin(), index - 1)->second;
}

void TreeView::clear() {
  const QList<Node*> waiting = std::exchange(m_waitingTop, {});
  for (Node* node : waiting) node->waiting = false;
  qDeleteAll(waiting);
  QTreeWidget::clear();
}

void TreeView::flushWaiting() {
  if (m_waitingTop.isEmpty()) return;
  const QList<Node*> waiting = std::exchange(m_waitingTop, {});
  for (Node* node : waiting) node->waiting = false;
  addTopLevelItems(QList<QTreeWidgetItem*>(waiting.cbegin(), waiting.cend()));
}

TreeView::Node* TreeView::nextTopLevel(Node* node) {
  const int inWidget = indexOfTopLevelItem(node);
  if (inWidget >= 0) {
    if (inWidget + 1 < topLevelItemCount()) return Node::asNode(topLevelItem(inWidget + 1));
    return m_waitingTop.value(0);
  }
  return m_waitingTop.value(m_waitingTop.indexOf(node) + 1);
}

TreeView::Node* TreeView::parentOfNew(const QString& parentKey, const QString& key) const {
  if (!key.isEmpty() && m_nodeByKey.contains(key))
    throw platform::Error(QStringLiteral("Key is not unique in collection"), kErrKeyNotUnique,
                          platform::ErrorKind::Duplicate);
  if (parentKey.isEmpty()) return nullptr;
  Node* parent = m_nodeByKey.value(parentKey);
  if (parent == nullptr) throw elementNotFound();
  return parent;
}

void TreeView::attach(Node* node, Node* parent) {
  if (parent != nullptr) {
    parent->addChild(node);
  } else if (holdsBack()) {
    node->waiting = true;
    m_waitingTop.append(node);
  } else {
    addTopLevelItem(node);
  }
}

platform::ui::TreeNode& TreeView::add(const QString& parentKey, const QString& key,
                                      const QString& text) {
  Node* parent = parentOfNew(parentKey, key);
  auto* node = new Node(this, key, text);
  attach(node, parent);
  return *node;
}

// Outside the tree a node's settings reach no model. A picture the image
// list lacks fails as setImage does, after the node was added with its key,
// tag and colours, so it still stands for its row.
platform::ui::TreeNode& TreeView::add(const QString& parentKey, const QString& key,
                                      const QString& text, const platform::ui::NodeLook& look) {
  const bool pictureHeld =
      look.image.isEmpty() || (m_images != nullptr && m_images->contains(look.image));
  Node* parent = parentOfNew(parentKey, key);
  auto* node = new Node(this, key, text);
  node->setBackColor(look.backColor);
  node->setTag(look.tag);
  node->setBold(look.bold);
  node->setForeColor(look.foreColor);
  if (pictureHeld) node->setImage(look.image);
  attach(node, parent);
  if (!pictureHeld) node->setImage(look.image);
  return *node;
}

platform::ui::TreeNode* TreeView::find(const QString& key) {
  return m_nodeByKey.value(key);
}

void TreeView::remove(const QString& key) {
  Node* node = m_nodeByKey.value(key);
  if (node == nullptr) throw elementNotFound();
  delete node;
}

// The view updates its scroll bars and header after each node it expands,
// some tens of microseconds each, as much again over a long chain as its
// layout of the levels; they are brought up to date every so many levels
// and at the end instead.
bool TreeView::expandAbove(platform::ui::TreeNode* node,
                           const std::function<bool(int, int)>& goOn) {
  auto* own = dynamic_cast<Node*>(node);
  if (own == nullptr) return false;
  std::vector<QTreeWidgetItem*> closed;
  for (QTreeWidgetItem* above = own->QTreeWidgetItem::parent(); above != nullptr;
       above = above->parent()) {
    if (!above->isExpanded()) closed.push_back(above);
  }
  const int total = static_cast<int>(closed.size());
  const auto release = qScopeGuard([this] { holdGeometries(false); });
  holdGeometries(true);
  int done = 0;
  for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
    (*it)->setExpanded(true);
    if (++done % kLevelsPerGeometryUpdate == 0) {
      holdGeometries(false);
      holdGeometries(true);
    }
    if (!goOn(done, total)) return done == total;
  }
  return true;
}

void TreeView::holdGeometries(bool hold) {
  m_geometriesHeld = hold;
  if (hold || !std::exchange(m_geometriesDue, false)) return;
  QTreeWidget::updateGeometries();
}

void TreeView::updateGeometries() {
  if (m_geometriesHeld) {
    m_geometriesDue = true;
    return;
  }
  QTreeWidget::updateGeometries();
}

platform::ui::TreeNode* TreeView::selectedNode() {
  QTreeWidgetItem* current = currentItem();
  return current != nullptr && current->isSelected() ? Node::asNode(current) : nullptr;
}

void TreeView::setSelectedNode(platform::ui::TreeNode* node) {
  setCurrentItem(static_cast<Node*>(node));
}

platform::ui::TreeNode* TreeView::dropHighlight() {
  return m_dropHighlight;
}

void TreeView::setDropHighlight(platform::ui::TreeNode* node) {
  m_dropHighlight = static_cast<Node*>(node);
  viewport()->update();
}

void TreeView::setShowLines(bool show) {
  m_showLines = show;
  viewport()->update();
}

void TreeView::setLabelEdit(platform::ui::LabelEdit mode) {
  m_labelEdit = mode;
  setLabelEditTriggers(*this, mode);
}

void TreeView::setHideSelection(bool hide) {
  m_hideSelection = hide;
  showSelectionWithoutFocus(*this, !hide);
}

void TreeView::setHotTracking(bool on) {
  m_hotTracking = on;
  viewport()->setAttribute(Qt::WA_Hover, on);
  setMouseTracking(on);
}

void TreeView::setBackColor(platform::ui::ColorRef color) {
  m_backColor = color;
  setViewBackColor(*this, color);
  // The hidden selection is drawn in the back colour.
  setHideSelection(m_hideSelection);
}

bool TreeView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QTreeWidgetItem* under = itemAt(help->pos());
    if (m_toolTips && under != nullptr) {
      QToolTip::showText(help->globalPos(), under->text(0), viewport());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

void TreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  if (m_dropHighlight == nullptr || itemFromIndex(index) != m_dropHighlight) {
    QTreeWidget::drawRow(painter, option, index);
    return;
  }
  QStyleOptionViewItem highlighted = option;
  highlighted.state |= QStyle::State_Selected | QStyle::State_Active;
  QTreeWidget::drawRow(painter, highlighted, index);
}

// Dotted lines from each node to its parent's line and along the siblings
// that follow, in the indentation columns left of the node. A row deeper
// than the view is wide draws the columns on view only: each column costs a
// call into the style, and a chain of many thousand classes would spend
// the paint on columns scrolled out of view.
void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const QRect visible = viewport()->rect();
  const bool allOnView = rect.left() >= visible.left() - indentation() &&
                         rect.right() <= visible.right() + indentation();
  if (allOnView) {
    QTreeWidget::drawBranches(painter, rect, index);
  } else {
    drawVisibleBranches(painter, rect, index, visible);
  }
  const QTreeWidgetItem* item = itemFromIndex(index);
  if (!m_showLines || item == nullptr) return;
  const int depth = depthOf(item);
  const int columns = depth + (rootIsDecorated() ? 1 : 0);
  if (columns == 0) return;
  const int indent = indentation();
  const int midY = rect.center().y();
  int left = rect.right() + 1 - indent;
  painter->save();
  painter->setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
  const int x = left + indent / 2;
  const bool linkedAbove = item->parent() != nullptr || index.row() > 0;
  painter->drawLine(x, linkedAbove ? rect.top() : midY, x,
                    hasNextSibling(index) ? rect.bottom() : midY);
  painter->drawLine(x, midY, left + indent - 2, midY);
  QModelIndex ancestor = index.parent();
  for (int column = columns - 2; column >= 0 && ancestor.isValid(); --column) {
    left -= indent;
    if (left + indent < visible.left()) break;
    if (left <= visible.right() && hasNextSibling(ancestor))
      painter->drawLine(left + indent / 2, rect.top(), left + indent / 2, rect.bottom());
    ancestor = ancestor.parent();
  }
  painter->restore();
}

// The branch marks as the tree view draws them (the row's own mark with its
// expand button, then one mark per level above it telling whether that
// level goes on below), each only when its column meets `visible`; the walk
// up ends at the first column left of it.
void TreeView::drawVisibleBranches(QPainter* painter, const QRect& rect, const QModelIndex& index,
                                   const QRect& visible) const {
  const QTreeWidgetItem* item = itemFromIndex(index);
  if (item == nullptr) return;
  const int levels = depthOf(item) + (rootIsDecorated() ? 1 : 0);
  if (levels == 0) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QStyle::State common = QStyle::State_None;
  if (isEnabled()) common |= QStyle::State_Enabled;
  if (hasFocus()) common |= QStyle::State_Active;
  if (selectionModel() != nullptr && selectionModel()->isSelected(index))
    common |= QStyle::State_Selected;
  const int indent = indentation();
  QRect primitive(rect.right() + 1 - indent, rect.top(), indent, rect.height());
  if (primitive.intersects(visible)) {
    option.rect = primitive;
    option.state = QStyle::State_Item | common;
    if (hasNextSibling(index)) option.state |= QStyle::State_Sibling;
    if (item->childCount() > 0) option.state |= QStyle::State_Children;
    if (item->isExpanded()) option.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
  }
  QModelIndex current = index.parent();
  for (int level = levels - 1; level >= 1 && current.isValid(); --level) {
    primitive.moveLeft(primitive.left() - indent);
    if (primitive.right() < visible.left()) break;
    if (primitive.left() <= visible.right()) {
      option.rect = primitive;
      option.state = common;
      if (hasNextSibling(current)) option.state |= QStyle::State_Sibling;
      style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
    }
    current = current.parent();
  }
}

}  // namespace toolkit
