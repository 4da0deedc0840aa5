// The window's side of the library's imports, exports and drops: their menu
// items and drag handlers, and what the transfers ask of the window.

#include <QMimeData>

#include "manager/ui/form_manager.h"
#include "toolkit/item_drag.h"
#include "toolkit/picture_drops.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

// Ties drag and drop on the window's two trees, its file list and its picture pane to the window's
// own handlers. The lambdas pass each call to a member function and leave out the arguments it
// does not take. Both trees start drags and take drops, while the file list only starts them. The
// lambdas hold the window's pointer, so they must not be called after the window is gone.
void FormQuillmoor书库管理器::connectDragDrop() {
  toolkit::DragHandlers library;
  library.start = [this](QMimeData& data) { return tvw1_OLEStartDrag(data); };
  library.over = [this](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return tvw1_OLEDragOver(data, allowed, point);
  };
  library.drop = [this](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return tvw1_OLEDragDrop(data);
  };
  library.complete = [this](Qt::DropAction) { tvw1_OLECompleteDrag(); };
  toolkit::attachDragDrop(*m_tvw1, std::move(library));

  toolkit::DragHandlers folders;
  folders.start = [this](QMimeData& data) { return tvw2_OLEStartDrag(data); };
  folders.over = [this](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
    return tvw2_OLEDragOver(data, allowed, point);
  };
  folders.drop = [this](const QMimeData& data, Qt::DropActions, const QPoint&) {
    return tvw2_OLEDragDrop(data);
  };
  toolkit::attachDragDrop(*m_tvw2, std::move(folders));

  // The list is one object with two views, the report and its icon view; a drag begun in either
  // reaches the same handler.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_listView1), &m_listView1->iconView()}) {
    toolkit::DragHandlers files;
    files.start = [this](QMimeData& data) { return ListView1_OLEStartDrag(data); };
    toolkit::attachDragDrop(*view, std::move(files));
  }
  // The pane is passed on even when it is null.
  m_transfers->setPicturePane(m_picture1);
  if (m_picture1) {
    toolkit::attachPictureDrops(
        *m_picture1, [this](const QMimeData& data) { return Picture1_OLEDragDrop(data); });
  }
}
