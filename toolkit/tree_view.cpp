#include "toolkit/tree_view.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <utility>

#include "platform/error.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/item_view_look.h"
#include "toolkit/scroll_bar.h"

namespace toolkit {
namespace {

// VB's tree-view error codes, which callers may test.
constexpr int kErrElementNotFound = 35601;
constexpr int kErrKeyNotUnique = 35602;

platform::Error elementNotFound() {
  return platform::Error(QStringLiteral("Element not found"), kErrElementNotFound,
                         platform::ErrorKind::NotFound);
}

QBrush brushOf(platform::ui::ColorRef color) {
  const QColor colour = platform::ui::colorFromColorRef(color);
  return colour.isValid() ? QBrush(colour) : QBrush();
}

}  // namespace

// A node keeps its children in order and knows its level; the rows on view
// are kept by the model (Rows), which finds a node's row from the number
// the node keeps of it.
class TreeView::Node final : public platform::ui::TreeNode {
 public:
  Node(TreeView* view, const QString& key, const QString& text)
      : order(++view->m_lastOrder), m_view(view), m_key(key), m_text(text) {}

  QString key() const override { return m_key; }
  QString text() const override { return m_text; }
  void setText(const QString& text) override {
    m_text = text;
    m_view->rowChanged(this);
  }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  QString image() const override { return m_image; }
  void setImage(const QString& imageKey) override {
    if (!imageKey.isEmpty() &&
        (m_view->m_images == nullptr || !m_view->m_images->contains(imageKey)))
      throw elementNotFound();
    m_image = imageKey;
    icon = m_view->m_iconCache.icon(m_view->m_images, imageKey);
    m_view->rowChanged(this);
  }
  bool bold() const override { return m_bold; }
  void setBold(bool bold) override {
    m_bold = bold;
    m_view->rowChanged(this);
  }
  platform::ui::ColorRef foreColor() const override { return m_foreColor; }
  void setForeColor(platform::ui::ColorRef color) override {
    m_foreColor = color;
    m_view->rowChanged(this);
  }
  platform::ui::ColorRef backColor() const override { return m_backColor; }
  void setBackColor(platform::ui::ColorRef color) override {
    m_backColor = color;
    m_view->rowChanged(this);
  }
  bool expanded() const override { return open; }
  void setExpanded(bool expanded) override { m_view->setOpen(this, expanded); }
  int children() const override { return static_cast<int>(kids.size()); }
  TreeNode* child() override {
    if (kids.empty()) return nullptr;
    kids.front()->m_hint = 0;
    return kids.front();
  }
  // A walk along the siblings costs one step a node: each node handed out
  // keeps its place, which is looked up again only when the places moved.
  TreeNode* next() override {
    const std::vector<Node*>& list = siblings();
    const size_t at = placeIn(list) + 1;
    if (at < list.size()) {
      list[at]->m_hint = at;
      return list[at];
    }
    if (up != nullptr || waiting || m_view->m_waitingTop.empty()) return nullptr;
    m_view->m_waitingTop.front()->m_hint = 0;
    return m_view->m_waitingTop.front();
  }
  TreeNode* parent() override { return up; }
  void ensureVisible() override {
    m_view->expandAbove(this, [](int, int) { return true; });
    const QModelIndex index = m_view->indexOfNode(this);
    if (index.isValid()) m_view->scrollTo(index);
  }

  // The list the node is one of: its parent's children, or the top level.
  const std::vector<Node*>& siblings() const {
    if (up != nullptr) return up->kids;
    return waiting ? m_view->m_waitingTop : m_view->m_top;
  }
  // The node's place in `list`, which holds it.
  size_t placeIn(const std::vector<Node*>& list) {
    if (m_hint >= list.size() || list[m_hint] != this)
      m_hint = static_cast<size_t>(std::find(list.cbegin(), list.cend(), this) - list.cbegin());
    return m_hint;
  }
  bool hasNextSibling() { return placeIn(siblings()) + 1 < siblings().size(); }
  bool isOf(const TreeView* view) const { return m_view == view; }

