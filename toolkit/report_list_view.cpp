#include "toolkit/report_list_view.h"

#include <QPixmap>

#include "platform/error.h"
#include "toolkit/keyed_icon_list.h"

namespace toolkit {
namespace {

// VB's list-view error codes, which callers may test.
constexpr int kErrIndexOutOfBounds = 35600;
constexpr int kErrKeyNotUnique = 35602;

enum Role { KeyRole = Qt::UserRole, TagRole, SmallIconRole, IconRole };

}  // namespace

class ReportListView::Item : public QTreeWidgetItem, public ListItem {
 public:
  Item(ReportListView* view, const QString& key, const QString& text) : m_view(view) {
    setData(0, KeyRole, key);
    setText(text);
    if (!key.isEmpty()) m_view->m_itemByKey.insert(key, this);
  }
  ~Item() override {
    const QString k = key();
    if (!k.isEmpty() && m_view->m_itemByKey.value(k) == this) m_view->m_itemByKey.remove(k);
  }

  int index() const override { return m_view->indexOfTopLevelItem(const_cast<Item*>(this)) + 1; }
  QString key() const override { return data(0, KeyRole).toString(); }
  QString text() const override { return QTreeWidgetItem::text(0); }
  void setText(const QString& text) override { QTreeWidgetItem::setText(0, text); }
  QString tag() const override { return data(0, TagRole).toString(); }
  void setTag(const QString& tag) override { setData(0, TagRole, tag); }
  QString subItem(int i) const override { return i >= 1 ? QTreeWidgetItem::text(i) : QString(); }
  void setSubItem(int i, const QString& text) override {
    if (i < 1) throw platform::Error(QStringLiteral("Invalid property value"), 380);
    QTreeWidgetItem::setText(i, text);
  }
  QString toolTipText() const override { return toolTip(0); }
  void setToolTipText(const QString& text) override { setToolTip(0, text); }
  QString smallIcon() const override { return data(0, SmallIconRole).toString(); }
  void setSmallIcon(const QString& imageKey) override {
    setData(0, SmallIconRole, imageKey);
    const QImage picture =
        m_view->m_smallIcons != nullptr ? m_view->m_smallIcons->image(imageKey) : QImage();
    QTreeWidgetItem::setIcon(0, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
  }
  QString icon() const override { return data(0, IconRole).toString(); }
  // The large picture shows in the icon views only; the report keeps its key.
  void setIcon(const QString& imageKey) override { setData(0, IconRole, imageKey); }

 private:
  ReportListView* m_view;
};

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

ReportListView::~ReportListView() {
  // The items leave the key map while it still exists.
  QTreeWidget::clear();
}

void ReportListView::clear() {
  QTreeWidget::clear();
}

ListItem& ReportListView::add(int position, const QString& key, const QString& text) {
  if (position < 1 || position > count() + 1)
    throw platform::Error(QStringLiteral("Index out of bounds"), kErrIndexOutOfBounds);
  if (!key.isEmpty() && find(key) != nullptr)
    throw platform::Error(QStringLiteral("Key is not unique in collection"), kErrKeyNotUnique,
                          platform::ErrorKind::Duplicate);
  auto* item = new Item(this, key, text);
  insertTopLevelItem(position - 1, item);
  return *item;
}

ListItem* ReportListView::item(int position) {
  if (position < 1 || position > count()) return nullptr;
  return static_cast<Item*>(topLevelItem(position - 1));
}

ListItem* ReportListView::find(const QString& key) {
  Item* found = m_itemByKey.value(key);
  // An item taken out of the view without being deleted is no longer found.
  return found != nullptr && found->treeWidget() == this ? found : nullptr;
}

}  // namespace toolkit
