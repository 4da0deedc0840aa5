/*
 * Records the caller's visibility before the base class acts on it, and flushes only when the view
 * is both shown and enabled.
 */
#include "toolkit/held_back_view.h"

#include <QEvent>

namespace toolkit {

void HeldBackView::setVisible(bool visible) {
  m_visible = visible;
  QTreeWidget::setVisible(visible);
  if (!holdsBack()) flushWaiting();
}

void HeldBackView::changeEvent(QEvent* event) {
  QTreeWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !holdsBack()) flushWaiting();
}

}  // namespace toolkit
