/*
 * Shows keyed items as a report table or, over the same model and selection, as an icon list.
 * m_items owns the items in their own order, m_shown has them in display order, and Rows answers
 * Qt from m_shown, so m_shown changes inside Rows' begin and end helpers unless the model is
 * waiting. While m_waiting is set the model reports no rows: add() starts that state when updates
 * are held back, and flushWaiting() brings the rows back in one insertion. Selection changes flow
 * from Qt's selection model to a mark on each item.
 */
#include "toolkit/report_list_view.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelection>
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

// Both roles give picture keys as text, not pictures; IconDelegate turns the IconRole key into a
// picture when it draws.
enum Role { SmallIconRole = Qt::UserRole, IconRole };

platform::Error indexOutOfBounds() {
  return platform::Error(QStringLiteral("Index out of bounds"), kErrIndexOutOfBounds);
}

}  // namespace

// An item keeps its texts, its pictures and its selected mark itself; the
// model reads them for the row the item is shown in.
class ReportListView::Item : public platform::ui::ListItem {
 public:
  // The key and the tag are the item's own: neither is shown, and a walk
  // over thousands of items reads a tag for each.
  Item(ReportListView* view, const QString& key, const QString& text)
      : m_view(view), m_id(++view->m_lastId), m_key(key) {
    // Room for a text in every column, so that setting the sub-items one
    // after the other grows nothing.
    m_texts.reserve(qMax(qsizetype(1), qsizetype(view->m_headers.size())));
    // The first text goes in at once, so the list is never empty and text() can take first()
    // untested.
    m_texts.append(text);
  }

  // Searches the items' own order, so a call takes time in proportion to the list's length. An
  // item no longer in the list gives -1 + 1 = 0.
  int index() const override { return static_cast<int>(m_view->m_items.indexOf(this)) + 1; }
  int id() const override { return m_id; }
  QString key() const override { return m_key; }
  QString text() const override { return m_texts.first(); }
  void setText(const QString& text) override { setCell(0, text); }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  QString subItem(int i) const override { return i >= 1 ? cell(i).toString() : QString(); }
  void setSubItem(int i, const QString& text) override {
    // Sub-items count from 1 because column 0 is the item's main text, which setText() changes.
    if (i < 1) throw platform::Error(QStringLiteral("Invalid property value"), kErrInvalidValue);
    setCell(i, text);
  }
  QString toolTipText() const override { return m_toolTip; }
  void setToolTipText(const QString& text) override { setOwn(m_toolTip, text); }
  QString smallIcon() const override { return m_smallIcon; }
  void setSmallIcon(const QString& imageKey) override {
    // The picture is looked up once here and kept, so painting a row needs no search by key.
    m_smallPicture = m_view->m_smallIconCache.icon(m_view->m_smallIcons, imageKey);
    m_smallIcon = imageKey;
    m_view->itemChanged(this, 0);
  }
  QString icon() const override { return m_icon; }
  // The large picture shows in the icon views only; the report keeps its key.
  void setIcon(const QString& imageKey) override { setOwn(m_icon, imageKey); }
  bool isSelected() const override { return selected; }
  void setSelected(bool select) override { m_view->selectItem(this, select); }

  // The text of a column, null for one never set.
  QVariant cell(int column) const {
    return column < m_texts.size() ? QVariant(m_texts.at(column)) : QVariant();
  }
  void setCell(int column, const QString& text) {
    // Setting column 3 on an item with one text grows the list to four; columns 1 and 2 then hold
    // null strings.
    if (column >= m_texts.size()) m_texts.resize(column + 1);
    m_texts[column] = text;
    m_view->itemChanged(this, column);
  }
  // Rows::data asks this for column 0 only and takes the column texts from cell(). A missing
  // picture or an empty tip gives an invalid QVariant, which Qt treats as absent.
  QVariant data(int role) const {
    switch (role) {
      case Qt::DecorationRole:
        return m_smallPicture.isNull() ? QVariant() : QVariant(m_smallPicture);
      case Qt::ToolTipRole:
        return m_toolTip.isEmpty() ? QVariant() : QVariant(m_toolTip);
      case SmallIconRole:
        return m_smallIcon;
      case IconRole:
        return m_icon;
      default:
        return {};
    }
  }
  bool hasSmallPicture() const { return !m_smallPicture.isNull(); }

