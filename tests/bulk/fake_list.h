/*
 * Provides in-memory doubles for the list and combo box interfaces, so that code written against
 * them can be tested without a window. The list owns its items and headers and keeps item
 * positions, counted from 1, up to date after each insertion and removal. Combo box entries count
 * from 0 and are held in two parallel lists, one for texts and one for data. Properties that have
 * no storage here ignore their setters and answer with a fixed value. A few helpers let a test
 * select items, read texts back or react to each addition.
 */
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/window_services/list_boxes.h"
#include "platform/window_services/list_control.h"

namespace bulktest {

// A list control without a window: items in collection order, headers with
// widths, selection flags. `onAdd` runs after each item is added.
class FakeList : public platform::ui::ListControl {
 public:
  // Keeps text, tag, sub-items and selection; key, tool tip and icons are dropped. The fields are
  // public because the list writes position, id and selection into them directly.
  class Item : public platform::ui::ListItem {
   public:
    int index() const override { return m_index; }
    int id() const override { return m_id; }
    QString key() const override { return {}; }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    QString tag() const override { return m_tag; }
    void setTag(const QString& tag) override { m_tag = tag; }
    // A column that was not set gives an empty string instead of failing.
    QString subItem(int i) const override { return m_subs.value(i); }
    // Grows the list up to the column asked for: setting column 2 on a new item creates 0 and 1 as
    // empty strings. The column must not be negative.
    void setSubItem(int i, const QString& text) override {
      while (m_subs.size() <= i) m_subs << QString();
      m_subs[i] = text;
    }
    QString toolTipText() const override { return {}; }
    void setToolTipText(const QString&) override {}
    QString smallIcon() const override { return {}; }
    void setSmallIcon(const QString&) override {}
    QString icon() const override { return {}; }
    void setIcon(const QString&) override {}
    bool isSelected() const override { return m_selected; }
    void setSelected(bool selected) override { m_selected = selected; }

    // Position in the list from 1; renumber rewrites it, so it changes when items before it come
    // or go.
    int m_index = 0;
    // Assigned once on adding and not changed by renumbering, so it still identifies the item
    // after its position has moved.
    int m_id = 0;
    QString m_text, m_tag;
    QStringList m_subs;
    bool m_selected = false;
  };
  // Its index is set once, on adding. Headers can only be appended or cleared together, so no
  // renumbering is needed.
  class Header : public platform::ui::ColumnHeader {
   public:
    int index() const override { return m_index; }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    int width() const override { return m_width; }
    void setWidth(int width) override { m_width = width; }
    QString tag() const override { return {}; }
    void setTag(const QString&) override {}
    QString icon() const override { return {}; }
    void setIcon(const QString&) override {}
    platform::ui::ColumnAlignment alignment() const override { return {}; }
    void setAlignment(platform::ui::ColumnAlignment) override {}

    int m_index = 0;
    QString m_text;
    int m_width = 0;
  };

  explicit FakeList(const QString& tag = "0", int width = 600) : m_tag(tag), m_width(width) {}

