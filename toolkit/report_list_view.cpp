#include "toolkit/report_list_view.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <utility>

#include "platform/error.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/item_view_look.h"

namespace toolkit {
namespace {

// VB's list-view error codes, which callers may test.
constexpr int kErrInvalidValue = 380;
constexpr int kErrIndexOutOfBounds = 35600;
constexpr int kErrKeyNotUnique = 35602;

enum Role { SmallIconRole = Qt::UserRole, IconRole };

platform::Error indexOutOfBounds() {
  return platform::Error(QStringLiteral("Index out of bounds"), kErrIndexOutOfBounds);
}

}  // namespace

// The item's picture keys live in members rather than in the widget's
// per-role data, which allocates and searches a list for each of them;
// data() and setData() still give and take them by role.
class ReportListView::Item : public QTreeWidgetItem, public platform::ui::ListItem {
 public:
  // The key and the tag are the item's own, not the model's data: neither is
  // shown, and a walk over thousands of items reads a tag for each.
  Item(ReportListView* view, const QString& key, const QString& text)
      : m_view(view), m_id(++view->m_lastId), m_key(key) {
    setFlags(flags() | Qt::ItemIsEditable);
    setText(text);
  }
  ~Item() override { m_view->forget(this); }

  int index() const override { return static_cast<int>(m_view->m_items.indexOf(this)) + 1; }
  int id() const override { return m_id; }
  QString key() const override { return m_key; }
  QString text() const override { return QTreeWidgetItem::text(0); }
  void setText(const QString& text) override { QTreeWidgetItem::setText(0, text); }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  QString subItem(int i) const override { return i >= 1 ? QTreeWidgetItem::text(i) : QString(); }
  void setSubItem(int i, const QString& text) override {
    if (i < 1) throw platform::Error(QStringLiteral("Invalid property value"), kErrInvalidValue);
    QTreeWidgetItem::setText(i, text);
  }
  QString toolTipText() const override { return toolTip(0); }
  void setToolTipText(const QString& text) override { setToolTip(0, text); }
  QString smallIcon() const override { return m_smallIcon; }
  void setSmallIcon(const QString& imageKey) override {
    setOwnData(m_smallIcon, imageKey);
    QTreeWidgetItem::setIcon(0, m_view->m_smallIconCache.icon(m_view->m_smallIcons, imageKey));
  }
  QString icon() const override { return m_icon; }
  // The large picture shows in the icon views only; the report keeps its key.
  void setIcon(const QString& imageKey) override { setOwnData(m_icon, imageKey); }
  bool isSelected() const override { return QTreeWidgetItem::isSelected(); }
  void setSelected(bool selected) override { QTreeWidgetItem::setSelected(selected); }

  QVariant data(int column, int role) const override {
    if (const QString* own = column == 0 ? ownData(role) : nullptr) return *own;
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant& value) override {
    if (QString* own = column == 0 ? const_cast<QString*>(ownData(role)) : nullptr) {
      setOwnData(*own, value.toString());
      return;
    }
    QTreeWidgetItem::setData(column, role, value);
  }

  const ReportListView* view() const { return m_view; }
  // The widget's own sort puts the rows in the order of their ranks.
  void setRank(qsizetype rank) { m_rank = rank; }
  bool operator<(const QTreeWidgetItem& other) const override {
    return m_rank < static_cast<const Item&>(other).m_rank;
  }

 private:
  const QString* ownData(int role) const {
    switch (role) {
      case SmallIconRole:
        return &m_smallIcon;
      case IconRole:
        return &m_icon;
      default:
        return nullptr;
    }
  }
  // A change reaches the views, as the widget's own data does.
  void setOwnData(QString& field, const QString& value) {
    if (field == value) return;
    field = value;
    emitDataChanged();
  }

  ReportListView* m_view;
  int m_id;
  QString m_key;
  QString m_tag;
  qsizetype m_rank = 0;
  QString m_smallIcon;
  QString m_icon;
};

class ReportListView::Header : public platform::ui::ColumnHeader {
 public:
  Header(ReportListView* view, int column) : m_view(view), m_column(column) {}