  const ReportListView* view() const { return m_view; }
  // Where the item was last seen in the shown order: a guess checked on use.
  mutable qsizetype row = -1;
  // A copy of the row's state in the selection model, which isSelected() can read without finding
  // the row. markSelected() and selectItem() write it.
  bool selected = false;

 private:
  void setOwn(QString& field, const QString& value) {
    // Setting the same tip or key again repaints nothing.
    if (field == value) return;
    field = value;
    m_view->itemChanged(this, 0);
  }

  ReportListView* m_view;
  int m_id;
  QString m_key;
  QString m_tag;
  // One text per column, column 0 first. It can be shorter than the header count, or longer when a
  // sub-item was set before its header was added.
  QStringList m_texts;
  QString m_toolTip;
  QString m_smallIcon;
  QIcon m_smallPicture;
  QString m_icon;
};

class ReportListView::Header : public platform::ui::ColumnHeader {
 public:
  Header(ReportListView* view, int column) : m_view(view), m_column(column) {}

  int index() const override { return m_column + 1; }
  QString text() const override { return m_text; }
  void setText(const QString& text) override {
    m_text = text;
    changed();
  }
  int width() const override { return m_view->columnWidth(m_column); }
  void setWidth(int width) override { m_view->setColumnWidthOf(m_column, qMax(width, 0)); }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  QString icon() const override { return m_icon; }
  void setIcon(const QString& imageKey) override {
    m_icon = imageKey;
    m_picture = m_view->m_smallIconCache.icon(m_view->m_smallIcons, imageKey);
    changed();
  }
  platform::ui::ColumnAlignment alignment() const override { return m_alignment; }
  void setAlignment(platform::ui::ColumnAlignment alignment) override {
    // The first column can only be left-aligned. The test comes before any field changes, so a
    // refused call leaves the header as it was.
    if (m_column == 0 && alignment != platform::ui::ColumnAlignment::Left)
      throw platform::Error(QStringLiteral("Invalid property value"), kErrInvalidValue);
    m_alignment = alignment;
    // From now on the header reports an alignment of its own; until then data() gives none and the
    // header view uses its default. The cells take theirs from qtAlignment() when painted, hence
    // the repaint below.
    m_alignmentSet = true;
    changed();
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
  QVariant data(int role) const {
    switch (role) {
      case Qt::DisplayRole:
        return m_text;
      case Qt::DecorationRole:
        return m_picture.isNull() ? QVariant() : QVariant(m_picture);
      case Qt::TextAlignmentRole:
        return m_alignmentSet ? QVariant(int(qtAlignment())) : QVariant();
      default:
        return {};
    }
  }

 private:
  void changed();

  ReportListView* m_view;
  // Zero-based, while index() counts from 1.
  int m_column;
  QString m_text;
  QString m_tag;
  QString m_icon;
  QIcon m_picture;
  platform::ui::ColumnAlignment m_alignment = platform::ui::ColumnAlignment::Left;
  bool m_alignmentSet = false;
};

// The rows of the list: the items shown, one row each, a column for each
// header (one at least). No row has children.
class ReportListView::Rows final : public QAbstractTableModel {
 public:
  explicit Rows(ReportListView* view) : QAbstractTableModel(view), m_view(view) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // Reporting no rows while m_waiting is set lets m_shown change without any signal to the
    // views.
    return parent.isValid() || m_view->m_waiting ? 0 : static_cast<int>(m_view->m_shown.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : m_columns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const Item* item = at(index);
    if (item == nullptr) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return item->cell(index.column());
    return index.column() == 0 ? item->data(role) : QVariant();
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    Item* item = at(index);
    if (item == nullptr || (role != Qt::EditRole && role != Qt::DisplayRole)) return false;
    // setCell() sends dataChanged through itemChanged(), so an edit in a view and a call from code
    // take the same path.
    item->setCell(index.column(), value.toString());
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (at(index) == nullptr) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns) return {};
    if (const auto at = static_cast<size_t>(section); at < m_view->m_headers.size())
      return m_view->m_headers[at]->data(role);
    // A list never given headers numbers its column, as a new header does.
    if (role == Qt::DisplayRole) return m_numbered ? QString::number(section + 1) : QString();
    return {};
  }

