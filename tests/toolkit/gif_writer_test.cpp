#include "toolkit/core/gif_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <random>

namespace toolkit::gif {
namespace {

QImage readGif(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

// `colours` distinct colours at random over `size`; a fixed seed.
QImage scattered(QSize size, int colours) {
  std::mt19937 random(7);
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const int c = static_cast<int>(random() % static_cast<unsigned>(colours));
      image.setPixel(x, y, qRgb(c, 255 - c, (c * 37) % 256));
    }
  return image;
}

TEST(GifWriter, FewColoursComeBackExactly) {
  // One pixel, two colours, a palette of 3 (padded to 4), of 256 (the most),
  // and a picture of noise large enough to use up the code table several
  // times over.
  const QImage cases[] = {scattered({1, 1}, 1), scattered({7, 3}, 2), scattered({50, 50}, 3),
                          scattered({64, 64}, 256), scattered({300, 200}, 256)};
  for (const QImage& image : cases) {
    SCOPED_TRACE(testing::Message() << image.width() << "x" << image.height());
    const QByteArray bytes = encode(image);
    ASSERT_TRUE(bytes.startsWith("GIF89a"));
    EXPECT_EQ(readGif(bytes), image);
  }
}

TEST(GifWriter, ManyColoursAreReducedToOnePalette) {
  QImage image(120, 90, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(x * 2, y * 2, (x + y) % 256, 128));
  const QImage back = readGif(encode(image));
  ASSERT_EQ(back.size(), image.size());
  // Each pixel stays near its colour.
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7) {
      const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
      EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)),
                120);
    }
}

TEST(GifWriter, NullImagesGiveNothing) {
  EXPECT_TRUE(encode(QImage()).isEmpty());
}

}  // namespace
}  // namespace toolkit::gif
