/*
 * Draws a splash's two decorations and its message, and can have the pictures made early on pool
 * threads. drawDecorationsAhead picks a wallpaper and asks for each picture at the size the later
 * painting uses; wallPaperID then hands out that same pick, so the picture prepared is the one
 * shown.
 */
#include "toolkit/form_load.h"

#include <QLabel>
#include <QThreadPool>
#include <utility>

#include "foundation/mod_public_random.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/form_basics.h"

namespace toolkit {
namespace {

// Used both when making the pictures ahead and when drawing them; the two must ask for the same
// size for the early work to serve.
constexpr int kDecorationSide = 100;
constexpr int kSmallDecorationSide = 90;

}  // namespace

FormLoad::FormLoad()
    : SplashForm(QStringLiteral("FormLoad"), 7005, 4065, platform::ui::ColorRef(0x00000000)) {
  form::placeTwips(*m_label2, 2160, 2580, 2775, 405);
  form::dressLabel(*m_label2, {.font = form::font(QStringLiteral("Tahoma"), 12),
                               .foreColor = 0x000000FF,
                               .alignment = Qt::AlignHCenter | Qt::AlignTop});
  form::placeTwips(*m_label1, 1170, 1320, 4755, 495);
  form::dressLabel(*m_label1, {.font = form::font(QStringLiteral("Arial"), 15.75, true),
                               .foreColor = 0x000000FF,
                               .alignment = Qt::AlignHCenter | Qt::AlignTop});
  // The label only carries the text; showMessage draws what is seen.
  m_label1->hide();
}

void FormLoad::drawDecorationsAhead() {
  // The choice and the sizes are read here, on the calling thread, and passed on by value, so the
  // tasks never touch the widget.
  const int wallPaper = ModPublic::rndWallPaperID();
  m_wallPaperAhead = wallPaper;
  const QSize wallPaperSize = wallPaperPlace().size();
  const QSize surface = contentsRect().size();
  // The window thread starts one task, which starts the next: making a pool
  // thread waits on the process's memory map, which the threads already
  // drawing keep busy. The wallpaper, drawn and then scaled, takes longest.
  QThreadPool::globalInstance()->start([wallPaper, wallPaperSize, surface] {
    QThreadPool::globalInstance()->start([surface] {
      picture::makeImageAhead(surface, QImage::Format_RGB32);
      resources::customPicture(resources::kDecorationPicture,
                               QSize(kDecorationSide, kDecorationSide));
      resources::customPicture(resources::kSmallDecorationPicture,
                               QSize(kSmallDecorationSide, kSmallDecorationSide));
    });
    resources::stretchedPicture(wallPaper, wallPaperSize);
  });
}

int FormLoad::wallPaperID() {
  // A choice made ahead serves one show: taking it leaves -1, so the next call asks the base class
  // unless another was made ahead.
  const int chosen = std::exchange(m_wallPaperAhead, -1);
  return chosen != -1 ? chosen : SplashForm::wallPaperID();
}

void FormLoad::drawDecorations() {
  drawResourcePicture(resources::kDecorationPicture, 18, 12, kDecorationSide, kDecorationSide);
  // The offset of 110 is the side of 90 plus a margin of 20: an inner width of 400 places the
  // picture from 290 to 380.
  drawResourcePicture(resources::kSmallDecorationPicture, innerWidth() - 110, innerHeight() - 110,
                      kSmallDecorationSide, kSmallDecorationSide);
}

void FormLoad::showMessage(const QString& message) {
  m_label1->setText(message);
  m_label1->repaint();
  // The first drawing, in a random colour, shows as the shadow of the second.
  const QString arial = QStringLiteral("Arial");
  modGDIPlus::drawText(hDC(), 115, 91, 400, 60, message, modGDIPlus::kAlignNear,
                       modGDIPlus::rndColor(255), arial, 24);
  // Drawn second and 3 units further left and up, so the first drawing stays visible along the
  // right and lower edges of the letters.
  modGDIPlus::drawText(hDC(), 112, 88, 400, 60, message, modGDIPlus::kAlignNear,
                       modGDIPlus::getARGB(255, 255, 15, 100), arial, 24);
}

}  // namespace toolkit
