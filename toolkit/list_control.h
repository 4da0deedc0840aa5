#pragma once

#include <QString>

namespace toolkit {

// One item of a list control, as the code that fills a list sees it: a key
// unique in its list, a text, a tag, sub-items (the texts of the columns
// after the first, numbered from 1), a tooltip, and the keys of its pictures
// in the list's small and large image lists.
class ListItem {
 public:
  virtual ~ListItem() = default;
  // Position in the list, from 1.
  virtual int index() const = 0;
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
};

// A list control as the store fills it, free of widgets. Positions count
// from 1. Failures throw platform::Error.
class ListControl {
 public:
  virtual ~ListControl() = default;
  // Removes every item.
  virtual void clear() = 0;
  // The control's own tag: what the list shows ("bookmark", a class id).
  virtual QString tag() const = 0;
  virtual void setTag(const QString& tag) = 0;
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual int count() const = 0;
  // Adds an item at `position` (1 to count() + 1; the items from there move
  // down). A position outside that range, or a key that another item has,
  // throws; an empty key is no key.
  virtual ListItem& add(int position, const QString& key, const QString& text) = 0;
  // Null for a position outside the list or a key no item has.
  virtual ListItem* item(int position) = 0;
  virtual ListItem* find(const QString& key) = 0;
};

}  // namespace toolkit