  int index() const override { return m_column + 1; }
  QString text() const override { return m_view->headerItem()->text(m_column); }
  void setText(const QString& text) override { m_view->headerItem()->setText(m_column, text); }
  int width() const override { return m_view->columnWidth(m_column); }
  void setWidth(int width) override { m_view->setColumnWidthOf(m_column, qMax(width, 0)); }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  QString icon() const override { return m_icon; }
  void setIcon(const QString& imageKey) override {
    m_icon = imageKey;
    m_view->headerItem()->setIcon(m_column,
                                  m_view->m_smallIconCache.icon(m_view->m_smallIcons, imageKey));
  }
  platform::ui::ColumnAlignment alignment() const override { return m_alignment; }
  void setAlignment(platform::ui::ColumnAlignment alignment) override {
    if (m_column == 0 && alignment != platform::ui::ColumnAlignment::Left)
      throw platform::Error(QStringLiteral("Invalid property value"), kErrInvalidValue);
    m_alignment = alignment;
    m_view->headerItem()->setTextAlignment(m_column, qtAlignment());
    m_view->viewport()->update();
  }
  Qt::Alignment qtAlignment() const {
    switch (m_alignment) {
      case platform::ui::ColumnAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
      case platform::ui::ColumnAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
      case platform::ui::ColumnAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
  }

 private:
  ReportListView* m_view;
  int m_column;
  QString m_tag;
  QString m_icon;
  platform::ui::ColumnAlignment m_alignment = platform::ui::ColumnAlignment::Left;
};

// The row height the list asks for, and the selection drawn in the first
// column only unless the whole row is to be selected.
class ReportListView::RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(ReportListView* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_view->m_itemHeight > 0) size.setHeight(m_view->m_itemHeight);
    return size;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_view->m_fullRowSelect && index.column() > 0) option->state &= ~QStyle::State_Selected;
    if (const auto column = static_cast<size_t>(index.column()); column < m_view->m_headers.size())
      option->displayAlignment = m_view->m_headers[column]->qtAlignment();
  }

 private:
  ReportListView* m_view;
};

// The items in the views other than the report: the large picture in the
// large-icon view, the small one otherwise.
class ReportListView::IconDelegate : public QStyledItemDelegate {
 public:
  explicit IconDelegate(ReportListView* view) : QStyledItemDelegate(view), m_view(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_view->m_view != platform::ui::ListView::Icon) return;
    option->icon = m_view->m_largeIconCache.icon(m_view->m_icons, index.data(IconRole).toString());
    option->features |= QStyleOptionViewItem::HasDecoration;
    if (m_view->m_icons != nullptr) {
      option->decorationSize = QSize(m_view->m_icons->imageWidth(), m_view->m_icons->imageHeight());
    }
  }

 private:
  ReportListView* m_view;
};

ReportListView::ReportListView(QWidget* parent) : HeldBackView(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemDelegate(new RowDelegate(this));
  setMultiSelect(false);
  setHideSelection(true);
  setLabelEdit(platform::ui::LabelEdit::Automatic);
}

ReportListView::~ReportListView() {
  // The items leave the key map while it still exists.
  clear();
}

void ReportListView::forget(Item* item) {
  const QString k = item->key();
  if (!k.isEmpty() && m_itemByKey.value(k) == item) m_itemByKey.remove(k);
  // Lists are mostly emptied from their last item: look from the end.
  if (const qsizetype at = m_items.lastIndexOf(item); at >= 0) m_items.remove(at);
  if (const qsizetype at = m_shown.lastIndexOf(item); at >= 0) m_shown.remove(at);
}

void ReportListView::clear() {
  clearInSteps({});
}

// The items leave the view and the lists first; freed afterwards, each
// finds itself in none of them.
void ReportListView::clearInSteps(const std::function<void()>& between) {
  QList<QTreeWidgetItem*> items;
  if (m_waiting) {
    items = QList<QTreeWidgetItem*>(m_items.cbegin(), m_items.cend());
  } else {
    items = invisibleRootItem()->takeChildren();
  }
  m_items.clear();
  m_shown.clear();
  m_itemByKey.clear();
  m_waiting = false;
  QTreeWidget::clear();
  for (qsizetype freed = 0; freed < items.size(); ++freed) {
    delete items.at(freed);
    if (between && (freed + 1) % kItemsFreedPerStep == 0 && freed + 1 < items.size()) between();
  }
}

void ReportListView::reserve(int count) {
  m_items.reserve(count);
  m_shown.reserve(count);
  m_itemByKey.reserve(count);
}

