// The picture browser's view modes (framed, full window, full screen), its
// window shape, the Quit command, the key map and the mouse on the picture.
#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSlider>

#include "platform/vb_numbers.h"
#include "platform/window_services/pump.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/control_drag.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"
#include "viewers/picture_browser.h"

namespace viewers {

namespace {

// Virtual-key codes of the key map.
enum Key : int {
  kSpace = 32,
  kPageUp = 33,
  kPageDown = 34,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kEsc = 27,
  kDigit0 = 48,
  // The codes from here to kDigit8 are consecutive, which handleKey relies on to index
  // kAnimationItems.
  kDigit1 = 49,
  kDigit8 = 56,
  kDigit9 = 57,
  kKeyA = 65,
  kKeyD = 68,
  kKeyE = 69,
  kKeyF = 70,
  kKeyM = 77,
  kKeyN = 78,
  kKeyO = 79,
  kKeyP = 80,
  kKeyQ = 81,
  kKeyR = 82,
  kKeyS = 83,
  kKeyU = 85,
  kKeyW = 87,
  kKeyX = 88,
  kKeyZ = 90,
  kPadPlus = 107,
  kPadMinus = 109,
};

constexpr int kPageStep = 15;

// Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int whole(double x) {
  return static_cast<int>(platform::vb::roundHalfEven(x));
}
constexpr int kWindowStepPercent = 10;
constexpr int kEllipseInset = 3;

// The items of the animated shows, keys 1 to 8 in order.
constexpr const char* kAnimationItems[] = {
    "menu_双向缩放演示", "menu_横向中心缩放演示", "menu_竖向中心缩放演示", "menu_横向摆动演示",
    "menu_竖向摆动演示", "menu_对角摆动演示",     "menu_横向连续移动演示", "menu_纵向连续移动演示",
};

}  // namespace

void Formtree图像浏览::setControlsVisible(bool visible) {
  // The tool bar strip holds every control of the window but the picture area.
  m_Picture3->setVisible(visible);
  // The picture area is shown in both cases, and the two work buffers are hidden in both.
  m_Picture1->show();
  m_picScrollBox->show();
  m_Picture2->hide();
  m_Pictmp->hide();
}

void Formtree图像浏览::showWindowFrame(bool show) {
  // Set before the calls below, because the picture shown at the end and the title depend on the
  // view already being switched.
  m_fullView = !show;
  setControlsVisible(show);
  Modsysapi::showTitleBar(*this, show);
  // Adding or removing the title bar changes the room inside the window, so the layout is done
  // after it and the picture is drawn last.
  Form_Resize();
  showPictureAt(m_currIndex);
}

void Formtree图像浏览::fullWindowCommand() {
  // The action has flipped its mark already: the mark before is its opposite.
  m_framedView = !m_fullWindow->isChecked();
  showWindowFrame(m_framedView);
  // Without the frame the tool bar strip and its menu button are hidden, so the window itself
  // takes the focus and keeps receiving keys.
  if (m_framedView) {
    focusMenuButton();
  } else {
    setFocus();
  }
}

void Formtree图像浏览::fullScreenCommand() {
  // The mark has already been flipped, so checked means full screen is being entered.
  if (m_fullScreen->isChecked()) {
    m_fullView = true;
    // This toggles the full window mode: from the framed window it removes the frame, but if that
    // mode was already on it brings the frame back and clears m_fullView.
    m_fullWindow->trigger();
    toolkit::form::setBackColor(*this, m_picBackColor);
    setControlsVisible(false);
    Modsysapi::showTaskBar(false);
    // Whatever the toggle above led to, this call removes the frame and sets m_fullView again.
    showWindowFrame(false);
    // Full screen covers the desktop's panels, which no program can hide.
    showFullScreen();
    // Keys reach a widget with focus only in the active window, so activation comes first.
    activateWindow();
    setFocus();
  } else {
    m_fullView = false;
    toolkit::form::setBackColor(*this, m_picBackColor);
    setControlsVisible(true);
    Modsysapi::showTitleBar(*this, true);
    Modsysapi::showTaskBar(true);
    showNormal();
  }
  showPictureAt(m_currIndex);
  // When entering from the framed window this does nothing, as the menu button is hidden then and
  // the window keeps the focus.
  focusMenuButton();
}

