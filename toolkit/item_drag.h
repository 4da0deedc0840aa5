#pragma once

#include <QPoint>
#include <Qt>
#include <functional>

class QAbstractItemView;
class QMimeData;

namespace platform::ui {
class TreeNode;
}

namespace toolkit {

class TreeView;

// What a window does with the drags of one item view. Any handler may be
// empty: a view without `start` begins no drags, one without `drop` takes
// none.
struct DragHandlers {
  // Fills the data of a drag about to begin; false: no drag begins.
  std::function<bool(QMimeData& data)> start;
  // The effect a drop would have with the pointer at `point` (the view's
  // viewport pixels). IgnoreAction: no drop here. A drag leaving a tree
  // clears its drop highlight without a call.
  std::function<Qt::DropAction(const QMimeData& data, Qt::DropActions allowed, const QPoint& point)>
      over;
  // Handles a drop and answers its effect, IgnoreAction for none.
  std::function<Qt::DropAction(const QMimeData& data, Qt::DropActions allowed, const QPoint& point)>
      drop;
  // A drag begun in the view has ended with `effect`.
  std::function<void(Qt::DropAction effect)> complete;
};

// Makes `view` a drag source and drop target run by `handlers`, for as long
// as the view lives. The view begins a drag by itself when the pointer moves
// the drag distance with the left button held down on an item; the drag
// allows copy and move, and its data is what `start` put there.
void attachDragDrop(QAbstractItemView& view, DragHandlers handlers);

// The drop highlight following the pointer over a tree: the node at `point`
// becomes the drop highlight and the selected node; over empty space the
// highlight stays on the node passed over last. The node at `point`, null
// for none.
platform::ui::TreeNode* followPointer(TreeView& tree, const QPoint& point);

// Copy when the data offers text or a file list and the source allows copy;
// otherwise no effect.
Qt::DropAction copyForTextOrFiles(const QMimeData& data, Qt::DropActions allowed);

}  // namespace toolkit
