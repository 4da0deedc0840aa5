/*
 * Lets a widget take dropped pictures and files through an event filter, so its class needs no
 * drag handlers of its own. While something is dragged over, the offered formats decide; on the
 * drop, the handler's answer becomes the action reported back.
 */
#include "toolkit/picture_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "platform/window_services/drag_formats.h"

namespace toolkit {

namespace {

Qt::DropAction copyIfAllowed(Qt::DropActions allowed) {
  return allowed & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
}

class PictureDrops : public QObject {
 public:
  // Being a child of the pane, the filter is deleted with it.
  PictureDrops(QWidget& pane, PictureDropHandler drop) : QObject(&pane), m_drop(std::move(drop)) {
    pane.setAcceptDrops(true);
    pane.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto& over = *static_cast<QDragMoveEvent*>(event);
        const QMimeData& data = *over.mimeData();
        const bool taken = platform::ui::hasDragPicture(data) || platform::ui::hasDragFiles(data);
        over.setDropAction(taken ? copyIfAllowed(over.possibleActions()) : Qt::IgnoreAction);
        over.setAccepted(over.dropAction() != Qt::IgnoreAction);
        // Returning true keeps the event from the pane's own handlers.
        return true;
      }
      case QEvent::Drop: {
        auto& drop = *static_cast<QDropEvent*>(event);
        drop.setDropAction(m_drop(*drop.mimeData()));
        drop.setAccepted(drop.dropAction() != Qt::IgnoreAction);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  PictureDropHandler m_drop;
};

}  // namespace

void attachPictureDrops(QWidget& pane, PictureDropHandler drop) {
  new PictureDrops(pane, std::move(drop));
}

}  // namespace toolkit
