#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class QIODevice;
class QPainter;

// Steps shared by the picture procedures and the memory device context:
// allocation with a ceiling, loading with a reduced decode when the picture
// will be drawn much smaller, and scaled drawing.
namespace toolkit::picture {

// Pixels of a canvas or a decoded picture above which nothing is allocated
// (4 bytes each: 1 GiB). The reader is held to the same ceiling, so a
// 100-megapixel picture loads and a header that claims more is refused.
inline constexpr qint64 kMaxPixels = 256LL * 1024 * 1024;

// x rounded to the nearest whole number, halves to the even one.
std::int32_t rnd(double x);

// A new image of w x h, or a null image when a side is below 1, the size
// passes the ceiling or the memory cannot be had. Its pixels are not set.
// A large one takes its pixels from large memory pages, which are written
// first in a fraction of the time.
QImage newImage(std::int32_t w, std::int32_t h, QImage::Format format);
// Has a pool thread make an image of `size` and `format` and write it once,
// for the next newImage of that size and format to take, whose memory is
// then there already. One is kept; a later one replaces it.
void makeImageAhead(QSize size, QImage::Format format);

// Loads the picture format plugins on a pool thread. A picture read without
// a named format (a tool bar's own icons, theme icons) loads every one of
// them on the thread that reads it; started as a program starts, that read
// finds them loaded.
void loadFormatPluginsAhead();

// A picture as loaded for drawing: `image` may be a reduced decode, and
// `size` is always the picture's own size, which every rule measures with.
struct Loaded {
  QImage image;
  QSize size;

  bool isNull() const { return image.isNull(); }
  // `rect`, in pixels of the picture's own size, in pixels of `image`.
  QRectF toImage(const QRectF& rect) const;
};

// The size a picture of its own size `own` will be drawn at; invalid when
// not known before decoding.
using DrawSizeFor = std::function<QSize(QSize own)>;

// Decodes the first picture of `device`. When `drawSizeFor` gives a valid
// size and the format can decode at a reduced scale, the picture is decoded
// at the smallest power-of-two reduction (down to 1/8) that is still at least
// that size; a PNG is reduced by the largest whole factor that keeps it at
// least that size, averaging its rows as they are read. A null image when it
// cannot be decoded or its header claims more than kMaxPixels.
Loaded load(QIODevice& device, const DrawSizeFor& drawSizeFor = {});
// The bytes of a built-in picture made moments ago give it as it was drawn
// (resources::drawnPicture), at its own size.
Loaded loadBytes(const QByteArray& bytes, const DrawSizeFor& drawSizeFor = {});
Loaded loadFile(const QString& fileName, const DrawSizeFor& drawSizeFor = {});
// The `part` of the picture in `bytes` at its own scale (cut to the picture),
// with the picture's own size; a PNG decodes only the rows down to that part
// and keeps only the part. A null image as load, and when the part lies
// outside the picture.
Loaded loadPart(const QByteArray& bytes, const QRect& part);

// The size of a W x H picture fitted into a boxWidth x boxHeight box keeping
// its aspect: the full width when the box is relatively higher (b < a),
// otherwise, equal ratios included, the full height; the other side rounded.
QSize fittedSize(QSize own, std::int32_t boxWidth, std::int32_t boxHeight);

// Draws the `source` part of `image` into `dest`, resampled smoothly when the
// sizes differ; the part of `source` outside the image is left out.
void drawScaled(QPainter& painter, const QRect& dest, const QImage& image, const QRectF& source);

}  // namespace toolkit::picture
