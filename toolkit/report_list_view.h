#pragma once

#include <QHash>
#include <QTreeWidget>

#include "toolkit/list_control.h"

namespace toolkit {

class KeyedIconList;

// A list view in report mode: one row per item, its text and sub-items in
// the columns, its small picture beside the text. Pictures come by key from
// the image lists the window gives it; a key the list does not hold shows
// no picture. The columns (headers and widths) belong to the window.
class ReportListView : public QTreeWidget, public ListControl {
 public:
  explicit ReportListView(QWidget* parent = nullptr);
  ~ReportListView() override;

  // The image lists of the small and the large pictures (not owned).
  void setSmallIcons(const KeyedIconList* list) { m_smallIcons = list; }
  void setIcons(const KeyedIconList* list) { m_icons = list; }
  const KeyedIconList* smallIcons() const { return m_smallIcons; }

  void clear() override;
  QString tag() const override { return m_tag; }
  void setTag(const QString& tag) override { m_tag = tag; }
  bool isEnabled() const override { return QWidget::isEnabled(); }
  void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
  int count() const override { return topLevelItemCount(); }
  ListItem& add(int position, const QString& key, const QString& text) override;
  ListItem* item(int position) override;
  ListItem* find(const QString& key) override;

 private:
  class Item;
  friend class Item;

  // Items by key, so that adding many items stays linear.
  QHash<QString, Item*> m_itemByKey;
  const KeyedIconList* m_smallIcons = nullptr;
  const KeyedIconList* m_icons = nullptr;
  QString m_tag;
};

}  // namespace toolkit
