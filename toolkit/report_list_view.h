#pragma once

#include <QHash>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window_services/list_control.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/held_back_view.h"
#include "toolkit/keyed_icon_cache.h"

namespace toolkit {

class KeyedIconList;

// A list view in report mode: one row per item, its text and sub-items in
// the columns, its small picture beside the text. Pictures come by key from
// the image lists the window gives it; a key the list does not hold shows
// no picture. The columns (headers and widths) belong to the window.
//
// The list keeps its items in collection order (ListItem::index) and, apart
// from it, in the order they are shown, which the rows of its model follow;
// while it is disabled or hidden, items added wait outside the model and
// reach it in one model update when it is enabled and shown again.
class ReportListView : public HeldBackView<QTreeView>, public platform::ui::ListControl {
 public:
  explicit ReportListView(QWidget* parent = nullptr);
  ~ReportListView() override;

  // The image lists of the small and the large pictures (not owned).
  void setSmallIcons(const KeyedIconList* list) { m_smallIcons = list; }
  void setIcons(const KeyedIconList* list) { m_icons = list; }
  const KeyedIconList* smallIcons() const { return m_smallIcons; }

  void clear() override;
  // The same for a list of many items: they leave the view at once and are
  // freed with `between` run after every kItemsFreedPerStep of them, so a
  // caller may let messages run.
  void clearInSteps(const std::function<void()>& between);
  static constexpr qsizetype kItemsFreedPerStep = 2000;
  void reserve(int count) override;
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  bool isEnabled() const override { return QWidget::isEnabled(); }
  void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
  bool isVisible() const override { return HeldBackView::isVisible(); }
  void setVisible(bool visible) override { HeldBackView::setVisible(visible); }
  int count() const override { return static_cast<int>(m_items.size()); }
  platform::ui::ListItem& add(int position, const QString& key, const QString& text) override;
  platform::ui::ListItem* item(int position) override;
  platform::ui::ListItem* find(const QString& key) override;
  void remove(int position) override;
  void removeRange(int first, int count) override;
  platform::ui::ListItem* shownItem(int displayPosition) override;
  int displayPosition(const platform::ui::ListItem& item) const override;
  void showInOrder(const std::vector<platform::ui::ListItem*>& order) override;
  QRect itemRect(int displayPosition, platform::ui::ItemPart part) const override;
  int sortKey() const override { return m_sortKey; }
  void setSortKey(int column) override { m_sortKey = column; }
  platform::ui::SortOrder sortOrder() const override { return m_sortOrder; }
  void setSortOrder(platform::ui::SortOrder order) override { m_sortOrder = order; }

  int columnHeaderCount() const override { return static_cast<int>(m_headers.size()); }
  platform::ui::ColumnHeader& addColumnHeader(const QString& text = QString(),
                                              int width = -1) override;
  void clearColumnHeaders() override;
  platform::ui::ColumnHeader* columnHeader(int position) override;

  int width() const override { return QWidget::width(); }
  platform::ui::ListView view() const override { return m_view; }
  void setView(platform::ui::ListView view) override;
  // In the icon views: the items are laid out again from the top whenever
  // the control changes size (true), or keep their places (false).
  bool autoArrange() const { return m_autoArrange; }
  void setAutoArrange(bool on);
  // The list widget of the views other than the report, made on first use;
  // the widget that shows the items now is shownView().
  QAbstractItemView& iconView();
  QAbstractItemView& shownView();
  bool multiSelect() const override;
  void setMultiSelect(bool multi) override;
  bool hideSelection() const override { return m_hideSelection; }
  void setHideSelection(bool hide) override;
  platform::ui::LabelEdit labelEdit() const override { return m_labelEdit; }
  void setLabelEdit(platform::ui::LabelEdit mode) override;
  bool fullRowSelect() const override { return m_fullRowSelect; }
  void setFullRowSelect(bool full) override;
  bool gridLines() const override { return m_gridLines; }
  void setGridLines(bool show) override;
  int itemHeight() const override { return m_itemHeight; }
  void setItemHeight(int height) override;
  void setPicture(const QImage& picture, bool tiled) override;
  // A background laid out by the picture procedures for an area as large as
  // all the items, painted only where it shows as they scroll; it takes the
  // place of the picture above. An empty layout removes it.
  void setBackPicture(const modGDIPlusResize::BackLayout& layout);
  const modGDIPlusResize::BackLayout& backPicture() const { return m_backPicture; }
  // While held, the rows are not laid out again after they change: a long
  // run that removes rows one at a time, with the list's updates off, would
  // otherwise lay out every row whenever messages run. Letting go lays them
  // out once.
  void holdLayout(bool hold);
  void doItemsLayout() override;

