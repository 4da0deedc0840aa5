#pragma once

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

#include "foundation/mod_public.h"
#include "platform/window_services/colorref.h"

class QPainter;

namespace platform::ui {
class PictureTarget;
}

namespace toolkit::picture {
struct Loaded;
}

// Pictures loaded, fitted into a box and drawn. An image, a picture, a
// canvas and a memory device context are QImages; every procedure returns a
// new one that belongs to the caller, a null image for none. Sizes are pixels;
// where a size may be -1 it asks for the picture's own size, which is written
// back into the caller's variable. Every conversion of a computed size or
// offset to whole pixels rounds halves to the even neighbour.
//
// Each procedure traps its own failures and returns its empty result; bytes
// that cannot be decoded give, with a given box size, the box's background
// with nothing drawn on it.
namespace modGDIPlusResize {

// Where the last fitting draw (and the last zoom frame) put its picture, in
// pixels of its canvas. The decorative borders are drawn around it.
struct PixelRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
inline PixelRect drawnRect;

// -1: canvases are filled with the caller's back colour; else the id of the
// built-in picture whose pattern fills them.
using ModPublic::canvasBackPicID;

// Picture handle types.
inline constexpr int kPicTypeBitmap = 1;
inline constexpr int kPicTypeMetafile = 2;
inline constexpr int kPicTypeIcon = 3;
inline constexpr int kPicTypeEnhMetafile = 4;

// The image of a picture a box or window holds: a bitmap (1) or an icon (3)
// gives a copy of it; metafiles (2, 4) and other types give none, as there is
// no reader for them. `width` and `height` are not needed for either.
QImage picHandleToImage(const QImage& handle, int type, std::int32_t width, std::int32_t height);
void disposeImage(QImage& image);
// 0 for a null image.
std::int32_t getImageWidth(const QImage& image);
std::int32_t getImageHeight(const QImage& image);
// The offsets that centre `image` in a box: (box - image) / 2, rounded.
std::int32_t getCenterLeft(const QImage& image, std::int32_t boxWidth);
std::int32_t getCenterTop(const QImage& image, std::int32_t boxHeight);
// The smaller of the two; `b` when they are equal.
std::int32_t minOf(std::int32_t a, std::int32_t b);

// A width x height picture with the picture of `bytes` fitted into it
// (keepAspect) or stretched over it, on a canvas of `backColor` or of the
// pattern of canvasBackPicID.
QImage picDataToPicture(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                        platform::ui::ColorRef backColor, bool keepAspect);
// The same, saying in `decoded` whether the bytes gave a picture (with a
// given size the canvas comes back either way).
QImage picDataToPicture(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                        platform::ui::ColorRef backColor, bool keepAspect, bool& decoded);
// picDataToPicture in two steps, for a caller that decodes on a worker
// thread: the picture decoded for the box (touching no canvas and no
// drawnRect), then drawn on its canvas.
toolkit::picture::Loaded loadForBox(const QByteArray& bytes, std::int32_t width,
                                    std::int32_t height, bool keepAspect);
QImage loadedToPicture(const toolkit::picture::Loaded& picture, std::int32_t& width,
                       std::int32_t& height, platform::ui::ColorRef backColor, bool keepAspect);
// The size the picture takes in a width x height picture of loadedToPicture
// without keeping its aspect: the box less its inset on every side.
QSize stretchedPictureSize(std::int32_t width, std::int32_t height);
// The same from a picture, which gives none when it is null.
QImage imageToPicture(const QImage& picture, std::int32_t& width, std::int32_t& height,
                      platform::ui::ColorRef backColor, bool keepAspect);
// The same from a picture file; a file that cannot be loaded gives none.
QImage picFileToPicture(const QString& fileName, std::int32_t& width, std::int32_t& height,
                        platform::ui::ColorRef backColor, bool keepAspect);
// The same from a picture handle (picHandleToImage); both sizes must be given.
QImage picHandleToPicture(const QImage& handle, int type, std::int32_t width, std::int32_t height,
                          platform::ui::ColorRef backColor, bool keepAspect);

// A background picture for a width x height area: a picture smaller than the
// area in both directions is tiled from (0, 0) on a canvas one tile-multiple
// plus 1 pixel large; any other is fitted or stretched into the area on a
// canvas 1 pixel wider and higher. None unless both sizes are at least 1.
QImage picDataToBackPicture(const QByteArray& bytes, std::int32_t width, std::int32_t height,
                            bool keepAspect, platform::ui::ColorRef backColor);
QImage picFileToBackPicture(const QString& fileName, std::int32_t width, std::int32_t height,
                            bool keepAspect, platform::ui::ColorRef backColor);
// The same from a picture, which gives none when it is null.
QImage imageToBackPicture(const QImage& picture, std::int32_t width, std::int32_t height,
                          bool keepAspect, platform::ui::ColorRef backColor);

// A background as picDataToBackPicture lays it over a width x height area,
// kept in its parts, so that a control as high as all its items can paint
// only what is in view: the canvas (fill) and over it the tile repeated over
// `tiled` from the area's origin, or the picture's `source` part drawn into
// `place`. A picture that could not be decoded leaves `image` null; an area
// too large for any canvas leaves `canvas` empty.
struct BackLayout {
  QSize area;  // the width x height asked for
  QSize canvas;
  QBrush fill;
  QImage image;
  QRect tiled;
  QRectF source;
  QRect place;
};
BackLayout backPictureLayout(const QByteArray& bytes, std::int32_t width, std::int32_t height,
                             bool keepAspect, platform::ui::ColorRef backColor);
BackLayout backPictureLayout(const QImage& picture, std::int32_t width, std::int32_t height,
                             bool keepAspect, platform::ui::ColorRef backColor);
// Paints the part `visible` (in the area's pixels) of the background with the
// area's top left at `origin` of the painter.
void paintBackLayout(QPainter& painter, const BackLayout& layout, QPoint origin,
                     const QRect& visible);

// `image` scaled to `width` (byWidth; the height worked out and written back)
// or to `height` (the width written back), less its outer 2 pixels, on a
// canvas of `backColor`. drawnRect is not touched.
QImage scaleImageToPicture(const QImage& image, std::int32_t& width, std::int32_t& height,
                           platform::ui::ColorRef backColor, bool byWidth);

// The picture fitted or stretched on a black canvas, never on the pattern, so
// that the pattern brushes can be made from it.
QImage picDataToBitmap(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                       bool keepAspect);
QImage imageToBitmap(const QImage& picture, std::int32_t& width, std::int32_t& height,
                     bool keepAspect);
// Replaces the image of `hDC` with a new width x height canvas of backColor
// and draws the picture on it by the fitting rule. False, hDC left alone,
// when the canvas cannot be had or bytes that give no picture leave a size
// of -1 unknown.
bool drawPicDataOnDC(QImage& hDC, const QByteArray& bytes, std::int32_t& width,
                     std::int32_t& height, platform::ui::ColorRef backColor, bool keepAspect);
// Sets the box's picture from picture bytes: mode 1 fitted into the box,
// 2 stretched over it, 3 at its own size, 4 at its own size by the fitting
// rule; another mode leaves the box alone. False, the box left alone, for
// fewer than three bytes.
bool showPicData(platform::ui::PictureTarget& pictureBox, const QByteArray& bytes,
                 platform::ui::ColorRef backColor, int mode);

// A width x height frame: the image unscaled with its top left at (x, y), cut
// at the canvas edges. drawnRect is not touched.
QImage shiftImageToPicture(const QImage& image, std::int32_t x, std::int32_t y, std::int32_t& width,
                           std::int32_t& height, platform::ui::ColorRef backColor);
// Strips of images 1 to count (images[0] is image 1) on a black canvas: side
// by side, each centred in a strip `height` high (`width` is not used), or one
// above another, each centred in a strip `width` wide (`height` is not used).
// None when the list holds fewer than `count` images or one has no size.
QImage joinImagesAcross(const QList<QImage>& images, int count, std::int32_t width,
                        std::int32_t height);
QImage joinImagesDown(const QList<QImage>& images, int count, std::int32_t width,
                      std::int32_t height);

// Steps the procedures above and the slide-show frames share.

// A width x height canvas filled with backColor, or with the pattern of
// canvasBackPicID when that is not -1; null when it cannot be had.
QImage createCanvas(std::int32_t width, std::int32_t height, platform::ui::ColorRef backColor);
// What createCanvas fills a canvas with.
QBrush canvasFill(platform::ui::ColorRef backColor);
// The same, always filled with the colour.
QImage createPlainCanvas(std::int32_t width, std::int32_t height, platform::ui::ColorRef backColor);
// Replaces the image of `hDC` with a new canvas as createCanvas makes it;
// false, hDC left alone, when it cannot be had.
bool selectNewCanvas(QImage& hDC, platform::ui::ColorRef backColor, std::int32_t width,
                     std::int32_t height);
// Draws `image` into the boxWidth x boxHeight box at the top left of
// `canvas`: fitted and centred, less its outer 2 pixels (a picture of 4 pixels
// or less across or down is drawn whole), or stretched over the box less a
// margin of 2 pixels. Sets drawnRect; a null image draws nothing.
void drawImageInBox(const QImage& image, QImage& canvas, std::int32_t boxWidth,
                    std::int32_t boxHeight, bool keepAspect);
void drawImageInBox(const toolkit::picture::Loaded& picture, QImage& canvas, std::int32_t boxWidth,
                    std::int32_t boxHeight, bool keepAspect);
void setDrawnRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

// ---- Decorative frames around a drawn picture ----

// A rounded frame inset by penWidth / 3 (rounded half to even), outlined in
// a random greenish colour with a random greenish highlight, not filled. 1,
// or 0 after an error (a side outside 16 bits, an alpha outside 0 to 255, a
// painter that is not active).
std::int32_t drawRandomRoundFrame(QPainter* hDC, const PixelRect& rect, std::int32_t radius,
                                  std::int32_t penWidth, std::int32_t alpha);
// The rectangle outlined with a pen of penWidth pixels made of the texture
// `pictureID` (a random one below 1500); the pen is centred on the edges. 1,
// or 0 for a painter that is not active; a texture that cannot be had draws
// nothing.
std::int32_t drawTextureFrame(QPainter* hDC, const PixelRect& rect, std::int32_t penWidth,
                              std::int32_t pictureID);
// At even chances a round frame of alpha 110 to 255 or a texture frame whose
// pen is 3 pixels wider; the result of the frame drawn.
std::int32_t drawRandomBorder(QPainter* hDC, const PixelRect& rect, std::int32_t radius,
                              std::int32_t width, std::int32_t pictureID);

}  // namespace modGDIPlusResize