  // The number the node was added under.
  const quint64 order;
  Node* up = nullptr;
  std::vector<Node*> kids;
  int level = 0;
  bool open = false;
  // Its children were read: it got one, or was opened.
  bool childrenRead = false;
  // A top-level node that waits outside the view.
  bool waiting = false;
  // Removed, and freed in steps: no longer found by its key.
  bool freeing = false;
  // On view: a row of the model.
  bool shown = false;
  // The node's row when last numbered (see Rows::rowOf).
  int row = -1;
  QIcon icon;

 private:
  TreeView* m_view;
  QString m_key;
  QString m_text;
  QString m_tag;
  QString m_image;
  bool m_bold = false;
  platform::ui::ColorRef m_foreColor = platform::ui::kColorNotSet;
  platform::ui::ColorRef m_backColor = platform::ui::kColorNotSet;
  // The node's place among its siblings when last looked up.
  size_t m_hint = 0;
};

// The rows on view, top to bottom, as a flat list. Rows are inserted and
// removed in blocks; the nodes' row numbers are brought up to date from the
// first row that moved, when one is asked for.
class TreeView::Rows final : public QAbstractListModel {
 public:
  explicit Rows(TreeView* view) : QAbstractListModel(view) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const Node* node = at(index);
    if (node == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return node->text();
      case Qt::DecorationRole:
        return node->icon.isNull() ? QVariant() : QVariant(node->icon);
      case Qt::FontRole: {
        if (!node->bold()) return {};
        QFont font;
        font.setBold(true);
        return font;
      }
      case Qt::ForegroundRole:
      case Qt::BackgroundRole: {
        const QBrush brush =
            brushOf(role == Qt::ForegroundRole ? node->foreColor() : node->backColor());
        return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
      }
      default:
        return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    Node* node = at(index);
    if (node == nullptr || role != Qt::EditRole) return false;
    node->setText(value.toString());
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (at(index) == nullptr) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
  }

  Node* at(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return nodeOfRow(index.row());
  }
  Node* nodeOfRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[row] : nullptr;
  }
  int size() const { return static_cast<int>(m_rows.size()); }
  // The row of a node on view.
  int rowOf(const Node* node) const {
    if (node->row < 0 || node->row >= size() || m_rows[node->row] != node) renumber();
    return node->row;
  }
  // The rows under `node` on view: those after it that are deeper.
  int shownBelow(const Node* node) const {
    int end = rowOf(node) + 1;
    while (end < size() && m_rows[end]->level > node->level) ++end;
    return end - rowOf(node) - 1;
  }
  void insertAt(int position, const std::vector<Node*>& nodes) {
    if (nodes.empty()) return;
    beginInsertRows(QModelIndex(), position, position + static_cast<int>(nodes.size()) - 1);
    m_rows.insert(m_rows.begin() + position, nodes.cbegin(), nodes.cend());
    int row = position;
    for (Node* node : nodes) {
      node->shown = true;
      node->row = row++;
    }
    m_staleFrom = std::min(m_staleFrom, row);
    m_deepest = -1;
    endInsertRows();
  }
  void removeAt(int position, int count) {
    if (count <= 0) return;
    beginRemoveRows(QModelIndex(), position, position + count - 1);
    const auto first = m_rows.begin() + position;
    for (auto it = first; it != first + count; ++it) (*it)->shown = false;
    m_rows.erase(first, first + count);
    m_staleFrom = std::min(m_staleFrom, position);
    m_deepest = -1;
    endRemoveRows();
  }
  void removeAll() {
    beginResetModel();
    m_rows.clear();
    m_staleFrom = INT_MAX;
    m_deepest = -1;
    endResetModel();
  }
  // The deepest level of a row on view.
  int deepestLevel() const {
    if (m_deepest < 0) {
      m_deepest = 0;
      for (const Node* node : m_rows) m_deepest = std::max(m_deepest, node->level);
    }
    return m_deepest;
  }
  void changed(const Node* node) {
    const QModelIndex at = index(rowOf(node));
    emit dataChanged(at, at);
  }

