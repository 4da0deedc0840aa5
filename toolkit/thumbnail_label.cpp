/*
 * Turns a left click on a picture label into a call with the label's index.
 */
#include "toolkit/thumbnail_label.h"

#include <QMouseEvent>

namespace toolkit {

ThumbnailLabel::ThumbnailLabel(QWidget& parent, int index, std::function<void(int)> clicked)
    : QLabel(&parent), m_index(index), m_clicked(std::move(clicked)) {
  setObjectName(QStringLiteral("Pics(%1)").arg(index));
}

void ThumbnailLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Qt sends the release here even when the mouse was dragged off the label; that one is not
  // reported.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    m_clicked(m_index);
  }
}

}  // namespace toolkit
