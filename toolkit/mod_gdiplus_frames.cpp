/*
 * Draws a decorative border on an active painter, either a rounded outline in random colours or a
 * rectangle stroked with a small texture. drawRandomBorder picks between the two by chance and
 * hands on the result of the one it calls. Both answer 0 for a null or inactive painter.
 */
#include <QPainter>

#include "platform/vb_numbers.h"
#include "platform/window_services/random.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/mod_public_wallpaper.h"

namespace modGDIPlusResize {
namespace {

constexpr std::int32_t kNoFill = 1;
constexpr std::int32_t kAlphaLow = 110;
constexpr std::int32_t kAlphaSpan = 145;
constexpr std::int32_t kTexturePenExtra = 3;

}  // namespace

std::int32_t drawRandomRoundFrame(QPainter* hDC, const PixelRect& rect, std::int32_t radius,
                                  std::int32_t penWidth, std::int32_t alpha) {
  if (!hDC || !hDC->isActive()) return 0;
  try {
    // Moves the path inward by a third of the pen width, so that less of the stroke, which is
    // centred on its path, falls outside the rect: a pen of 10 gives 3.33, hence 3 pixels.
    const auto inset = static_cast<std::int32_t>(platform::vb::roundHalfEven(penWidth / 3.0));
    const std::int16_t left = platform::vb::CInt(double(rect.left) + inset);
    const std::int16_t top = platform::vb::CInt(double(rect.top) + inset);
    const std::int16_t right = platform::vb::CInt(double(rect.right) - inset);
    const std::int16_t bottom = platform::vb::CInt(double(rect.bottom) - inset);
    const modGDIPlus::ARGB penColor = modGDIPlus::rndFrameColor(alpha);
    const modGDIPlus::ARGB highlightColor = modGDIPlus::rndFrameColor(alpha);
    const modGDIPlus::ARGB fillColor1 = modGDIPlus::rndFrameColor(alpha);
    const modGDIPlus::ARGB fillColor2 = modGDIPlus::rndFrameColor(alpha);
    modGDIPlus::drawRoundRect(hDC, left, top, right, bottom, radius, kNoFill, penWidth,
                              modGDIPlus::kPenSolid, penColor, highlightColor, fillColor1,
                              fillColor2, 1, QString(), QString());
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

std::int32_t drawTextureFrame(QPainter* hDC, const PixelRect& rect, std::int32_t penWidth,
                              std::int32_t pictureID) {
  if (!hDC || !hDC->isActive()) return 0;
  const QImage texture = ModPublic::loadSmallPic(pictureID);
  // A texture that cannot be loaded still answers 1 with nothing drawn; 0 is kept for an unusable
  // painter.
  if (texture.isNull()) return 1;
  hDC->save();
  hDC->setRenderHint(QPainter::Antialiasing);
  hDC->setBrush(Qt::NoBrush);
  hDC->setPen(QPen(QBrush(texture), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  hDC->drawRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  hDC->restore();
  return 1;
}

std::int32_t drawRandomBorder(QPainter* hDC, const PixelRect& rect, std::int32_t radius,
                              std::int32_t width, std::int32_t pictureID) {
  const double r = platform::ui::Random::next();
  // For r from 0 to 1 alpha runs from 110 to 255, the highest value getARGB accepts; r = 0.5 gives
  // 72.5, rounded to the even 72, hence 182.
  const auto alpha =
      static_cast<std::int32_t>(platform::vb::roundHalfEven(r * kAlphaSpan)) + kAlphaLow;
  if (platform::ui::Random::next() < 0.5) {
    return drawRandomRoundFrame(hDC, rect, radius, width, alpha);
  }
  return drawTextureFrame(hDC, rect, width + kTexturePenExtra, pictureID);
}

}  // namespace modGDIPlusResize
