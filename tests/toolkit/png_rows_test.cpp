#include "toolkit/core/png_rows.h"

#include <gtest/gtest.h>

#include <png.h>

#include <QColor>
#include <QScopeGuard>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/picture_canvas.h"

namespace {

using picturetest::blockAverage;
using toolkit::picture::decodePngPart;
using toolkit::picture::decodePngReduced;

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

void appendToArray(png_structp png, png_bytep data, size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// `image` as an interlaced 8-bit RGBA PNG, which Qt's writer does not make.
QByteArray interlacedPng(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendToArray, nullptr);
  png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (int y = 0; y < rgba.height(); ++y)
    rows.push_back(const_cast<png_bytep>(rgba.constScanLine(y)));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Every kind of PNG the row reader takes reads as Qt's own decoder reads it:
// a part exactly, the reduced picture as block averages.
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
    const QImage premultiplied = whole.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(whole.isNull()) << c.name;

    for (const QRect& rect : {QRect(0, 0, 10, 7), QRect(25, 14, 12, 9)}) {
      const auto part = decodePngPart(bytes, rect);
      ASSERT_TRUE(part && !part->isNull()) << c.name;
      ASSERT_EQ(part->size(), rect.size()) << c.name;
      for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
          ASSERT_TRUE(near(part->pixel(x, y), whole.pixel(rect.x() + x, rect.y() + y), c.tolerance))
              << c.name << " at " << x << "," << y << " of " << rect.x() << "," << rect.y();
    }
    EXPECT_EQ(decodePngPart(bytes, QRect(0, 0, 100, 100))->size(), QSize(37, 23)) << c.name;
    EXPECT_EQ(decodePngPart(bytes, QRect(30, 20, 100, 100))->size(), QSize(7, 3)) << c.name;
    EXPECT_TRUE(decodePngPart(bytes, QRect(37, 0, 5, 5))->isNull()) << c.name << ": outside";

    auto reduced = decodePngReduced(bytes, 4);
    ASSERT_TRUE(reduced && !reduced->isNull()) << c.name;
    ASSERT_EQ(reduced->size(), QSize(10, 6)) << c.name;
    // Transparent pixels lend their block no colour.
    const QImage averaged = reduced->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x)
        ASSERT_TRUE(
            near(averaged.pixel(x, y), blockAverage(premultiplied, x, y, 4), c.tolerance + 1))
            << c.name << " at " << x << "," << y;
  }
}

// An interlaced PNG, whose rows come pass by pass, averages to the same
// blocks as the whole decode.
TEST(PngRows, AnInterlacedPngIsReducedAsTheWholeDecodeIs) {
  const QImage source = pattern(37, 23);
  const QByteArray bytes = interlacedPng(source);
  const QImage whole = QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(whole.size(), QSize(37, 23));
  EXPECT_FALSE(decodePngPart(bytes, QRect(0, 0, 10, 7)));
  const auto reduced = decodePngReduced(bytes, 4);
  ASSERT_TRUE(reduced && !reduced->isNull());
  ASSERT_EQ(reduced->size(), QSize(10, 6));
  const QImage averaged = reduced->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_TRUE(near(averaged.pixel(x, y), blockAverage(whole, x, y, 4), 1))
          << "at " << x << "," << y;
  const QByteArray damaged = bytes.left(bytes.size() - 30);
  const auto broken = decodePngReduced(damaged, 4);
  ASSERT_TRUE(broken);
  EXPECT_TRUE(broken->isNull());
}

TEST(PngRows, OtherFormatsAreLeftToTheReaderAndDamagedOnesFail) {
  const QByteArray png = picturetest::encoded(pattern(40, 30));
  EXPECT_FALSE(decodePngPart(picturetest::encoded(pattern(4, 4), "BMP"), QRect(0, 0, 2, 2)));
  EXPECT_FALSE(decodePngReduced(QByteArray("not a picture"), 2));
  for (const QByteArray& damaged : {png.left(png.size() / 2), png.left(40)}) {
    const auto top = decodePngPart(damaged, QRect(0, 0, 40, 30));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isNull());
    const auto reduced = decodePngReduced(damaged, 2);
    ASSERT_TRUE(reduced);
    EXPECT_TRUE(reduced->isNull());
  }
}

