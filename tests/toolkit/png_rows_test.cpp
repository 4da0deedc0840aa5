#include "toolkit/core/png_rows.h"

#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>

#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/picture_canvas.h"

namespace {

using toolkit::picture::decodePngReduced;
using toolkit::picture::decodePngTopLeft;

// A picture whose every pixel differs from its neighbours, with alpha.
QImage pattern(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba((x * 7) % 256, (y * 11) % 256, (x * y) % 256, 255 - (x + y) % 90));
  return image;
}

// Channels that differ by at most `tolerance` (16-bit samples are cut to 8
// bits, which may differ by one from a rounding decoder).
bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The block of `factor` x `factor` pixels at (bx, by) averaged, cut at the edges.
QRgb blockAverage(const QImage& image, int bx, int by, int factor) {
  int sum[4] = {0, 0, 0, 0};
  int count = 0;
  for (int y = by * factor; y < std::min(image.height(), (by + 1) * factor); ++y) {
    for (int x = bx * factor; x < std::min(image.width(), (bx + 1) * factor); ++x) {
      const QRgb p = image.pixel(x, y);
      sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
      ++count;
    }
  }
  return qRgba((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
               (sum[2] + count / 2) / count, (sum[3] + count / 2) / count);
}

// Every kind of PNG the row reader takes reads as Qt's own decoder reads it:
// the top left part exactly, the reduced picture as block averages.
TEST(PngRows, EveryColourTypeReadsAsTheWholeDecodeDoes) {
  const QImage source = pattern(37, 23);
  const struct {
    const char* name;
    QImage::Format format;
    int tolerance;
  } cases[] = {
      {"rgb", QImage::Format_RGB32, 0},          {"rgba", QImage::Format_ARGB32, 0},
      {"grey", QImage::Format_Grayscale8, 0},    {"palette", QImage::Format_Indexed8, 0},
      {"rgba 16-bit", QImage::Format_RGBA64, 1}, {"grey 16-bit", QImage::Format_Grayscale16, 1},
      {"mono", QImage::Format_Mono, 0},
  };
  for (const auto& c : cases) {
    const QByteArray bytes = picturetest::encoded(source.convertToFormat(c.format));
    const QImage whole = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(whole.isNull()) << c.name;

    const auto top = decodePngTopLeft(bytes, QSize(10, 7));
    ASSERT_TRUE(top && !top->isNull()) << c.name;
    ASSERT_EQ(top->size(), QSize(10, 7)) << c.name;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_TRUE(near(top->pixel(x, y), whole.pixel(x, y), c.tolerance))
            << c.name << " at " << x << "," << y;
    EXPECT_EQ(decodePngTopLeft(bytes, QSize(100, 100))->size(), QSize(37, 23)) << c.name;

    const auto reduced = decodePngReduced(bytes, 4);
    ASSERT_TRUE(reduced && !reduced->isNull()) << c.name;
    ASSERT_EQ(reduced->size(), QSize(10, 6)) << c.name;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_TRUE(near(reduced->pixel(x, y), blockAverage(whole, x, y, 4), c.tolerance + 1))
            << c.name << " at " << x << "," << y;
  }
}

TEST(PngRows, OtherFormatsAreLeftToTheReaderAndDamagedOnesFail) {
  const QByteArray png = picturetest::encoded(pattern(40, 30));
  EXPECT_FALSE(decodePngTopLeft(picturetest::encoded(pattern(4, 4), "BMP"), QSize(2, 2)));
  EXPECT_FALSE(decodePngReduced(QByteArray("not a picture"), 2));
  for (const QByteArray& damaged : {png.left(png.size() / 2), png.left(40)}) {
    const auto top = decodePngTopLeft(damaged, QSize(40, 30));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isNull());
    const auto reduced = decodePngReduced(damaged, 2);
    ASSERT_TRUE(reduced);
    EXPECT_TRUE(reduced->isNull());
  }
}

// The loader takes the row reader for a PNG drawn far smaller than it is, and
// for the part of one shown at its own size; the picture's own size is kept.
TEST(PngRows, TheLoaderDecodesLargePngsOnlyAsFarAsTheyAreDrawn) {
  const QByteArray bytes = picturetest::encoded(picturetest::filledPicture(3000, 2000, 0xff336699));
  const toolkit::picture::Loaded reduced =
      toolkit::picture::loadBytes(bytes, [](QSize) { return QSize(300, 150); });
  EXPECT_EQ(reduced.size, QSize(3000, 2000));
  EXPECT_EQ(reduced.image.size(), QSize(300, 200));  // 1/10, still covering the drawn size
  EXPECT_EQ(reduced.image.pixel(150, 100), 0xff336699);

  const toolkit::picture::Loaded top = toolkit::picture::loadTopLeft(bytes, QSize(640, 480));
  EXPECT_EQ(top.size, QSize(3000, 2000));
  EXPECT_EQ(top.image.size(), QSize(640, 480));
  EXPECT_EQ(top.image.pixel(639, 479), 0xff336699);
  // Other formats are decoded whole and cut.
  const toolkit::picture::Loaded bmp = toolkit::picture::loadTopLeft(
      picturetest::encoded(picturetest::filledPicture(300, 200, 0xff336699), "BMP"), QSize(64, 48));
  EXPECT_EQ(bmp.image.size(), QSize(64, 48));
}

}  // namespace
