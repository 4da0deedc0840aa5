// The splitter as the window connects it: drops on the tree, the lists, the
// background, the picture and the viewer, and the viewer's events.

#include <QPushButton>

#include "browser/form_browser.h"
#include "foundation/mod_ui_log.h"
#include "platform/error.h"
#include "platform/widgets/window_id.h"
#include "toolkit/control_drag.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

using SplitterTarget = SplitterBar::Target;

void FormQuillmoor书库浏览器::CommResize_MouseDown(int button, int shift, int x, int y) {
  (void)shift;
  m_splitter->CommResize_MouseDown(button, x, y);
  if (button == 1 && m_cmedia) m_cmedia->setOldxx(static_cast<float>(x));
}

// The two sources are told apart by the control itself: the splitter
// moves to the drop point in the window, wherever the picture lies in its
// container; the picture follows the pointer inside the viewer.
void FormQuillmoor书库浏览器::Picture1_DragDrop(QWidget& source, int x, int y) {
  if (&source == m_commResize) {
    const QPoint inWindow = m_picture1->mapTo(centralWidget(), QPoint(x, y));
    m_splitter->drop(SplitterTarget::Picture, m_splitter->dropDelta(inWindow.x()));
  } else if (&source == m_picture1.data()) {
    // The viewer's own picture box, so the viewer is there.
    const QPoint grab = m_splitter->grabPoint().toPoint();
    m_cmedia->movePicture(QPoint(m_picture1->x() + x - grab.x(), m_picture1->y() + y - grab.y()));
  }
  toolkit::drag::cancelDrag();
}

void FormQuillmoor书库浏览器::cmedia_resize(qint32 id, qint32 xx, bool& handled) {
  if (id != platform::ui::windowId(centralWidget())) return;
  try {
    m_splitter->drop(SplitterTarget::Viewer, xx);
    handled = true;
  } catch (const std::exception& e) {
    try {
      ModUI::writeLog(platform::formatFailure(QStringLiteral("cmedia_resize"), e));
    } catch (const std::exception&) {
      // a log that cannot be written loses the line
    }
  }
}

void FormQuillmoor书库浏览器::cmedia_showMsg(qint32 id, const QString& sMsg, bool& handled) {
  if (id != platform::ui::windowId(centralWidget())) return;
  showmsg(sMsg, 0);
  handled = true;
}

void FormQuillmoor书库浏览器::Form_MouseMove(int x, int y) {
  m_splitter->Form_MouseMove(x, y);
}

}  // namespace browser