// The image data of an 8-bit RGBA PNG, read without libpng, is checked as it
// is read: each damage gives no picture.
TEST(PngRows, DamagedImageDataGivesNoReducedPicture) {
  const QByteArray png = picturetest::encoded(pattern(40, 30));
  const qsizetype idat = png.indexOf("IDAT") - 4;
  ASSERT_GT(idat, 0);
  const qsizetype length = qFromBigEndian<quint32>(png.constData() + idat);
  const qsizetype dataEnd = idat + 8 + length;
  const auto changed = [&](qsizetype at, QByteArray bytes) {
    QByteArray copy = png;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"ends inside the image data", png.left(dataEnd - 10)},
      {"wrong checksum", changed(dataEnd - 1, QByteArray(1, char(png[dataEnd - 1] ^ 0x55)))},
      {"chunk longer than the file", changed(idat, QByteArray("\x7f\xff\xff\xf0", 4))},
      {"stream cut short", changed(idat, QByteArray("\x00\x00\x00\x10", 4))},
  };
  ASSERT_TRUE(decodePngReduced(png, 2) && !decodePngReduced(png, 2)->isNull());
  for (const auto& c : cases) {
    const auto reduced = decodePngReduced(c.bytes, 2);
    ASSERT_TRUE(reduced) << c.name;
    EXPECT_TRUE(reduced->isNull()) << c.name;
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

  const toolkit::picture::Loaded part =
      toolkit::picture::loadPart(bytes, QRect(QPoint(2500, 1600), QSize(640, 480)));
  EXPECT_EQ(part.size, QSize(3000, 2000));
  EXPECT_EQ(part.image.size(), QSize(500, 400)) << "cut at the picture's corner";
  EXPECT_EQ(part.image.pixel(499, 399), 0xff336699);
  // Other formats are decoded whole and cut.
  const QByteArray bmp =
      picturetest::encoded(picturetest::filledPicture(300, 200, 0xff336699), "BMP");
  EXPECT_EQ(toolkit::picture::loadPart(bmp, QRect(0, 0, 64, 48)).image.size(), QSize(64, 48));
  EXPECT_EQ(toolkit::picture::loadPart(bmp, QRect(280, 190, 64, 48)).image.size(), QSize(20, 10));
  EXPECT_TRUE(toolkit::picture::loadPart(bmp, QRect(300, 0, 64, 48)).isNull()) << "outside";
}

// Smooth colours, a band whose alpha waves between opaque and clear, and
// beside it stripes of opaque colour and of clear pixels whose hidden colour
// is a loud red.
QImage scenery(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      QRgb p = qRgb(128 + int(100 * std::sin(x / 23.0)), 128 + int(100 * std::cos(y / 17.0)),
                    128 + int(100 * std::sin((x + 2 * y) / 41.0)));
      if (x >= w / 2 && x < 3 * w / 4)
        p = qRgba(qRed(p), qGreen(p), qBlue(p), int(127.5 + 127.5 * std::sin(y / 13.0)));
      if (x >= 3 * w / 4 && x % 40 < 20) p = qRgba(255, 0, 0, 0);
      image.setPixel(x, y, p);
    }
  }
  return image;
}

// A paletted picture of smooth shades, the darkest ones partly clear.
QImage palettedScenery(int w, int h) {
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 256; ++i) colours << qRgba(i, 255 - i, i * 3 / 4, i < 64 ? i * 4 : 255);
  image.setColorTable(colours);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, uint(127.5 + 127.5 * std::sin(x / 29.0) * std::cos(y / 37.0)));
  }
  return image;
}

// A PNG fitted into a box less than half its size is decoded reduced, its
// blocks averaged as the rows arrive; the picture drawn looks as the whole
// decode fitted into the box does, within a few levels, for every kind of PNG.
// (The box halves the picture, so the blocks line up with the part drawn.)
TEST(PngRows, AFittedPngLooksAsTheWholeDecodeFitted) {
  const QImage source = scenery(640, 480);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"rgb", picturetest::encoded(source.convertToFormat(QImage::Format_RGB32))},
      {"rgba", picturetest::encoded(source)},
      {"16-bit", picturetest::encoded(source.convertToFormat(QImage::Format_RGBA64))},
      {"palette", picturetest::encoded(palettedScenery(640, 480))},
      {"interlaced", interlacedPng(source)},
  };
  constexpr int kWidth = 300;
  constexpr int kHeight = 260;
  constexpr int kTolerance = 6;
  // Both canvases plain, not of a random pattern.
  const std::int32_t pattern = ModPublic::canvasBackPicID;
  ModPublic::canvasBackPicID = -1;
  const auto restore = qScopeGuard([pattern] { ModPublic::canvasBackPicID = pattern; });
  for (const auto& c : cases) {
    // Decoded whole and scaled in 8 bits a sample, as the picture is shown.
    const QImage whole =
        QImage::fromData(c.bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(whole.isNull()) << c.name;
    QImage expected = modGDIPlusResize::createPlainCanvas(kWidth, kHeight, picturetest::kBackRef);
    modGDIPlusResize::drawImageInBox(whole, expected, kWidth, kHeight, true);
    std::int32_t width = kWidth;
    std::int32_t height = kHeight;
    bool decoded = false;
    const QImage fitted = modGDIPlusResize::picDataToPicture(c.bytes, width, height,
                                                             picturetest::kBackRef, true, decoded);
    ASSERT_TRUE(decoded) << c.name;
    ASSERT_EQ(fitted.size(), expected.size()) << c.name;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_TRUE(near(fitted.pixel(x, y), expected.pixel(x, y), kTolerance))
            << c.name << " at " << x << "," << y << ": " << std::hex << fitted.pixel(x, y)
            << " against " << expected.pixel(x, y);
  }
}

}  // namespace