void ReportListView::flushWaiting() {
  if (!m_waiting) return;
  m_waiting = false;
  addTopLevelItems(QList<QTreeWidgetItem*>(m_shown.cbegin(), m_shown.cend()));
}

platform::ui::ListItem& ReportListView::add(int position, const QString& key, const QString& text) {
  if (position < 1 || position > count() + 1) throw indexOutOfBounds();
  // The key's place in the map, looked up once for the test and the entry.
  Item** byKey = nullptr;
  if (!key.isEmpty()) {
    const qsizetype known = m_itemByKey.size();
    byKey = &m_itemByKey[key];
    if (m_itemByKey.size() == known)
      throw platform::Error(QStringLiteral("Key is not unique in collection"), kErrKeyNotUnique,
                            platform::ErrorKind::Duplicate);
  }
  if (holdsBack() && !m_waiting) {
    // The rows leave the widget in one step and come back in one.
    invisibleRootItem()->takeChildren();
    m_waiting = true;
  }
  auto* item = new Item(this, key, text);
  if (byKey != nullptr) *byKey = item;
  m_items.insert(position - 1, item);
  const qsizetype shownAt = qMin(qsizetype(position - 1), m_shown.size());
  m_shown.insert(shownAt, item);
  if (!m_waiting) insertTopLevelItem(static_cast<int>(shownAt), item);
  return *item;
}

platform::ui::ListItem* ReportListView::item(int position) {
  if (position < 1 || position > count()) return nullptr;
  return m_items.at(position - 1);
}

platform::ui::ListItem* ReportListView::find(const QString& key) {
  return m_itemByKey.value(key);
}

void ReportListView::remove(int position) {
  if (position < 1 || position > count()) throw indexOutOfBounds();
  Item* item = m_items.at(position - 1);
  // Taken out of the widget by its row first: an item deleted while still in
  // the widget looks for its row from the first one.
  if (!m_waiting) {
    const qsizetype row = m_shown.lastIndexOf(item);
    if (row >= 0 && topLevelItem(static_cast<int>(row)) == item) {
      takeTopLevelItem(static_cast<int>(row));
    }
  }
  delete item;
}

void ReportListView::holdLayout(bool hold) {
  m_layoutHeld = hold;
  if (!hold && std::exchange(m_layoutWaiting, false)) doItemsLayout();
}

void ReportListView::doItemsLayout() {
  if (m_layoutHeld) {
    m_layoutWaiting = true;
    return;
  }
  HeldBackView::doItemsLayout();
}

// A list out of sight is painted whole when it is shown. Told of a new
// width, the view would also repaint the columns from a timer that runs only
// after that first paint, painting the list twice; out of sight, it is only
// asked to lay its rows and scroll bars out again before it is painted.
void ReportListView::setColumnWidthOf(int column, int width) {
  if (columnWidth(column) == width) return;
  if (QWidget::isVisible()) {
    setColumnWidth(column, width);
    return;
  }
  {
    const QSignalBlocker quiet(header());
    setColumnWidth(column, width);
  }
  scheduleDelayedItemsLayout();
}

void ReportListView::removeRange(int first, int count) {
  if (count <= 0) return;
  if (first < 1 || first + count - 1 > this->count()) throw indexOutOfBounds();
  // Items that stand in one block of rows, in the same order, leave the
  // widget in one model change: one item at a time, every removal updates
  // the selection and the view again.
  const qsizetype row = m_waiting ? -1 : m_shown.indexOf(m_items.at(first - 1));
  const bool oneBlock =
      row >= 0 && row + count <= m_shown.size() &&
      topLevelItem(static_cast<int>(row)) == m_items.at(first - 1) &&
      std::equal(m_shown.begin() + row, m_shown.begin() + row + count, m_items.begin() + first - 1);
  if (!oneBlock) {
    ListControl::removeRange(first, count);
    return;
  }
  // When every row goes, so do the selection and the current item: they are
  // let go at once instead of row by row through the items about to be
  // deleted.
  if (count == this->count()) selectionModel()->reset();
  model()->removeRows(static_cast<int>(row), count);
}

platform::ui::ListItem* ReportListView::shownItem(int displayPosition) {
  if (displayPosition < 1 || displayPosition > count()) return nullptr;
  return m_shown.at(displayPosition - 1);
}

int ReportListView::displayPosition(const platform::ui::ListItem& item) const {
  for (qsizetype i = 0; i < m_shown.size(); ++i) {
    if (m_shown.at(i) == &item) return static_cast<int>(i) + 1;
  }
  return 0;
}

