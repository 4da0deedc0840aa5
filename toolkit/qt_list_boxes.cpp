/*
 * Forwards the platform's combo box and list box interfaces to Qt widgets owned elsewhere; the
 * widget holds all the state. Combo box methods that take an index test it with holds() first:
 * reading an item out of range gives an empty or zero result, and writing to one does nothing. The
 * list box relies instead on item() returning null for such a row.
 */
#include "toolkit/qt_list_boxes.h"

#include <QComboBox>
#include <QListWidget>
#include <QVariant>

namespace toolkit {

namespace {
const char* const kTagProperty = "Tag";
}  // namespace

bool QtComboBox::holds(int index) const {
  return index >= 0 && index < m_box.count();
}

void QtComboBox::clear() {
  m_box.clear();
  // Text typed by the user is no item, so emptying the list need not remove it.
  if (m_box.isEditable()) m_box.setEditText(QString());
}

void QtComboBox::addItem(const QString& text) {
  m_box.addItem(text, qint32{0});
}

void QtComboBox::removeItem(int index) {
  if (holds(index)) m_box.removeItem(index);
}

int QtComboBox::listCount() const {
  return m_box.count();
}

int QtComboBox::listIndex() const {
  return m_box.currentIndex();
}

void QtComboBox::setListIndex(int index) {
  m_box.setCurrentIndex(holds(index) ? index : -1);
}

QString QtComboBox::list(int index) const {
  return holds(index) ? m_box.itemText(index) : QString();
}

void QtComboBox::setList(int index, const QString& text) {
  if (holds(index)) m_box.setItemText(index, text);
}

qint32 QtComboBox::itemData(int index) const {
  return holds(index) ? m_box.itemData(index).toInt() : 0;
}

void QtComboBox::setItemData(int index, qint32 data) {
  if (holds(index)) m_box.setItemData(index, data);
}

QString QtComboBox::text() const {
  return m_box.currentText();
}

void QtComboBox::setText(const QString& text) {
  if (m_box.isEditable()) {
    m_box.setEditText(text);
    return;
  }
  // findText gives -1 when no item matches in full and in case, which leaves nothing selected.
  m_box.setCurrentIndex(m_box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QString QtComboBox::tag() const {
  return m_box.property(kTagProperty).toString();
}

void QtComboBox::setTag(const QString& tag) {
  m_box.setProperty(kTagProperty, tag);
}

int QtListBox::listCount() const {
  return m_list.count();
}

QString QtListBox::list(int index) const {
  const QListWidgetItem* item = m_list.item(index);
  return item ? item->text() : QString();
}

void QtListBox::addItem(const QString& text) {
  m_list.addItem(text);
}

}  // namespace toolkit