  Item* at(const QModelIndex& index) const {
    // Rejects an index of another model and a row past the end. As rowCount() is 0 while waiting,
    // an old index finds no item then.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount()) return nullptr;
    return m_view->m_shown.at(index.row());
  }
  template <class Change>
  void insertBy(qsizetype row, qsizetype count, Change change) {
    // Qt takes the first and last row, both included: 5 rows at row 2 are announced as 2 to 6.
    // count must be at least 1, and change must make exactly the insertion announced.
    beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + count - 1));
    change();
    endInsertRows();
  }
  template <class Change>
  void removeBy(qsizetype row, qsizetype count, Change change) {
    // The selection model still reads the old rows during the begin call, so m_shown must be cut
    // only inside change.
    beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + count - 1));
    change();
    endRemoveRows();
  }
  template <class Change>
  void resetBy(Change change) {
    beginResetModel();
    change();
    endResetModel();
  }
  // The rows change places; each item's row guess holds its new place.
  template <class Change>
  void reorderBy(Change change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, which carry the selection and the current row, name places and not
    // items. The item behind each is noted before the change, since at() reads the old order only
    // until then.
    const QModelIndexList from = persistentIndexList();
    std::vector<const Item*> moved;
    moved.reserve(static_cast<size_t>(from.size()));
    for (const QModelIndex& index : from) moved.push_back(at(index));
    change();
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
      const Item* item = moved[static_cast<size_t>(i)];
      // change has already written each item's new place into row, so no search is needed. An item
      // moved from row 4 to row 1 gets an index at row 1 in the same column.
      to.append(item != nullptr ? index(static_cast<int>(item->row), from.at(i).column())
                                : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }
  // A text kept for a column the list does not show changes no cell.
  void cellChanged(qsizetype row, int column) {
    if (column >= m_columns) return;
    const QModelIndex cell = index(static_cast<int>(row), column);
    emit dataChanged(cell, cell);
  }
  void setColumns(int columns) {
    if (columns > m_columns) {
      // Columns are added at the right: going from 1 to 3 announces columns 1 to 2.
      beginInsertColumns(QModelIndex(), m_columns, columns - 1);
      m_columns = columns;
      endInsertColumns();
    } else if (columns < m_columns) {
      beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
      m_columns = columns;
      endRemoveColumns();
    }
  }
  void headerChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }
  void unnumber() {
    // Once the headers are cleared, the column that is left shows a blank heading instead of its
    // number.
    m_numbered = false;
    headerChanged(0);
  }

 private:
  ReportListView* m_view;
  int m_columns = 1;
  bool m_numbered = true;
};

// Defined after Rows because the call needs that class in full.
void ReportListView::Header::changed() {
  m_view->m_rows->headerChanged(m_column);
}

// The row height the list asks for, and the selection drawn in the first
// column only unless the whole row is to be selected.
class ReportListView::RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(ReportListView* view) : QStyledItemDelegate(view), m_view(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A height of 0 means none was asked for and keeps the one Qt measured. With uniform row
    // heights the view applies one measured height to all rows.
    if (m_view->m_itemHeight > 0) size.setHeight(m_view->m_itemHeight);
    return size;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the options for painting this cell change; the row stays selected in the selection
    // model.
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
    // Replaces the small picture that the base class took from DecorationRole. The flag is set by
    // hand because the base class sets it only when the model gave a picture.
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
  m_rows = new Rows(this);
  setModel(m_rows);
  // setModel() installs a new selection model, so the connection has to come after it. Deselected
  // rows are unmarked first, so a row in both sets ends up marked.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            markSelected(deselected, false);
            markSelected(selected, true);
          });
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemDelegate(new RowDelegate(this));
  setMultiSelect(false);
  setHideSelection(true);
  setLabelEdit(platform::ui::LabelEdit::Automatic);
}

ReportListView::~ReportListView() {
  // Frees the items while the model and the lists still exist, since clearing resets the model.
  clear();
}

platform::ui::ListItem* ReportListView::listItem(const QModelIndex& index) const {
  return m_rows->at(index);
}

const ReportListView::Item* ReportListView::ownItem(const platform::ui::ListItem* item) const {
  // The cast gives null for null and for another class of item. The view test turns away an item
  // of another ReportListView, whose row would mean nothing here.
  const auto* own = dynamic_cast<const Item*>(item);
  return own != nullptr && own->view() == this ? own : nullptr;
}

QModelIndex ReportListView::indexOf(const platform::ui::ListItem* item, int column) const {
  const Item* own = ownItem(item);
  if (own == nullptr || m_waiting) return {};
  const qsizetype row = rowOf(own);
  return row < 0 ? QModelIndex() : m_rows->index(static_cast<int>(row), column);
}

