#include "browser/splitter_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

#include "platform/vb_numbers.h"
#include "toolkit/control_drag.h"

namespace browser {

namespace {

constexpr int kLeftButton = 1;
// A drop on the picture or a viewer is taken whenever the tree pane stays
// wider than this.
constexpr double kViewerLeastWidth = 30;
// The room a drop on a viewer keeps right of the tree pane besides the
// splitter's own.
constexpr double kViewerRoom = 100;
// How near the splitter's centre line the surface shows the sizing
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

// The splitter's press and moves, the surface's moves and the lists' moves.
class SplitterBar::Mouse final : public QObject {
 public:
  Mouse(SplitterBar& bar, QList<QWidget*> lists, std::function<void(int, int)> pressed)
      : m_bar(bar), m_lists(std::move(lists)), m_pressed(std::move(pressed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_bar.m_controls.splitter) return splitterEvent(*event);
    if (event->type() != QEvent::MouseMove) return false;
    QWidget& surface = m_bar.m_controls.surface;
    if (watched == &surface) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Moves handed up from a control are that control's.
      if (surface.childAt(at) == nullptr) m_bar.Form_MouseMove(at.x(), at.y());
    } else if (m_lists.contains(watched)) {
      m_bar.ListView_MouseMove();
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
          m_pressed(at.x(), at.y());
          new ReleaseWatch(*this, [this] { m_bar.CommResize_MouseUp(kLeftButton); });
        }
        // The button is no push button: it never shows pressed.
        return true;
      }
      case QEvent::MouseMove:
        m_bar.CommResize_MouseMove();
        return false;
      default:
        return false;
    }
  }

  SplitterBar& m_bar;
  QList<QWidget*> m_lists;
  std::function<void(int, int)> m_pressed;
};

SplitterBar::SplitterBar(const Controls& controls, std::function<void()> moved)
    : m_controls(controls), m_moved(std::move(moved)) {}

SplitterBar::~SplitterBar() = default;

void SplitterBar::watchMouse(const QList<QWidget*>& lists,
                             std::function<void(int x, int y)> pressed) {
  m_mouse = std::make_unique<Mouse>(*this, lists, std::move(pressed));
  for (QWidget* watched : lists + QList<QWidget*>{&m_controls.splitter, &m_controls.surface}) {
    watched->setMouseTracking(true);
    watched->installEventFilter(m_mouse.get());
  }
}

void SplitterBar::CommResize_MouseDown(int button, int x, int y) {
  if (button != kLeftButton) return;
  toolkit::drag::beginDrag(m_controls.splitter, QPoint(x, y));
  m_grab.setX(x);
}

void SplitterBar::CommResize_MouseMove() {
  m_controls.window.setCursor(Qt::SizeHorCursor);
}

void SplitterBar::CommResize_MouseUp(int button) {
  if (button == kLeftButton) m_controls.window.unsetCursor();
}

void SplitterBar::Form_MouseMove(int x, int y) {
  const QWidget& splitter = m_controls.splitter;
  const double centre = splitter.x() + splitter.width() / 2.0;
  const int treeTop = m_controls.treePane.y() + m_controls.tree.y();
  if (std::abs(x - centre) < kPointerReach && y > treeTop) {
    m_controls.window.setCursor(Qt::SizeHorCursor);
  } else {
    m_controls.window.unsetCursor();
  }
}

void SplitterBar::ListView_MouseMove() {
  m_controls.window.unsetCursor();
}

double SplitterBar::dropDelta(double dropX) const {
  return dropX - (m_controls.splitter.x() + m_grab.x());
}

bool SplitterBar::drop(Target target, double delta) {
  QWidget& pane = m_controls.treePane;
  const double newWidth = pane.width() + delta;
  const double rightLimit = m_controls.surface.width() - pane.x() - m_comResizeMinWidth;
  bool accepted = false;
  switch (target) {
    case Target::Tree:
      accepted = newWidth > m_comResizeMinWidth;
      break;
    case Target::List:
    case Target::Background:
      accepted = newWidth < rightLimit;
      break;
    case Target::Picture:
      accepted = newWidth < rightLimit || newWidth > kViewerLeastWidth;
      break;
    case Target::Viewer:
      accepted = newWidth < rightLimit - kViewerRoom || newWidth > kViewerLeastWidth;
      break;
  }
  if (!accepted) return false;
  const int step = static_cast<int>(platform::vb::roundHalfEven(delta));
  QWidget& splitter = m_controls.splitter;
  splitter.move(splitter.x() + step, splitter.y());
  pane.resize(pane.width() + step, pane.height());
  m_moved();
  return true;
}

}  // namespace browser
