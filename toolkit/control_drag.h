#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// Dragging a whole control onto another: the control begins a drag, an
// outline of its size follows the pointer, and when the button is released
// the control under the pointer gets a drop with the dragged control and the
// drop point in its own pixels. Esc, or cancelDrag, ends a drag without a
// drop. One drag runs at a time in the program.
namespace toolkit::drag {

// The tag a drop site reads from the dragged control ("splitter" for a
// splitter bar): the control's "Tag" property.
QString tagOf(const QWidget& control);
void setTag(QWidget& control, const QString& tag);

// Called with the dragged control and the drop point in the site's pixels.
// The drag is still under way while it runs; it ends afterwards unless the
// handler ended it.
using DropHandler = std::function<void(QWidget& source, const QPoint& point)>;

// Makes `site` take dropped controls, replacing any handler it had. A drop
// on a part of the site (a child that is no site itself) goes to the site;
// an empty handler makes a site that takes drops and does nothing with them,
// so they go no further up. The registration lives as long as the site.
void setDropHandler(QWidget& site, DropHandler handler);

// Begins dragging `control`, grabbed at `grab` (its own pixels): the outline
// keeps that offset from the pointer. A drag under way is cancelled first.
void beginDrag(QWidget& control, const QPoint& grab);
// Ends the drag without a drop; harmless when none runs.
void cancelDrag();
// The control being dragged, null when none is.
QWidget* draggedControl();
// The outline's place in its window's pixels (empty when no drag runs).
QRect outline();

}  // namespace toolkit::drag