void ReportListView::showInOrder(const std::vector<platform::ui::ListItem*>& order) {
  if (order.size() != size_t(m_shown.size())) throw indexOutOfBounds();
  QList<Item*> shown;
  shown.reserve(m_shown.size());
  QSet<const Item*> placed;
  for (platform::ui::ListItem* listItem : order) {
    auto* item = dynamic_cast<Item*>(listItem);
    if (item == nullptr || item->view() != this || placed.contains(item)) throw indexOutOfBounds();
    placed.insert(item);
    shown.append(item);
  }
  for (qsizetype i = 0; i < shown.size(); ++i) shown.at(i)->setRank(i);
  m_shown = std::move(shown);
  // The widget's sort moves the rows in one layout change that keeps the
  // selection and the current row.
  if (!m_waiting) sortItems(0, Qt::AscendingOrder);
}

QRect ReportListView::itemRect(int displayPosition, platform::ui::ItemPart part) const {
  if (m_waiting || displayPosition < 1 || displayPosition > count()) return {};
  const QModelIndex first = indexFromItem(m_shown.at(displayPosition - 1), 0);
  const QRect cell = visualRect(first);
  if (cell.isNull()) return {};
  const int iconWidth =
      m_shown.at(displayPosition - 1)->QTreeWidgetItem::icon(0).isNull() ? 0 : iconSize().width();
  switch (part) {
    case platform::ui::ItemPart::Bounds: {
      const int last = header()->count() - 1;
      return cell.united(visualRect(first.siblingAtColumn(qMax(last, 0))));
    }
    case platform::ui::ItemPart::Icon:
      return QRect(cell.topLeft(), QSize(iconWidth, cell.height()));
    case platform::ui::ItemPart::Label:
      return cell.adjusted(iconWidth, 0, 0, 0);
    case platform::ui::ItemPart::SelectBounds:
      return cell;
  }
  return {};
}

platform::ui::ColumnHeader& ReportListView::addColumnHeader(const QString& text, int width) {
  const int column = columnHeaderCount();
  if (column >= columnCount()) setColumnCount(column + 1);
  m_headers.push_back(std::make_unique<Header>(this, column));
  Header& header = *m_headers.back();
  header.setText(text);
  if (width >= 0) header.setWidth(width);
  return header;
}

void ReportListView::clearColumnHeaders() {
  m_headers.clear();
  setColumnCount(1);
  headerItem()->setText(0, QString());
}

platform::ui::ColumnHeader* ReportListView::columnHeader(int position) {
  if (position < 1 || position > columnHeaderCount()) return nullptr;
  return m_headers[static_cast<size_t>(position) - 1].get();
}

QAbstractItemView& ReportListView::iconView() {
  if (m_iconView) return *m_iconView;
  m_iconView = new QListView(this);
  m_iconView->setObjectName(objectName() + QStringLiteral("Icons"));
  m_iconView->setModel(model());
  m_iconView->setSelectionModel(selectionModel());
  m_iconView->setItemDelegate(new IconDelegate(this));
  m_iconView->setWrapping(true);
  m_iconView->setMovement(QListView::Static);
  m_iconView->setSelectionMode(selectionMode());
  m_iconView->setPalette(palette());
  m_iconView->setEditTriggers(editTriggers());
  m_iconView->hide();
  return *m_iconView;
}

QAbstractItemView& ReportListView::shownView() {
  if (m_view == platform::ui::ListView::Report) return *this;
  return iconView();
}

void ReportListView::setView(platform::ui::ListView view) {
  const int mode = static_cast<int>(view);
  if (mode < 0 || mode > static_cast<int>(platform::ui::ListView::Report))
    throw platform::Error(QStringLiteral("Invalid property value"), kErrInvalidValue);
  const bool hadFocus = shownView().hasFocus();
  m_view = view;
  if (view == platform::ui::ListView::Report) {
    if (m_iconView) m_iconView->hide();
    setFocusProxy(nullptr);
    if (hadFocus) setFocus();
    return;
  }
  auto& list = static_cast<QListView&>(iconView());
  const bool icons = view == platform::ui::ListView::Icon;
  list.setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  // Icon views fill rows from the left; the list fills columns from the top.
  list.setFlow(view == platform::ui::ListView::List ? QListView::TopToBottom
                                                    : QListView::LeftToRight);
  const KeyedIconList* pictures = icons ? m_icons : m_smallIcons;
  list.setIconSize(pictures != nullptr ? QSize(pictures->imageWidth(), pictures->imageHeight())
                                       : QSize(16, 16));
  list.setGridSize(icons ? QSize(list.iconSize().width() * 3, list.iconSize().height() * 2 + 24)
                         : QSize());
  list.setWordWrap(icons);
  // The icon view's cells are its grid; the other views size each name.
  list.setUniformItemSizes(icons);
  setAutoArrange(m_autoArrange);
  layOutIconView();
  list.show();
  list.raise();
  setFocusProxy(&list);
  if (hadFocus) list.setFocus();
  if (QModelIndex current = currentIndex(); current.isValid()) list.scrollTo(current);
}

