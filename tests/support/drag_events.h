#pragma once

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <memory>

#include "platform/window_services/drag_formats.h"
#include "toolkit/tree_view.h"

namespace testsupport {

// Drags as the platform delivers them to a view's surface: a real drag
// cannot run without a display, so the events are made here.
struct DragResult {
  bool accepted = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

inline Qt::DropActions copyOrMove() {
  return Qt::CopyAction | Qt::MoveAction;
}

// The platform sends the moves and the drop only to a surface that took the
// drag's enter, so each event here comes after an enter at its point.
inline void sendDragEnter(QWidget& surface, const QPoint& point, const QMimeData& data,
                          Qt::DropActions allowed) {
  QDragEnterEvent enter(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface, &enter);
}

inline DragResult sendDragMove(QWidget& surface, const QPoint& point, const QMimeData& data,
                               Qt::DropActions allowed = copyOrMove()) {
  sendDragEnter(surface, point, data, allowed);
  QDragMoveEvent move(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface, &move);
  return {move.isAccepted(), move.dropAction()};
}

inline void sendDragLeave(QWidget& surface) {
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(&surface, &leave);
}

inline DragResult sendDrop(QWidget& surface, const QPoint& point, const QMimeData& data,
                           Qt::DropActions allowed = copyOrMove()) {
  sendDragEnter(surface, point, data, allowed);
  QDropEvent drop(QPointF(point), allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&surface, &drop);
  return {drop.isAccepted(), drop.dropAction()};
}

// The middle of the row of `node` in its tree's surface pixels, put on
// view first.
inline QPoint rowPoint(toolkit::TreeView& tree, platform::ui::TreeNode* node) {
  node->ensureVisible();
  return tree.nodeRect(node).center();
}

// A point below the last row: no item there.
inline QPoint emptyPoint(QAbstractItemView& view) {
  return {5, view.viewport()->height() - 2};
}

inline std::unique_ptr<QMimeData> textData(const QString& text) {
  auto data = std::make_unique<QMimeData>();
  platform::ui::setDragText(*data, text);
  return data;
}

inline std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  platform::ui::setDragFiles(*data, paths);
  return data;
}

}  // namespace testsupport
