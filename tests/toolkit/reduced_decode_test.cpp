// Large JPEG and TIFF pictures read reduced, compared with Qt's readers.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/jpeg_rows.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/jpeg_eighth.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/core/tiff_reduced.h"

// Named, so its helpers meet no others where test files are compiled together.
namespace reduced_decode_test {
namespace {

using picturetest::blockAverage;
using picturetest::encoded;
using toolkit::picture::decodeProgressiveJpegEighth;
using toolkit::picture::decodeTiffReduced;

// Smooth colour ramps with a few hard edges: what photographs are made of,
// and where a block out of place shows.
QImage scene(int w, int h, bool alpha = false, bool edges = true) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Bands form a checkerboard of 40 x 30 pixel fields: (40, 0) gives 1, while (40, 30) gives 2
      // % 2 = 0.
      const int band = edges ? (x / 40 + y / 30) % 2 : 0;
      // Without bands the ramps stay below 256 and the modulo changes nothing. With them a channel
      // can wrap, which makes the hard edges: at w = 800, x = 700 and y = 0 red is 223 + 60 = 283,
      // stored as 27.
      line[x] =
          qRgba((x * 255 / w + band * 60) % 256, (y * 255 / h) % 256,
                ((x + y) * 255 / (w + h) + band * 90) % 256, alpha ? (x * 7 + y * 3) % 256 : 255);
    }
  }
  return image;
}

struct JpegForm {
  const char* name;
  testsupport::JpegLayout layout;
};

// `image` as a JPEG written by the JPEG library in `layout`.
QByteArray jpegOf(const QImage& image, const testsupport::JpegLayout& layout) {
  return testsupport::jpegFromRows(
      image.width(), image.height(), layout, [&](int y, unsigned char* samples) {
        // Reading a row as QRgb needs a 32-bit image, which both formats of scene() are.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          // A grey layout takes one sample a pixel, the others three in the order red, green,
          // blue.
          if (layout.grey) {
            samples[x] = static_cast<unsigned char>(qGray(line[x]));
            continue;
          }
          samples[x * 3] = static_cast<unsigned char>(qRed(line[x]));
          samples[x * 3 + 1] = static_cast<unsigned char>(qGreen(line[x]));
          samples[x * 3 + 2] = static_cast<unsigned char>(qBlue(line[x]));
        }
      });
}

// Qt's reader of the bytes.
QImage qtRead(const QByteArray& bytes) {
  // The reader works from this buffer, which must therefore stay alive and open until read() is
  // done.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).read();
}

// The JPEG library's own decode of the bytes at an eighth, smooth
// upsampling on, as Qt's reader asks for it.
QImage libraryEighth(const QByteArray& bytes) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr error{};
  // The standard error handler ends the process on a fatal error, so this helper is only for bytes
  // that the library can decode.
  d.err = jpeg_std_error(&error);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d, TRUE);
  // The scale goes between reading the header, which sets the defaults, and starting, which works
  // out the output size from it. Sizes round up: a width of 1003 gives 126.
  d.scale_num = 1;
  d.scale_denom = 8;
  d.out_color_space = d.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&d);
  QImage out(int(d.output_width), int(d.output_height),
             d.output_components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // Rows are fetched one at a time because QImage pads each to a multiple of four bytes: 126 RGB
  // pixels are 378 bytes in a row of 380. The library advances output_scanline itself, which ends
  // the loop.
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.scanLine(int(d.output_scanline));
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// The mean is taken over all channels of all pixels; `most` is the largest gap in a single
// channel, so one stray pixel shows even where the mean hides it.
struct Difference {
  double mean = 0;
  int most = 0;
};

// Both are brought to one format, so grey can be compared with RGB. The loops run over the size of
// `a`, so `b` must be as large and neither may be empty.
Difference differenceOf(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Difference d;
  qint64 total = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      const QRgb q = y.pixel(col, row);
      for (const int delta :
           {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
        total += std::abs(delta);
        d.most = std::max(d.most, std::abs(delta));
      }
    }
  }
  d.mean = double(total) / (4.0 * x.width() * x.height());
  return d;
}

