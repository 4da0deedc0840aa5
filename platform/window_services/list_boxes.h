#pragma once

#include <QString>

namespace platform::ui {

// A combo box as the code that keeps histories and class lists sees it, free
// of widgets. Entries count from 0; each has a text and a 32-bit item data
// (0 until set). The box also has the text shown in its edit field and a
// free `Tag` text of the caller's.
class ComboBox {
 public:
  virtual ~ComboBox() = default;
  // Removes every entry; the shown text becomes "".
  virtual void clear() = 0;
  virtual void addItem(const QString& text) = 0;
  // Removes entry `index`; an index outside the list does nothing.
  virtual void removeItem(int index) = 0;
  virtual int listCount() const = 0;
  // The selected entry, -1 when none.
  virtual int listIndex() const = 0;
  virtual void setListIndex(int index) = 0;
  // "" / 0 for an index outside the list; setting one there does nothing.
  virtual QString list(int index) const = 0;
  virtual void setList(int index, const QString& text) = 0;
  virtual qint32 itemData(int index) const = 0;
  virtual void setItemData(int index, qint32 data) = 0;
  // The shown text. A box without an edit field can show only its entries:
  // setting another text there shows nothing selected.
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
};

// A list box as the history helpers see it: entries from 0.
class ListBox {
 public:
  virtual ~ListBox() = default;
  virtual int listCount() const = 0;
  // "" for an index outside the list.
  virtual QString list(int index) const = 0;
  virtual void addItem(const QString& text) = 0;
};

}  // namespace platform::ui
