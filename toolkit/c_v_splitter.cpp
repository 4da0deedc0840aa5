/*
 * Watches a form and its bar through an event filter and turns their events into one split
 * position. A resize goes through relayout(), which derives the position from the recorded share
 * of the width; a drag sets the position from the pointer and clears the share, so the next
 * relayout() records a new one. Both routes end in placeControls(), which moves the panes and the
 * bar and raises formResize. SetControls() has to come first, since relayout() does nothing
 * without a form and a bar.
 */
#include "toolkit/c_v_splitter.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>
#include <algorithm>

#include "platform/vb_numbers.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"

namespace toolkit {
namespace {

std::int32_t rounded(double value) {
  return static_cast<std::int32_t>(platform::vb::roundHalfEven(value));
}

// True when `control` is a widget; else names it in a message box.
bool checkHasWindow(const QObject* control) {
  if (qobject_cast<const QWidget*>(control)) return true;
  const QString name = control ? control->objectName() : QString();
  platform::ui::prompter().msgBox(name +
                                  QStringLiteral(" must be a window (have a window handle)."));
  return false;
}

// A framed sunken panel draws a border that the panes overlap by one pixel.
bool isSunkenPanel(const QWidget& control) {
  const auto* frame = qobject_cast<const QFrame*>(&control);
  return frame && frame->frameShape() != QFrame::NoFrame && frame->frameShadow() == QFrame::Sunken;
}

}  // namespace

// Hands the form's and the bar's events to the splitter.
class cVSplitter::Watcher : public QObject {
 public:
  explicit Watcher(cVSplitter& splitter) : m_splitter(splitter) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The form's handler may swallow an event, as it does with Esc during a drag; the bar's events
    // are only observed and go on to the bar.
    if (watched == m_splitter.m_form) return m_splitter.formEvent(*event);
    if (watched == m_splitter.m_bar) m_splitter.barEvent(*event);
    return false;
  }

 private:
  cVSplitter& m_splitter;
};

cVSplitter::cVSplitter() : m_watcher(std::make_unique<Watcher>(*this)) {}

cVSplitter::~cVSplitter() {
  unwatch();
  delete m_band;
}

void cVSplitter::unwatch() {
  if (m_form) m_form->removeEventFilter(m_watcher.get());
  if (m_bar) m_bar->removeEventFilter(m_watcher.get());
}

bool cVSplitter::SetControls(QWidget& frm, QObject* c1, QObject* c2, QWidget& fra) {
  if (!checkHasWindow(c1) || !checkHasWindow(c2)) return false;
  // The filters come off while the pointers still name the former controls; afterwards those could
  // no longer be reached.
  unwatch();
  m_form = &frm;
  m_left = static_cast<QWidget*>(c1);
  m_right = static_cast<QWidget*>(c2);
  m_bar = &fra;
  fra.setCursor(Qt::SizeHorCursor);
  fra.raise();
  computeMinWidth();
  // The form sees keys before its controls do (its key preview) and its
  // resizes; the bar its mouse.
  frm.installEventFilter(m_watcher.get());
  fra.installEventFilter(m_watcher.get());
  return true;
}

void cVSplitter::computeMinWidth() {
  // A width set earlier is kept; otherwise it is 4 + 1 - 1 = 4.
  if (m_barWidth == 0) m_barWidth = SM_CXFRAME + 1 - SM_CXBORDER;
  if (isSunkenPanel(*m_left)) m_borderAdjust = SM_CXBORDER;
  // With a bar of 4 this is (112 - (2 * 5 + 4)) / 2 = 49 pixels for each pane.
  m_minWidth = (SM_CXMINTRACK - (2 * (SM_CXFRAME + 1) + m_barWidth)) / 2;
}

// The upper bound wins when the form is too narrow for both.
std::int32_t cVSplitter::clamped(std::int32_t position) const {
  return std::min(std::max(m_minWidth, position), m_clientWidth - m_barWidth - m_minWidth);
}

void cVSplitter::relayout() {
  if (!m_form || !m_bar) return;
  const QRect client = m_form->rect();
  // Without a share, one is taken from the current split: a bar at 100 in a form 400 wide gives
  // 0.25, so a width of 600 puts it at 150.
  if (m_ratio <= 0) {
    if (m_position == 0) m_position = m_bar->x();
    if (m_referenceWidth == 0) m_referenceWidth = client.width();
    // A form without width would mean dividing by zero; the share stays unrecorded until a later
    // layout.
    if (m_referenceWidth == 0) return;
    m_ratio = static_cast<float>(m_position) / static_cast<float>(m_referenceWidth);
  }
  m_clientWidth = client.width();
  m_paneBottom = client.height() - m_heightOffset;
  if (m_paneBottom < m_top) return;
  m_position = clamped(rounded(m_ratio * static_cast<float>(m_clientWidth)));
  placeControls();
}

