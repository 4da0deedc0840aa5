#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/window_services/colorref.h"

class QPainter;

namespace platform::ui {
class PictureTarget;
}

// Picture loading and drawing straight onto a painter, and the slide-show
// frames that build on the canvases of modGDIPlusResize. Images and pictures
// are QImages, a device context handed in is a QPainter. Every procedure
// traps its own failures and returns its empty result.
namespace modGDIPlus {

// A non-zero token once a QGuiApplication exists, else 0. Pictures need no
// start-up of their own; the token only tells the caller that they can be
// shown.
std::uint32_t startGDIPlus();
void stopGDIPlus(std::uint32_t token);

// The first picture held in `bytes`, a null image when they hold none.
QImage dataToImage(const QByteArray& bytes);

// Draws the whole picture of `bytes`, of the file `fileName` or `picture`, scaled into
// (x, y, width, height) of `hDC` without keeping its aspect; a size of -1 is
// the picture's own, written back. 1 when drawn; 0 for a painter that is not
// active or a picture that cannot be loaded.
std::int32_t drawPicOnDC(QPainter* hDC, const QByteArray& bytes, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height);
std::int32_t drawPicOnDC(QPainter* hDC, const QString& fileName, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height);
std::int32_t drawPicOnDC(QPainter* hDC, const QImage& picture, std::int32_t x, std::int32_t y,
                         std::int32_t& width, std::int32_t& height);

// A boxWidth x boxHeight frame with `image` scaled and centred: mode 0
// fitted into targetWidth x targetHeight keeping its aspect, mode 1 that
// fitted width and the full box height, mode 2 the full box width and that
// fitted height; any other mode draws nothing. A target of -1 is the image's
// own size, written back. Sets modGDIPlusResize::drawnRect. None for a null
// image.
QImage zoomImageToPicture(const QImage& image, std::int32_t boxWidth, std::int32_t boxHeight,
                          std::int32_t& targetWidth, std::int32_t& targetHeight,
                          platform::ui::ColorRef backColor, int mode);

// Clears the destination box back to its picture, paints what the source
// box shows over it at (0, 0) with the constant opacity (0 transparent, 255
// opaque) and repaints the destination.
void alphaBlendPic(platform::ui::PictureTarget& source, platform::ui::PictureTarget& destination,
                   std::uint8_t opacity);

// ---- Shapes and text drawn straight onto a painter ----

// A colour as 0xAARRGGBB (alpha in the top byte); alpha 255 is opaque.
using ARGB = std::uint32_t;

// The colour of the four channels; a channel outside 0 to 255 throws
// platform::Error with the overflow code 6.
ARGB getARGB(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue);
// A colour of the given alpha and random red, green and blue, drawn in that
// order from the program's generator; rndFrameColor keeps green from 120 to
// 255 (a draw r as r x 135 + 120, rounded half to even).
ARGB rndColor(std::int32_t alpha);
ARGB rndFrameColor(std::int32_t alpha);

// Fill kinds of drawRoundRect; any other value fills nothing.
inline constexpr std::int32_t kFillSolid = 0;
inline constexpr std::int32_t kFillTexture = 2;
inline constexpr std::int32_t kFillPathGradient = 3;
inline constexpr std::int32_t kFillLinearGradient = 4;
// Pen kinds; any other value draws no outline.
inline constexpr std::int32_t kPenSolid = 0;
inline constexpr std::int32_t kPenTexture = 2;

// A rectangle, with corners of `radius` rounded when it is not 0, filled and
// outlined on `hDC` with anti-aliasing:
// - fill: a solid fillColor1, a tiled texture (fillPicture), a gradient from
//   fillColor1 at the centre to fillColor2 at the edge, or a vertical one
//   from fillColor1 at the top to fillColor2 at the bottom;
// - outline: a pen of penWidth pixels in penColor or of a tiled texture
//   (penPicture);
// - a highlightColor other than 0 draws the lower right half of the outline
//   again in that colour.
// A texture is a built-in one by number (ModPublic::loadSmallPic) or a
// picture file by name; one that cannot be loaded leaves its fill or outline
// out. Coordinates, radius and pen width must fit 16 bits; one that does not
// ends the drawing. Nothing is raised.
void drawRoundRect(QPainter* hDC, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, std::int32_t radius, std::int32_t fillKind,
                   std::int32_t penWidth, std::int32_t penKind, ARGB penColor, ARGB highlightColor,
                   ARGB fillColor1, ARGB fillColor2, std::int32_t unused,
                   const QString& fillPicture, const QString& penPicture);

// String alignments of drawText, for both directions.
inline constexpr std::int32_t kAlignNear = 0;
inline constexpr std::int32_t kAlignCenter = 1;
inline constexpr std::int32_t kAlignFar = 2;

// `text` in bold `fontName` of `size` pixels and `color`, laid out in the
// box (x, y, width, height), wrapped at its width, aligned the same way
// across and down. Nothing is raised.
void drawText(QPainter* hDC, float x, float y, float width, float height, const QString& text,
              std::int32_t alignment, ARGB color, const QString& fontName, float size);

}  // namespace modGDIPlus
