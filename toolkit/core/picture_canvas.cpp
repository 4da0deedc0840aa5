#include "toolkit/core/picture_canvas.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <cmath>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

#include "platform/regular_file.h"
#include "platform/vb_numbers.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/jpeg_eighth.h"
#include "toolkit/core/png_rows.h"
#include "toolkit/core/tiff_reduced.h"

namespace toolkit::picture {
namespace {

// The reader's own ceiling, in megabytes of the decoded picture.
constexpr int kReaderLimitMb = static_cast<int>(kMaxPixels * 4 / (1024 * 1024));

bool withinCeiling(QSize size) {
  return size.width() > 0 && size.height() > 0 &&
         qint64(size.width()) * size.height() <= kMaxPixels;
}

// The reduced size to decode at: 1/2, 1/4 or 1/8 of `own`, the smallest that
// is still at least `drawSize`; `own` itself when no reduction qualifies.
QSize reducedSize(QSize own, QSize drawSize) {
  for (int d : {8, 4, 2}) {
    const QSize reduced((own.width() + d - 1) / d, (own.height() + d - 1) / d);
    if (reduced.width() >= drawSize.width() && reduced.height() >= drawSize.height()) {
      return reduced;
    }
  }
  return own;
}

// A view of the whole-pixel `part` of `image` that shares its pixels, or a
// copy for formats whose pixels do not start on a byte.
QImage subImage(const QImage& image, const QRect& part) {
  if (part == image.rect()) return image;
  if (image.depth() % 8 != 0) return image.copy(part);
  const uchar* first =
      image.constBits() + part.y() * image.bytesPerLine() + part.x() * (image.depth() / 8);
  QImage view(first, part.width(), part.height(), image.bytesPerLine(), image.format());
  view.setColorTable(image.colorTable());
  return view;
}

// The whole pixels that lie inside `rect`.
QRect innerPixels(const QRectF& rect) {
  const int left = static_cast<int>(std::ceil(rect.left() - 1e-9));
  const int top = static_cast<int>(std::ceil(rect.top() - 1e-9));
  const int right = static_cast<int>(std::floor(rect.right() + 1e-9));
  const int bottom = static_cast<int>(std::floor(rect.bottom() + 1e-9));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Images from this size up take their pixels from whole large pages where
// the system offers them: a 4 KiB page costs a fault of its own when first
// written, so a window-sized canvas costs about a thousand faults, where
// large pages cost two.
constexpr qsizetype kLargePageImageBytes = 1024 * 1024;
constexpr size_t kLargePage = 2 * 1024 * 1024;

struct MappedPixels {
  void* start;
  size_t length;
};

void unmapPixels(void* info) {
  const auto* mapped = static_cast<MappedPixels*>(info);
  munmap(mapped->start, mapped->length);
  delete mapped;
}

// `length` bytes of zeroed memory aligned on a large page and advised to be
// backed by large pages; nullptr when the memory cannot be had.
void* mapLargePages(size_t length) {
  const size_t spanned = length + kLargePage;
  void* mapped = mmap(nullptr, spanned, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* base = static_cast<char*>(mapped);
  const size_t head =
      (kLargePage - reinterpret_cast<std::uintptr_t>(base) % kLargePage) % kLargePage;
  char* start = base + head;
  if (head > 0) munmap(base, head);
  const size_t tail = spanned - head - length;
  if (tail > 0) munmap(start + length, tail);
  madvise(start, length, MADV_HUGEPAGE);
  return start;
}

// A w x h image of a 32-bit format whose pixels lie on large pages; null when
// it is too small to gain from them or the memory cannot be had.
QImage largePageImage(std::int32_t w, std::int32_t h, QImage::Format format) {
  if (QImage::toPixelFormat(format).bitsPerPixel() != 32) return {};
  const qsizetype bytesPerLine = qsizetype(w) * 4;
  const qsizetype bytes = bytesPerLine * h;
  if (bytes < kLargePageImageBytes) return {};
  const size_t length = (size_t(bytes) + kLargePage - 1) & ~(kLargePage - 1);
  void* start = mapLargePages(length);
  if (!start) return {};
  auto* mapped = new MappedPixels{start, length};
  return QImage(static_cast<uchar*>(start), w, h, bytesPerLine, format, unmapPixels, mapped);
}

QImage allocatedImage(std::int32_t w, std::int32_t h, QImage::Format format) {
  QImage image = largePageImage(w, h, format);
  if (image.isNull()) image = QImage(w, h, format);
  return image;
}

// The image made ahead for the next newImage of its size and format.
struct SpareImage {
  QMutex mutex;
  QImage image;
};

SpareImage& spareImage() {
  static SpareImage spare;
  return spare;
}

QImage takeSpareImage(QSize size, QImage::Format format) {
  SpareImage& spare = spareImage();
  const QMutexLocker lock(&spare.mutex);
  if (spare.image.size() != size || spare.image.format() != format) return {};
  return std::exchange(spare.image, QImage());
}

// The whole factor a PNG or a TIFF is reduced by to be at least `drawSize`.
int wholeFactor(QSize own, QSize drawSize) {
  return std::min(own.width() / std::max(drawSize.width(), 1),
                  own.height() / std::max(drawSize.height(), 1));
}

// Whether a picture of `format` is read by a reduced decode of its own
// instead of Qt's reader: PNG and TIFF pictures reduced by a factor of 2 or
// more, JPEG pictures drawn at an eighth or less (the reduced decode takes
// only progressive ones).
bool hasReducedDecode(const QByteArray& format, QSize own, QSize drawSize) {
  if (format == "png" || format == "tiff") return wholeFactor(own, drawSize) >= 2;
  return format == "jpeg" && reducedSize(own, drawSize) == reducedSize(own, QSize(0, 0));
}

// The picture reduced by its format's own decode; a null image when it is
// damaged, std::nullopt when that decode does not take it.
std::optional<QImage> reducedDecode(const QByteArray& format, const QByteArray& bytes, QSize own,
                                    QSize drawSize) {
  // Rows of a PNG or TIFF are averaged as they are read, so no full-size
  // copy is ever made; a progressive JPEG at an eighth needs only the first
  // coefficient of each block.
  if (format == "png") return decodePngReduced(bytes, wholeFactor(own, drawSize));
  if (format == "tiff") return decodeTiffReduced(bytes, wholeFactor(own, drawSize));
  return decodeProgressiveJpegEighth(bytes);
}

// The bytes of `device` from `start` on: a buffer's own bytes, shared,
// where it stays in place; the rest read from `start`.
QByteArray bytesFrom(QIODevice& device, qint64 start) {
  if (const auto* buffer = qobject_cast<QBuffer*>(&device)) return buffer->data().mid(start);
  if (!device.seek(start)) return {};
  return device.readAll();
}

// Reads the picture `reader` has opened, at the smallest power-of-two
// reduction that is still at least `drawSize` where the format offers one.
Loaded readScaled(QImageReader& reader, QSize own, QSize drawSize) {
  if (drawSize.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
    const QSize reduced = reducedSize(own, drawSize);
    if (reduced != own) reader.setScaledSize(reduced);
  }
  Loaded loaded;
  if (!reader.read(&loaded.image)) return {};
  loaded.size = own.isValid() ? own : loaded.image.size();
  return loaded;
}

}  // namespace

std::int32_t rnd(double x) {
  return static_cast<std::int32_t>(platform::vb::roundHalfEven(x));
}

QImage newImage(std::int32_t w, std::int32_t h, QImage::Format format) {
  if (!withinCeiling(QSize(w, h))) return QImage();
  if (QImage spare = takeSpareImage(QSize(w, h), format); !spare.isNull()) return spare;
  return allocatedImage(w, h, format);
}

void makeImageAhead(QSize size, QImage::Format format) {
  if (!withinCeiling(size)) return;
  QThreadPool::globalInstance()->start([size, format] {
    QImage image = allocatedImage(size.width(), size.height(), format);
    if (image.isNull()) return;
    // Written once, so its memory is there when it is taken.
    image.fill(0);
    SpareImage& spare = spareImage();
    const QMutexLocker lock(&spare.mutex);
    spare.image = std::move(image);
  });
}

void loadFormatPluginsAhead() {
  // Listing the formats loads every plugin, on a pool thread.
  QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
}

QRectF Loaded::toImage(const QRectF& rect) const {
  if (image.size() == size) return rect;
  const double sx = double(image.width()) / size.width();
  const double sy = double(image.height()) / size.height();
  return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

QSize fittedSize(QSize own, std::int32_t boxWidth, std::int32_t boxHeight) {
  const double a = double(own.width()) / own.height();
  const double b = double(boxWidth) / boxHeight;
  if (b < a) return QSize(boxWidth, rnd(boxWidth / a));
  return QSize(rnd(boxHeight * a), boxHeight);
}

Loaded load(QIODevice& device, const DrawSizeFor& drawSizeFor) {
  QImageReader::setAllocationLimit(kReaderLimitMb);
  const qint64 start = device.pos();
  QImageReader reader(&device);
  const QSize own = reader.size();
  if (own.isValid() && !withinCeiling(own)) return {};
  const QSize drawSize = own.isValid() && drawSizeFor ? drawSizeFor(own) : QSize();
  const QByteArray format = reader.format();
  if (!drawSize.isValid() || !hasReducedDecode(format, own, drawSize)) {
    return readScaled(reader, own, drawSize);
  }
  const qint64 readerAt = device.pos();
  if (const auto reduced = reducedDecode(format, bytesFrom(device, start), own, drawSize)) {
    if (reduced->isNull()) return {};
    return Loaded{*reduced, own};
  }
  // A PNG the row reader leaves is read whole, as Qt reads it.
  const QSize scaledTo = format == "png" ? QSize() : drawSize;
  if (device.pos() == readerAt) return readScaled(reader, own, scaledTo);
  // The bytes were read past the reader's place: a new reader reads them.
  if (!device.seek(start)) return {};
  QImageReader again(&device);
  return readScaled(again, own, scaledTo);
}

Loaded loadPart(const QByteArray& bytes, const QRect& part) {
  QImageReader::setAllocationLimit(kReaderLimitMb);
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  const QSize own = reader.size();
  if (own.isValid() && !withinCeiling(own)) return {};
  if (own.isValid() && reader.format() == "png") {
    if (const auto cut = decodePngPart(bytes, part)) {
      if (cut->isNull()) return {};
      return Loaded{*cut, own};
    }
  }
  Loaded whole = loadBytes(bytes);
  const QRect kept = part & whole.image.rect();
  if (kept.isEmpty()) return {};
  if (kept != whole.image.rect()) whole.image = whole.image.copy(kept);
  return whole;
}

Loaded loadBytes(const QByteArray& bytes, const DrawSizeFor& drawSizeFor) {
  // A built-in picture made moments ago is taken as drawn.
  if (const QImage drawn = resources::drawnPicture(bytes); !drawn.isNull())
    return Loaded{drawn, drawn.size()};
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  return load(buffer, drawSizeFor);
}

Loaded loadFile(const QString& fileName, const DrawSizeFor& drawSizeFor) {
  QFile file;
  if (!platform::openRegularFile(file, fileName)) return {};
  return load(file, drawSizeFor);
}

void drawScaled(QPainter& painter, const QRect& dest, const QImage& image, const QRectF& source) {
  const QRect part = innerPixels(source) & image.rect();
  if (dest.isEmpty() || part.isEmpty()) return;
  const QImage view = subImage(image, part);
  if (dest.size() == part.size()) {
    painter.drawImage(dest.topLeft(), view);
    return;
  }
  // Resampling the whole part up front averages every source pixel when it
  // shrinks; a destination that reaches past the device is only resampled
  // where it shows.
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  if (device.contains(painter.transform().mapRect(dest))) {
    painter.drawImage(dest.topLeft(),
                      view.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(dest), view, QRectF(view.rect()));
  painter.restore();
}

}  // namespace toolkit::picture
