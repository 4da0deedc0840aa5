/*
 * Feeds the picture loaders damaged, oversized and ordinary input, and checks the image factory
 * beneath them. Pictures are encoded in memory or written to a temporary file, loaded through the
 * byte and file entry points, and judged by null results, sizes and the area that was drawn. The
 * factory tests then compare its images with plain QImages, watch the process's memory, and wait
 * for the thread pool before using what was prepared ahead.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>

#include "foundation/mod_public.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/picture_canvas.h"

namespace {

using namespace picturetest;

QByteArray randomBytes(int n) {
  QByteArray bytes(n, '\0');
  // The fixed seed yields the same bytes on every run, so a failure can be repeated.
  QRandomGenerator generator(7);
  for (char& c : bytes) c = char(generator.bounded(256));
  return bytes;
}

// A BMP header for a 24-bit w x h picture, without its pixels.
QByteArray bmpHeader(qint32 w, qint32 h) {
  QByteArray header(54, '\0');
  // Writes the low byte first, as BMP requires: 54 becomes 36 00 00 00 in hexadecimal.
  auto put32 = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) header[at + i] = char((v >> (8 * i)) & 0xff);
  };
  header[0] = 'B';
  header[1] = 'M';
  // Rows are counted without padding, which is exact when the width times three is a multiple of
  // four, as with 20000 (60000 bytes a row).
  put32(2, 54 + quint32(w) * 3 * quint32(h));
  put32(10, 54);
  put32(14, 40);
  put32(18, quint32(w));
  put32(22, quint32(h));
  header[26] = 1;
  header[28] = 24;
  return header;
}

// The smallest GIF: one white pixel. Qt reads GIF but writes none.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f904010000"
    "00002c00000000010001000002024401003b");

class PictureInputTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // This is static state shared by the whole process, so it is set before each test to keep a
    // value left by another one from affecting the result.
    ModPublic::canvasBackPicID = -1;
  }
};

TEST_F(PictureInputTest, BytesThatDecodeToNothingGiveTheBackgroundOrNoPicture) {
  const QByteArray jpeg = encoded(framedPicture(8, 8), "JPG");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"random", randomBytes(3000)},
               {"empty", QByteArray()},
               {"jpeg cut in half", jpeg.left(jpeg.size() / 2)},
               {"header past the ceiling", bmpHeader(20000, 20000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t w = 50;
    std::int32_t h = 40;
    // With a definite size, undecodable bytes still give an image of 50 x 40 holding background
    // only. The back picture comes out one pixel larger each way, 51 x 41.
    const QImage back = modGDIPlusResize::picDataToPicture(c.bytes, w, h, kBackRef, true);
    ASSERT_EQ(back.size(), QSize(50, 40));
    EXPECT_EQ(drawnArea(back), QRect());
    EXPECT_EQ(modGDIPlusResize::picDataToBackPicture(c.bytes, 50, 40, true, kBackRef).size(),
              QSize(51, 41));
    // With -1 the size would come from the picture, and there is none, so the result is null and w
    // keeps its -1.
    w = h = -1;
    EXPECT_TRUE(modGDIPlusResize::picDataToPicture(c.bytes, w, h, kBackRef, true).isNull());
    EXPECT_EQ(w, -1);
    EXPECT_TRUE(modGDIPlusResize::picDataToBitmap(c.bytes, w, h, true).isNull());
    EXPECT_TRUE(modGDIPlus::dataToImage(c.bytes).isNull());
    const QString file = writeFile("bad.jpg", c.bytes);
    w = h = 50;
    // Files differ from bytes here: a bad file gives no picture even though a definite size was
    // asked for.
    EXPECT_TRUE(modGDIPlusResize::picFileToPicture(file, w, h, kBackRef, true).isNull());
    EXPECT_TRUE(modGDIPlusResize::picFileToBackPicture(file, 50, 50, true, kBackRef).isNull());
  }
}

TEST_F(PictureInputTest, SizesThatCannotBeMadeGiveNoPicture) {
  const QByteArray bytes = encoded(framedPicture(40, 30));
  const struct {
    std::int32_t w;
    std::int32_t h;
  } cases[] = {{0, 50}, {50, 0}, {-2, 50}, {50, -7}, {100000, 100000}};
  // Of the negative sizes only -1 has a meaning elsewhere in these tests, the picture's own size;
  // -2 and -7 are refused like zero.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // Fresh copies, because the loaders can write to the sizes they are given.
    std::int32_t w = c.w;
    std::int32_t h = c.h;
    EXPECT_TRUE(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, true).isNull());
    EXPECT_TRUE(modGDIPlusResize::picDataToBackPicture(bytes, c.w, c.h, false, kBackRef).isNull());
    EXPECT_TRUE(modGDIPlus::zoomImageToPicture(framedPicture(40, 30), c.w, c.h, w, h, kBackRef, 0)
                    .isNull());
    w = c.w;
    h = c.h;
    EXPECT_TRUE(modGDIPlusResize::shiftImageToPicture(framedPicture(40, 30), 0, 0, w, h, kBackRef)
                    .isNull());
  }
  std::int32_t w = -1;
  std::int32_t h = -1;
  EXPECT_TRUE(
      modGDIPlusResize::picFileToPicture(path("missing.png"), w, h, kBackRef, true).isNull());
}

TEST_F(PictureInputTest, AHundredMegapixelPictureStillLoads) {
  // One byte a pixel keeps the source at 100 MB. It is a quarter of the pixel count of the 20000 x
  // 20000 header that is refused above.
  QImage big(10000, 10000, QImage::Format_Grayscale8);
  big.fill(200);
  std::int32_t w = 100;
  std::int32_t h = 100;
  const QImage shown = modGDIPlusResize::picDataToPicture(encoded(big), w, h, kBackRef, true);
  ASSERT_EQ(shown.size(), QSize(100, 100));
  EXPECT_EQ(drawnArea(shown), QRect(0, 0, 100, 100));
}

TEST_F(PictureInputTest, EveryFormatOfThePictureListThatQtReads) {
  const QImage picture = framedPicture(16, 16);
  const struct {
    const char* name;
    QByteArray bytes;
    bool decodes;
  } cases[] = {
      {"jpg", encoded(picture, "JPG"), true},
      {"png", encoded(picture, "PNG"), true},
      {"gif", kGif, true},
      {"bmp", encoded(picture, "BMP"), true},
      {"ico", encoded(picture, "ICO"), true},
      {"tif", encoded(picture, "TIFF"), true},
      {"pcx", QByteArray::fromHex("0a050108000000000f000f004800480000") + QByteArray(111, '\0'),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stops if the encoder produced nothing, which would otherwise look like a decoding failure.
    ASSERT_FALSE(c.bytes.isEmpty());
    std::int32_t w = -1;
    std::int32_t h = -1;
    const QImage shown = modGDIPlusResize::picDataToPicture(c.bytes, w, h, kBackRef, false);
    EXPECT_EQ(!shown.isNull(), c.decodes);
    if (c.decodes) {
      // Wrapping the literal in QByteArray compares the text; two plain char pointers would
      // compare addresses.
      EXPECT_EQ(shown.size(), c.name == QByteArray("gif") ? QSize(1, 1) : QSize(16, 16));
    }
  }
}

TEST_F(PictureInputTest, LargeJpegsAreDecodedReducedWithTheSameGeometry) {
  QImage photo(1600, 1200, QImage::Format_RGB32);
  QPainter(&photo).fillRect(photo.rect(), QColor(200, 30, 30));
  const QByteArray bytes = encoded(photo, "JPG");
  std::int32_t w = 200;
  std::int32_t h = 200;
  const QImage shown = modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, true);
  // The longer side sets the scale: 1600 to 200 is one eighth, 1200 becomes 150, and the 50 rows
  // left over are split into 25 above and 25 below.
  EXPECT_EQ(drawnArea(shown), QRect(0, 25, 200, 150));
  w = 300;
  h = 100;
  // Without keeping the proportions the picture fills the area up to a margin of 2 pixels on each
  // side: 300 - 4 = 296 and 100 - 4 = 96.
  EXPECT_EQ(drawnArea(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, false)),
            QRect(2, 2, 296, 96));
}

// The process's mapped memory in kilobytes, from /proc.
qint64 mappedKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The label is 7 characters long; what follows is blanks, the number and its unit, so the
    // first word after trimming is the number. Any failure gives -1, which the caller's check for
    // a positive value catches.
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

TEST(NewImageTest, ImagesOfEverySizeBehaveAsImagesQtMakes) {
  const struct {
    int w;
    int h;
    QImage::Format format;
  } cases[] = {
      {40, 30, QImage::Format_RGB32},
      {1280, 720, QImage::Format_RGB32},
      {1001, 333, QImage::Format_ARGB32_Premultiplied},
      {900, 700, QImage::Format_RGB888},
      {300, 300, QImage::Format_Grayscale8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << c.format);
    QImage image = toolkit::picture::newImage(c.w, c.h, c.format);
    ASSERT_FALSE(image.isNull());
    QImage red(c.w, c.h, c.format);
    red.fill(Qt::red);
    EXPECT_EQ(image.size(), red.size());
    EXPECT_EQ(image.format(), red.format());
    EXPECT_EQ(image.bytesPerLine(), red.bytesPerLine());
    // Writing through the only owner writes in place; a copy written to
    // leaves the first as it was.
    QImage blue(c.w, c.h, c.format);
    blue.fill(Qt::blue);
    // constBits() does not detach, whereas bits() would copy the pixels if they were shared. The
    // same address afterwards shows that the fill went into the original memory.
    const uchar* pixels = image.constBits();
    image.fill(Qt::red);
    EXPECT_EQ(image.bits(), pixels);
    QImage copy = image;
    QPainter(&copy).fillRect(QRect(0, 0, c.w, c.h), Qt::blue);
    EXPECT_EQ(image, red);
    EXPECT_EQ(copy, blue);
    // A copy outlives the first image's end.
    image = QImage();
    EXPECT_EQ(copy, blue);
    EXPECT_FALSE(copy.convertToFormat(QImage::Format_ARGB32).isNull());
  }
}

TEST(NewImageTest, TheMemoryOfLargeImagesGoesWithThem) {
  const qint64 before = mappedKb();
  ASSERT_GT(before, 0);
  // 2.4 GB in all, one image at a time.
  for (int i = 0; i < 300; ++i) {
    // Each image takes 2048 * 1024 * 4 bytes, 8 MB, and is released at the end of its round. The
    // 64 MB allowed below equal eight such images, so a leak in every round would far exceed them.
    QImage image = toolkit::picture::newImage(2048, 1024, QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    image.bits()[i] = 1;
  }
  EXPECT_LT(mappedKb() - before, 64 * 1024);
}

TEST(NewImageTest, AnImageMadeAheadIsHandedOutOnceAndOnlyForItsSizeAndFormat) {
  toolkit::picture::makeImageAhead(QSize(800, 600), QImage::Format_RGB32);
  // Without this wait the requests below could come before the prepared image is ready, and the
  // test would not exercise handing it out.
  QThreadPool::globalInstance()->waitForDone();
  // The two near misses, another format and one row less, are asked for first, when the prepared
  // image could still be given to them by mistake.
  const QImage other = toolkit::picture::newImage(800, 600, QImage::Format_ARGB32);
  const QImage smaller = toolkit::picture::newImage(800, 599, QImage::Format_RGB32);
  QImage first = toolkit::picture::newImage(800, 600, QImage::Format_RGB32);
  QImage second = toolkit::picture::newImage(800, 600, QImage::Format_RGB32);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // All four images are still alive here, so equal addresses could only mean shared pixels and not
  // memory used again.
  for (const QImage* image : {&other, &smaller, static_cast<const QImage*>(&second)}) {
    EXPECT_NE(image->constBits(), first.constBits());
  }
  // Each is its own: writing one leaves the other as it was.
  first.fill(Qt::red);
  second.fill(Qt::blue);
  EXPECT_EQ(first.pixelColor(799, 599), QColor(Qt::red));
}

TEST(NewImageTest, FormatPluginsLoadedAheadServeTheWindowThread) {
  toolkit::picture::loadFormatPluginsAhead();
  QThreadPool::globalInstance()->waitForDone();
  QBuffer buffer;
  buffer.setData(kGif);
  // The reader is told no format, so it has to recognise GIF from the bytes, which needs the
  // plugin to be available on this thread.
  QImageReader reader(&buffer);
  EXPECT_EQ(reader.format(), QByteArray("gif"));
  EXPECT_EQ(reader.read().size(), QSize(1, 1));
}

}  // namespace