qsizetype ReportListView::rowOf(const Item* item) const {
  // Inserting or removing a row leaves the guesses of the rows after it stale. When row 3 goes,
  // the item from row 4 still says 4; the test fails, the search finds it at 3 and stores that. An
  // item not shown gets -1.
  if (item->row < 0 || item->row >= m_shown.size() || m_shown.at(item->row) != item) {
    // Lists are mostly emptied from their last item: look from the end.
    item->row = m_shown.lastIndexOf(item);
  }
  return item->row;
}

void ReportListView::forgetKey(const Item* item) {
  const QString k = item->key();
  // The entry goes only if it leads to this item, so another item's key cannot be lost.
  if (!k.isEmpty() && m_itemByKey.value(k) == item) m_itemByKey.remove(k);
}

void ReportListView::itemChanged(const Item* item, int column) {
  if (m_waiting) return;
  if (const qsizetype row = rowOf(item); row >= 0) m_rows->cellChanged(row, column);
}

// An item out of the model keeps no mark: only rows on view are selected.
void ReportListView::selectItem(Item* item, bool select) {
  const QModelIndex index = indexOf(item);
  if (!index.isValid()) return;
  // Rows widens the selection from the first column to the whole row. When the state changes, the
  // signal marks the item through markSelected(); the assignment below leaves the same value.
  selectionModel()->select(index,
                           (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                               QItemSelectionModel::Rows);
  item->selected = select;
}

void ReportListView::markSelected(const QItemSelection& rows, bool selected) {
  for (const QItemSelectionRange& range : rows) {
    if (!range.isValid() || range.model() != m_rows) continue;
    // The range is cut to the current row count because m_shown must not be read past its end.
    // While waiting the count is 0 and the loop does not run.
    const int last = qMin(range.bottom(), m_rows->rowCount() - 1);
    for (int row = range.top(); row <= last; ++row) m_shown.at(row)->selected = selected;
  }
}

void ReportListView::startWaiting() {
  // The reset drops the selection without a selectionChanged signal, so the items' marks are taken
  // off first, while the rows can still be read.
  markSelected(selectionModel()->selection(), false);
  m_rows->resetBy([this] { m_waiting = true; });
}

void ReportListView::clear() {
  clearInSteps({});
}

// The items leave the model and the lists first; freed afterwards, each
// finds itself in none of them.
void ReportListView::clearInSteps(const std::function<void()>& between) {
  QList<Item*> items;
  m_rows->resetBy([&] {
    items = std::exchange(m_items, {});
    m_shown.clear();
    m_waiting = false;
  });
  m_itemByKey.clear();
  // The loop walks its own list, so items that between() adds to the view are not touched.
  // between() runs after each full step but not after the last item: with a step of 100, 200 items
  // give one call.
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
  // An insertion of no rows has no valid last row, so an empty list just leaves the waiting state.
  if (m_shown.isEmpty()) {
    m_waiting = false;
    return;
  }
  // m_shown already holds the rows; clearing the flag between the begin and end calls takes
  // rowCount() from 0 to the full size.
  m_rows->insertBy(0, m_shown.size(), [this] { m_waiting = false; });
}

platform::ui::ListItem& ReportListView::add(int position, const QString& key, const QString& text) {
  // Positions count from 1, and count() + 1 appends.
  if (position < 1 || position > count() + 1) throw indexOutOfBounds();
  // The key's place in the map, looked up once for the test and the entry.
  Item** byKey = nullptr;
  if (!key.isEmpty()) {
    const qsizetype known = m_itemByKey.size();
    // The lookup adds a null entry for a new key, so an unchanged size means the key was already
    // there. The pointer stays good only while no key is added or removed before the item is
    // stored through it.
    byKey = &m_itemByKey[key];
    if (m_itemByKey.size() == known)
      throw platform::Error(QStringLiteral("Key is not unique in collection"), kErrKeyNotUnique,
                            platform::ErrorKind::Duplicate);
  }
  // The rows leave the model in one step and come back in one.
  if (holdsBack() && !m_waiting) startWaiting();
  auto* item = new Item(this, key, text);
  if (byKey != nullptr) *byKey = item;
  m_items.insert(position - 1, item);
  // A new item takes the same place in the display order as in the items' own order, even after
  // showInOrder() has moved the rows. Its guess is exact; rowOf() corrects those of the rows after
  // it.
  const qsizetype shownAt = qMin(qsizetype(position - 1), m_shown.size());
  item->row = shownAt;
  if (m_waiting) {
    m_shown.insert(shownAt, item);
  } else {
    m_rows->insertBy(shownAt, 1, [&] { m_shown.insert(shownAt, item); });
  }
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
  if (const qsizetype row = rowOf(item); row >= 0) {
    if (m_waiting) {
      m_shown.remove(row);
    } else {
      // Qt deselects the row during the begin call, and markSelected() then writes to the item
      // through m_shown. The item must therefore still be listed and alive at that point.
      m_rows->removeBy(row, 1, [&] { m_shown.remove(row); });
    }
  }
  m_items.remove(position - 1);
  // Has to come before the delete, as it reads the item's key.
  forgetKey(item);
  delete item;
}

void ReportListView::holdLayout(bool hold) {
  // The flag is lowered before the layout call, which would otherwise be held again. Holds are not
  // counted: one release ends them all, and however many requests were held, one layout runs.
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
    // The header still stores the width, so width() reads it back at once; only its signals are
    // kept from the view.
    const QSignalBlocker quiet(header());
    setColumnWidth(column, width);
  }
  scheduleDelayedItemsLayout();
}

