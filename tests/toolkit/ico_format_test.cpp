/*
 * Writes icon files and reads them back, then feeds the reader older bitmap layouts, PNG data and
 * damaged bytes. Whole files go through encode and IconFile::read, while single images go straight
 * to decodeImage. The helpers build pictures whose pixels differ by position, so that a flipped,
 * shifted or wrongly masked image fails. Damaged input is made by cutting or patching good bytes,
 * and must end in a refusal or an empty image.
 */
#include "toolkit/core/ico_format.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

namespace toolkit::ico {
namespace {

// `size` must be at least 2, since pixel (1, 0) is set.
QImage sample(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));                     // transparent corner
  image.setPixel(size - 1, size - 1, qRgba(10, 20, 30, 128));  // half transparent
  image.setPixel(1, 0, qRgb(200, 0, 0));                       // top row, to catch flips
  return image;
}

// A bitmap image of 2 by 2 pixels as older icon writers make it: `bits` per
// pixel, a palette below 24 bits, colour rows bottom first, then the mask,
// which hides the top-left pixel. Top row: red, green; bottom row: blue, white.
QByteArray oldStyleBitmap(int bits) {
  QByteArray b;
  QDataStream header(&b, QIODevice::WriteOnly);
  header.setByteOrder(QDataStream::LittleEndian);
  // Width 2 but height 4: an icon's bitmap header counts the colour rows and the mask rows
  // together.
  header << quint32(40) << quint32(2) << quint32(4) << quint16(1) << quint16(bits);
  // Six zero fields fill the header up to 40 bytes (16 + 24); the first of them, at offset 16, is
  // the compression.
  for (int i = 0; i < 6; ++i) header << quint32(0);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
  if (bits <= 8) {
    // The palette has 2, 16 or 256 entries. With one bit only red and green fit; with more, the
    // entries after the fourth are black. Written in little-endian order, each entry comes out as
    // blue, green, red, zero.
    for (int i = 0; i < (1 << bits); ++i) header << quint32(i < 4 ? (colours[i] & 0xFFFFFF) : 0);
  }
  // Palette indexes (or colours) of the rows, bottom row first.
  const int rows[2][2] = {{2, 3}, {0, 1}};
  for (const auto& row : rows) {
    QByteArray line;
    if (bits == 24) {
      for (int i : row) {
        line.append(static_cast<char>(qBlue(colours[i])));
        line.append(static_cast<char>(qGreen(colours[i])));
        line.append(static_cast<char>(qRed(colours[i])));
      }
    } else if (bits == 8) {
      line.append(static_cast<char>(row[0])).append(static_cast<char>(row[1]));
    } else if (bits == 4) {
      // The left pixel takes the high half: the bottom row {2, 3} becomes 0x23.
      line.append(static_cast<char>(row[0] << 4 | row[1]));
    } else {
      // The leftmost pixel is the top bit. Indexes 2 and 3 fold to 0 and 1, so both rows become
      // 0x40 and the bottom row shows red and green too.
      line.append(static_cast<char>((row[0] & 1) << 7 | (row[1] & 1) << 6));
    }
    // Rows are padded to four bytes: 6 bytes at 24 bits get 2 more, 1 byte at 4 bits gets 3. The
    // outer remainder keeps a full row from gaining 4.
    line.append(QByteArray((4 - line.size() % 4) % 4, '\0'));
    b.append(line);
  }
  // The mask, bottom row first: both shown; then the top row's left pixel hidden.
  b.append(QByteArray("\0\0\0\0\x80\0\0\0", 8));
  return b;
}

TEST(IcoFormat, WrittenIconsReadBackPixelForPixel) {
  const QImage large = sample(32, qRgba(40, 90, 200, 255));
  const QImage small = sample(16, qRgba(250, 200, 0, 255));
  IconFile file;
  ASSERT_TRUE(file.read(encode({large, QImage(), small})));
  ASSERT_EQ(file.count(), 2) << "a null image is left out";
  EXPECT_EQ(file.width(0), 32);
  EXPECT_EQ(file.height(1), 16);
  EXPECT_EQ(file.length(1), file.imageBytes(1).size());
  EXPECT_EQ(file.image(0), large);
  EXPECT_EQ(file.image(1), small);
  // 18 is 2 away from 16 and 14 from 32; 24 is 8 away from both.
  EXPECT_EQ(file.nearestTo(18), 1);
  EXPECT_EQ(file.nearestTo(24), 0) << "a tie goes to the larger image";
  EXPECT_EQ(file.nearestTo(64), 0);
}

TEST(IcoFormat, OlderBitmapsTakeTheirTransparencyFromTheMask) {
  for (int bits : {1, 4, 8, 24}) {
    const QImage image = decodeImage(oldStyleBitmap(bits));
    ASSERT_EQ(image.size(), QSize(2, 2)) << bits;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << bits;
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0) | 0xFF000000u) << bits;
    // At one bit the bottom row has no blue or white to check.
    if (bits != 1) {
      EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255) | 0xFF000000u) << bits;
      EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255) | 0xFF000000u) << bits;
    }
  }
}

TEST(IcoFormat, PngImagesAreRead) {
  const QImage picture = sample(24, qRgba(1, 2, 3, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // The reader may choose another pixel format, and images of different formats need not compare
  // equal.
  EXPECT_EQ(decodeImage(png).convertToFormat(QImage::Format_ARGB32), picture);
}

TEST(IcoFormat, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const QByteArray good = encode({sample(16, qRgb(9, 9, 9))});
  QByteArray zeroCount = good;
  // Bytes 4 and 5 hold the image count, low byte first; 0xFFFF is -1 when read as a signed 16-bit
  // number.
  zeroCount[4] = 0;
  QByteArray negativeCount = good;
  negativeCount[4] = '\xff';
  negativeCount[5] = '\xff';
  IconFile file;
  // Five bytes are less than the 6-byte file header, and 6 + 15 is one byte short of the first
  // 16-byte directory entry.
  for (const QByteArray& bad :
       {QByteArray(), good.left(5), zeroCount, negativeCount, good.left(6 + 15)}) {
    EXPECT_FALSE(file.read(bad));
    EXPECT_EQ(file.count(), 0);
  }
  // The directory is whole and only the last image lacks a byte, so the file is accepted and that
  // image alone comes back empty.
  ASSERT_TRUE(file.read(good.left(good.size() - 1)));
  EXPECT_TRUE(file.imageBytes(0).isEmpty()) << "an image cut short";
  EXPECT_TRUE(file.image(0).isNull());
  EXPECT_TRUE(file.imageBytes(1).isEmpty());
  EXPECT_EQ(file.width(-1), 0);

  QByteArray bitmap = oldStyleBitmap(8);
  for (const auto& [offset, value] : {std::pair{16, 1u},      // compressed
                                      std::pair{4, 100000u},  // absurd width
                                      std::pair{14, 7u}}) {   // unknown depth
    QByteArray damaged = bitmap;
    char c[4];
    qToLittleEndian(value, c);
    // The depth field is two bytes wide, the other two fields four.
    damaged.replace(offset, offset == 14 ? 2 : 4, QByteArray(c, offset == 14 ? 2 : 4));
    EXPECT_TRUE(decodeImage(damaged).isNull()) << offset;
  }
  // Sixty bytes hold the 40-byte header and five palette entries, so no pixel row is there to
  // read.
  EXPECT_TRUE(decodeImage(bitmap.left(60)).isNull()) << "rows cut short";
}

}  // namespace
}  // namespace toolkit::ico
