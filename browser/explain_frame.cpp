#include "browser/explain_frame.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "foundation/ignoring_failure.h"
#include "foundation/mod_public.h"
#include "platform/text/line_ends.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/form_basics.h"
#include "toolkit/rich_text_box.h"
#include "viewers/mod_explain.h"

namespace browser {

namespace {

using foundation::ignoringFailure;
using platform::ui::ColorRef;

constexpr ColorRef kExplainBackColor = 0x00FFC0C0;
constexpr ColorRef kOutlineBackColor = 0x00E0E0E0;
// The frame's design size, twips.
const QSize kFrameTwips(6331, 2821);
// Where the frame goes from the point it explains, pixels.
constexpr int kBelowPoint = 20;
constexpr int kClearOfBottom = 30;
constexpr int kInsideRight = 20;
constexpr int kLeftButton = 1;

// The mouse buttons as a form's mouse events count them: 1 left, 2 right,
// 4 middle.
int vbButtons(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// Mouse events of the frame, its outline, its close label and the text
// box. While the frame is dragged the outline holds the mouse: the frame
// is hidden, and a hidden widget gets no events.
class ExplainFrame::Events final : public QObject {
 public:
  explicit Events(ExplainFrame& owner) : m_owner(owner) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
      return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == m_owner.m_frame1) return frameMouse(type, *mouse);
    if (watched == m_owner.m_frame3) return outlineMouse(type, *mouse);
    if (type != QEvent::MouseButtonRelease) return false;
    if (watched == m_owner.m_label1 && mouse->button() == Qt::LeftButton) {
      m_owner.Label1_Click();
      return true;
    }
    if (watched == m_owner.m_text.viewport()) {
      const QPointF at = mouse->position();
      m_owner.rt1_MouseUp(vbButtons(mouse->button()), shiftOf(*mouse), at.x(), at.y());
      if (mouse->button() == Qt::LeftButton) m_owner.rt1_Click();
    }
    return false;
  }

 private:
  static int shiftOf(const QMouseEvent& mouse) {
    return platform::ui::shiftMaskFromModifiers(mouse.modifiers());
  }
  // The mouse in the frame's own pixels, wherever the event arrived.
  QPoint inFrame(const QMouseEvent& mouse) const {
    return m_owner.m_frame1->mapFromGlobal(mouse.globalPosition().toPoint());
  }

  // Presses on the frame itself: not those its text box and label pass on.
  bool frameMouse(QEvent::Type type, const QMouseEvent& mouse) {
    const QPoint at = inFrame(mouse);
    if (type != QEvent::MouseButtonPress || m_owner.m_frame1->childAt(at) != nullptr) return false;
    m_owner.Frame1_MouseDown(vbButtons(mouse.button()), at.x(), at.y());
    if (m_owner.m_frame3->isVisible()) m_owner.m_frame3->grabMouse();
    return true;
  }

  bool outlineMouse(QEvent::Type type, const QMouseEvent& mouse) {
    const QPoint at = inFrame(mouse);
    if (type == QEvent::MouseMove) {
      m_owner.Frame1_MouseMove(vbButtons(mouse.buttons()), at.x(), at.y());
    } else if (type == QEvent::MouseButtonRelease) {
      m_owner.Frame1_MouseUp(vbButtons(mouse.button()));
      if (!m_owner.m_frame3->isVisible()) m_owner.m_frame3->releaseMouse();
    }
    return true;
  }