 private:
  void renumber() const {
    for (int row = std::min(m_staleFrom, size()); row < size(); ++row) m_rows[row]->row = row;
    m_staleFrom = INT_MAX;
  }

  std::vector<Node*> m_rows;
  // Rows from here on may carry old numbers.
  mutable int m_staleFrom = INT_MAX;
  // -1: to be found again.
  mutable int m_deepest = -1;
};

namespace {

// The rows a node shows below itself when open, top to bottom: each open
// node's children with what they show, walked without recursion.
template <class NodeT>
void collectShownBelow(NodeT* node, std::vector<NodeT*>& rows) {
  if (!node->open) return;
  std::vector<std::pair<NodeT*, size_t>> stack{{node, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next == parent->kids.size()) {
      stack.pop_back();
      continue;
    }
    NodeT* kid = parent->kids[next++];
    rows.push_back(kid);
    if (kid->open && !kid->kids.empty()) stack.emplace_back(kid, 0);
  }
}

}  // namespace

TreeView::TreeView(QWidget* parent) : HeldBackView(parent), m_rows(new Rows(this)) {
  auto* bar = new ScrollBar(Qt::Vertical, this);
  setVerticalScrollBar(bar);
  // The item view ties itself to the bar it was made with; the new one gets
  // the same ties (the rows fetched and the hovered row kept as it scrolls).
  connect(bar, &QScrollBar::actionTriggered, this, &TreeView::verticalScrollbarAction);
  connect(bar, &QScrollBar::valueChanged, this, &TreeView::verticalScrollbarValueChanged);
  setModel(m_rows);
  setHeaderHidden(true);
  header()->setStretchLastSection(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setUniformRowHeights(true);
  // The rows are all at the model's top level: the control draws their
  // levels and marks itself.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setLineStyle(0);
  setHideSelection(true);
  setLabelEdit(platform::ui::LabelEdit::Automatic);
  setHotTracking(false);
}

TreeView::~TreeView() {
  clear();
}

void TreeView::forget(Node* node) {
  const QString k = node->key();
  if (!k.isEmpty() && m_nodeByKey.value(k) == node) m_nodeByKey.remove(k);
  if (m_dropHighlight == node) m_dropHighlight = nullptr;
  m_nodeByOrder.erase(node->order);
  --m_count;
}

void TreeView::destroy(Node* node, const std::function<void()>& between) {
  std::vector<Node*> all{node};
  for (size_t i = 0; i < all.size(); ++i)
    all.insert(all.end(), all[i]->kids.cbegin(), all[i]->kids.cend());
  if (between) {
    for (Node* freed : all) freed->freeing = true;
  }
  std::size_t freed = 0;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    forget(*it);
    delete *it;
    if (between && ++freed % kNodesFreedPerStep == 0 && freed < all.size()) between();
  }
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

platform::ui::TreeNode* TreeView::topNode(int position) const {
  if (position < 0 || position >= topNodeCount()) return nullptr;
  return m_top[position];
}

platform::ui::TreeNode* TreeView::nodeAtPoint(const QPoint& point) const {
  return m_rows->at(indexAt(point));
}

QModelIndex TreeView::indexOfNode(const platform::ui::TreeNode* node) const {
  const auto* own = dynamic_cast<const Node*>(node);
  if (own == nullptr || !own->isOf(this) || !own->shown) return {};
  return m_rows->index(m_rows->rowOf(own));
}

platform::ui::TreeNode* TreeView::nodeOfIndex(const QModelIndex& index) const {
  return m_rows->at(index);
}

TreeView::Node* TreeView::nodeOfRow(int row) const {
  return m_rows->nodeOfRow(row);
}

QRect TreeView::nodeRect(const platform::ui::TreeNode* node) const {
  const QModelIndex index = indexOfNode(node);
  return index.isValid() ? visualRect(index) : QRect();
}

void TreeView::clear() {
  m_rows->removeAll();
  const std::map<quint64, Node*> all = std::exchange(m_nodeByOrder, {});
  for (const auto& [order, node] : all) delete node;
  m_nodeByKey.clear();
  m_top.clear();
  m_waitingTop.clear();
  m_count = 0;
  m_dropHighlight = nullptr;
}

void TreeView::flushWaiting() {
  if (m_waitingTop.empty()) return;
  const std::vector<Node*> waiting = std::exchange(m_waitingTop, {});
  std::vector<Node*> rows;
  for (Node* node : waiting) {
    node->waiting = false;
    m_top.push_back(node);
    rows.push_back(node);
    collectShownBelow(node, rows);
  }
  m_rows->insertAt(m_rows->size(), rows);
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
  if (!node->key().isEmpty()) m_nodeByKey.insert(node->key(), node);
  m_nodeByOrder.emplace(node->order, node);
  ++m_count;
  if (parent == nullptr) {
    node->waiting = holdsBack();
    (node->waiting ? m_waitingTop : m_top).push_back(node);
    if (!node->waiting) m_rows->insertAt(m_rows->size(), {node});
    return;
  }
  node->up = parent;
  node->level = parent->level + 1;
  parent->childrenRead = true;
  const Node* lastBefore = parent->kids.empty() ? nullptr : parent->kids.back();
  parent->kids.push_back(node);
  if (!parent->shown) return;
  if (!parent->open) {
    if (lastBefore == nullptr) rowChanged(parent);
    return;
  }
  const int position = lastBefore == nullptr
                           ? m_rows->rowOf(parent) + 1
                           : m_rows->rowOf(lastBefore) + 1 + m_rows->shownBelow(lastBefore);
  m_rows->insertAt(position, {node});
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
  Node* node = m_nodeByKey.value(key);
  return node != nullptr && !node->freeing ? node : nullptr;
}

void TreeView::remove(const QString& key) {
  removeInSteps(key, {});
}

// A removed current node hands the selection to its next sibling, else its
// previous one, else its parent; a current node under it leaves none.
void TreeView::removeInSteps(const QString& key, const std::function<void()>& between) {
  Node* node = m_nodeByKey.value(key);
  if (node == nullptr || node->freeing) throw elementNotFound();
  Node* parent = node->up;
  auto& list = parent != nullptr ? parent->kids : node->waiting ? m_waitingTop : m_top;
  const size_t place = node->placeIn(list);
  if (node->shown) {
    Node* heir = place + 1 < list.size() ? list[place + 1] : place > 0 ? list[place - 1] : parent;
    moveCurrentOutOf(node, m_rows->at(currentIndex()) == node ? heir : nullptr);
    m_rows->removeAt(m_rows->rowOf(node), 1 + m_rows->shownBelow(node));
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(place));
  if (parent != nullptr && parent->kids.empty()) rowChanged(parent);
  destroy(node, between);
}

void TreeView::rowChanged(const Node* node) const {
  if (node->shown) m_rows->changed(node);
}

void TreeView::setOpen(Node* node, bool open) {
  if (open) node->childrenRead = true;
  if (node->open == open) return;
  if (!node->shown || node->kids.empty()) {
    node->open = open;
    rowChanged(node);
    return;
  }
  const int row = m_rows->rowOf(node);
  if (open) {
    node->open = true;
    std::vector<Node*> rows;
    collectShownBelow(node, rows);
    m_rows->insertAt(row + 1, rows);
  } else {
    const int below = m_rows->shownBelow(node);
    const int current = currentIndex().row();
    // The current row, hidden by the close, moves to the node closed.
    if (current > row && current <= row + below) setCurrentIndex(m_rows->index(row));
    node->open = false;
    m_rows->removeAt(row + 1, below);
  }
  rowChanged(node);
}

void TreeView::moveCurrentOutOf(const Node* node, Node* outside) {
  const int row = m_rows->rowOf(node);
  const int current = currentIndex().row();
  if (current < row || current > row + m_rows->shownBelow(node)) return;
  setCurrentIndex(outside != nullptr ? indexOfNode(outside) : QModelIndex());
}

bool TreeView::showsMark(const platform::ui::TreeNode& node) const {
  const auto* own = dynamic_cast<const Node*>(&node);
  if (own == nullptr) return false;
  if (!own->kids.empty()) return true;
  return !own->childrenRead && m_onDemand.mayHaveChildren && m_onDemand.mayHaveChildren(node);
}

// Reading may ask for a password and let messages run: the node is found
// again by its key afterwards.
bool TreeView::openReading(Node* node) {
  if (node->kids.empty() && showsMark(*node) && m_onDemand.readChildren) {
    const QString key = node->key();
    if (!m_onDemand.readChildren(*node)) return false;
    if (!key.isEmpty()) node = m_nodeByKey.value(key);
    if (node == nullptr || node->freeing) return false;
  }
  setOpen(node, true);
  return true;
}

void TreeView::toggle(Node* node) {
  if (node->open) {
    setOpen(node, false);
  } else {
    openReading(node);
  }
}

// The subtree is opened while the node is closed, so that its rows reach
// the view in one insertion when the node opens again.
void TreeView::openSubtree(Node* node) {
  setOpen(node, false);
  std::vector<Node*> pending(node->kids.cbegin(), node->kids.cend());
  while (!pending.empty()) {
    Node* next = pending.back();
    pending.pop_back();
    if (next->kids.empty()) continue;
    next->open = true;
    pending.insert(pending.end(), next->kids.cbegin(), next->kids.cend());
  }
  setOpen(node, true);
}

bool TreeView::expandAbove(platform::ui::TreeNode* node,
                           const std::function<bool(int, int)>& goOn) {
  auto* own = dynamic_cast<Node*>(node);
  if (own == nullptr) return false;
  std::vector<Node*> closed;
  for (Node* above = own->up; above != nullptr; above = above->up) {
    if (!above->open) closed.push_back(above);
  }
  const int total = static_cast<int>(closed.size());
  // The rows are laid out (and the scroll bars follow) when it returns.
  const auto layOut = qScopeGuard([this] {
    executeDelayedItemsLayout();
    updateGeometries();
  });
  int done = 0;
  for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
    setOpen(*it, true);
    if (!goOn(++done, total)) return done == total;
  }
  return true;
}

