// The splitter between the tree pane and the right-hand panes: dragged as a
// control and dropped on any pane, which moves it to the drop point within
// that pane's limit; and the pointers around it.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

#include "browser/form_browser.h"
#include "foundation/mod_ui_log.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/control_drag.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

constexpr int kLeftButton = 1;
// A drop on the picture or a viewer is taken whenever the tree pane stays
// wider than this.
constexpr double kViewerLeastWidth = 30;
// The room a drop on a viewer keeps right of the tree pane besides the
// splitter's own.
constexpr double kViewerRoom = 100;
// How near the splitter's centre line the background shows the sizing
// pointer.
constexpr double kPointerReach = 10;

// The first release of the left button anywhere in the program, which ends
// the splitter's drag wherever it drops.
class ReleaseWatch : public QObject {
 public:
  ReleaseWatch(QObject& owner, std::function<void()> released)
      : QObject(&owner), m_released(std::move(released)) {
    qApp->installEventFilter(this);
  }
  ~ReleaseWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      qApp->removeEventFilter(this);
      m_released();
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> m_released;
};

}  // namespace

// The splitter's press and moves, the background's moves and the lists'
// moves. The watched widgets are kept here: their events still arrive
// while the window's destructor deletes them.
class FormQuillmoor书库浏览器::SplitterMouse final : public QObject {
 public:
  SplitterMouse(FormQuillmoor书库浏览器& form, QWidget* splitter, QWidget* surface,
                QList<QObject*> lists)
      : QObject(&form),
        m_form(form),
        m_splitter(splitter),
        m_surface(surface),
        m_lists(std::move(lists)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_splitter) return splitterEvent(*event);
    if (event->type() != QEvent::MouseMove) return false;
    if (watched == m_surface) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Moves handed up from a control are that control's.
      if (m_surface->childAt(at) == nullptr) m_form.Form_MouseMove(at.x(), at.y());
    } else if (m_lists.contains(watched)) {
      m_form.ListView_MouseMove();
    }
    return false;
  }

 private:
  bool splitterEvent(QEvent& event) {
    switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<QMouseEvent&>(event);
        const QPoint at = mouse.position().toPoint();
        if (mouse.button() == Qt::LeftButton) {
          m_form.CommResize_MouseDown(
              kLeftButton, platform::ui::shiftMaskFromModifiers(mouse.modifiers()), at.x(), at.y());
          new ReleaseWatch(*this, [this] { m_form.CommResize_MouseUp(kLeftButton); });
        }
        // The button is no push button: it never shows pressed.
        return true;
      }
      case QEvent::MouseMove:
        m_form.CommResize_MouseMove();
        return false;
      default:
        return false;
    }
  }

  FormQuillmoor书库浏览器& m_form;
  const QObject* m_splitter;
  QWidget* m_surface;
  QList<QObject*> m_lists;
};

void FormQuillmoor书库浏览器::connectSplitter() {
  QWidget* surface = centralWidget();
  QList<QObject*> listViews;
  for (toolkit::ReportListView* list : {m_listView1, m_listView2, m_listView3}) {
    for (QWidget* view : {list->viewport(), list->iconView().viewport()}) {
      view->setMouseTracking(true);
      listViews.append(view);
    }
    toolkit::drag::setDropHandler(*list, [this, list](QWidget& source, const QPoint& point) {
      ListView_DragDrop(*list, source, point.x(), point.y());
    });
  }
  auto* mouse = new SplitterMouse(*this, m_commResize, surface, listViews);
  m_commResize->setMouseTracking(true);
  surface->setMouseTracking(true);
  for (QObject* watched : listViews) watched->installEventFilter(mouse);
  m_commResize->installEventFilter(mouse);
  surface->installEventFilter(mouse);
  toolkit::drag::setDropHandler(*m_tvw1, [this](QWidget& source, const QPoint& point) {
    tvw1_DragDrop(source, point.x(), point.y());
  });
  // A drop on a control of the background that takes none reaches the
  // background's handler, which leaves it alone.
  toolkit::drag::setDropHandler(*surface, [this, surface](QWidget& source, const QPoint& point) {
    if (surface->childAt(point) == nullptr) {
      Form_DragDrop(source, point.x(), point.y());
    } else {
      toolkit::drag::cancelDrag();
    }
  });
}

qint32 FormQuillmoor书库浏览器::viewerHostId() const {
  return platform::ui::windowId(centralWidget());
}

// ---- The drag ----