void ReportListView::setAutoArrange(bool on) {
  m_autoArrange = on;
  if (!m_iconView) return;
  const bool arranged = on || m_view == platform::ui::ListView::List;
  m_iconView->setResizeMode(arranged ? QListView::Adjust : QListView::Fixed);
  if (arranged) m_iconView->doItemsLayout();
}

void ReportListView::layOutIconView() {
  if (m_iconView) m_iconView->setGeometry(rect());
}

void ReportListView::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  layOutIconView();
}

bool ReportListView::multiSelect() const {
  return selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ReportListView::setMultiSelect(bool multi) {
  setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                         : QAbstractItemView::SingleSelection);
  if (m_iconView) m_iconView->setSelectionMode(selectionMode());
}

void ReportListView::setHideSelection(bool hide) {
  m_hideSelection = hide;
  showSelectionWithoutFocus(*this, !hide);
  if (m_iconView) m_iconView->setPalette(palette());
}

void ReportListView::setLabelEdit(platform::ui::LabelEdit mode) {
  m_labelEdit = mode;
  setLabelEditTriggers(*this, mode);
  if (m_iconView) setLabelEditTriggers(*m_iconView, mode);
}

void ReportListView::setFullRowSelect(bool full) {
  m_fullRowSelect = full;
  setAllColumnsShowFocus(full);
  viewport()->update();
}

void ReportListView::setGridLines(bool show) {
  m_gridLines = show;
  viewport()->update();
}

void ReportListView::setItemHeight(int height) {
  m_itemHeight = qMax(height, 0);
  // The uniform row height is measured again from the delegate.
  scheduleDelayedItemsLayout();
}

void ReportListView::setPicture(const QImage& picture, bool tiled) {
  m_picture = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
  m_pictureTiled = tiled;
  m_backPicture = modGDIPlusResize::BackLayout();
  viewport()->update();
}

void ReportListView::setBackPicture(const modGDIPlusResize::BackLayout& layout) {
  m_picture = QPixmap();
  m_backPicture = layout;
  viewport()->update();
}

// The picture is anchored to the items' origin, so only the part in view is
// ever drawn, however many items lie above it.
void ReportListView::paintEvent(QPaintEvent* event) {
  // The other views' list covers the rows: painting them would lay out and
  // draw a report nobody sees.
  if (m_view != platform::ui::ListView::Report) return;
  if (!m_backPicture.canvas.isEmpty()) {
    QPainter painter(viewport());
    const QPoint origin(-horizontalOffset(), -verticalOffset());
    modGDIPlusResize::paintBackLayout(painter, m_backPicture, origin,
                                      event->rect().translated(-origin));
  } else if (!m_picture.isNull()) {
    QPainter painter(viewport());
    const QPoint origin(-horizontalOffset(), -verticalOffset());
    if (m_pictureTiled) {
      const QPoint into((-origin.x()) % m_picture.width(), (-origin.y()) % m_picture.height());
      painter.drawTiledPixmap(viewport()->rect(), m_picture, into);
    } else {
      painter.drawPixmap(origin, m_picture);
    }
  }
  QTreeWidget::paintEvent(event);
}

void ReportListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QTreeWidget::drawRow(painter, option, index);
  if (!m_gridLines) return;
  painter->save();
  painter->setPen(palette().color(QPalette::Mid));
  const QRect row = option.rect;
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  for (int column = 0; column < header()->count(); ++column) {
    const int right = columnViewportPosition(column) + columnWidth(column) - 1;
    painter->drawLine(right, row.top(), right, row.bottom());
  }
  painter->restore();
}

}  // namespace toolkit
