/*
 * Packs ARGB colours, fixed or random, and draws rounded rectangles and text onto a painter.
 * drawRoundRect checks its measures against 16 bits, gathers them into one set of sides and
 * derives the outline, brush and pen from these before it changes the painter. It then paints
 * fill, outline and highlight in that order, each over the one before. An overflow thrown by the
 * checks is caught there, so callers just see no shape.
 */
#include <QPainter>
#include <QPainterPath>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/random.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/mod_public_wallpaper.h"

namespace modGDIPlus {
namespace {

constexpr std::int32_t kGreenLow = 120;
constexpr std::int32_t kGreenSpan = 135;

// With r from 0 to 1 the result stays within the 0 to 255 that getARGB demands; 0.5 gives 127.5,
// rounded to the even 128.
std::int32_t randomChannel(double r) {
  return static_cast<std::int32_t>(platform::vb::roundHalfEven(r * 255));
}

// The number as a 16-bit value; beyond that range the drawing ends.
qreal short16(std::int32_t value) {
  if (!platform::vb::fitsInteger(value)) {
    throw platform::Error(QStringLiteral("Overflow"), platform::vb::kErrOverflow);
  }
  return value;
}

// The texture a reference names: a built-in texture by number, else a picture
// file; a null image when neither can be had.
QImage texture(const QString& reference) {
  bool isNumber = false;
  // A reference that is just a number is taken as a built-in texture, even if a file has that
  // name. Spaces are ignored for this test only; the file is looked up under the reference as
  // given.
  const int id = reference.trimmed().toInt(&isNumber);
  if (isNumber) return ModPublic::loadSmallPic(id);
  if (!clsFilePath().fileExist(reference)) return QImage();
  return toolkit::picture::loadFile(reference).image;
}

QPen solidPen(ARGB color, qreal width) {
  // fromRgba keeps the alpha byte, which QColor's constructor from a QRgb would ignore.
  return QPen(QBrush(QColor::fromRgba(color)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Arcs are given as the picture procedures have always given them: angles
// clockwise from three o'clock, y pointing down. Qt counts the other way.
void arcTo(QPainterPath& path, const QRectF& box, qreal start, qreal sweep) {
  // A start of 270 clockwise from three o'clock is twelve o'clock, which Qt reaches with -270, the
  // same as its 90.
  path.arcTo(box, -start, -sweep);
}

struct Sides {
  qreal left, top, right, bottom, radius;
};

QPainterPath outline(const Sides& s) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const qreal r = s.radius;
  if (r == 0) {
    path.addPolygon(QPolygonF({{s.left, s.top},
                               {s.right, s.top},
                               {s.right, s.bottom},
                               {s.left, s.bottom},
                               {s.left, s.top}}));
    path.closeSubpath();
    return path;
  }
  // Runs clockwise from the end of the top left corner. Each arc lies in a square of side d set
  // into its corner, so every line ends where the next arc starts: with left 0, right 100 and
  // radius 10 the top edge runs from 10 to 90 and the right corner's square from 80 to 100.
  const qreal d = 2 * r;
  path.moveTo(s.left + r, s.top);
  path.lineTo(s.right - r, s.top);
  arcTo(path, QRectF(s.right - d, s.top, d, d), 270, 90);
  path.lineTo(s.right, s.bottom - r);
  arcTo(path, QRectF(s.right - d, s.bottom - d, d, d), 0, 90);
  path.lineTo(s.left + r, s.bottom);
  arcTo(path, QRectF(s.left, s.bottom - d, d, d), 90, 90);
  path.lineTo(s.left, s.top + r);
  arcTo(path, QRectF(s.left, s.top, d, d), 180, 90);
  path.closeSubpath();
  return path;
}

// The lower right half of the outline.
QPainterPath highlight(const Sides& s, std::int32_t penWidth) {
  QPainterPath path;
  const qreal r = s.radius;
  if (r == 0) {
    const int halfPen = penWidth / 2;  // whole pixels, as the frame is drawn
    const qreal e = halfPen;
    // Both lines run half a pen past the bottom right corner, so their flat ends fill it together,
    // and stop half a pen short at the far ends. A pen of 5 shifts them by 2.
    path.moveTo(s.right, s.top + e);
    path.lineTo(s.right, s.bottom + e);
    path.moveTo(s.right + e, s.bottom);
    path.lineTo(s.left + e, s.bottom);
    return path;
  }
  const qreal d = 2 * r;
  // The highlight starts on the diagonal of the top right corner and ends on that of the bottom
  // left one. arcMoveTo takes Qt's own angles, hence the minus sign; without the move, arcTo would
  // first draw a line from the path's origin.
  path.arcMoveTo(QRectF(s.right - d, s.top, d, d), -315);
  arcTo(path, QRectF(s.right - d, s.top, d, d), 315, 45);
  // The straight parts reach one unit into the corners at both ends, overlapping the arcs, which
  // are separate subpaths with flat ends.
  path.moveTo(s.right, s.top + r - 1);
  path.lineTo(s.right, s.bottom - r + 1);
  path.arcMoveTo(QRectF(s.right - d, s.bottom - d, d, d), 0);
  arcTo(path, QRectF(s.right - d, s.bottom - d, d, d), 0, 90);
  path.moveTo(s.left + r - 1, s.bottom);
  path.lineTo(s.right - r + 1, s.bottom);
  path.arcMoveTo(QRectF(s.left, s.bottom - d, d, d), -90);
  arcTo(path, QRectF(s.left, s.bottom - d, d, d), 90, 45);
  return path;
}

QBrush fillBrush(std::int32_t fillKind, const Sides& s, const QPainterPath& path, ARGB fillColor1,
                 ARGB fillColor2, const QString& fillPicture) {
  switch (fillKind) {
    case kFillSolid:
      return QBrush(QColor::fromRgba(fillColor1));
    case kFillTexture: {
      const QImage image = texture(fillPicture);
      // A default QBrush has the style NoBrush, so a texture that cannot be had leaves the shape
      // unfilled.
      return image.isNull() ? QBrush() : QBrush(image);
    }
    case kFillPathGradient: {
      const QRectF box = path.boundingRect();
      QRadialGradient gradient(box.center(), 0.5);
      // In this mode coordinates are fractions of the shape's bounds, so the centre is set again
      // as 0.5, 0.5 in place of the constructor's point, and the radius of 0.5 reaches the middle
      // of each side.
      gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
      gradient.setCenter(0.5, 0.5);
      gradient.setFocalPoint(0.5, 0.5);
      gradient.setColorAt(0, QColor::fromRgba(fillColor1));
      gradient.setColorAt(1, QColor::fromRgba(fillColor2));
      return QBrush(gradient);
    }
    case kFillLinearGradient: {
      QLinearGradient gradient(QPointF(s.left, s.top), QPointF(s.left, s.bottom));
      gradient.setSpread(QGradient::RepeatSpread);
      gradient.setColorAt(0, QColor::fromRgba(fillColor1));
      gradient.setColorAt(1, QColor::fromRgba(fillColor2));
      return QBrush(gradient);
    }
    default:
      return QBrush();
  }
}

QPen outlinePen(std::int32_t penKind, std::int32_t penWidth, ARGB penColor,
                const QString& penPicture) {
  if (penKind == kPenSolid) return solidPen(penColor, penWidth);
  if (penKind != kPenTexture) return QPen(Qt::NoPen);
  const QImage image = texture(penPicture);
  if (image.isNull()) return QPen(Qt::NoPen);
  return QPen(QBrush(image), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

}  // namespace

ARGB getARGB(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue) {
  // Checked before the shifts, since a value outside one byte would spill into the neighbouring
  // channels. 255, 1, 2, 3 packs to 0xFF010203.
  for (const std::int32_t channel : {alpha, red, green, blue}) {
    if (channel < 0 || channel > 255) {
      throw platform::Error(QStringLiteral("Overflow"), platform::vb::kErrOverflow);
    }
  }
  return ARGB(alpha) << 24 | ARGB(red) << 16 | ARGB(green) << 8 | ARGB(blue);
}

ARGB rndColor(std::int32_t alpha) {
  // Drawn in separate statements because C++ leaves the evaluation order of call arguments open;
  // this ties the first number to red.
  const double r1 = platform::ui::Random::next();
  const double r2 = platform::ui::Random::next();
  const double r3 = platform::ui::Random::next();
  return getARGB(alpha, randomChannel(r1), randomChannel(r2), randomChannel(r3));
}

ARGB rndFrameColor(std::int32_t alpha) {
  const double r1 = platform::ui::Random::next();
  const double r2 = platform::ui::Random::next();
  const double r3 = platform::ui::Random::next();
  // Green runs from 120 to 255 rather than from 0: r2 = 0.5 gives 67.5, rounded to the even 68,
  // hence 188.
  const auto green = static_cast<std::int32_t>(platform::vb::roundHalfEven(r2 * kGreenSpan));
  return getARGB(alpha, randomChannel(r1), green + kGreenLow, randomChannel(r3));
}

void drawRoundRect(QPainter* hDC, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, std::int32_t radius, std::int32_t fillKind,
                   std::int32_t penWidth, std::int32_t penKind, ARGB penColor, ARGB highlightColor,
                   ARGB fillColor1, ARGB fillColor2, std::int32_t /*unused*/,
                   const QString& fillPicture, const QString& penPicture) {
  if (!hDC || !hDC->isActive()) return;
  try {
    const Sides sides{short16(left), short16(top), short16(right), short16(bottom),
                      short16(radius)};
    // Called only for its check: a pen width beyond 16 bits throws here, before anything is
    // painted.
    short16(penWidth);
    const QPainterPath path = outline(sides);
    const QBrush brush = fillBrush(fillKind, sides, path, fillColor1, fillColor2, fillPicture);
    const QPen pen = outlinePen(penKind, penWidth, penColor, penPicture);
    hDC->save();
    hDC->setRenderHint(QPainter::Antialiasing);
    if (brush.style() != Qt::NoBrush) hDC->fillPath(path, brush);
    if (pen.style() != Qt::NoPen) hDC->strokePath(path, pen);
    // 0 means no highlight; opaque black is 0xFF000000 and is drawn.
    if (highlightColor != 0)
      hDC->strokePath(highlight(sides, penWidth), solidPen(highlightColor, penWidth));
    hDC->restore();
  } catch (const platform::Error&) {
    // A side beyond 16 bits: the shape is not drawn, as its callers expect.
  }
}

void drawText(QPainter* hDC, float x, float y, float width, float height, const QString& text,
              std::int32_t alignment, ARGB color, const QString& fontName, float size) {
  // Written as a negation so that a NaN size is refused too, which size < 1 would let through.
  if (!hDC || !hDC->isActive() || !(size >= 1)) return;
  QFont font(fontName);
  font.setPixelSize(qRound(size));
  font.setBold(true);
  // One value sets both directions: far means right and bottom, and any value but centre or far
  // means left and top.
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  if (alignment == kAlignCenter) align = Qt::AlignCenter;
  if (alignment == kAlignFar) align = Qt::AlignRight | Qt::AlignBottom;
  hDC->save();
  hDC->setFont(font);
  hDC->setPen(QColor::fromRgba(color));
  hDC->drawText(QRectF(x, y, width, height), int(align) | Qt::TextWordWrap, text);
  hDC->restore();
}

}  // namespace modGDIPlus