platform::ui::TreeNode* TreeView::selectedNode() {
  const QModelIndex current = currentIndex();
  return current.isValid() && selectionModel()->isSelected(current) ? m_rows->at(current) : nullptr;
}

void TreeView::setSelectedNode(platform::ui::TreeNode* node) {
  auto* own = dynamic_cast<Node*>(node);
  if (own == nullptr) {
    setCurrentIndex(QModelIndex());
    return;
  }
  if (!own->shown) expandAbove(own, [](int, int) { return true; });
  setCurrentIndex(indexOfNode(own));
}

platform::ui::TreeNode* TreeView::dropHighlight() {
  return m_dropHighlight;
}

void TreeView::setDropHighlight(platform::ui::TreeNode* node) {
  m_dropHighlight = dynamic_cast<Node*>(node);
  viewport()->update();
}

void TreeView::setIndentation(int pixels) {
  QTreeView::setIndentation(pixels);
  viewport()->update();
}

void TreeView::setLineStyle(int style) {
  m_lineStyle = style;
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

int TreeView::indentOf(const Node* node) const {
  return (node->level + (m_lineStyle == 1 ? 1 : 0)) * indentation();
}

QRect TreeView::visualRect(const QModelIndex& index) const {
  QRect rect = QTreeView::visualRect(index);
  const Node* node = m_rows->at(index);
  if (node == nullptr || index.column() != 0 || rect.isEmpty()) return rect;
  rect.setLeft(rect.left() + indentOf(node));
  return rect;
}

void TreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTreeView::scrollTo(index, hint);
  const Node* node = m_rows->at(index);
  if (node == nullptr) return;
  const int textLeft = indentOf(node);
  QScrollBar* bar = horizontalScrollBar();
  if (textLeft - bar->value() > viewport()->width() / 2 || textLeft < bar->value())
    bar->setValue(std::max(0, textLeft - 2 * indentation()));
}

