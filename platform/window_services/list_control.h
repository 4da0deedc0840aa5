#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace platform::ui {

// One item of a list control, as the code that fills a list sees it: a key
// unique in its list, a text, a tag, sub-items (the texts of the columns
// after the first, numbered from 1), a tooltip, and the keys of its pictures
// in the list's small and large image lists.
class ListItem {
 public:
  virtual ~ListItem() = default;
  // Place in the list's collection, from 1: where the item was added, moved
  // only by adding or removing items before it, never by a sorted display.
  virtual int index() const = 0;
  // A number the item keeps while it lives, given to no other item of its
  // list, even after the item is removed.
  virtual int id() const = 0;
  virtual QString key() const = 0;
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
  // "" for a sub-item never set.
  virtual QString subItem(int i) const = 0;
  virtual void setSubItem(int i, const QString& text) = 0;
  virtual QString toolTipText() const = 0;
  virtual void setToolTipText(const QString& text) = 0;
  virtual QString smallIcon() const = 0;
  virtual void setSmallIcon(const QString& imageKey) = 0;
  virtual QString icon() const = 0;
  virtual void setIcon(const QString& imageKey) = 0;
  virtual bool isSelected() const = 0;
  virtual void setSelected(bool selected) = 0;
};

// Where a column's texts lie in their cells. The first column is always left.
enum class ColumnAlignment { Left = 0, Right = 1, Center = 2 };

// One column header of a list control in report view. Widths in pixels.
class ColumnHeader {
 public:
  virtual ~ColumnHeader() = default;
  // Position among the headers, from 1.
  virtual int index() const = 0;
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual int width() const = 0;
  virtual void setWidth(int width) = 0;
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
  // Key of the header's picture in the list's small image list.
  virtual QString icon() const = 0;
  virtual void setIcon(const QString& imageKey) = 0;
  virtual ColumnAlignment alignment() const = 0;
  // Lays the header and every cell of the column; a first column other than
  // left is refused with "Invalid property value" (380).
  virtual void setAlignment(ColumnAlignment alignment) = 0;
};

// The ways a list control shows its items.
enum class ListView { Icon = 0, SmallIcon = 1, List = 2, Report = 3 };

// Label editing: automatic lets the user edit a label; manual only on request.
enum class LabelEdit { Automatic = 0, Manual = 1 };

enum class SortOrder { Ascending = 0, Descending = 1 };

// Parts of an item's rectangle: the whole row, its picture, its text, or
// picture and text together (the part a click selects).
enum class ItemPart { Bounds = 0, Icon = 1, Label = 2, SelectBounds = 3 };

// A list control as the store fills it, free of widgets. Positions count
// from 1. Failures throw platform::Error.
class ListControl {
 public:
  virtual ~ListControl() = default;
  // Removes every item.
  virtual void clear() = 0;
  // Room for `count` items in all, so that adding up to that many grows
  // nothing again; a control without such room ignores it.
  virtual void reserve(int count) { (void)count; }
  // The control's own tag: what the list shows ("bookmark", a class id).
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
  // While the control is disabled or hidden, items added to it reach the
  // screen in one update when it is enabled and shown again.
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isVisible() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual int count() const = 0;
  // Adds an item at `position` (1 to count() + 1; the items from there move
  // down). A position outside that range, or a key that another item has,
  // throws; an empty key is no key.
  virtual ListItem& add(int position, const QString& key, const QString& text) = 0;
  // Null for a position outside the list or a key no item has.
  virtual ListItem* item(int position) = 0;
  virtual ListItem* find(const QString& key) = 0;
  // Removes the item at `position`; a position outside the list throws.
  virtual void remove(int position) = 0;
  // Removes the `count` items from `first` on, as remove() of each from the
  // last one, which a list may do in one change.
  virtual void removeRange(int first, int count) {
    for (int position = first + count - 1; position >= first; --position) remove(position);
  }

  // The order the items are shown in, which a sort changes without moving
  // any item in the collection. Display positions count from 1; an item is
  // added at the display position equal to its collection position (the end
  // when the display is shorter). Null for a position outside the list.
  virtual ListItem* shownItem(int displayPosition) = 0;
  // 0 for an item of another list.
  virtual int displayPosition(const ListItem& item) const = 0;
  // Shows the items in `order`, which holds every item of the list once;
  // anything else throws. Selections stay.
  virtual void showInOrder(const std::vector<ListItem*>& order) = 0;
  // The rectangle of `part` of the item shown at `displayPosition`, in pixels
  // of the list's drawing area; a null rectangle when the item is not laid
  // out (a position outside the list, the rows held back).
  virtual QRect itemRect(int displayPosition, ItemPart part) const = 0;
  // The column (0 the item's text, n its sub-item n) and direction a sort by
  // the caller is to use; they sort nothing themselves.
  virtual int sortKey() const = 0;
  virtual void setSortKey(int column) = 0;
  virtual SortOrder sortOrder() const = 0;
  virtual void setSortOrder(SortOrder order) = 0;

  virtual int columnHeaderCount() const = 0;
  // Adds a header after the last one; a negative width leaves the default.
  virtual ColumnHeader& addColumnHeader(const QString& text = QString(), int width = -1) = 0;
  // Removes every header, for a list laid out anew.
  virtual void clearColumnHeaders() = 0;
  // Null for a position outside 1 to columnHeaderCount().
  virtual ColumnHeader* columnHeader(int position) = 0;

  // The control's width in pixels.
  virtual int width() const = 0;
  virtual ListView view() const = 0;
  // A view the control does not offer throws.
  virtual void setView(ListView view) = 0;
  virtual bool multiSelect() const = 0;
  virtual void setMultiSelect(bool multi) = 0;
  // False: the selection stays drawn while the control has no focus.
  virtual bool hideSelection() const = 0;
  virtual void setHideSelection(bool hide) = 0;
  virtual LabelEdit labelEdit() const = 0;
  virtual void setLabelEdit(LabelEdit mode) = 0;
  virtual bool fullRowSelect() const = 0;
  virtual void setFullRowSelect(bool full) = 0;
  virtual bool gridLines() const = 0;
  virtual void setGridLines(bool show) = 0;
  // Height of every row in pixels; 0 leaves the height the font gives.
  virtual int itemHeight() const = 0;
  virtual void setItemHeight(int height) = 0;
  // A picture behind the items, moving with them as they scroll: tiled, or
  // placed once at the top left. A null picture removes it.
  virtual void setPicture(const QImage& picture, bool tiled) = 0;
};

}  // namespace platform::ui
