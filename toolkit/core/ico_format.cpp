/*
 * Builds icon files from pictures and takes them apart again, working on the little-endian bytes
 * directly. When writing, each accepted picture is first turned into a complete bitmap, because
 * the directory that stands before the pictures has to state their lengths and offsets. When
 * reading, IconFile::read splits off the directory only; imageBytes then cuts out one picture's
 * bytes and decodeImage turns them into an image. A successful read therefore says nothing yet
 * about the pictures, which are checked one by one when asked for.
 */
#include "toolkit/core/ico_format.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <optional>

namespace toolkit::ico {
namespace {

constexpr int kHeaderBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kInfoHeaderBytes = 40;
// Bounds both sides when writing and when decoding bitmaps, and is the width meant by a directory
// byte of 0.
constexpr int kLargestSide = 256;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Bitmap rows are padded to whole 32-bit words, so the bits are rounded up to a multiple of 32: 17
// pixels at 1 bit take 4 bytes, 33 take 8.
int rowBytes(int width, int bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

// The image as its bitmap: header, colour rows (blue, green, red, alpha),
// then the mask, whose set bits mark the fully transparent pixels.
QByteArray bitmapOf(const QImage& source) {
  // After this conversion each pixel is a plain QRgb with colours not multiplied by alpha, which
  // the casts of the scan lines below rely on.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width();
  const int h = image.height();
  const int maskStride = rowBytes(w, 1);
  QByteArray out;
  QDataStream header(&out, QIODevice::WriteOnly);
  header.setByteOrder(QDataStream::LittleEndian);
  // The height is doubled to count the mask's rows. A 16 by 16 picture has (64 + 4) * 16 = 1,088
  // bytes of rows.
  header << quint32(kInfoHeaderBytes) << quint32(w) << quint32(h * 2) << quint16(1) << quint16(32)
         << quint32(0) << quint32((w * 4 + maskStride) * h);
  // Four zero fields fill the header from 24 to its 40 bytes. Nothing may go through the stream
  // after this: it keeps its own position and would overwrite the pixels appended directly to the
  // array.
  for (int i = 0; i < 4; ++i) header << quint32(0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      out.append(static_cast<char>(qBlue(p)));
      out.append(static_cast<char>(qGreen(p)));
      out.append(static_cast<char>(qRed(p)));
      out.append(static_cast<char>(qAlpha(p)));
    }
  }
  // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly transparent pixels
  // stay unmarked and rely on their alpha byte.
  for (int y = h - 1; y >= 0; --y) {
    QByteArray maskRow(maskStride, '\0');
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (qAlpha(line[x]) == 0)
        maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(maskRow);
  }
  return out;
}

// The fields of a bitmap's header that the decoder needs.
struct BitmapLayout {
  int headerBytes = 0;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int paletteColours = 0;
};

// Reads the header at fixed offsets, so the length test must come first. The header's stated size
// may still exceed the data; decodeBitmap catches that when it adds up the parts.
std::optional<BitmapLayout> layoutOf(const QByteArray& b) {
  if (b.size() < kInfoHeaderBytes) return std::nullopt;
  const auto* d = reinterpret_cast<const uchar*>(b.constData());
  BitmapLayout l;
  const quint32 headerBytes = qFromLittleEndian<quint32>(d);
  const qint32 width = qFromLittleEndian<qint32>(d + 4);
  const qint32 doubleHeight = qFromLittleEndian<qint32>(d + 8);
  const quint32 compression = qFromLittleEndian<quint32>(d + 16);
  const quint32 coloursUsed = qFromLittleEndian<quint32>(d + 32);
  l.bitsPerPixel = qFromLittleEndian<quint16>(d + 14);
  // Only uncompressed bitmaps of a sensible size: the sizes come from the
  // file and must not drive a huge allocation.
  if (headerBytes < kInfoHeaderBytes || headerBytes > 1024 || compression != 0) return std::nullopt;
  // A negative height is refused here as well, so the decoder can count on rows stored from the
  // bottom up.
  if (width <= 0 || width > kLargestSide || doubleHeight <= 0 || doubleHeight > 2 * kLargestSide)
    return std::nullopt;
  switch (l.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
      // A count of 0, or one beyond what the depth can address, means a full palette: at 4 bits,
      // 10 gives 10 entries, while 0 and 20 both give 16.
      l.paletteColours = coloursUsed != 0 && coloursUsed <= (1u << l.bitsPerPixel)
                             ? static_cast<int>(coloursUsed)
                             : 1 << l.bitsPerPixel;
      break;
    case 24:
    case 32:
      break;
    default:
      return std::nullopt;
  }
  l.headerBytes = static_cast<int>(headerBytes);
  l.width = width;
  // The stored height counts the mask's rows too.
  l.height = qMax(1, doubleHeight / 2);
  return l;
}

QRgb colourAt(const uchar* row, int x, int bitsPerPixel, const QList<QRgb>& palette) {
  switch (bitsPerPixel) {
    case 32:
      return qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
    case 24:
      return qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    default: {
      // Pixels are packed from the high bits down. At 4 bits, x = 2 is the upper half of byte 1
      // (shift 4) and x = 3 the lower half (shift 0). An index past a short palette gives black.
      const int perByte = 8 / bitsPerPixel;
      const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
      const int index = (row[x / perByte] >> shift) & ((1 << bitsPerPixel) - 1);
      return index < palette.size() ? palette.at(index) : qRgb(0, 0, 0);
    }
  }
}

QImage decodeBitmap(const QByteArray& b) {
  const std::optional<BitmapLayout> l = layoutOf(b);
  if (!l) return {};
  const auto* d = reinterpret_cast<const uchar*>(b.constData());
  // The palette follows the header at its stated size, which may be more than 40 bytes.
  const qsizetype paletteAt = l->headerBytes;
  const qsizetype rowsAt = paletteAt + 4 * qsizetype(l->paletteColours);
  const int stride = rowBytes(l->width, l->bitsPerPixel);
  const int maskStride = rowBytes(l->width, 1);
  const qsizetype maskAt = rowsAt + qsizetype(stride) * l->height;
  // This one test covers header, palette and colour rows, so the loops below can read them without
  // further checks.
  if (maskAt > b.size()) return {};
  // Some writers leave the mask out; the picture is then opaque.
  const bool hasMask = maskAt + qsizetype(maskStride) * l->height <= b.size();

  QList<QRgb> palette;
  for (int i = 0; i < l->paletteColours; ++i) {
    const uchar* c = d + paletteAt + 4 * i;
    palette.append(qRgb(c[2], c[1], c[0]));
  }
  QImage image(l->width, l->height, QImage::Format_ARGB32);
  // Stays false when every alpha byte is 0. Such a 32-bit picture is treated as having no alpha
  // channel, or it would come out wholly invisible.
  bool anyAlpha = false;
  for (int y = 0; y < l->height; ++y) {
    const uchar* row = d + rowsAt + qsizetype(stride) * (l->height - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < l->width; ++x) {
      out[x] = colourAt(row, x, l->bitsPerPixel, palette);
      anyAlpha = anyAlpha || qAlpha(out[x]) != 0;
    }
  }
  // A 32-bit picture with an alpha channel says its transparency itself; any
  // other takes it from the mask.
  if (l->bitsPerPixel == 32 && anyAlpha) return image;
  for (int y = 0; y < l->height; ++y) {
    const uchar* mask = d + maskAt + qsizetype(maskStride) * (l->height - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < l->width; ++x) {
      const bool transparent = hasMask && (mask[x / 8] & (0x80 >> (x % 8))) != 0;
      out[x] = transparent ? qRgba(0, 0, 0, 0) : (out[x] | 0xFF000000u);
    }
  }
  return image;
}

}  // namespace

QByteArray encode(const QList<QImage>& images) {
  QList<QByteArray> bitmaps;
  QList<QSize> sizes;
  for (const QImage& image : images) {
    if (image.isNull() || image.width() > kLargestSide || image.height() > kLargestSide) continue;
    bitmaps.append(bitmapOf(image));
    sizes.append(image.size());
  }
  QByteArray out;
  QDataStream file(&out, QIODevice::WriteOnly);
  file.setByteOrder(QDataStream::LittleEndian);
  file << quint16(0) << quint16(1) << quint16(bitmaps.size());
  // The first picture starts right after the directory. With a 32 and a 16 pixel square, that is 6
  // + 2 * 16 = 38; the first bitmap takes 4,264 bytes, so the second starts at 4,302.
  quint32 offset = kHeaderBytes + kEntryBytes * static_cast<quint32>(bitmaps.size());
  for (qsizetype i = 0; i < bitmaps.size(); ++i) {
    // A side of 256 is written as 0, as the format says.
    file << quint8(sizes[i].width() & 0xFF) << quint8(sizes[i].height() & 0xFF) << quint8(0)
         << quint8(0) << quint16(1) << quint16(32) << quint32(bitmaps[i].size()) << offset;
    offset += static_cast<quint32>(bitmaps[i].size());
  }
  // The order must be that of the entries above, since their offsets were summed in it.
  for (const QByteArray& bitmap : bitmaps) out.append(bitmap);
  return out;
}

bool IconFile::read(const QByteArray& data) {
  // Cleared before any test, so that a failed read does not leave the previous file's entries
  // behind.
  m_data.clear();
  m_directory.clear();
  if (data.size() < kHeaderBytes) return false;
  const qint16 declared = qFromLittleEndian<qint16>(data.constData() + 4);
  if (declared <= 0 || data.size() < kHeaderBytes + qsizetype(kEntryBytes) * declared) return false;
  m_data = data;
  for (int i = 0; i < declared; ++i)
    m_directory.append(data.mid(kHeaderBytes + kEntryBytes * i, kEntryBytes));
  return true;
}

// `bytes` is 1 for a single byte; any other value reads four, so `offset` must leave room for them
// in the 16-byte entry.
quint32 IconFile::field(int i, int offset, int bytes) const {
  if (i < 0 || i >= m_directory.size()) return 0;
  const auto* e = reinterpret_cast<const uchar*>(m_directory.at(i).constData()) + offset;
  return bytes == 1 ? *e : qFromLittleEndian<quint32>(e);
}

int IconFile::width(int i) const {
  return static_cast<int>(field(i, 0, 1));
}

int IconFile::height(int i) const {
  return static_cast<int>(field(i, 1, 1));
}

int IconFile::length(int i) const {
  return static_cast<int>(field(i, 8, 4));
}

QByteArray IconFile::imageBytes(int i) const {
  // Held in 64 bits so that the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
  // and pass the test.
  const quint64 length = field(i, 8, 4);
  const quint64 offset = field(i, 12, 4);
  if (i < 0 || i >= m_directory.size() || offset + length > quint64(m_data.size())) return {};
  return m_data.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(length));
}

int IconFile::nearestTo(int size) const {
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < count(); ++i) {
    const int w = width(i) == 0 ? kLargestSide : width(i);
    // Doubling the distance leaves the lowest bit for the tie: for 24, a width of 16 scores 17 and
    // one of 32 scores 16, so 32 wins. Among equal scores the earliest entry stays.
    const int distance = qAbs(w - size) * 2 + (w < size ? 1 : 0);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

QImage decodeImage(const QByteArray& imageBytes) {
  // Only the signature decides; whatever lacks it must pass the bitmap checks or gives a null
  // image.
  if (imageBytes.startsWith(kPngSignature)) return QImage::fromData(imageBytes, "PNG");
  return decodeBitmap(imageBytes);
}

}  // namespace toolkit::ico