void Formtree图像浏览::quitCommand() {
  if (m_fullView) {
    m_fullScreen->trigger();
  } else if (!m_framedView) {
    m_fullWindow->trigger();
  } else if (m_showRunning) {
    m_stopRequested = true;
    m_showRunning = false;
  } else {
    close();
  }
}

void Formtree图像浏览::escHandling() {
  if (m_fullView && m_framedView) {
    m_fullScreen->trigger();
  } else if (m_fullView) {
    m_fullWindow->trigger();
  } else {
    // Unlike Quit, this last step never closes the window. With no show running the request stays
    // set, which does no harm because the folder and animated shows clear it when they start.
    m_stopRequested = true;
    m_showRunning = false;
  }
}

void Formtree图像浏览::resetViewState() {
  // Setting a mark does not trigger its action, so no view command runs; the lines below restore
  // the window directly.
  for (QAction* mark : {m_fullScreen, m_fullWindow, m_windowStyle}) mark->setChecked(false);
  setControlsVisible(true);
  if (windowFlags().testFlag(Qt::FramelessWindowHint)) Modsysapi::showTitleBar(*this, true);
  // Only the full screen bit is removed, so a maximised window stays maximised.
  setWindowState(windowState() & ~Qt::WindowFullScreen);
  clearMask();
}

void Formtree图像浏览::setEllipticRegion() {
  // A window of 400 by 300 gets an ellipse of 394 by 294 placed at 3, 3. It is worked out from the
  // present size and does not follow later resizing.
  const QRect inner(kEllipseInset, kEllipseInset, width() - 2 * kEllipseInset,
                    height() - 2 * kEllipseInset);
  setMask(QRegion(inner, QRegion::Ellipse));
  update();
  m_rectRegion = false;
}

void Formtree图像浏览::setRectRegion() {
  // The plain window: no mask, so that it also fits every later size.
  clearMask();
  m_rectRegion = true;
}

void Formtree图像浏览::Form_Resize() {
  // A minimised window offers no useful size, so the layout is kept as it was.
  if (isMinimized()) return;
  arrangeScrollBox();
  ModPublic::setControlWallPaper(*m_picScrollBox, 0, 0, 0);
  ModPublic::setControlWallPaper(*m_Picture2, 0, 0, 0);
}

void Formtree图像浏览::focusMenuButton() {
  // The menu button is passed over when the window is both unframed and in full view, where the
  // strip that holds it is hidden.
  if (m_framedView || !m_fullView) m_Command2->setFocus();
}

void Formtree图像浏览::setBarValue(int value) {
  // A value outside the range is ignored, not clamped: with a maximum of 100, Page Down at 95 asks
  // for 110 and does nothing.
  if (value >= m_HScroll1->minimum() && value <= m_HScroll1->maximum()) m_HScroll1->setValue(value);
}