TEST(ProgressiveJpegEighthTest, GivesWhatTheJpegLibraryGivesAtAnEighth) {
  // Subsampled chroma at an eighth is the mean of its block brought to the
  // grid, where the library also uses its blocks' lowest frequencies: such
  // pictures differ a little (more at hard edges), the others not at all.
  const JpegForm forms[] = {
      {"grey", {.progressive = true, .grey = true}},
      {"4:2:0", {.progressive = true}},
      {"4:2:2", {.progressive = true, .vSampling = 1}},
      {"4:4:4", {.progressive = true, .hSampling = 1, .vSampling = 1}},
      {"4:2:0 with restart markers", {.progressive = true, .restartRows = 1}},
      {"grey with restart markers", {.progressive = true, .grey = true, .restartRows = 3}},
  };
  // Neither side is a multiple of 8, so the last blocks are only partly filled: 1003 / 8 rounds up
  // to 126 and 757 / 8 to 95.
  const QImage picture = scene(1003, 757, false, false);
  for (const JpegForm& form : forms) {
    SCOPED_TRACE(form.name);
    const QByteArray bytes = jpegOf(picture, form.layout);
    const auto eighth = decodeProgressiveJpegEighth(bytes);
    ASSERT_TRUE(eighth.has_value());
    EXPECT_EQ(eighth->size(), QSize(126, 95));
    EXPECT_EQ(eighth->format(),
              form.layout.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const Difference d = differenceOf(*eighth, libraryEighth(bytes));
    // Grey has no chroma to subsample, whatever sampling factors its layout carries.
    const bool subsampled =
        !form.layout.grey && (form.layout.hSampling > 1 || form.layout.vSampling > 1);
    EXPECT_LT(d.mean, subsampled ? 0.5 : 0.01);
    EXPECT_LE(d.most, subsampled ? 4 : 0);
  }
}

TEST(ProgressiveJpegEighthTest, LeavesToTheJpegLibraryWhatItDoesNotRead) {
  const QImage picture = scene(160, 120);
  const QByteArray progressive = jpegOf(picture, {.progressive = true});
  const QByteArray damagedRestart = [&] {
    QByteArray bytes = jpegOf(picture, {.progressive = true, .grey = true, .restartRows = 1});
    // The first restart marker's number made wrong.
    const qsizetype at = bytes.indexOf("\xFF\xD0");
    // Restart markers count from D0 to D7 and start over, so D5 is wrong where D0 is due.
    bytes[at + 1] = '\xD5';
    return bytes;
  }();
  // The frame header is cut six bytes from its marker: the marker, the length, the precision and
  // half of the height remain, and the width is gone.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"baseline", jpegOf(picture, {})},
      {"not a JPEG", QByteArray("GIF89a and more bytes")},
      {"a frame header cut short", progressive.left(progressive.indexOf("\xFF\xC2") + 6)},
      {"bytes between segments", progressive.left(20) + "junk" + progressive.mid(20)},
      {"a restart marker out of turn", damagedRestart},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodeProgressiveJpegEighth(c.bytes).has_value());
  }
}

TEST(ProgressiveJpegEighthTest, APictureThatEndsEarlyShowsWhatItsScansBrought) {
  const QImage picture = scene(400, 300);
  const QByteArray bytes = jpegOf(picture, {.progressive = true});
  // Cut inside the first scan: the blocks after the cut are grey, as the
  // JPEG library shows them.
  const qsizetype scan = bytes.indexOf("\xFF\xDA");
  const auto cut = decodeProgressiveJpegEighth(bytes.left(scan + 200));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->size(), QSize(50, 38));
  // This is the last pixel, so it lies after the cut. A block without coefficients decodes to the
  // middle level, 128.
  EXPECT_EQ(cut->pixel(49, 37), qRgb(128, 128, 128));
}

// `image` as a TIFF written by the TIFF library: `rows` rows a strip, or
// tiles of `tile` x `tile` when `tile` is above 0.
QByteArray tiffOf(const QImage& image, int rows, int tile = 0,
                  int orientation = ORIENTATION_TOPLEFT) {
  // The folder and its file go away when the function returns, so the bytes are read back before
  // that.
  QTemporaryDir folder;
  const QByteArray path = folder.filePath(QStringLiteral("p.tif")).toLocal8Bit();
  TIFF* tiff = TIFFOpen(path.constData(), "w");
  const bool alpha = image.hasAlphaChannel();
  const int samples = alpha ? 4 : 3;
  // The fields that describe the layout have to be set before any pixels are written.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width());
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height());
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
  if (alpha) {
    // RGBA8888 does not hold premultiplied colours, so the fourth sample is declared as
    // unassociated alpha.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  const QImage source =
      image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (tile > 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
    std::vector<unsigned char> buffer(size_t(tile) * size_t(tile) * size_t(samples));
    for (int ty = 0; ty < image.height(); ty += tile) {
      for (int tx = 0; tx < image.width(); tx += tile) {
        // Tiles are written whole even where they reach past the picture. At 803 pixels and tiles
        // of 64 the last column starts at 768 and has 35 pixels of picture; clearing keeps the
        // previous tile's pixels out of the rest.
        std::fill(buffer.begin(), buffer.end(), 0);
        for (int y = ty; y < std::min(ty + tile, image.height()); ++y) {
          const int w = std::min(tile, image.width() - tx);
          // Rows in the buffer are a full tile apart, even when fewer pixels are copied.
          std::memcpy(&buffer[size_t(y - ty) * size_t(tile) * size_t(samples)],
                      source.constScanLine(y) + tx * samples, size_t(w) * size_t(samples));
        }
        TIFFWriteTile(tiff, buffer.data(), uint32_t(tx), uint32_t(ty), 0, 0);
      }
    }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    for (int y = 0; y < image.height(); ++y) {
      TIFFWriteScanline(tiff, const_cast<uchar*>(source.constScanLine(y)), uint32_t(y), 0);
    }
  }
  // Closing writes out what is pending, including the directory, so the file can be read only
  // afterwards.
  TIFFClose(tiff);
  QFile file(QString::fromLocal8Bit(path));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// A difference of one in each channel is let through, as two ways of averaging may round
// differently.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
         std::abs(qBlue(a) - qBlue(b)) <= 1 && std::abs(qAlpha(a) - qAlpha(b)) <= 1;
}