void ReportListView::removeRange(int first, int count) {
  if (count <= 0) return;
  // With 10 items, 3 from position 8 end at 10 and pass; 4 would end at 11 and throw.
  if (first < 1 || first + count - 1 > this->count()) throw indexOutOfBounds();
  // Items that stand in one block of rows, in the same order, leave the
  // model in one change: one item at a time, every removal updates the
  // selection and the view again.
  const auto firstItem = m_items.begin() + first - 1;
  // A row of -1 fails the block test, so a waiting model goes to the base class's removal, as do
  // items whose display order differs from their own.
  const qsizetype row = m_waiting ? -1 : rowOf(*firstItem);
  const bool oneBlock = row >= 0 && row + count <= m_shown.size() &&
                        std::equal(m_shown.begin() + row, m_shown.begin() + row + count, firstItem);
  if (!oneBlock) {
    ListControl::removeRange(first, count);
    return;
  }
  // When every row goes, so do the selection and the current item: they are
  // let go at once instead of row by row.
  if (count == this->count()) selectionModel()->reset();
  m_rows->removeBy(row, count, [&] { m_shown.remove(row, count); });
  // The pointers are copied because the next line takes them out of m_items and makes firstItem
  // invalid.
  const QList<Item*> gone(firstItem, firstItem + count);
  m_items.remove(first - 1, count);
  for (Item* item : gone) {
    forgetKey(item);
    delete item;
  }
}

platform::ui::ListItem* ReportListView::shownItem(int displayPosition) {
  if (displayPosition < 1 || displayPosition > count()) return nullptr;
  return m_shown.at(displayPosition - 1);
}

int ReportListView::displayPosition(const platform::ui::ListItem& item) const {
  const Item* own = ownItem(&item);
  // rowOf() gives -1 for an item not shown, which comes out as 0, the same answer as for an item
  // of another view.
  return own == nullptr ? 0 : static_cast<int>(rowOf(own)) + 1;
}

void ReportListView::showInOrder(const std::vector<platform::ui::ListItem*>& order) {
  // With equal sizes, and each item of this view and not placed twice, the order is a permutation
  // of the rows. The tests run before anything changes, so a refused order leaves the list as it
  // was.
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
  // The rows move in one layout change that keeps the selection and the
  // current row.
  const auto place = [&] {
    // reorderBy() builds the new indexes from these places, so they must be set along with
    // m_shown.
    for (qsizetype i = 0; i < shown.size(); ++i) shown.at(i)->row = i;
    m_shown = std::move(shown);
  };
  if (m_waiting) {
    place();
  } else {
    m_rows->reorderBy(place);
  }
}

QRect ReportListView::itemRect(int displayPosition, platform::ui::ItemPart part) const {
  if (m_waiting || displayPosition < 1 || displayPosition > count()) return {};
  const Item* item = m_shown.at(displayPosition - 1);
  const QModelIndex first = indexOf(item);
  const QRect cell = visualRect(first);
  if (cell.isNull()) return {};
  // With an icon size of 16 and a cell 100 wide, Icon is the left 16 pixels and Label the other
  // 84. An item without a picture gives its label the whole cell.
  const int iconWidth = item->hasSmallPicture() ? iconSize().width() : 0;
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
  // The column must exist before the header sets its text and width, as both act on that section.
  // The first header takes over the column a list without headers has: qMax(1, 0 + 1) is 1.
  m_rows->setColumns(qMax(m_rows->columnCount(), column + 1));
  m_headers.push_back(std::make_unique<Header>(this, column));
  Header& header = *m_headers.back();
  header.setText(text);
  // A negative width keeps the view's default.
  if (width >= 0) header.setWidth(width);
  return header;
}

