#pragma once

#include "platform/window_services/list_boxes.h"

class QComboBox;
class QListWidget;

namespace toolkit {

// The combo box interface on a QComboBox (not owned). Item data is kept in
// Qt::UserRole, the tag in the widget's "Tag" property.
class QtComboBox final : public platform::ui::ComboBox {
 public:
  explicit QtComboBox(QComboBox& box) : m_box(box) {}
  void clear() override;
  void addItem(const QString& text) override;
  void removeItem(int index) override;
  int listCount() const override;
  int listIndex() const override;
  void setListIndex(int index) override;
  QString list(int index) const override;
  void setList(int index, const QString& text) override;
  qint32 itemData(int index) const override;
  void setItemData(int index, qint32 data) override;
  QString text() const override;
  void setText(const QString& text) override;
  QString tag() const override;
  void setTag(const QString& tag) override;

 private:
  bool holds(int index) const;
  QComboBox& m_box;
};

// The list box interface on a QListWidget (not owned).
class QtListBox final : public platform::ui::ListBox {
 public:
  explicit QtListBox(QListWidget& list) : m_list(list) {}
  int listCount() const override;
  QString list(int index) const override;
  void addItem(const QString& text) override;

 private:
  QListWidget& m_list;
};

}  // namespace toolkit
