/*
 * Draws pictures stretched onto a caller's painter, builds zoomed frames and blends one picture
 * box over another. The drawPicOnDC overloads differ only in where the picture comes from: each
 * checks the painter, gets a Loaded and ends in drawWhole. The target size goes to the loader
 * before the draw, so that a large picture can be decoded reduced. zoomImageToPicture takes its
 * canvas from modGDIPlusResize and records the drawn rectangle there, where the next recorded draw
 * overwrites it.
 */
#include "toolkit/core/mod_gdiplus.h"

#include <QGuiApplication>
#include <QPainter>

#include "platform/window_services/picture_target.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/picture_canvas.h"

namespace modGDIPlus {
namespace {

using toolkit::picture::Loaded;
using toolkit::picture::rnd;

// The size the whole picture is stretched to, for a reduced decode; unknown
// while a size is -1.
toolkit::picture::DrawSizeFor stretchedSize(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return {};
  // The picture's own size is ignored because this draw does not keep the aspect.
  return [=](QSize) { return QSize(width, height); };
}

std::int32_t drawWhole(QPainter* hDC, const Loaded& picture, std::int32_t x, std::int32_t y,
                       std::int32_t& width, std::int32_t& height) {
  if (picture.isNull()) return 0;
  // The size written back is the picture's own, not that of picture.image, which may be a reduced
  // decode. A picture that fails to load leaves both sizes untouched.
  if (width == -1) width = picture.size.width();
  if (height == -1) height = picture.size.height();
  toolkit::picture::drawScaled(*hDC, QRect(x, y, width, height), picture.image,
                               QRectF(picture.image.rect()));
  return 1;
}

bool usable(const QPainter* hDC) {
  return hDC != nullptr && hDC->isActive();
}

// Draws `image` into the box by the zoom mode and records where.
void drawImageZoomed(const QImage& image, QImage& canvas, std::int32_t targetWidth,
                     std::int32_t targetHeight, std::int32_t boxWidth, std::int32_t boxHeight,
                     int mode) {
  // With a fitted size of 200 x 100 in a 300 x 200 box, mode 0 draws 200 x 100 at (50, 50), mode 1
  // 200 x 200 at (50, 0) and mode 2 300 x 100 at (0, 50).
  const QSize fitted = toolkit::picture::fittedSize(image.size(), targetWidth, targetHeight);
  QSize size;
  switch (mode) {
    case 0:
      size = fitted;
      break;
    case 1:
      size = QSize(fitted.width(), boxHeight);
      break;
    case 2:
      size = QSize(boxWidth, fitted.height());
      break;
    default:
      size = QSize(0, 0);
  }
  const int x = rnd((double(boxWidth) - size.width()) / 2);
  const int y = rnd((double(boxHeight) - size.height()) / 2);
  QPainter painter(&canvas);
  toolkit::picture::drawScaled(painter, QRect(QPoint(x, y), size), image, QRectF(image.rect()));
  // Recorded even for an unknown mode, as an empty rectangle at the middle of the box.
  modGDIPlusResize::setDrawnRect(x, y, x + size.width(), y + size.height());
}

}  // namespace

std::uint32_t startGDIPlus() {
  // The cast also gives 0 when there is no application object or only a QCoreApplication.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? 1 : 0;
}

void stopGDIPlus(std::uint32_t /*token*/) {}

QImage dataToImage(const QByteArray& bytes) {
  return toolkit::picture::loadBytes(bytes).image;
}

std::int32_t drawPicOnDC(QPainter* hDC, const QByteArray& bytes, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height) {
  if (!usable(hDC)) return 0;
  return drawWhole(hDC, toolkit::picture::loadBytes(bytes, stretchedSize(width, height)), x, y,
                   width, height);
}

std::int32_t drawPicOnDC(QPainter* hDC, const QString& fileName, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height) {
  if (!usable(hDC)) return 0;
  return drawWhole(hDC, toolkit::picture::loadFile(fileName, stretchedSize(width, height)), x, y,
                   width, height);
}

std::int32_t drawPicOnDC(QPainter* hDC, const QImage& picture, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height) {
  if (!usable(hDC)) return 0;
  return drawWhole(hDC, Loaded{picture, picture.size()}, x, y, width, height);
}

QImage zoomImageToPicture(const QImage& image, std::int32_t boxWidth, std::int32_t boxHeight,
                          std::int32_t& targetWidth, std::int32_t& targetHeight,
                          platform::ui::ColorRef backColor, int mode) {
  if (image.isNull()) return QImage();
  if (targetWidth == -1) targetWidth = image.width();
  if (targetHeight == -1) targetHeight = image.height();
  QImage canvas = modGDIPlusResize::createCanvas(boxWidth, boxHeight, backColor);
  if (canvas.isNull()) return canvas;
  drawImageZoomed(image, canvas, targetWidth, targetHeight, boxWidth, boxHeight, mode);
  return canvas;
}

void alphaBlendPic(platform::ui::PictureTarget& source, platform::ui::PictureTarget& destination,
                   std::uint8_t opacity) {
  // Clearing first keeps the blend from building up on the frame painted before it.
  destination.Cls();
  QPainter* dc = destination.hDC();
  if (dc == nullptr) return;
  const QImage shown = source.image();
  // The painter belongs to the destination box, so its mode and opacity are put back for later
  // drawing.
  dc->save();
  dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
  dc->setOpacity(opacity / 255.0);
  dc->drawImage(QPoint(0, 0), shown, QRect(0, 0, source.innerWidth(), source.innerHeight()));
  dc->restore();
  destination.Refresh();
}

}  // namespace modGDIPlus
