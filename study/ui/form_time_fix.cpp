/*
 * Builds the rest window, paints it once and then lets a timer run it. The constructor makes the
 * surface, the labels and the timer first, because Form_Load draws on the one and starts the
 * other. From then on Timer1_Timer refreshes three labels on each tick until the end time has
 * passed, then sets m_restOver and accepts the dialog. closeEvent and reject read that flag, so
 * they refuse before that moment and give way after it.
 */
#include "study/ui/form_time_fix.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "platform/vb_numbers.h"
#include "study/mod_rest_time.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/form_basics.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"

namespace study {
namespace {

namespace form = toolkit::form;
using platform::ui::ColorRef;

// The low byte of a ColorRef is red, so this is pure red and not blue.
constexpr ColorRef kRed = 0x000000FF;
constexpr int kTickMs = 100;
constexpr int kPictureSide = 90;
const QString kFontName = QStringLiteral("Times New Roman");

QLabel* addLabel(QWidget& surface, const char* name, int left, int top, int width, int height,
                 const form::LabelLook& look) {
  auto* label =
      form::addControl<QLabel>(surface, QString::fromLatin1(name), left, top, width, height);
  form::dressLabel(*label, look);
  return label;
}

// Built-in picture `id` scaled to 90 x 90 pixels at (x, y).
void drawDecoration(QPainter* dc, int id, int x, int y) {
  if (!dc) return;
  int width = kPictureSide;
  int height = kPictureSide;
  modGDIPlus::drawPicOnDC(dc, toolkit::resources::customPicture(id), x, y, width, height);
}

// The rest length in whole minutes, halves to the even number.
QString restNote() {
  // A quotient of 2.5 becomes 2 and one of 3.5 becomes 4.
  const double minutes = platform::vb::roundHalfEven(ModRestTime::restLength() / 60);
  return QStringLiteral("Tired? Take a rest, Please!\n(Need ") +
         QString::number(static_cast<qint64>(minutes)) + QStringLiteral(" Minutes)");
}

}  // namespace

FormtimeFix::FormtimeFix() {
  setObjectName(QStringLiteral("FormtimeFix"));
  setWindowTitle(QStringLiteral("Note"));
  form::makeFixedDialog(*this);
  form::removeControlBox(*this);
  form::makeToolWindow(*this);
  // Twips are 1440 to the inch: at 96 dpi 15 make a pixel, which gives 581 x 295 pixels.
  form::setFixedSizeTwips(*this, 8715, 4425);
  setFont(form::font(kFontName, 21.75, true));

  // The window's drawing surface: it keeps what is drawn until it goes.
  m_surface = new toolkit::PictureBox(this);
  // rect() has its final size only because the fixed size was set above.
  m_surface->setGeometry(rect());
  QWidget& s = *m_surface;
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  // Takes the window's own font, so setFont has to come first.
  m_label1 = addLabel(s, "Label1", 1500, 180, 6975, 1125,
                      {.font = font(), .foreColor = kRed, .alignment = centred, .wordWrap = true});
  m_label2 = addLabel(s, "Label2", 2100, 1410, 5805, 855,
                      {.font = form::font(kFontName, 26.25, true), .alignment = centred});
  m_label4 =
      addLabel(s, "Label4", 2220, 2310, 5655, 735,
               {.font = form::font(kFontName, 18, true), .foreColor = kRed, .alignment = centred});
  // This caption stays as it is; the other three labels get their text from Timer1_Timer.
  m_label4->setText(QStringLiteral("You Have Readed Too Long"));
  m_label3 = addLabel(s, "Label3", 2400, 3270, 5325, 735,
                      {.font = form::font(kFontName, 26.25, true), .alignment = centred});

  m_timer1 = new QTimer(this);
  m_timer1->setObjectName(QStringLiteral("Timer1"));
  m_timer1->setInterval(kTickMs);
  connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  Form_Load();
  form::centreOnScreen(*this);
}

FormtimeFix::~FormtimeFix() = default;

void FormtimeFix::Form_Load() {
  m_restStart = ModRestTime::steadyNow();
  // Worked out once, so a later change of restNeed does not move the end of a rest under way.
  m_restEnd = ModRestTime::later(m_restStart, ModRestTime::restNeed);
  // The wallpaper first: a new picture clears what the surface holds.
  ModPublic::setFormWallPaper(*m_surface, 0);
  QPainter* dc = m_surface->hDC();
  drawDecoration(dc, toolkit::resources::kDecorationPicture, 16, 16);
  // Starting 120 above the bottom edge with a height of 90, the picture leaves 30 pixels free
  // below it.
  drawDecoration(dc, toolkit::resources::kSmallDecorationPicture, 16,
                 m_surface->innerHeight() - 120);
  drawFrame();
  m_timer1->start();
}

void FormtimeFix::drawFrame() {
  modGDIPlusResize::drawRandomRoundFrame(
      m_surface->hDC(), {0, 0, m_surface->innerWidth(), m_surface->innerHeight()}, 8, 12, 255);
}

void FormtimeFix::Timer1_Timer() {
  if (ModRestTime::steadyNow() > m_restEnd) {
    // Set before accept, so that a close reaching the window from here on is let through.
    m_restOver = true;
    m_timer1->stop();
    accept();
    return;
  }
  const double owed = ModRestTime::saveRestProgress(m_restStart);
  m_label1->setText(restNote());
  // The part already rested: with a length of 300 seconds and 240 still owed, the label shows the
  // text for 60.
  m_label2->setText(ModRestTime::durationText(ModRestTime::restLength() - owed));
  m_label3->setText(ModRestTime::getTodayTime());
}

void FormtimeFix::closeEvent(QCloseEvent* event) {
  if (m_restOver) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

// QDialog's own closeEvent calls reject for a visible dialog, so both overrides have to test the
// same flag.
void FormtimeFix::reject() {
  if (m_restOver) QDialog::reject();
}

}  // namespace study

namespace ModRestTime {

void checkRestTime() {
  // The argument selects the overload of study/mod_rest_time.h, so this is no recursion. Each call
  // of the lambda makes a new window, and exec returns only when its rest is over.
  checkRestTime([] {
    study::FormtimeFix rest;
    rest.exec();
  });
}

}  // namespace ModRestTime