  ExplainFrame& m_owner;
};

// Frame1 "Explain" with Text2 below its caption and the close label Label1
// at its top right; Frame3, the grey outline of a drag. Both hidden.
ExplainFrame::ExplainFrame(QWidget& surface, toolkit::RichTextBox& text)
    : m_text(text), m_events(std::make_unique<Events>(*this)) {
  m_frame1 = new QGroupBox(QStringLiteral("Explain"), &surface);
  m_frame1->setObjectName(QStringLiteral("Frame1"));
  m_frame1->setFont(toolkit::form::font(QStringLiteral("Times New Roman"), 9));
  toolkit::form::setBackColor(*m_frame1, kExplainBackColor);
  m_frame1->resize(platform::ui::twipsToPixels(kFrameTwips));
  const int captionHeight = m_frame1->fontMetrics().height() + 2;
  m_text2 = new QPlainTextEdit(m_frame1);
  m_text2->setObjectName(QStringLiteral("Text2"));
  m_text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text2->setGeometry(2, captionHeight, m_frame1->width() - 4,
                       m_frame1->height() - captionHeight - 2);
  m_label1 = new QLabel(QStringLiteral("XXX"), m_frame1);
  m_label1->setObjectName(QStringLiteral("Label1"));
  m_label1->setAlignment(Qt::AlignCenter);
  const int labelWidth = m_label1->fontMetrics().horizontalAdvance(m_label1->text()) + 8;
  m_label1->setGeometry(m_frame1->width() - labelWidth - 4, 0, labelWidth, captionHeight);
  m_frame1->hide();

  m_frame3 = new QFrame(&surface);
  m_frame3->setObjectName(QStringLiteral("Frame3"));
  toolkit::form::setBackColor(*m_frame3, kOutlineBackColor);
  m_frame3->hide();

  for (QObject* watched :
       std::initializer_list<QObject*>{m_frame1, m_frame3, m_label1, m_text.viewport()}) {
    watched->installEventFilter(m_events.get());
  }
}

ExplainFrame::~ExplainFrame() = default;

// The frame lies on the surface: its place is the window's point less the
// surface's origin in the window.
void ExplainFrame::show(const QString& nr, QPoint at, const QWidget& window, int leftLimit) {
  try {
    if (nr.isEmpty()) {
      m_frame1->hide();
      return;
    }
    const QPoint origin = m_frame1->parentWidget()->mapTo(&window, QPoint(0, 0));
    const int width = m_frame1->width();
    const int height = m_frame1->height();
    int top = at.y() + kBelowPoint;
    int left = std::max(at.x() - width / 2, leftLimit);
    if (top + height > window.height() - kClearOfBottom) top = at.y() - height - kBelowPoint;
    if (left + width > window.width() - kInsideRight) left = window.width() - width - kInsideRight;
    m_frame1->move(QPoint(left, top) - origin);
    m_text2->setPlainText(platform::text::crlfToLf(nr));
    m_frame1->show();
    m_frame1->raise();
  } catch (const std::exception&) {
    // the frame keeps what it had reached
  }
}

void ExplainFrame::Frame1_MouseDown(int button, int x, int y) {
  if (button != kLeftButton) return;
  m_drag = QPoint(x, y);
  ignoringFailure([this] { m_frame1->hide(); });
  ignoringFailure([this] {
    m_frame3->setGeometry(m_frame1->geometry());
    m_frame3->show();
    m_frame3->raise();
  });
}

void ExplainFrame::Frame1_MouseMove(int button, int x, int y) {
  if ((button & kLeftButton) == 0 || !m_frame3->isVisible()) return;
  ignoringFailure([this, x, y] { m_frame3->move(m_frame3->pos() + QPoint(x, y) - m_drag); });
  m_drag = QPoint(x, y);
}

void ExplainFrame::Frame1_MouseUp(int button) {
  if (button != kLeftButton || !m_frame3->isVisible()) return;
  ignoringFailure([this] { m_frame3->hide(); });
  ignoringFailure([this] { m_frame1->move(m_frame3->pos()); });
  ignoringFailure([this] {
    m_frame1->show();
    m_frame1->raise();
  });
}

void ExplainFrame::Label1_Click() {
  ignoringFailure([this] { m_frame1->hide(); });
}

void ExplainFrame::rt1_Click() {
  ignoringFailure([this] {
    if (m_frame1->isVisible()) m_frame1->hide();
  });
}

void ExplainFrame::rt1_MouseUp(int button, int shift, float x, float y) {
  try {
    if (ModPublic::explainMode != 0) {
      Mod解释::showExplainTip(m_text, m_frame1, m_text2, button, shift, x, y);
    }
  } catch (const std::exception&) {
    // nothing is reported
  }
}

}  // namespace browser
