#include "platform/widgets/window_id.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::ui {
namespace {

const char* const kIdProperty = "vornWindowId";

QHash<int, QPointer<QWidget>>& widgetsById() {
  static QHash<int, QPointer<QWidget>> table;
  return table;
}

int g_lastId = 0;

}  // namespace

int windowId(const QWidget* widget) {
  if (!widget) return 0;
  const QVariant stored = widget->property(kIdProperty);
  if (stored.isValid()) return stored.toInt();
  // The id is part of the widget's identity, not of its visible state, so it
  // may be given to a widget reached through a const pointer.
  auto* w = const_cast<QWidget*>(widget);
  const int id = ++g_lastId;
  w->setProperty(kIdProperty, id);
  auto& table = widgetsById();
  table.insert(id, w);
  QObject::connect(w, &QObject::destroyed, [id] { widgetsById().remove(id); });
  return id;
}

QWidget* widgetOfWindowId(int id) {
  return widgetsById().value(id);
}

}  // namespace platform::ui