TEST(TiffReducedTest, EveryBlockIsTheMeanOfWhatQtReads) {
  // None of the factors below divides 803 or 611, so each case also has partial blocks at the
  // right and bottom edges.
  const QImage opaque = scene(803, 611);
  const QImage translucent = scene(803, 611, true);
  // Colours lost to the palette do not matter, since the result is compared with Qt's reading of
  // the same bytes.
  QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8);
  const struct {
    const char* name;
    QByteArray bytes;
    int factor;
    QImage::Format format;
  } cases[] = {
      // Ranges of rows meet where both a strip and a block begin.
      {"strips of 16 rows, factor 8", tiffOf(opaque, 16), 8, QImage::Format_RGB32},
      {"strips of 3 rows, factor 4", tiffOf(opaque, 3), 4, QImage::Format_RGB32},
      {"strips of 100 rows, factor 7", tiffOf(opaque, 100), 7, QImage::Format_RGB32},
      {"one strip", tiffOf(opaque, 611), 5, QImage::Format_RGB32},
      {"tiles of 64", tiffOf(opaque, 0, 64), 6, QImage::Format_RGB32},
      {"alpha", tiffOf(translucent, 8), 3, QImage::Format_ARGB32_Premultiplied},
      {"palette, as Qt writes it", encoded(indexed, "TIFF"), 4, QImage::Format_RGB32},
      {"compressed by Qt", encoded(opaque, "TIFF"), 2, QImage::Format_RGB32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reduced = decodeTiffReduced(c.bytes, c.factor);
    ASSERT_TRUE(reduced.has_value());
    EXPECT_EQ(reduced->format(), c.format);
    // Averages of translucent pixels are compared premultiplied, the format in which the alpha
    // case is returned. Opaque pixels have the same values either way.
    const QImage whole = qtRead(c.bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Sizes round up: at factor 8, (803 + 7) / 8 is 101 and (611 + 7) / 8 is 77.
    ASSERT_EQ(reduced->size(),
              QSize((803 + c.factor - 1) / c.factor, (611 + c.factor - 1) / c.factor));
    // Counting first gives one failure for each case instead of one for each pixel.
    int wrong = 0;
    for (int by = 0; by < reduced->height(); ++by) {
      for (int bx = 0; bx < reduced->width(); ++bx) {
        if (!near(reduced->pixel(bx, by), blockAverage(whole, bx, by, c.factor))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TiffReducedTest, LeavesToQtWhatItDoesNotRead) {
  const QImage picture = scene(200, 100);
  const QByteArray whole = tiffOf(picture, 10);
  // The library writes the directory after the pixels, so in the half file the offset in the
  // header points past the end.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"turned by its orientation", tiffOf(picture, 10, 0, ORIENTATION_BOTRIGHT)},
      {"cut short", whole.left(whole.size() / 2)},
      {"not a TIFF", encoded(picture, "PNG")},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Factor 4 works in the test above, so a refusal here comes from the bytes.
    EXPECT_FALSE(decodeTiffReduced(c.bytes, 4).has_value());
  }
}

TEST(ReducedLoadTest, LargePicturesOfEveryKindLoadReducedWithTheirOwnSize) {
  const QImage picture = scene(1600, 1200);
  // With 150 x 110 wanted, 1600 / 150 and 1200 / 110 both allow a factor of 10, giving 160 x 120;
  // 11 would make the width about 146, too small. An eighth gives 200 x 150, and a quarter would
  // be larger than needed.
  const struct {
    const char* name;
    QByteArray bytes;
    QSize loaded;
  } cases[] = {
      // A JPEG at the eighth, any at 1/2 to 1/8 by Qt's reader.
      {"progressive JPEG", jpegOf(picture, {.progressive = true}), QSize(200, 150)},
      {"baseline JPEG", jpegOf(picture, {}), QSize(200, 150)},
      // PNG and TIFF by the whole factor that keeps them at least as drawn.
      {"TIFF", tiffOf(picture, 16), QSize(160, 120)},
      {"PNG", encoded(picture, "PNG"), QSize(160, 120)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The function answers 150 x 110 whatever size it is given.
    const toolkit::picture::Loaded loaded =
        toolkit::picture::loadBytes(c.bytes, [](QSize) { return QSize(150, 110); });
    // The reported size stays that of the full picture, though the image holds fewer pixels.
    EXPECT_EQ(loaded.size, QSize(1600, 1200));
    EXPECT_EQ(loaded.image.size(), c.loaded);
  }
}

}  // namespace
}  // namespace reduced_decode_test