void TreeView::updateGeometries() {
  const int deepest = (m_rows->deepestLevel() + (m_lineStyle == 1 ? 1 : 0)) * indentation();
  const int wanted = std::max(viewport()->width(), deepest + viewport()->width() / 2);
  if (header()->sectionSize(0) != wanted) header()->resizeSection(0, wanted);
  QTreeView::updateGeometries();
}

TreeView::Node* TreeView::markAt(const QPoint& point) const {
  Node* node = m_rows->at(indexAt(point));
  if (node == nullptr || !showsMark(*node)) return nullptr;
  const int textLeft = columnViewportPosition(0) + indentOf(node);
  if (point.x() >= textLeft || point.x() < textLeft - indentation()) return nullptr;
  return node;
}

void TreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (Node* node = markAt(event->position().toPoint())) {
      toggle(node);
      return;
    }
  }
  QTreeView::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (markAt(event->position().toPoint()) != nullptr) return;
  QTreeView::mouseReleaseEvent(event);
}

// A double click on a row opens or closes it after the window heard of it;
// one on the mark counts as a second click on the mark.
void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (Node* mark = markAt(point)) {
    toggle(mark);
    return;
  }
  const QPersistentModelIndex index = indexAt(point);
  QTreeView::mouseDoubleClickEvent(event);
  Node* node = m_rows->at(index);
  if (node != nullptr && showsMark(*node) && state() != EditingState) toggle(node);
}

