/*
 * Runs the drags of an item view from an event filter on its viewport, so the view needs no
 * subclass. A left press on an item arms the filter, and a long enough move turns that into a
 * blocking QDrag whose data and outcome go through the handlers. Incoming drags take the other
 * path: enter and move ask for an effect, and drop carries it out. Answering true from the filter
 * keeps the event from the view's own handling.
 */
#include "toolkit/item_drag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/window_services/drag_formats.h"
#include "toolkit/tree_view.h"

namespace toolkit {
namespace {

// How near the viewport's top or bottom edge a drag scrolls the view.
constexpr int kScrollMargin = 12;

// One filter serves one view and is its child, so the view deletes it.
class ItemDragDrop : public QObject {
 public:
  ItemDragDrop(QAbstractItemView& view, DragHandlers handlers)
      : QObject(&view), m_view(view), m_viewport(view.viewport()), m_handlers(std::move(handlers)) {
    m_viewport->installEventFilter(this);
    // Without a drop handler the viewport's setting is left as it was, and the filter passes drag
    // events on to the view.
    if (m_handlers.drop) view.viewport()->setAcceptDrops(true);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared with the viewport kept at the start: the view's own members
    // must not be called for the events its destructor still sends.
    if (watched != m_viewport) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        return pressed(*static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove:
        return moved(*static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease:
        m_armed = false;
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove:
        // A drag enter event is also a QDragMoveEvent in Qt, so one cast serves both cases.
        return m_handlers.drop && draggedOver(*static_cast<QDragMoveEvent*>(event));
      case QEvent::DragLeave:
        if (!m_handlers.drop) return false;
        if (auto* tree = dynamic_cast<TreeView*>(&m_view)) tree->setDropHighlight(nullptr);
        return true;
      case QEvent::Drop:
        return m_handlers.drop && dropped(*static_cast<QDropEvent*>(event));
      default:
        return false;
    }
  }

 private:
  bool pressed(const QMouseEvent& mouse) {
    // Each press sets this afresh, so a right click or a press on empty space also disarms an
    // earlier one.
    m_armed = m_handlers.start && mouse.button() == Qt::LeftButton &&
              m_view.indexAt(mouse.position().toPoint()).isValid();
    m_pressedAt = mouse.position().toPoint();
    // The press still goes to the view, which selects the item as usual.
    return false;
  }

  bool moved(const QMouseEvent& mouse) {
    if (!m_armed || !(mouse.buttons() & Qt::LeftButton)) return false;
    // Manhattan length adds both directions: with a drag distance of 10, a move of 6 across and 4
    // down is enough.
    if ((mouse.position().toPoint() - m_pressedAt).manhattanLength() <
        QApplication::startDragDistance()) {
      return false;
    }
    // Disarmed before the drag runs, since exec() handles events until the drop. It also means
    // that a start handler that refuses is not asked again until the next press.
    m_armed = false;
    runDrag();
    // The view never sees this move: it would select rows as it goes.
    return true;
  }

  void runDrag() {
    auto data = std::make_unique<QMimeData>();
    // On refusal the unique_ptr frees the data; otherwise release() below hands it to the QDrag,
    // which owns it from then on.
    if (!m_handlers.start(*data)) return;
    auto* drag = new QDrag(&m_view);
    drag->setMimeData(data.release());
    // Blocks until the drag ends and answers the effect the target chose, IgnoreAction when
    // nothing took it.
    const Qt::DropAction effect = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (m_handlers.complete) m_handlers.complete(effect);
  }

  bool draggedOver(QDragMoveEvent& event) {
    const QPoint point = event.position().toPoint();
    // Scrolling comes first, so the handler judges the point after the view has moved under it.
    scrollNear(point);
    const Qt::DropAction effect =
        m_handlers.over ? m_handlers.over(*event.mimeData(), event.possibleActions(), point)
                        : Qt::IgnoreAction;
    event.setDropAction(effect);
    // The enter is taken whatever its effect, so that the moves that follow
    // reach the handler too.
    if (effect != Qt::IgnoreAction || event.type() == QEvent::DragEnter) {
      event.accept();
    } else {
      event.ignore();
    }
    return true;
  }

  bool dropped(QDropEvent& event) {
    const Qt::DropAction effect =
        m_handlers.drop(*event.mimeData(), event.possibleActions(), event.position().toPoint());
    event.setDropAction(effect);
    event.setAccepted(effect != Qt::IgnoreAction);
    return true;
  }

  // A drag held near the top or bottom edge scrolls the view a step.
  void scrollNear(const QPoint& point) {
    QScrollBar* bar = m_view.verticalScrollBar();
    // In a viewport 200 pixels high, y below 12 scrolls up and y above 188 scrolls down. The bar
    // keeps the value within its range, so at either end nothing moves.
    if (point.y() < kScrollMargin) {
      bar->setValue(bar->value() - bar->singleStep());
    } else if (point.y() > m_view.viewport()->height() - kScrollMargin) {
      bar->setValue(bar->value() + bar->singleStep());
    }
  }

  QAbstractItemView& m_view;
  // Kept apart from m_view so that eventFilter can compare pointers without calling into a view
  // being destroyed.
  QWidget* const m_viewport;
  DragHandlers m_handlers;
  QPoint m_pressedAt;
  bool m_armed = false;
};

}  // namespace

void attachDragDrop(QAbstractItemView& view, DragHandlers handlers) {
  // The constructor makes the view the parent, which is why the pointer is not kept. A second call
  // on the same view adds another filter and does not replace the first.
  new ItemDragDrop(view, std::move(handlers));
}

platform::ui::TreeNode* followPointer(TreeView& tree, const QPoint& point) {
  platform::ui::TreeNode* node = tree.nodeAtPoint(point);
  if (node == nullptr) return nullptr;
  tree.setDropHighlight(node);
  tree.setSelectedNode(node);
  return node;
}

Qt::DropAction copyForTextOrFiles(const QMimeData& data, Qt::DropActions allowed) {
  // Both conditions must hold: a file list from a source that allows only a move gives
  // IgnoreAction.
  const bool offered = platform::ui::hasDragText(data) || platform::ui::hasDragFiles(data);
  return offered && (allowed & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

}  // namespace toolkit