void cVSplitter::placeControls() {
  const std::int32_t position = m_position;
  const bool leftFirst = position < m_previousPosition;
  m_previousPosition = position;
  if (!m_left || !m_right || !m_bar || !m_form) return;
  const int height = m_paneBottom - m_top;
  // With position 150, a bar of 4, an adjustment of 1 and a form 600 wide, the left pane spans 0
  // to 151 and the right one starts at 153 and is 447 wide, ending at 600.
  const QRect left(0, m_top, position + m_borderAdjust, height);
  const QRect right(position + m_barWidth - m_borderAdjust, m_top,
                    m_clientWidth + m_borderAdjust - position - m_barWidth, height);
  // The shrinking side moves first, so the panes never overlap.
  QWidget* first = leftFirst ? m_left.data() : m_right.data();
  QWidget* last = leftFirst ? m_right.data() : m_left.data();
  first->setGeometry(leftFirst ? left : right);
  m_bar->setGeometry(position, m_top, m_barWidth, height);
  last->setGeometry(leftFirst ? right : left);
  for (QWidget* moved : {first, m_bar.data(), last}) moved->update();
  std::int32_t hwnd = platform::ui::windowId(m_form);
  formResize.raise(hwnd);
}

bool cVSplitter::formEvent(QEvent& event) {
  switch (event.type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      if (!m_form->isMinimized()) relayout();
      return false;
    case QEvent::KeyPress:
      if (m_dragging && static_cast<QKeyEvent&>(event).key() == Qt::Key_Escape) {
        CancelSplit();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void cVSplitter::barEvent(QEvent& event) {
  const auto type = event.type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return;
  const auto& mouse = static_cast<const QMouseEvent&>(event);
  if (type == QEvent::MouseButtonPress) {
    if (mouse.button() == Qt::LeftButton && !m_dragging) startSplit(mouse);
    return;
  }
  if (!m_dragging) return;
  if (type == QEvent::MouseButtonRelease) {
    if (mouse.button() == Qt::LeftButton) endSplit(mouse);
    return;
  }
  m_position = pointerPosition(mouse);
  if (m_trackSplit)
    placeControls();
  else
    showBand();
}

std::int32_t cVSplitter::pointerPosition(const QMouseEvent& event) const {
  // The event's point is relative to the bar, so adding the bar's x turns it into a form position:
  // bar at 100 and pointer at 30 give 130. This also holds while the bar moves along in a tracking
  // drag.
  return clamped(m_bar->x() + rounded(event.position().x()));
}

void cVSplitter::startSplit(const QMouseEvent& event) {
  m_dragging = true;
  // The width is taken now, because the share is computed only at the next relayout(), when the
  // form may already have another width. A drop at 200 in a form 400 wide then records 0.5.
  m_referenceWidth = m_form->width();
  m_ratio = 0;
  m_positionBeforeDrag = m_position;
  m_position = pointerPosition(event);
  m_startPosition = m_position;
  if (!m_trackSplit) showBand();
}

void cVSplitter::endSplit(const QMouseEvent& event) {
  delete m_band;
  m_dragging = false;
  m_position = pointerPosition(event);
  placeControls();
}

void cVSplitter::CancelSplit() {
  if (!m_dragging) return;
  if (m_trackSplit) {
    m_position = m_startPosition;
    placeControls();
  } else {
    // The panes never moved: the split goes back to where they are, so the
    // next layout records the share they show.
    delete m_band;
    m_position = m_positionBeforeDrag;
  }
  m_dragging = false;
}

// The band stands where the bar would go: from the top to the panes' bottom.
void cVSplitter::showBand() {
  if (!m_form) return;
  // A child of the form, so it uses the same coordinates as the bar.
  if (!m_band) m_band = new QRubberBand(QRubberBand::Line, m_form);
  m_band->setGeometry(m_position, m_top, m_barWidth, m_paneBottom - m_top);
  m_band->show();
}

void cVSplitter::setLeft(std::int32_t x) {
  if (x < 0 || !m_bar) return;
  // relayout() reads the bar's x only while no share is recorded and the position is 0.
  m_bar->move(x, m_bar->y());
  relayout();
}

void cVSplitter::setWidth(std::uint8_t cx) {
  if (cx == 0) return;
  m_barWidth = cx;
  relayout();
}

void cVSplitter::setTop(std::int32_t y) {
  if (y < 0) return;
  m_top = y;
  relayout();
}

void cVSplitter::setHeightOffset(std::int32_t cy) {
  if (cy < 0) return;
  m_heightOffset = cy;
  relayout();
}

}  // namespace toolkit
