#include "toolkit/label_fit.h"

#include <QLabel>
#include <QList>
#include <QWidget>
#include <algorithm>

namespace toolkit::form {

namespace {

constexpr int kEdgeGap = 4;

// The width a one-line label needs for its text, its frame and its margin.
int widthNeeded(const QLabel& label) {
  const int frame = 2 * label.frameWidth() + 2 * label.margin() + std::max(label.indent(), 0);
  return label.fontMetrics().horizontalAdvance(label.text()) + frame + kEdgeGap;
}

bool sameRow(const QRect& a, const QRect& b) {
  return a.top() < b.bottom() && b.top() < a.bottom();
}

int rightmostEdge(const QWidget& form) {
  int right = 0;
  for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    right = std::max(right, child->geometry().right() + 1);
  return right;
}

// The controls that begin to the right of `label` on its row.
QList<QWidget*> rightOf(QWidget& form, const QLabel& label) {
  QList<QWidget*> found;
  for (QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != &label && other->x() > label.geometry().right() &&
        sameRow(other->geometry(), label.geometry()))
      found.append(other);
  }
  return found;
}

// Widens `label` to its text: into the room before the next control on its
// row, then into the room on its left, then by moving the row's controls
// to its right along.
void fitLabel(QWidget& form, QLabel& label) {
  const int need = widthNeeded(label);
  if (label.wordWrap() || label.text().isEmpty() || need <= label.width()) return;
  const QList<QWidget*> after = rightOf(form, label);
  int limit = form.width() - kEdgeGap;
  for (const QWidget* other : after) limit = std::min(limit, other->x() - kEdgeGap);
  const int overflow = label.x() + need - limit;
  const int left = label.x() - std::clamp(overflow, 0, std::max(label.x() - kEdgeGap, 0));
  label.setGeometry(left, label.y(), need, label.height());
  const int pushed = left + need - limit;
  if (pushed <= 0) return;
  for (QWidget* other : after) other->move(other->x() + pushed, other->y());
}

}  // namespace

void fitLabelsToTexts(QWidget& form) {
  const int margin = form.width() - rightmostEdge(form);
  for (QLabel* label : form.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    fitLabel(form, *label);
  const int width = rightmostEdge(form) + std::max(margin, 0);
  if (width <= form.width()) return;
  const QSize size(width, form.height());
  if (form.minimumSize() == form.maximumSize()) {
    form.setFixedSize(size);
  } else {
    form.resize(size);
  }
}

}  // namespace toolkit::form