void TreeView::keyPressEvent(QKeyEvent* event) {
  Node* node = m_rows->at(currentIndex());
  if (node != nullptr) {
    switch (event->key()) {
      case Qt::Key_Plus:
        openReading(node);
        return;
      case Qt::Key_Minus:
        setOpen(node, false);
        return;
      case Qt::Key_Asterisk:
        openSubtree(node);
        return;
      default:
        break;
    }
  }
  QTreeView::keyPressEvent(event);
}

// Left closes an open node or goes to its parent; Right opens a closed one
// (reading its children first where they are read on demand) or goes to its
// first child.
QModelIndex TreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  Node* node = m_rows->at(currentIndex());
  if (node == nullptr || (cursorAction != MoveLeft && cursorAction != MoveRight))
    return QTreeView::moveCursor(cursorAction, modifiers);
  if (cursorAction == MoveLeft) {
    if (node->open && !node->kids.empty()) {
      setOpen(node, false);
      return indexOfNode(node);
    }
    return node->up != nullptr ? indexOfNode(node->up) : indexOfNode(node);
  }
  if (!node->open && showsMark(*node)) {
    openReading(node);
    return currentIndex();
  }
  if (node->kids.empty()) return indexOfNode(node);
  return indexOfNode(node->kids.front());
}

bool TreeView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const platform::ui::TreeNode* under = nodeAtPoint(help->pos());
      if (m_toolTips && under != nullptr) {
        QToolTip::showText(help->globalPos(), under->text(), viewport());
      } else {
        QToolTip::hideText();
      }
      return true;
    }
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
      const QModelIndex under =
          event->type() == QEvent::HoverLeave
              ? QModelIndex()
              : indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
      if (m_hovered != under) {
        if (m_hovered.isValid()) viewport()->update(visualRect(m_hovered));
        m_hovered = under;
        if (under.isValid()) viewport()->update(visualRect(under));
      }
      break;
    }
    default:
      break;
  }
  return QTreeView::viewportEvent(event);
}