void FormQuillmoor书库浏览器::CommResize_MouseDown(int button, int shift, int x, int y) {
  (void)shift;
  if (button != kLeftButton) return;
  toolkit::drag::beginDrag(*m_commResize, QPoint(x, y));
  m_grabX = static_cast<float>(x);
  if (m_cmedia) m_cmedia->setOldxx(m_grabX);
}

void FormQuillmoor书库浏览器::CommResize_MouseMove() {
  setCursor(Qt::SizeHorCursor);
}

void FormQuillmoor书库浏览器::CommResize_MouseUp(int button) {
  if (button != kLeftButton) return;
  unsetCursor();
}

// ---- The drops ----

double FormQuillmoor书库浏览器::splitterDelta(double dropX) const {
  return dropX - (m_commResize->x() + m_grabX);
}

bool FormQuillmoor书库浏览器::dropSplitter(SplitterTarget target, double delta) {
  const double newWidth = m_pictvw1->width() + delta;
  const double rightLimit = centralWidget()->width() - m_pictvw1->x() - m_comResizeMinWidth;
  bool accepted = false;
  switch (target) {
    case SplitterTarget::Tree:
      accepted = newWidth > m_comResizeMinWidth;
      break;
    case SplitterTarget::List:
    case SplitterTarget::Background:
      accepted = newWidth < rightLimit;
      break;
    case SplitterTarget::Picture:
      accepted = newWidth < rightLimit || newWidth > kViewerLeastWidth;
      break;
    case SplitterTarget::Viewer:
      accepted = newWidth < rightLimit - kViewerRoom || newWidth > kViewerLeastWidth;
      break;
  }
  if (!accepted) return false;
  const int step = static_cast<int>(platform::vb::roundHalfEven(delta));
  m_commResize->move(m_commResize->x() + step, m_commResize->y());
  m_pictvw1->resize(m_pictvw1->width() + step, m_pictvw1->height());
  Form_Resize();
  return true;
}

void FormQuillmoor书库浏览器::tvw1_DragDrop(QWidget& source, int x, int y) {
  (void)source;
  (void)y;
  dropSplitter(SplitterTarget::Tree, splitterDelta(m_pictvw1->x() + x));
  toolkit::drag::cancelDrag();
}

void FormQuillmoor书库浏览器::ListView_DragDrop(QWidget& list, QWidget& source, int x, int y) {
  (void)source;
  (void)y;
  dropSplitter(SplitterTarget::List, splitterDelta(list.x() + x));
  toolkit::drag::cancelDrag();
}

void FormQuillmoor书库浏览器::Form_DragDrop(QWidget& source, int x, int y) {
  (void)source;
  (void)y;
  dropSplitter(SplitterTarget::Background, splitterDelta(x));
  toolkit::drag::cancelDrag();
}

// The two sources are told apart by the control itself: the splitter
// moves to the drop point in the window, wherever the picture lies in its
// container; the picture follows the pointer inside the viewer.
void FormQuillmoor书库浏览器::Picture1_DragDrop(QWidget& source, int x, int y) {
  if (&source == m_commResize) {
    const QPoint inWindow = m_picture1->mapTo(centralWidget(), QPoint(x, y));
    dropSplitter(SplitterTarget::Picture, splitterDelta(inWindow.x()));
  } else if (&source == m_picture1.data()) {
    // The viewer's own picture box, so the viewer is there.
    m_cmedia->movePicture(
        QPoint(m_picture1->x() + x - qRound(m_grabX), m_picture1->y() + y - qRound(m_grabY)));
  }
  toolkit::drag::cancelDrag();
}

void FormQuillmoor书库浏览器::cmedia_resize(qint32 id, qint32 xx, bool& handled) {
  if (id != viewerHostId()) return;
  try {
    dropSplitter(SplitterTarget::Viewer, xx);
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
  if (id != viewerHostId()) return;
  showmsg(sMsg, 0);
  handled = true;
}

// ---- Pointers ----

void FormQuillmoor书库浏览器::Form_MouseMove(int x, int y) {
  const double centre = m_commResize->x() + m_commResize->width() / 2.0;
  const int treeTop = m_pictvw1->y() + m_tvw1->y();
  if (std::abs(x - centre) < kPointerReach && y > treeTop) {
    setCursor(Qt::SizeHorCursor);
  } else {
    unsetCursor();
  }
}

void FormQuillmoor书库浏览器::ListView_MouseMove() {
  unsetCursor();
}