  // The item of a row of the model (any column), null for none; and the
  // index of an item's cell, invalid for an item not on view.
  platform::ui::ListItem* listItem(const QModelIndex& index) const;
  QModelIndex indexOf(const platform::ui::ListItem* item, int column = 0) const;
  platform::ui::ListItem* itemAt(const QPoint& point) const { return listItem(indexAt(point)); }
  platform::ui::ListItem* currentItem() const { return listItem(currentIndex()); }
  // Makes the item current, selecting it as a click would; null leaves no
  // current item.
  void setCurrentItem(const platform::ui::ListItem* item) { setCurrentIndex(indexOf(item)); }
  void setCurrentItem(const platform::ui::ListItem* item,
                      QItemSelectionModel::SelectionFlags command) {
    selectionModel()->setCurrentIndex(indexOf(item), command);
  }
  void scrollToItem(const platform::ui::ListItem* item) { scrollTo(indexOf(item)); }

 protected:
  void flushWaiting() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  class Item;
  class Header;
  class Rows;
  class RowDelegate;
  class IconDelegate;
  friend class Item;
  friend class Header;
  friend class Rows;
  friend class RowDelegate;
  friend class IconDelegate;

  void layOutIconView();
  void setColumnWidthOf(int column, int width);

  // The item's place in m_shown, -1 for none.
  qsizetype rowOf(const Item* item) const;
  const Item* ownItem(const platform::ui::ListItem* item) const;
  void forgetKey(const Item* item);
  // A cell of the item changed: the views draw it again.
  void itemChanged(const Item* item, int column);
  void selectItem(Item* item, bool select);
  // Keeps each item's selected mark as the selection changes.
  void markSelected(const QItemSelection& rows, bool selected);
  // The rows leave the model for the items to wait outside it.
  void startWaiting();

  // Collection order.
  QList<Item*> m_items;
  // Display order; the model's rows follow it.
  QList<Item*> m_shown;
  Rows* m_rows = nullptr;
  int m_lastId = 0;
  // True while the items wait outside the model.
  bool m_waiting = false;
  // Items by key, so that adding many items stays linear.
  QHash<QString, Item*> m_itemByKey;
  std::vector<std::unique_ptr<Header>> m_headers;
  const KeyedIconList* m_smallIcons = nullptr;
  const KeyedIconList* m_icons = nullptr;
  KeyedIconCache m_smallIconCache;
  KeyedIconCache m_largeIconCache;
  QPointer<QListView> m_iconView;
  platform::ui::ListView m_view = platform::ui::ListView::Report;
  bool m_autoArrange = false;
  bool m_layoutHeld = false;
  bool m_layoutWaiting = false;
  QString m_tag;
  bool m_hideSelection = true;
  platform::ui::LabelEdit m_labelEdit = platform::ui::LabelEdit::Automatic;
  bool m_fullRowSelect = false;
  bool m_gridLines = false;
  int m_itemHeight = 0;
  int m_sortKey = 0;
  platform::ui::SortOrder m_sortOrder = platform::ui::SortOrder::Ascending;
  QPixmap m_picture;
  bool m_pictureTiled = false;
  modGDIPlusResize::BackLayout m_backPicture;
};

}  // namespace toolkit