  // Destroys the items, so pointers to them become invalid. Column headers and the id counter
  // stay, and new items go on with fresh ids.
  void clear() override { m_items.clear(); }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  bool isEnabled() const override { return true; }
  void setEnabled(bool) override {}
  bool isVisible() const override { return m_visible; }
  void setVisible(bool visible) override { m_visible = visible; }
  int count() const override { return static_cast<int>(m_items.size()); }
  // Inserts before the given position, or appends at count + 1: with three items, 4 appends and 5
  // throws. The key is ignored, which is why find has nothing to look up.
  platform::ui::ListItem& add(int position, const QString&, const QString& text) override {
    if (position < 1 || position > count() + 1) throw platform::Error("Index out of bounds");
    auto item = std::make_unique<Item>();
    item->m_id = ++m_lastId;
    item->m_text = text;
    // The reference is taken before the pointer is moved away. It stays valid when the vector
    // grows, because the item itself lives on the heap.
    Item& added = *item;
    m_items.insert(m_items.begin() + (position - 1), std::move(item));
    renumber();
    // Called after renumbering, so the callback sees the new item at its final position. It must
    // not remove that item, whose reference is returned next.
    if (onAdd) onAdd();
    return added;
  }
  // A position out of range gives null here, while add and remove throw.
  platform::ui::ListItem* item(int position) override {
    return position >= 1 && position <= count() ? m_items[position - 1].get() : nullptr;
  }
  platform::ui::ListItem* find(const QString&) override { return nullptr; }
  // Destroys the item and moves the later ones up by one position, so pointers to the removed item
  // must not be used again.
  void remove(int position) override {
    if (position < 1 || position > count()) throw platform::Error("Index out of bounds");
    m_items.erase(m_items.begin() + (position - 1));
    renumber();
  }
  // Display order is the same as collection order here, since showInOrder and the sort setters do
  // nothing.
  platform::ui::ListItem* shownItem(int displayPosition) override { return item(displayPosition); }
  int displayPosition(const platform::ui::ListItem& item) const override { return item.index(); }
  void showInOrder(const std::vector<platform::ui::ListItem*>&) override {}
  QRect itemRect(int, platform::ui::ItemPart) const override { return {}; }
  int sortKey() const override { return 0; }
  void setSortKey(int) override {}
  platform::ui::SortOrder sortOrder() const override { return {}; }
  void setSortOrder(platform::ui::SortOrder) override {}
  int columnHeaderCount() const override { return static_cast<int>(m_headers.size()); }
  // The index is taken before the header is stored, so the first header gets 1.
  platform::ui::ColumnHeader& addColumnHeader(const QString& text, int width) override {
    auto header = std::make_unique<Header>();
    header->m_index = columnHeaderCount() + 1;
    header->m_text = text;
    header->m_width = width;
    m_headers.push_back(std::move(header));
    return *m_headers.back();
  }
  void clearColumnHeaders() override { m_headers.clear(); }
  platform::ui::ColumnHeader* columnHeader(int position) override {
    return position >= 1 && position <= columnHeaderCount() ? m_headers[position - 1].get()
                                                            : nullptr;
  }
  int width() const override { return m_width; }
  platform::ui::ListView view() const override { return platform::ui::ListView::Report; }
  void setView(platform::ui::ListView) override {}
  bool multiSelect() const override { return true; }
  void setMultiSelect(bool) override {}
  bool hideSelection() const override { return false; }
  void setHideSelection(bool) override {}
  platform::ui::LabelEdit labelEdit() const override { return {}; }
  void setLabelEdit(platform::ui::LabelEdit) override {}
  bool fullRowSelect() const override { return false; }
  void setFullRowSelect(bool) override {}
  bool gridLines() const override { return false; }
  void setGridLines(bool) override {}
  int itemHeight() const override { return 0; }
  void setItemHeight(int) override {}
  void setPicture(const QImage&, bool) override {}

  // Test helpers.
  QStringList texts() const {
    QStringList t;
    for (const auto& i : m_items) t << i->m_text;
    return t;
  }
  QStringList headerTitles() const {
    QStringList t;
    for (const auto& h : m_headers) t << h->m_text;
    return t;
  }
  // Selects the items at the given positions (from 1).
  void select(std::initializer_list<int> positions) {
    // Adds to the present selection without clearing it. Positions are not checked and must lie
    // between 1 and count.
    for (int p : positions) m_items[p - 1]->m_selected = true;
  }
  void selectAll() {
    for (auto& i : m_items) i->m_selected = true;
  }

  // May be left empty; add tests it before calling.
  std::function<void()> onAdd;

 private:
  void renumber() {
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->m_index = static_cast<int>(i) + 1;
  }
  // Held by pointer so that references given out by add and item survive insertions and removals
  // of other items.
  std::vector<std::unique_ptr<Item>> m_items;
  std::vector<std::unique_ptr<Header>> m_headers;
  QString m_tag;
  int m_width;
  bool m_visible = true;
  int m_lastId = 0;
};

// A combo box without a window.
class FakeCombo : public platform::ui::ComboBox {
 public:
  // Resets the selection and the shown text as well as the entries; the tag is kept.
  void clear() override {
    m_items.clear();
    m_data.clear();
    m_text.clear();
    m_index = -1;
  }
  // Texts and data must stay the same length, so each new entry gets a data value of 0. The
  // selection does not move.
  void addItem(const QString& text) override {
    m_items << text;
    m_data << 0;
  }
  void removeItem(int index) override {
    if (index < 0 || index >= m_items.size()) return;
    m_items.removeAt(index);
    m_data.removeAt(index);
  }
  int listCount() const override { return static_cast<int>(m_items.size()); }
  int listIndex() const override { return m_index; }
  // Any index is stored, but the text follows only when the entry exists: setting -1 deselects and
  // leaves the last text in place.
  void setListIndex(int index) override {
    m_index = index;
    if (index >= 0 && index < m_items.size()) m_text = m_items[index];
  }
  QString list(int index) const override { return m_items.value(index); }
  void setList(int index, const QString& text) override {
    if (index >= 0 && index < m_items.size()) m_items[index] = text;
  }
  qint32 itemData(int index) const override { return m_data.value(index); }
  void setItemData(int index, qint32 data) override {
    if (index >= 0 && index < m_data.size()) m_data[index] = data;
  }
  QString text() const override { return m_text; }
  // Selects the first entry equal to the text, by exact case. With entries "a" and "b", "b" gives
  // index 1 and "c" gives -1, while the text is kept either way.
  void setText(const QString& text) override {
    m_text = text;
    m_index = static_cast<int>(m_items.indexOf(text));
  }
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }

 private:
  QStringList m_items;
  QList<qint32> m_data;
  QString m_text, m_tag;
  // -1 means that no entry is selected.
  int m_index = -1;
};

}  // namespace bulktest
