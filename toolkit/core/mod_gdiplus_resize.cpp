/*
 * Turns pictures from bytes, files or images into canvases of a wanted size. Each source becomes a
 * Loaded, which pairs the decoded pixels with the picture's own size, as the decode may be reduced
 * to suit the box. Plain pictures then pass through fitOnCanvas and drawImageInBox; backgrounds
 * become a BackLayout that paintBackLayout can paint onto a canvas or straight onto a painter. Two
 * values are shared: canvasBackPicID, which must be set before a canvas is made to give it a
 * pattern, and drawnRect, which holds only the last recorded draw.
 */
#include "toolkit/core/mod_gdiplus_resize.h"

#include <QPainter>

#include "platform/window_services/picture_target.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/core/picture_canvas.h"

namespace modGDIPlusResize {
namespace {

using platform::ui::ColorRef;
using toolkit::picture::Loaded;
using toolkit::picture::rnd;

// The outer pixels a fitted picture leaves out on every side.
constexpr int kInset = 2;

using CanvasMaker = QImage (*)(std::int32_t, std::int32_t, ColorRef);

// A colour that does not convert to a valid one is painted black.
QColor fillColor(ColorRef backColor) {
  const QColor color = platform::ui::colorFromColorRef(backColor);
  return color.isValid() ? color : QColor(Qt::black);
}

// The part of a W x H picture that a fitting draw takes: all but its outer
// 2 pixels, or all of a picture too small to lose them.
QRectF fittedSource(QSize own) {
  // One short side is enough to take the whole picture, since a side of 4 would have nothing left.
  // A 100 x 60 picture gives (2, 2, 96, 56).
  if (own.width() <= 2 * kInset || own.height() <= 2 * kInset) return QRectF(QPointF(), own);
  return QRectF(kInset, kInset, own.width() - 2 * kInset, own.height() - 2 * kInset);
}

// The size a picture will be drawn at in a width x height box, for a reduced
// decode; unknown for a size of -1.
toolkit::picture::DrawSizeFor drawSizeInBox(std::int32_t width, std::int32_t height,
                                            bool keepAspect) {
  if (width < 1 || height < 1) return {};
  return [=](QSize own) {
    // Only a fitted draw depends on the picture's own size; a stretched one follows from the box
    // alone.
    if (keepAspect) return toolkit::picture::fittedSize(own, width, height);
    return modGDIPlusResize::stretchedPictureSize(width, height);
  };
}

// The steps after loading that the picture procedures share: a size of -1
// becomes the picture's own (written back), then a canvas from `makeCanvas`
// with the picture fitted or stretched into it. A picture that could not be
// decoded leaves the canvas empty, or gives none when a size is unknown.
QImage fitOnCanvas(const Loaded& picture, std::int32_t& width, std::int32_t& height,
                   ColorRef backColor, bool keepAspect, CanvasMaker makeCanvas) {
  // Without a picture there is nothing to replace a -1 with, so no canvas can be sized.
  if (picture.isNull() && (width == -1 || height == -1)) return QImage();
  if (width == -1) width = picture.size.width();
  if (height == -1) height = picture.size.height();
  QImage canvas = makeCanvas(width, height, backColor);
  // Does nothing for a null picture or canvas, in which case drawnRect keeps its earlier value.
  drawImageInBox(picture, canvas, width, height, keepAspect);
  return canvas;
}

// The pixels are all there, so the own size and the decoded size are the same.
Loaded loadedImage(const QImage& image) {
  return Loaded{image, image.size()};
}

// Where drawImageInBox puts a picture of its own size `own` in the box, and
// the part of it that it draws, in pixels of the picture's own size.
std::pair<QRect, QRectF> placeInBox(QSize own, std::int32_t boxWidth, std::int32_t boxHeight,
                                    bool keepAspect) {
  // A stretched picture loses none of its edge; the box gives up the 2 pixels instead. A 100 x 80
  // box gives the place (2, 2, 96, 76). The places must stay in step with those in drawImageInBox.
  if (!keepAspect) {
    return {QRect(kInset, kInset, boxWidth - 2 * kInset, boxHeight - 2 * kInset),
            QRectF(QPointF(), own)};
  }
  const QSize draw = toolkit::picture::fittedSize(own, boxWidth, boxHeight);
  const int x = rnd((double(boxWidth) - draw.width()) / 2);
  const int y = rnd((double(boxHeight) - draw.height()) / 2);
  return {QRect(QPoint(x, y), draw), fittedSource(own)};
}

// Chooses between fitting and tiling without painting anything. One side reaching the box is
// enough for fitting: in a 100 x 100 box a 100 x 20 picture is fitted, a 30 x 20 one tiled.
BackLayout backLayout(const Loaded& picture, std::int32_t width, std::int32_t height,
                      bool keepAspect, ColorRef backColor) {
  BackLayout layout;
  layout.area = QSize(width, height);
  layout.fill = canvasFill(backColor);
  const int w = picture.size.width();
  const int h = picture.size.height();
  if (picture.isNull() || h >= height || w >= width) {
    layout.canvas = QSize(width + 1, height + 1);
    // The canvas and fill are already set here, so an undecodable picture still gives a plain
    // background.
    if (picture.isNull()) return layout;
    layout.image = picture.image;
    const auto [place, source] = placeInBox(picture.size, width, height, keepAspect);
    layout.place = place;
    // The source is worked out in pixels of the picture's own size and must be turned into those
    // of the decoded image, which may be smaller.
    layout.source = picture.toImage(source);
    return layout;
  }
  // For a box 100 wide and a picture 30 wide this is 3.33 + 0.9, rounded to 4 columns, and the
  // canvas becomes 121 wide.
  const qint64 columns = rnd(double(width) / w + 0.9);
  const qint64 rows = rnd(double(height) / h + 0.9);
  // The products are 64-bit, so the check comes before they are narrowed. A layout too large
  // returns with its canvas, image and tiles unset.
  if (columns * w + 1 > INT32_MAX || rows * h + 1 > INT32_MAX) return layout;
  layout.canvas = QSize(std::int32_t(columns * w + 1), std::int32_t(rows * h + 1));
  layout.image = picture.image;
  // Tiles go from (0, 0) along each row while they start inside the box,
  // rows likewise.
  layout.tiled = QRect(0, 0, (width + w - 1) / w * w, (height + h - 1) / h * h);
  return layout;
}

// The background picture of a layout: tiled when the picture is smaller
// than the box both ways, else fitted into the box on a canvas one pixel
// larger. A picture that could not be decoded leaves that canvas empty.
QImage backPicture(const BackLayout& layout) {
  QImage canvas = toolkit::picture::newImage(layout.canvas.width(), layout.canvas.height(),
                                             QImage::Format_RGB32);
  if (canvas.isNull()) return canvas;
  QPainter painter(&canvas);
  paintBackLayout(painter, layout, QPoint(0, 0), canvas.rect());
  // Only a fitted picture is recorded; tiling leaves drawnRect as it was. The right and bottom
  // edges are left + width and top + height because QRect::right() and bottom() are one less.
  if (layout.tiled.isEmpty() && !layout.image.isNull()) {
    const QRect& place = layout.place;
    setDrawnRect(place.left(), place.top(), place.left() + place.width(),
                 place.top() + place.height());
  }
  return canvas;
}

toolkit::picture::DrawSizeFor backDrawSize(std::int32_t width, std::int32_t height,
                                           bool keepAspect) {
  // Callers must check first that both sides are at least 1: otherwise drawSizeInBox gives an
  // empty function, which the lambda could not call.
  const auto inBox = drawSizeInBox(width, height, keepAspect);
  return [=](QSize own) {
    // A picture smaller both ways will be tiled at its own size, so it must not be decoded
    // reduced. This test has to match the one in backLayout.
    if (own.width() < width && own.height() < height) return own;
    return inBox(own);
  };
}

// True when every one of images 1 to count is there and has a size.
bool allMeasurable(const QList<QImage>& images, int count) {
  if (count < 1 || count > images.size()) return false;
  for (int k = 0; k < count; ++k) {
    if (images[k].isNull()) return false;
  }
  return true;
}

// Draws image `image` of a strip into `dest`: from the strip's breadth of it
// (`source`), or from its whole area when it is smaller than the strip.
void drawStripImage(QPainter& painter, const QImage& image, const QRect& dest,
                    const QRect& source) {
  // The source starts at the image's corner, so it fits inside the image unless one of its sides
  // is longer. Then the whole image is drawn instead, at its own size.
  const bool smaller = source.width() > image.width() || source.height() > image.height();
  toolkit::picture::drawScaled(painter, dest, image, smaller ? QRectF(image.rect()) : source);
}

}  // namespace

QImage picHandleToImage(const QImage& handle, int type, std::int32_t /*width*/,
                        std::int32_t /*height*/) {
  // The size parameters are ignored: a bitmap or icon comes back at its own size, any other type
  // as a null image.
  if (type == kPicTypeBitmap || type == kPicTypeIcon) return handle;
  return QImage();
}

void disposeImage(QImage& image) {
  // Drops this reference only; other QImage copies that share the pixels keep them.
  image = QImage();
}

std::int32_t getImageWidth(const QImage& image) {
  return image.width();
}

std::int32_t getImageHeight(const QImage& image) {
  return image.height();
}

std::int32_t getCenterLeft(const QImage& image, std::int32_t boxWidth) {
  // Negative when the image is wider than the box: a box of 100 and an image of 140 give -20. The
  // subtraction is done in double so that it cannot overflow.
  return rnd((double(boxWidth) - image.width()) / 2);
}

std::int32_t getCenterTop(const QImage& image, std::int32_t boxHeight) {
  return rnd((double(boxHeight) - image.height()) / 2);
}

std::int32_t minOf(std::int32_t a, std::int32_t b) {
  return a < b ? a : b;
}

QImage picDataToPicture(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                        ColorRef backColor, bool keepAspect) {
  bool decoded = false;
  return picDataToPicture(bytes, width, height, backColor, keepAspect, decoded);
}

QImage picDataToPicture(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                        ColorRef backColor, bool keepAspect, bool& decoded) {
  const Loaded picture = loadForBox(bytes, width, height, keepAspect);
  // Told apart here because the returned picture does not show it: with both sizes known, bytes
  // that cannot be decoded still give an empty canvas.
  decoded = !picture.isNull();
  return loadedToPicture(picture, width, height, backColor, keepAspect);
}

Loaded loadForBox(const QByteArray& bytes, std::int32_t width, std::int32_t height,
                  bool keepAspect) {
  // Sizes of -1 must still be unresolved here; they make the loader decode without a target size.
  return toolkit::picture::loadBytes(bytes, drawSizeInBox(width, height, keepAspect));
}

QImage loadedToPicture(const Loaded& picture, std::int32_t& width, std::int32_t& height,
                       ColorRef backColor, bool keepAspect) {
  return fitOnCanvas(picture, width, height, backColor, keepAspect, createCanvas);
}

QSize stretchedPictureSize(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return {};
  // A 100 x 80 box gives 96 x 76. This must equal the area that drawImageInBox stretches into,
  // since the decode scale is chosen by it.
  return QSize(width - 2 * kInset, height - 2 * kInset);
}

QImage imageToPicture(const QImage& picture, std::int32_t& width, std::int32_t& height,
                      ColorRef backColor, bool keepAspect) {
  // A null image gives no picture even when both sizes are known, unlike undecodable bytes in
  // picDataToPicture.
  if (picture.isNull()) return QImage();
  return loadedToPicture(loadedImage(picture), width, height, backColor, keepAspect);
}

QImage picFileToPicture(const QString& fileName, std::int32_t& width, std::int32_t& height,
                        ColorRef backColor, bool keepAspect) {
  const Loaded picture =
      toolkit::picture::loadFile(fileName, drawSizeInBox(width, height, keepAspect));
  // A file that cannot be loaded gives no picture at all, and the sizes stay as the caller passed
  // them.
  if (picture.isNull()) return QImage();
  return fitOnCanvas(picture, width, height, backColor, keepAspect, createCanvas);
}

QImage picHandleToPicture(const QImage& handle, int type, std::int32_t width, std::int32_t height,
                          ColorRef backColor, bool keepAspect) {
  const QImage image = picHandleToImage(handle, type, width, height);
  if (image.isNull()) return QImage();
  // The sizes are used as given: -1 does not stand for the picture's own size here, and nothing is
  // written back.
  QImage canvas = createCanvas(width, height, backColor);
  drawImageInBox(image, canvas, width, height, keepAspect);
  return canvas;
}

QImage picDataToBackPicture(const QByteArray& bytes, std::int32_t width, std::int32_t height,
                            bool keepAspect, ColorRef backColor) {
  // Bytes that cannot be decoded still give a canvas with the plain fill, while the file and image
  // forms below return a null image.
  return backPicture(backPictureLayout(bytes, width, height, keepAspect, backColor));
}

QImage picFileToBackPicture(const QString& fileName, std::int32_t width, std::int32_t height,
                            bool keepAspect, ColorRef backColor) {
  // Must come before backDrawSize, whose function can only be called for a box of at least 1 x 1.
  if (width < 1 || height < 1) return QImage();
  const Loaded picture =
      toolkit::picture::loadFile(fileName, backDrawSize(width, height, keepAspect));
  if (picture.isNull()) return QImage();
  return backPicture(backLayout(picture, width, height, keepAspect, backColor));
}

QImage imageToBackPicture(const QImage& picture, std::int32_t width, std::int32_t height,
                          bool keepAspect, ColorRef backColor) {
  if (width < 1 || height < 1 || picture.isNull()) return QImage();
  return backPicture(backLayout(loadedImage(picture), width, height, keepAspect, backColor));
}

BackLayout backPictureLayout(const QByteArray& bytes, std::int32_t width, std::int32_t height,
                             bool keepAspect, ColorRef backColor) {
  if (width < 1 || height < 1) return BackLayout();
  const Loaded picture =
      toolkit::picture::loadBytes(bytes, backDrawSize(width, height, keepAspect));
  return backLayout(picture, width, height, keepAspect, backColor);
}

BackLayout backPictureLayout(const QImage& picture, std::int32_t width, std::int32_t height,
                             bool keepAspect, ColorRef backColor) {
  if (width < 1 || height < 1) return BackLayout();
  return backLayout(loadedImage(picture), width, height, keepAspect, backColor);
}

// `visible` is in canvas coordinates and `origin` is where the canvas's corner lies on the
// painter, so a view can repaint just a part of a large background.
void paintBackLayout(QPainter& painter, const BackLayout& layout, QPoint origin,
                     const QRect& visible) {
  const QRect canvas = QRect(QPoint(0, 0), layout.canvas) & visible;
  if (canvas.isEmpty()) return;
  painter.save();
  // Intersecting keeps a clip the caller has set, and save and restore give it back afterwards.
  painter.setClipRect(canvas.translated(origin), Qt::IntersectClip);
  // Ties patterns and tiles to the canvas's corner; without it they would shift against the canvas
  // when the origin moves.
  painter.setBrushOrigin(origin);
  // The fill goes first because tiles may not cover the whole canvas and a picture may have
  // transparent pixels.
  painter.fillRect(canvas.translated(origin), layout.fill);
  if (!layout.tiled.isEmpty()) {
    painter.fillRect((layout.tiled & canvas).translated(origin), QBrush(layout.image));
  } else if (!layout.image.isNull()) {
    // Drawn at its full place and cut by the clip, so that the scaling is the same whichever part
    // is visible.
    toolkit::picture::drawScaled(painter, layout.place.translated(origin), layout.image,
                                 layout.source);
  }
  painter.restore();
}

QImage scaleImageToPicture(const QImage& image, std::int32_t& width, std::int32_t& height,
                           ColorRef backColor, bool byWidth) {
  if (image.isNull()) return QImage();
  const double w = image.width();
  const double h = image.height();
  // One size is the input and the other is overwritten, whatever it held. For a 400 x 300 image, a
  // width of 200 gives a height of 150, and a height of 150 gives a width of 200.
  if (byWidth) {
    height = rnd(h * (width / w));
  } else {
    width = rnd(w * (height / h));
  }
  QImage canvas = createPlainCanvas(width, height, backColor);
  if (canvas.isNull()) return canvas;
  QPainter painter(&canvas);
  // The outer 2 pixels of the image are left out, but the canvas is filled to its edges. drawnRect
  // is not set.
  toolkit::picture::drawScaled(painter, QRect(0, 0, width, height), image,
                               fittedSource(image.size()));
  return canvas;
}

QImage picDataToBitmap(const QByteArray& bytes, std::int32_t& width, std::int32_t& height,
                       bool keepAspect) {
  const Loaded picture =
      toolkit::picture::loadBytes(bytes, drawSizeInBox(width, height, keepAspect));
  // Uses createPlainCanvas, so the background is black (colour 0) even while a canvas pattern is
  // set.
  return fitOnCanvas(picture, width, height, 0, keepAspect, createPlainCanvas);
}

QImage imageToBitmap(const QImage& picture, std::int32_t& width, std::int32_t& height,
                     bool keepAspect) {
  // A null image with both sizes known gives an empty black bitmap; with a -1 it gives none.
  return fitOnCanvas(loadedImage(picture), width, height, 0, keepAspect, createPlainCanvas);
}

bool drawPicDataOnDC(QImage& hDC, const QByteArray& bytes, std::int32_t& width,
                     std::int32_t& height, ColorRef backColor, bool keepAspect) {
  const Loaded picture =
      toolkit::picture::loadBytes(bytes, drawSizeInBox(width, height, keepAspect));
  const QImage canvas = fitOnCanvas(picture, width, height, backColor, keepAspect, createCanvas);
  // hDC is replaced only when there is a canvas. True does not mean the picture was decoded: with
  // known sizes an empty canvas counts too.
  if (canvas.isNull()) return false;
  hDC = canvas;
  return true;
}

bool showPicData(platform::ui::PictureTarget& pictureBox, const QByteArray& bytes,
                 ColorRef backColor, int mode) {
  if (bytes.size() < 3) return false;
  std::int32_t width = pictureBox.innerWidth();
  std::int32_t height = pictureBox.innerHeight();
  bool keepAspect = true;
  // Modes 1 and 2 fill the box's inner size, fitted or stretched; modes 3 and 4 make the picture
  // at its own size. Mode 3 squeezes the whole picture inside a 2-pixel border, while mode 4
  // leaves its outer 2 pixels out.
  switch (mode) {
    case 1:
      break;
    case 2:
      keepAspect = false;
      break;
    case 3:
      width = height = -1;
      keepAspect = false;
      break;
    case 4:
      width = height = -1;
      break;
    default:
      // An unknown mode leaves the box as it is and still reports success.
      return true;
  }
  // In modes 3 and 4, bytes that cannot be decoded put a null picture into the box.
  pictureBox.setPicture(picDataToPicture(bytes, width, height, backColor, keepAspect));
  return true;
}

QImage shiftImageToPicture(const QImage& image, std::int32_t x, std::int32_t y, std::int32_t& width,
                           std::int32_t& height, ColorRef backColor) {
  if (image.isNull()) return QImage();
  if (width == -1) width = image.width();
  if (height == -1) height = image.height();
  QImage canvas = createCanvas(width, height, backColor);
  if (canvas.isNull()) return canvas;
  QPainter painter(&canvas);
  // Copied without scaling: with x = -30 the first 30 columns fall off the left edge, and the
  // canvas fill shows where the image does not reach.
  painter.drawImage(QPoint(x, y), image, QRect(0, 0, width, height));
  return canvas;
}

QImage joinImagesAcross(const QList<QImage>& images, int count, std::int32_t /*width*/,
                        std::int32_t height) {
  // One null image, or a count beyond the list, gives no strip at all.
  if (!allMeasurable(images, count)) return QImage();
  // Summed in 64 bits so that the limit can be tested before the width is narrowed.
  qint64 stripWidth = 0;
  for (int k = 0; k < count; ++k) stripWidth += images[k].width();
  if (stripWidth > INT32_MAX) return QImage();
  QImage canvas = createCanvas(std::int32_t(stripWidth), height, 0);
  if (canvas.isNull()) return canvas;
  QPainter painter(&canvas);
  int x = 0;
  for (int k = 0; k < count; ++k) {
    const QImage& image = images[k];
    // In a strip 60 high, an image 30 high starts at 15. One higher than the strip gets a negative
    // top and is cut by the canvas.
    const int top = rnd((double(height) - image.height()) / 2);
    drawStripImage(painter, image, QRect(x, top, image.width(), image.height()),
                   QRect(0, 0, image.width(), height));
    x += image.width();
  }
  return canvas;
}

QImage joinImagesDown(const QList<QImage>& images, int count, std::int32_t width,
                      std::int32_t /*height*/) {
  if (!allMeasurable(images, count)) return QImage();
  qint64 stripHeight = 0;
  // The same as joinImagesAcross with the directions swapped: the heights add up, and the given
  // width is the strip's breadth.
  for (int k = 0; k < count; ++k) stripHeight += images[k].height();
  if (stripHeight > INT32_MAX) return QImage();
  QImage canvas = createCanvas(width, std::int32_t(stripHeight), 0);
  if (canvas.isNull()) return canvas;
  QPainter painter(&canvas);
  int y = 0;
  for (int k = 0; k < count; ++k) {
    const QImage& image = images[k];
    // Centred across the strip: in a width of 100, an image 40 wide starts at 30.
    const int left = rnd((double(width) - image.width()) / 2);
    drawStripImage(painter, image, QRect(left, y, image.width(), image.height()),
                   QRect(0, 0, width, image.height()));
    y += image.height();
  }
  return canvas;
}

QImage createCanvas(std::int32_t width, std::int32_t height, ColorRef backColor) {
  // -1 means no background pattern is chosen, so the plain colour is enough.
  if (canvasBackPicID == -1) return createPlainCanvas(width, height, backColor);
  QImage canvas = toolkit::picture::newImage(width, height, QImage::Format_RGB32);
  if (canvas.isNull()) return canvas;
  QPainter(&canvas).fillRect(canvas.rect(), canvasFill(backColor));
  return canvas;
}

QBrush canvasFill(ColorRef backColor) {
  if (canvasBackPicID != -1) {
    QBrush pattern = Moddrawback::createPicBrush(canvasBackPicID);
    // A pattern that gives no brush falls back to the colour, so the returned brush always paints
    // something.
    if (pattern.style() != Qt::NoBrush) return pattern;
  }
  return QBrush(fillColor(backColor));
}

QImage createPlainCanvas(std::int32_t width, std::int32_t height, ColorRef backColor) {
  QImage canvas = toolkit::picture::newImage(width, height, QImage::Format_RGB32);
  // The fill also matters for later drawing, because a new QImage's pixels start out
  // uninitialised.
  if (!canvas.isNull()) canvas.fill(fillColor(backColor));
  return canvas;
}

bool selectNewCanvas(QImage& hDC, ColorRef backColor, std::int32_t width, std::int32_t height) {
  QImage canvas = createCanvas(width, height, backColor);
  // On failure the caller keeps the canvas it had.
  if (canvas.isNull()) return false;
  hDC = canvas;
  return true;
}

void drawImageInBox(const QImage& image, QImage& canvas, std::int32_t boxWidth,
                    std::int32_t boxHeight, bool keepAspect) {
  drawImageInBox(loadedImage(image), canvas, boxWidth, boxHeight, keepAspect);
}

void drawImageInBox(const Loaded& picture, QImage& canvas, std::int32_t boxWidth,
                    std::int32_t boxHeight, bool keepAspect) {
  // Returning early leaves drawnRect from an earlier draw, so a caller cannot take it as proof
  // that this picture was drawn.
  if (picture.isNull() || canvas.isNull()) return;
  QPainter painter(&canvas);
  if (!keepAspect) {
    toolkit::picture::drawScaled(
        painter, QRect(kInset, kInset, boxWidth - 2 * kInset, boxHeight - 2 * kInset),
        picture.image, QRectF(picture.image.rect()));
    setDrawnRect(kInset, kInset, boxWidth - kInset, boxHeight - kInset);
    return;
  }
  // Fitted from the picture's own size, not the decoded one, so a reduced decode lands in the same
  // place as a full one.
  const QSize draw = toolkit::picture::fittedSize(picture.size, boxWidth, boxHeight);
  const int x = rnd((double(boxWidth) - draw.width()) / 2);
  const int y = rnd((double(boxHeight) - draw.height()) / 2);
  toolkit::picture::drawScaled(painter, QRect(QPoint(x, y), draw), picture.image,
                               picture.toImage(fittedSource(picture.size)));
  setDrawnRect(x, y, x + draw.width(), y + draw.height());
}

void setDrawnRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // Right and bottom lie one past the last drawn pixel: a stretch into a 100 x 80 box stores 2, 2,
  // 98, 78, so the width is right - left.
  drawnRect = {left, top, right, bottom};
}

}  // namespace modGDIPlusResize