void Formtree图像浏览::handleKey(int keyCode, int shift) {
  // Tested first because Q without a modifier means the same as Esc further down.
  if (keyCode == kKeyQ && (shift & (platform::ui::vbShiftMask | platform::ui::vbCtrlMask |
                                    platform::ui::vbAltMask)) != 0) {
    quitCommand();
    return;
  }
  if (keyCode >= kDigit1 && keyCode <= kDigit8) {
    // Key 3 has code 51, so the index is 51 - 49 = 2, the third item.
    runCommand(kAnimationItems[keyCode - kDigit1]);
    return;
  }
  const int value = m_HScroll1->value();
  switch (keyCode) {
    case kEsc:
    case kKeyQ:
      escHandling();
      break;
    case kPadPlus:
      runCommand("menu_放大");
      break;
    case kPadMinus:
      runCommand("menu_缩小");
      break;
    case kKeyR:
      // Only the mode changes. The folder show and the fade read it as they go, while the slide
      // show and the animated shows keep the order they started with.
      m_randomOrder = !m_randomOrder;
      break;
    case kKeyM:
    case kKeyN: {
      const int speed = m_Slider1->value() + (keyCode == kKeyM ? 1 : -1);
      // At either end of the slider the key does nothing.
      if (speed >= m_Slider1->minimum() && speed <= m_Slider1->maximum())
        m_Slider1->setValue(speed);
      break;
    }
    case kKeyF:
      m_fullScreen->trigger();
      break;
    case kKeyS:
      runCommand("menu_幻灯演示顺序");
      break;
    case kKeyD:
      runCommand("menu_幻灯演示随机");
      break;
    case kSpace:
      setBarValue(stepPosition(m_randomOrder ? 2 : 1));
      break;
    case kHome:
      setBarValue(m_HScroll1->minimum());
      break;
    case kEnd:
      setBarValue(m_HScroll1->maximum());
      break;
    case kRight:
    case kDown:
      setBarValue(value + 1);
      break;
    case kPageDown:
      setBarValue(value + kPageStep);
      break;
    case kPageUp:
      setBarValue(value - kPageStep);
      break;
    case kLeft:
    case kUp:
      setBarValue(value - 1);
      break;
    case kKeyZ:
      // Takes effect when a picture is next shown; the one in view is not redrawn here.
      m_fitToWindow = !m_fitToWindow;
      break;
    case kKeyO:
      m_alwaysInFront->trigger();
      break;
    case kKeyP:
      runCommand("menu_缩略图");
      break;
    case kKeyW:
      resizeWindowByPercent(kWindowStepPercent);
      break;
    case kKeyE:
      resizeWindowByPercent(-kWindowStepPercent);
      break;
    case kKeyA:
      m_fullWindow->trigger();
      break;
    case kKeyU:
      m_windowStyle->trigger();
      break;
    case kKeyX:
      m_autoSize->trigger();
      break;
    case kDigit9:
      runCommand("menu_透明演示");
      break;
    case kDigit0:
      runCommand("menu_百叶窗演示");
      break;
    default:
      break;
  }
}

void Formtree图像浏览::Picture1_MouseDown(Qt::MouseButton button, QPointF at) {
  // Every button but the left one opens the menu and starts no drag.
  if (button != Qt::LeftButton) {
    showMenu();
    return;
  }
  // The grab point is kept in the view's own coordinates and must be stored before the drag
  // begins, since the drop handlers subtract it.
  m_dragX = at.x();
  m_dragY = at.y();
  toolkit::drag::beginDrag(*m_Picture1, at.toPoint());
}

void Formtree图像浏览::setDropSites() {
  // Dropped on itself or the second buffer over it, the view moves by the
  // drop point less the grab point; on the window's background to the drop
  // point less the grab point; on the scroll box around it, nowhere.
  const auto onView = [this](QWidget& source, const QPoint& point) {
    // Drags that come from other controls are ignored.
    if (&source != m_Picture1) return;
    // Grabbed at 50, 40 and dropped at 80, 45, a view lying at 10, 10 moves by 30, 5 to 40, 15.
    m_Picture1->move(m_Picture1->x() + whole(point.x() - m_dragX),
                     m_Picture1->y() + whole(point.y() - m_dragY));
    platform::ui::pumpMessages();
  };
  toolkit::drag::setDropHandler(*m_Picture1, onView);
  toolkit::drag::setDropHandler(*m_Picture2, onView);
  toolkit::drag::setDropHandler(*this, [this](QWidget& source, const QPoint& point) {
    if (&source != m_Picture1) return;
    // Here the drop point is in the window's coordinates, so the difference is the new position
    // itself: dropped at 200, 150 with a grab at 50, 40 the view goes to 150, 110.
    m_Picture1->move(whole(point.x() - m_dragX), whole(point.y() - m_dragY));
    platform::ui::pumpMessages();
  });
  toolkit::drag::setDropHandler(*m_picScrollBox, {});
}

