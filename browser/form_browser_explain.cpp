#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "browser/form_browser.h"
#include "foundation/ignoring_failure.h"
#include "foundation/mod_public.h"
#include "platform/text/line_ends.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "platform/window_services/virtual_keys.h"
#include "toolkit/form_basics.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/mod_explain.h"

namespace {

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

using foundation::ignoringFailure;

}  // namespace

// Mouse events of the frame, its outline, its close label and rt1. While
// the frame is dragged the outline holds the mouse: the frame is hidden, and
// a hidden widget gets no events.
class FormQuillmoor书库浏览器::ExplainEvents final : public QObject {
 public:
  explicit ExplainEvents(FormQuillmoor书库浏览器& form) : QObject(&form), m_form(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
      return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == m_form.m_frame1) return frameMouse(type, *mouse);
    if (watched == m_form.m_frame3) return outlineMouse(type, *mouse);
    if (type != QEvent::MouseButtonRelease) return false;
    if (watched == m_form.m_label1 && mouse->button() == Qt::LeftButton) {
      m_form.Label1_Click();
      return true;
    }
    if (watched == m_form.m_rt1->viewport()) {
      const QPointF at = mouse->position();
      m_form.rt1_MouseUp(vbButtons(mouse->button()), shiftOf(*mouse), at.x(), at.y());
      if (mouse->button() == Qt::LeftButton) m_form.rt1_Click();
    }
    return false;
  }

 private:
  static int shiftOf(const QMouseEvent& mouse) {
    return platform::ui::shiftMaskFromModifiers(mouse.modifiers());
  }
  // The mouse in the frame's own pixels, wherever the event arrived.
  QPoint inFrame(const QMouseEvent& mouse) const {
    return m_form.m_frame1->mapFromGlobal(mouse.globalPosition().toPoint());
  }

  // Presses on the frame itself: not those its text box and label pass on.
  bool frameMouse(QEvent::Type type, const QMouseEvent& mouse) {
    const QPoint at = inFrame(mouse);
    if (type != QEvent::MouseButtonPress || m_form.m_frame1->childAt(at) != nullptr) return false;
    m_form.Frame1_MouseDown(vbButtons(mouse.button()), shiftOf(mouse), at.x(), at.y());
    if (m_form.m_frame3->isVisible()) m_form.m_frame3->grabMouse();
    return true;
  }

  bool outlineMouse(QEvent::Type type, const QMouseEvent& mouse) {
    const QPoint at = inFrame(mouse);
    if (type == QEvent::MouseMove) {
      m_form.Frame1_MouseMove(vbButtons(mouse.buttons()), shiftOf(mouse), at.x(), at.y());
    } else if (type == QEvent::MouseButtonRelease) {
      m_form.Frame1_MouseUp(vbButtons(mouse.button()), shiftOf(mouse), at.x(), at.y());
      if (!m_form.m_frame3->isVisible()) m_form.m_frame3->releaseMouse();
    }
    return true;
  }

  FormQuillmoor书库浏览器& m_form;
};

// Frame1 "Explain" with Text2 below its caption and the close label Label1
// at its top right; Frame3, the grey outline of a drag. Both hidden.
void FormQuillmoor书库浏览器::buildExplainFrame() {
  QWidget* surface = centralWidget();
  m_frame1 = new QGroupBox(QStringLiteral("Explain"), surface);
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

  m_frame3 = new QFrame(surface);
  m_frame3->setObjectName(QStringLiteral("Frame3"));
  toolkit::form::setBackColor(*m_frame3, kOutlineBackColor);
  m_frame3->hide();

  auto* events = new ExplainEvents(*this);
  for (QObject* watched :
       std::initializer_list<QObject*>{m_frame1, m_frame3, m_label1, m_rt1->viewport()}) {
    watched->installEventFilter(events);
  }
}

// (x, y) and the frame's place are in the window's pixels; the frame lies on
// the window's surface below the tool bar.
bool FormQuillmoor书库浏览器::showExplain1(const QString& nr, int x, int y) {
  try {
    if (nr.isEmpty()) {
      m_frame1->hide();
      return true;
    }
    const QPoint origin = centralWidget()->mapTo(this, QPoint(0, 0));
    const int width = m_frame1->width();
    const int height = m_frame1->height();
    int top = y + kBelowPoint;
    int left = x - width / 2;
    const int splitterLeft = origin.x() + m_commResize->x();
    if (left < splitterLeft) left = splitterLeft;
    if (top + height > this->height() - kClearOfBottom) top = y - height - kBelowPoint;
    if (left + width > this->width() - kInsideRight) left = this->width() - width - kInsideRight;
    m_frame1->move(QPoint(left, top) - origin);
    m_text2->setPlainText(platform::text::crlfToLf(nr));
    m_frame1->show();
    m_frame1->raise();
  } catch (const std::exception&) {
    // the frame keeps what it had reached
  }
  return true;
}

void FormQuillmoor书库浏览器::Frame1_MouseDown(int button, int /*shift*/, int x, int y) {
  if (button != kLeftButton) return;
  frameDragX = x;
  frameDragY = y;
  ignoringFailure([this] { m_frame1->hide(); });
  ignoringFailure([this] {
    m_frame3->setGeometry(m_frame1->geometry());
    m_frame3->show();
    m_frame3->raise();
  });
}

void FormQuillmoor书库浏览器::Frame1_MouseMove(int button, int /*shift*/, int x, int y) {
  if ((button & kLeftButton) == 0 || !m_frame3->isVisible()) return;
  ignoringFailure(
      [this, x, y] { m_frame3->move(m_frame3->pos() + QPoint(x - frameDragX, y - frameDragY)); });
  frameDragX = x;
  frameDragY = y;
}

void FormQuillmoor书库浏览器::Frame1_MouseUp(int button, int /*shift*/, int /*x*/, int /*y*/) {
  if (button != kLeftButton || !m_frame3->isVisible()) return;
  ignoringFailure([this] { m_frame3->hide(); });
  ignoringFailure([this] { m_frame1->move(m_frame3->pos()); });
  ignoringFailure([this] {
    m_frame1->show();
    m_frame1->raise();
  });
}

void FormQuillmoor书库浏览器::Label1_Click() {
  ignoringFailure([this] { m_frame1->hide(); });
}

void FormQuillmoor书库浏览器::rt1_Click() {
  ignoringFailure([this] {
    if (m_frame1->isVisible()) m_frame1->hide();
  });
}

void FormQuillmoor书库浏览器::rt1_MouseUp(int button, int shift, float x, float y) {
  try {
    if (ModPublic::explainMode != 0) {
      Mod解释::showExplainTip(*m_rt1, m_frame1, m_text2, button, shift, x, y);
    }
  } catch (const std::exception&) {
    // nothing is reported
  }
}

// The colouring of the viewer's text box, which is rt1.
void FormQuillmoor书库浏览器::setfc(ColorRef clr) {
  try {
    if (m_cmedia) m_cmedia->setfc(clr);
  } catch (const std::exception&) {
    // nothing is reported
  }
}
