/*
 * Shows one tooltip window for several registered controls. Mouse events caught by the event
 * filter set the pointer spot and a time to show, and the window's one timer compares that time
 * with the clock. When it is due, the text is laid out, the window sized and placed, a balloon's
 * mask cut, and the window shown; painting then reuses the stored layout and anchor. That order
 * matters: placing needs the new size, and the outline needs the new position.
 */
#include "toolkit/tool_tip_window.h"

#include <QAbstractScrollArea>
#include <QBitmap>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "platform/window_services/clock.h"

namespace toolkit {
namespace {

constexpr int kPadding = 4;
constexpr int kBalloonPadding = 8;
constexpr int kBalloonRadius = 8;
// The balloon's pointer: its height and half its base.
constexpr int kStemHeight = 12;
constexpr int kStemHalfBase = 7;
// From the balloon's left edge to its pointer when it points at the mouse.
constexpr int kStemOffset = 20;
// Below the pointer, where a plain tip starts: past the mouse cursor.
constexpr int kBelowPointer = 20;

// Line breaks as the text layout knows them.
QString withLineSeparators(QString text) {
  // The pair goes first: replaced singly, "a\r\nb" would get two separators and show an empty
  // line.
  text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  text.replace(QLatin1Char('\r'), QChar::LineSeparator);
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

}  // namespace

ToolTipWindow::ToolTipWindow(QWidget* owner, bool balloon)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_balloon(balloon) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFont(QToolTip::font());
}

// Times already set keep the old delays. Negative values are stored as given and count as 0 where
// they are used.
void ToolTipWindow::setDelays(int initialMs, int autoPopMs) {
  m_initialDelay = initialMs;
  m_autoPopDelay = autoPopMs;
}

void ToolTipWindow::setColors(const QColor& back, const QColor& text) {
  m_back = back;
  m_text = text;
  update();
}

// Matches the viewport too, since events are filtered on both widgets. A null argument can match
// an entry whose control is gone, so callers check the control. The result points into m_tools and
// is good only until the vector changes.
ToolTipWindow::Tool* ToolTipWindow::toolOf(const QObject* control) {
  for (Tool& tool : m_tools) {
    if (tool.control == control || tool.mouseArea == control) return &tool;
  }
  return nullptr;
}

// Entries of destroyed controls stay until the next new tool is added, so they are skipped here.
int ToolTipWindow::toolCount() const {
  return static_cast<int>(std::count_if(m_tools.begin(), m_tools.end(),
                                        [](const Tool& tool) { return !tool.control.isNull(); }));
}

QString ToolTipWindow::toolText(const QWidget& control) const {
  const auto tool = std::find_if(m_tools.begin(), m_tools.end(),
                                 [&control](const Tool& t) { return t.control == &control; });
  return tool == m_tools.end() ? QString() : tool->text;
}

QString ToolTipWindow::shownText() const {
  return isVisible() ? m_shownText : QString();
}

void ToolTipWindow::addTool(QWidget& control, const QString& text, bool centred) {
  if (Tool* tool = toolOf(&control)) {
    tool->text = text;
    tool->centred = centred;
    return;
  }
  // Null guards mark controls that were destroyed; their entries are dropped here.
  std::erase_if(m_tools, [](const Tool& tool) { return tool.control.isNull(); });
  auto* scrolling = qobject_cast<QAbstractScrollArea*>(&control);
  QWidget* mouseArea = scrolling ? scrolling->viewport() : &control;
  m_tools.push_back({&control, mouseArea, text, centred});
  control.installEventFilter(this);
  // Moves without a button reach a widget only while it tracks the mouse.
  mouseArea->setMouseTracking(true);
  if (mouseArea != &control) mouseArea->installEventFilter(this);
  // Kept only to compare addresses. QPointers are already cleared when destroyed is emitted, so
  // the lambda also takes a null m_hovered as a sign that the hovered control may be the one gone.
  const QObject* gone = &control;
  connect(&control, &QObject::destroyed, this, [this, gone] {
    if (m_hovered == gone || !m_hovered) hideTip();
  });
}

bool ToolTipWindow::eventFilter(QObject* watched, QEvent* event) {
  const Tool* tool = toolOf(watched);
  if (!tool) return false;
  switch (event->type()) {
    case QEvent::Enter:
      m_hovered = tool->control;
      restFrom(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      m_hovered = tool->control;
      // Moving within a shown tip leaves it where it is.
      if (!isVisible()) restFrom(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      // A press or wheel turn hides the tip but keeps the hovered control; the next move or
      // release starts a new wait.
      if (event->type() == QEvent::Leave) m_hovered = nullptr;
      hideTip();
      break;
    default:
      break;
  }
  // The event is only observed; the control still handles it.
  return false;
}

// The tip shows once the pointer rested there for the initial delay.
void ToolTipWindow::restFrom(const QPoint& globalPointer) {
  m_pointer = globalPointer;
  // Each call moves the time on: with a delay of 500, moves at 1000 and 1200 show the tip at 1700.
  m_showAt = platform::ui::clock().nowMs() + std::max(0, m_initialDelay);
  m_hideAt = -1;
  scheduleTick();
}

void ToolTipWindow::hideTip() {
  m_showAt = -1;
  m_hideAt = -1;
  scheduleTick();
  hide();
}

void ToolTipWindow::timerEvent(QTimerEvent* event) {
  (void)event;
  const std::int64_t now = platform::ui::clock().nowMs();
  if (m_showAt >= 0 && now >= m_showAt) {
    m_showAt = -1;
    showTip();
    // The hide time is set only if a tip shows, as showTip returns early for an empty text or a
    // lost control. With a delay of 0 the test below hides it in this same event.
    if (isVisible()) m_hideAt = now + std::max(0, m_autoPopDelay);
  }
  if (m_hideAt >= 0 && now >= m_hideAt) {
    m_hideAt = -1;
    hide();
  }
  scheduleTick();
}

// One timer, set for the next thing due.
void ToolTipWindow::scheduleTick() {
  // Qt timers repeat, so the old one is killed even when nothing more is due.
  if (m_tickTimer) killTimer(m_tickTimer);
  m_tickTimer = 0;
  // At most one of the two times is set: a new wait clears the hide time, and the show time is
  // cleared before a hide time is set.
  const std::int64_t due = m_showAt >= 0 ? m_showAt : m_hideAt;
  if (due < 0) return;
  const std::int64_t wait = std::max<std::int64_t>(0, due - platform::ui::clock().nowMs());
  // The cap keeps the wait within an int; a tick that comes early finds nothing due and sets the
  // timer again for the rest.
  m_tickTimer = startTimer(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
}

void ToolTipWindow::showTip() {
  const Tool* tool = toolOf(m_hovered);
  if (!tool || !tool->control || tool->text.isEmpty()) return;
  const QScreen* screen = QGuiApplication::screenAt(m_pointer);
  // screenAt gives null for a spot outside all screens.
  if (!screen) screen = tool->control->screen();
  const QRect available = screen->availableGeometry();
  layOutText(tool->text, available);
  placeTip(*tool, available);
  // A shaped window: no corners of another colour on a screen without
  // translucent windows.
  if (m_balloon) setMask(balloonMask());
  m_shownText = tool->text;
  show();
  update();
}

// Lines wrapped at the width, at word boundaries where there are any, and only
// as many as fit on the screen.
void ToolTipWindow::layOutText(const QString& text, const QRect& screen) {
  const int padding = m_balloon ? kBalloonPadding : kPadding;
  // Padding on both sides plus a one-pixel border on each: 10 for a plain tip, 18 for a balloon.
  const int frame = 2 * padding + 2;
  const int widest = screen.width() - frame;
  const int wrapWidth = m_maxTipWidth > 0 ? std::min(m_maxTipWidth, widest) : widest;
  const int tallest = screen.height() - frame - (m_balloon ? kStemHeight : 0);

  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  m_layout.setText(withLineSeparators(text));
  m_layout.setFont(font());
  m_layout.setTextOption(option);
  m_layout.beginLayout();
  qreal y = 0;
  const qreal lineHeight = QFontMetricsF(font()).height();
  // Lines that would pass the limit are never created. A plain tip on a screen 1080 high has 1070
  // for text, so lines of 16 stop after 66, at 1056.
  while (y + lineHeight <= tallest) {
    QTextLine line = m_layout.createLine();
    if (!line.isValid()) break;
    // The width is set before the height is read, because setting it is what fills the line with
    // text.
    line.setLineWidth(wrapWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  m_layout.endLayout();

  qreal textWidth = 0;
  for (int i = 0; i < m_layout.lineCount(); ++i)
    textWidth = std::max(textWidth, m_layout.lineAt(i).naturalTextWidth());
  // Short text shrinks the window to its longest line, rounded up so that no part of a pixel is
  // lost.
  const int width = std::min(static_cast<int>(std::ceil(textWidth)), wrapWidth) + frame;
  const int height = static_cast<int>(std::ceil(y)) + frame + (m_balloon ? kStemHeight : 0);
  resize(width, height);
}

// Near the pointer, or centred below the control; moved inside the screen.
void ToolTipWindow::placeTip(const Tool& tool, const QRect& screen) {
  QPoint topLeft;
  if (tool.centred) {
    const QRect control(tool.control->mapToGlobal(QPoint(0, 0)), tool.control->size());
    // QRect's bottom() is the last row inside the control, so the anchor lies one below it.
    m_anchor = QPoint(control.center().x(), control.bottom() + 1);
    topLeft = QPoint(m_anchor.x() - width() / 2, m_anchor.y());
  } else {
    m_anchor = m_pointer;
    topLeft = m_balloon ? QPoint(m_anchor.x() - kStemOffset, m_anchor.y())
                        : QPoint(m_anchor.x(), m_anchor.y() + kBelowPointer);
  }
  // right() is the last column inside, hence the + 1. On a screen from 0 to 1919, a tip 200 wide
  // for a pointer at 1900 moves left to 1720.
  topLeft.setX(std::clamp(topLeft.x(), screen.left(), screen.right() + 1 - width()));
  topLeft.setY(std::clamp(topLeft.y(), screen.top(), screen.bottom() + 1 - height()));
  move(topLeft);
}

QRect ToolTipWindow::bodyRect() const {
  return m_balloon ? rect().adjusted(0, kStemHeight, 0, 0) : rect();
}

// The balloon is rounded, with its pointer towards the anchor, kept on the
// top edge; a plain tip is a rectangle.
QPainterPath ToolTipWindow::outline() const {
  // The half-pixel inset centres the one-pixel pen on the edge pixels, so the border stays inside
  // the window.
  const QRectF body = QRectF(bodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  if (!m_balloon) {
    path.addRect(body);
    return path;
  }
  path.addRoundedRect(body, kBalloonRadius, kBalloonRadius);
  // The anchor in window coordinates, limited by the corner radius and half the base: 15 to 185 in
  // a balloon 200 wide. After a shift at the screen edge the pointer thus still aims at the anchor
  // where it can.
  const qreal tipX = std::clamp<qreal>(m_anchor.x() - x(), kBalloonRadius + kStemHalfBase,
                                       width() - kBalloonRadius - kStemHalfBase);
  QPainterPath stem;
  // The base reaches one pixel into the body, so the two shapes overlap and unite into one outline
  // without a line between them.
  stem.moveTo(tipX - kStemHalfBase, body.top() + 1);
  stem.lineTo(tipX, 0.5);
  stem.lineTo(tipX + kStemHalfBase, body.top() + 1);
  stem.closeSubpath();
  return path.united(stem);
}

// The pixels the balloon covers, outline included.
QBitmap ToolTipWindow::balloonMask() const {
  QBitmap mask(size());
  // A new bitmap's content is undefined; color0 leaves a pixel out of the window, color1 keeps it.
  mask.fill(Qt::color0);
  QPainter painter(&mask);
  painter.setPen(Qt::color1);
  painter.setBrush(Qt::color1);
  painter.drawPath(outline());
  return mask;
}

void ToolTipWindow::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  // Chosen at each paint, so a changed palette shows without setting colours again.
  const QColor back = m_back.isValid() ? m_back : palette().color(QPalette::ToolTipBase);
  const QColor text = m_text.isValid() ? m_text : palette().color(QPalette::ToolTipText);
  if (m_balloon) painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(text);
  painter.setBrush(back);
  painter.drawPath(outline());
  const int padding = (m_balloon ? kBalloonPadding : kPadding) + 1;
  // Keeps the text off the border and out of the strip beside the balloon's pointer.
  painter.setClipRect(bodyRect().adjusted(1, 1, -1, -1));
  m_layout.draw(&painter, bodyRect().topLeft() + QPoint(padding, padding));
}

}  // namespace toolkit