void Formtree图像浏览::Picture1_Click() {
  focusMenuButton();
}

void Formtree图像浏览::Picture1_DblClick() {
  // With the mark cleared first, the toggle inside fullScreenCommand turns the full window mode on
  // and not off.
  m_fullWindow->setChecked(false);
  m_fullScreen->trigger();
}

// Returning true ends the event here; false passes it on to the watched control.
bool Formtree图像浏览::eventFilter(QObject* watched, QEvent* event) {
  const bool onPicture = watched == m_Picture1 || watched == m_Picture2;
  const bool inArea = onPicture || watched == m_picScrollBox;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Tab still moves the focus between the controls.
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
      handleKey(platform::ui::virtualKeyOf(*key), platform::ui::shiftMaskOf(*key));
      // Keys are consumed even when the map has no use for them, so a focused slider or button
      // does not react to them as well.
      return true;
    }
    case QEvent::MouseButtonPress: {
      if (!onPicture) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The second buffer lies exactly over the view: its points are the view's.
      Picture1_MouseDown(mouse->button(), mouse->position());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!inArea || mouse->button() != Qt::LeftButton) return false;
      // A release counts as a click only if the pointer is still over the control, so dragging off
      // it cancels the click.
      if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
        Picture1_Click();
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (!inArea) return false;
      Picture1_DblClick();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched != m_Picture1 && watched != m_picScrollBox) return false;
      // Qt delivers a drop only where the drag was accepted before, so enter and move have to be
      // answered too.
      static_cast<QDropEvent*>(event)->acceptProposedAction();
      return true;
    case QEvent::Drop: {
      // The scroll box takes drops; only the picture view acts on them.
      auto* drop = static_cast<QDropEvent*>(event);
      if (watched == m_picScrollBox) {
        drop->acceptProposedAction();
        return true;
      }
      if (watched != m_Picture1) return false;
      // The handler may turn this into IgnoreAction, and the event is then marked as not accepted.
      Qt::DropAction effect = drop->proposedAction();
      if (drop->mimeData() != nullptr) Picture1_OLEDragDrop(*drop->mimeData(), effect);
      drop->setDropAction(effect);
      drop->setAccepted(effect != Qt::IgnoreAction);
      return true;
    }
    case QEvent::MouseMove:
      if (watched != m_Picture1) return false;
      m_Picture1->setCursor(Qt::ArrowCursor);
      setCursor(Qt::ArrowCursor);
      // The event goes on, because the view still needs the moves for itself.
      return false;
    default:
      return false;
  }
}

bool Formtree图像浏览::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    focusMenuButton();
    // The picture view gets the focus last and so keeps it; keys pressed after activation then
    // arrive through the view.
    m_Picture1->setFocus();
  }
  return QWidget::event(event);
}

void Formtree图像浏览::mousePressEvent(QMouseEvent* event) {
  // On the window's background just the right button opens the menu, while on the picture any
  // button but the left does.
  if (event->button() == Qt::RightButton) {
    showMenu();
    return;
  }
  QWidget::mousePressEvent(event);
}

void Formtree图像浏览::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Picture1_Click();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void Formtree图像浏览::mouseDoubleClickEvent(QMouseEvent* event) {
  (void)event;
  Picture1_DblClick();
}

void Formtree图像浏览::keyPressEvent(QKeyEvent* event) {
  // Serves keys that reach the window itself, as when it holds the focus in full window mode, with
  // the same map as the filter.
  handleKey(platform::ui::virtualKeyOf(*event), platform::ui::shiftMaskOf(*event));
}

}  // namespace viewers