void ReportListView::clearColumnHeaders() {
  m_headers.clear();
  m_rows->setColumns(1);
  m_rows->unnumber();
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
  // setModel() gives the list a selection model of its own, so the shared one is set after it.
  // From then on both views have the same selection and current item.
  m_iconView->setSelectionModel(selectionModel());
  m_iconView->setItemDelegate(new IconDelegate(this));
  m_iconView->setWrapping(true);
  m_iconView->setMovement(QListView::Static);
  // The list starts from this view's settings; setMultiSelect(), setHideSelection() and
  // setLabelEdit() keep the two in step later.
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
  // Asked before m_view changes, since shownView() goes by it, and before hiding a view takes its
  // focus away.
  const bool hadFocus = shownView().hasFocus();
  m_view = view;
  if (view == platform::ui::ListView::Report) {
    if (m_iconView) m_iconView->hide();
    // With the proxy still in place, setFocus() would pass the focus to the hidden list.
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
  // The grid leaves room for the name: a 32 by 32 picture gets a cell of 96 by 88 (32 * 3 and 32 *
  // 2 + 24). An empty size turns the grid off.
  list.setGridSize(icons ? QSize(list.iconSize().width() * 3, list.iconSize().height() * 2 + 24)
                         : QSize());
  list.setWordWrap(icons);
  // The icon view's cells are its grid; the other views size each name.
  list.setUniformItemSizes(icons);
  // Called with the value it already has because the effect depends on m_view: the List view is
  // arranged whatever the setting.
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
  // Without an icon list the value is only kept; setView() applies it later.
  if (!m_iconView) return;
  const bool arranged = on || m_view == platform::ui::ListView::List;
  m_iconView->setResizeMode(arranged ? QListView::Adjust : QListView::Fixed);
  if (arranged) m_iconView->doItemsLayout();
}

void ReportListView::layOutIconView() {
  // The list covers the whole widget, header included, so it must follow each change of size.
  if (m_iconView) m_iconView->setGeometry(rect());
}

void ReportListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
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
  // A negative height becomes 0, which RowDelegate takes as none asked for.
  m_itemHeight = qMax(height, 0);
  // The uniform row height is measured again from the delegate.
  scheduleDelayedItemsLayout();
}

void ReportListView::setPicture(const QImage& picture, bool tiled) {
  m_picture = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
  m_pictureTiled = tiled;
  // Only one background is kept: a picture drops the layout, and setBackPicture() drops the
  // picture.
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
    // The painter ends with this block, before QTreeView opens its own, because a widget can have
    // only one active painter. The rows are then drawn over the background.
    QPainter painter(viewport());
    const QPoint origin(-horizontalOffset(), -verticalOffset());
    // The area to repaint is moved from viewport to layout coordinates: scrolled down by 250, the
    // strip from 0 to 99 becomes 250 to 349.
    modGDIPlusResize::paintBackLayout(painter, m_backPicture, origin,
                                      event->rect().translated(-origin));
  } else if (!m_picture.isNull()) {
    QPainter painter(viewport());
    const QPoint origin(-horizontalOffset(), -verticalOffset());
    if (m_pictureTiled) {
      // The point in the picture where the first tile starts: scrolled down by 250 with a picture
      // 100 high, drawing begins 50 pixels into it. A picture that is not null has no zero side to
      // divide by.
      const QPoint into((-origin.x()) % m_picture.width(), (-origin.y()) % m_picture.height());
      painter.drawTiledPixmap(viewport()->rect(), m_picture, into);
    } else {
      painter.drawPixmap(origin, m_picture);
    }
  }
  QTreeView::paintEvent(event);
}

void ReportListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (!m_gridLines) return;
  // The same painter goes on to the next rows, so the pen must be put back.
  painter->save();
  painter->setPen(palette().color(QPalette::Mid));
  const QRect row = option.rect;
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  for (int column = 0; column < header()->count(); ++column) {
    // The last pixel inside the column: one that starts at 80 and is 60 wide has its line at 139.
    const int right = columnViewportPosition(column) + columnWidth(column) - 1;
    painter->drawLine(right, row.top(), right, row.bottom());
  }
  painter->restore();
}

}  // namespace toolkit