// The row's back, its branch marks in the columns left of it, then its
// picture and text drawn by the delegate, indented by its level.
void TreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  const Node* node = m_rows->at(index);
  if (node == nullptr) return;
  QStyleOptionViewItem opt = option;
  const int left = columnViewportPosition(0);
  const int width = columnWidth(0);
  const int indent = indentOf(node);
  const bool selected = selectionModel()->isSelected(index) || node == m_dropHighlight;
  if (selected) opt.state |= QStyle::State_Selected;
  if (node == m_dropHighlight) opt.state |= QStyle::State_Active;
  if (m_hotTracking && m_hovered == index) opt.state |= QStyle::State_MouseOver;
  if (hasFocus() && index == currentIndex()) opt.state |= QStyle::State_HasFocus;
  opt.rect = QRect(left, option.rect.y(), width, option.rect.height());
  opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  // The branch columns take the selection as the style wants; the item's
  // own back is left to the delegate.
  const QRect branches(left, opt.rect.y(), indent, opt.rect.height());
  QStyleOptionViewItem back = opt;
  back.rect = branches;
  if (indent > 0 && style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &back, this))
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &back, painter, this);
  back.state &= ~QStyle::State_Selected;
  back.rect = opt.rect.adjusted(indent, 0, 0, 0);
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &back, painter, this);
  if (indent > 0) drawBranches(painter, branches, index);
  opt.rect.setLeft(left + indent);
  opt.index = index;
  itemDelegateForIndex(index)->paint(painter, opt, index);
}

// The branch marks as the tree view draws them (the row's own mark with its
// open/close button, then one mark per level above it telling whether that
// level goes on below), and with lines shown, dotted lines from each node to
// its parent's line and along the siblings that follow. Only the columns on
// view are drawn: the walk up ends at the first column left of the view, so
// a row many thousand levels deep costs no more than a shallow one.
void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  Node* node = m_rows->at(index);
  if (node == nullptr || rect.width() <= 0) return;
  const QRect visible = viewport()->rect();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QStyle::State common = QStyle::State_None;
  if (isEnabled()) common |= QStyle::State_Enabled;
  if (hasFocus()) common |= QStyle::State_Active;
  if (selectionModel()->isSelected(index)) common |= QStyle::State_Selected;
  const int indent = indentation();
  const int midY = rect.center().y();
  const QPen dotted(palette().color(QPalette::Mid), 1, Qt::DotLine);
  QRect column(rect.right() + 1 - indent, rect.top(), indent, rect.height());
  Node* level = node;
  for (bool own = true; level != nullptr && column.right() >= rect.left(); own = false) {
    if (column.right() < visible.left()) break;
    const bool goesOn = level->hasNextSibling();
    if (column.left() <= visible.right()) {
      option.rect = column;
      option.state = common;
      if (goesOn) option.state |= QStyle::State_Sibling;
      if (own) {
        option.state |= QStyle::State_Item;
        if (showsMark(*level)) option.state |= QStyle::State_Children;
        if (level->open) option.state |= QStyle::State_Open;
      }
      style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
      if (m_showLines) {
        painter->save();
        painter->setPen(dotted);
        const int x = column.left() + indent / 2;
        if (own) {
          const bool linkedAbove = level->up != nullptr || level->placeIn(level->siblings()) > 0;
          painter->drawLine(x, linkedAbove ? rect.top() : midY, x, goesOn ? rect.bottom() : midY);
          painter->drawLine(x, midY, column.left() + indent - 2, midY);
        } else if (goesOn) {
          painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        painter->restore();
      }
    }
    level = level->up;
    column.moveLeft(column.left() - indent);
  }
}

}  // namespace toolkit
