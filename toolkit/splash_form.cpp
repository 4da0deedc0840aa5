/*
 * Builds a frameless window of fixed size that draws itself when it is shown. The first showEvent
 * runs load, which starts the clock and then draws wallpaper, decorations and frame in that order,
 * so later drawing lies over earlier. The derived form supplies the decorations and the message
 * display through virtual calls made from load, not from the constructor. closeEvent clears the
 * surface and resets m_loaded, so the next show loads again.
 */
#include "toolkit/splash_form.h"

#include <QLabel>
#include <QTimer>

#include "foundation/mod_public_random.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/form_basics.h"

namespace toolkit {

SplashForm::SplashForm(const QString& name, int widthTwips, int heightTwips,
                       platform::ui::ColorRef backColor) {
  setObjectName(name);
  form::makeBorderless(*this);
  form::makeToolWindow(*this);
  form::setFixedSizeTwips(*this, widthTwips, heightTwips);
  setBackColor(backColor);
  m_timer1 = new QTimer(this);
  m_timer1->setObjectName(QStringLiteral("Timer1"));
  m_timer1->setInterval(100);
  // The lambda reads m_label2 only when the timer fires, and load starts the timer, so the label
  // may be made after this connection.
  connect(m_timer1, &QTimer::timeout, this, [this] { m_label2->setText(form::timeOfDay()); });
  // The labels are placed by the forms that derive from this one.
  m_label2 = new QLabel(this);
  m_label2->setObjectName(QStringLiteral("Label2"));
  m_label1 = new QLabel(this);
  m_label1->setObjectName(QStringLiteral("Label1"));
}

SplashForm::~SplashForm() = default;

void SplashForm::showEvent(QShowEvent* event) {
  // A window hidden and shown again without a close keeps m_loaded set, so it is not drawn a
  // second time.
  if (!m_loaded) load();
  PictureBox::showEvent(event);
}

void SplashForm::closeEvent(QCloseEvent* event) {
  m_timer1->stop();
  // The next show draws the splash again.
  clearDrawing();
  m_loaded = false;
  PictureBox::closeEvent(event);
}

void SplashForm::load() {
  m_loaded = true;
  form::centreOnScreen(*this);
  m_timer1->start();
  // The timer first fires 100 ms after its start; the label would lack the current time until
  // then.
  m_label2->setText(form::timeOfDay());
  drawWallPaper();
  drawDecorations();
  modGDIPlusResize::drawTextureFrame(hDC(), {0, 0, innerWidth(), innerHeight()}, 30, 0);
  if (!m_message.isEmpty()) {
    // The call gets a reference to m_message itself, so the clearing has to come after it.
    showMessage(m_message);
    m_message.clear();
  }
}

int SplashForm::wallPaperID() {
  return ModPublic::rndWallPaperID();
}

QRect SplashForm::wallPaperPlace() const {
  // The last two values are a width and a height: at an inner width of 400 the picture starts at
  // 8, is 392 wide and reaches the right edge.
  return {8, 8, innerWidth() - 8, innerHeight() - 8};
}

void SplashForm::drawWallPaper() {
  const QRect place = wallPaperPlace();
  drawResourcePicture(wallPaperID(), place.x(), place.y(), place.width(), place.height());
}

bool SplashForm::drawResourcePicture(int id, int x, int y, int width, int height) {
  QPainter* dc = hDC();
  if (!dc) return false;
  std::int32_t w = width;
  std::int32_t h = height;
  return modGDIPlus::drawPicOnDC(dc, resources::stretchedPicture(id, QSize(w, h)), x, y, w, h) == 1;
}

}  // namespace toolkit
