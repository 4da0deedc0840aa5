#include "toolkit/custom_resources.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/mod_public_random.h"
#include "toolkit/blank_documents.h"
#include "toolkit/icon_resources.h"

namespace toolkit::resources {
namespace {

using ModPublic::kFirstSmallPicID;
using ModPublic::kFirstWallPaperID;
using ModPublic::kSmallPicCount;
using ModPublic::kWallPaperCount;

struct Decoded {
  QByteArray format;
  QImage image;
};

Decoded decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  Decoded d{reader.format(), reader.read()};
  return d;
}

Decoded decodeResource(int id) {
  const std::optional<QByteArray> bytes = customResource(id);
  if (!bytes) return {};
  return decode(*bytes);
}

int channelDifference(QRgb p, QRgb q) {
  return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
         std::abs(qBlue(p) - qBlue(q));
}

// The mean step, summed over red, green and blue, between two columns of a
// picture.
double columnStep(const QImage& image, int a, int b) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    sum += channelDifference(image.pixel(a, y), image.pixel(b, y));
  return sum / image.height();
}

// True when the step across each edge of `image`, laid beside a copy of
// itself, is no larger than the largest step between neighbours inside it,
// give or take what JPEG adds.
bool tilesWithoutSeam(const QImage& image) {
  const auto seamless = [](const QImage& picture) {
    double inner = 0;
    for (int x = 0; x + 1 < picture.width(); ++x)
      inner = std::max(inner, columnStep(picture, x, x + 1));
    return columnStep(picture, picture.width() - 1, 0) <= inner * 1.25 + 6;
  };
  return seamless(image) && seamless(image.transformed(QTransform().rotate(90)));
}

QImage roundTripJpeg(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return QImage::fromData(bytes);
}

TEST(CustomResources, BackgroundsAreJpegTilesOfTheStatedSizes) {
  int small = 0;
  for (int id = kFirstWallPaperID; id < kFirstWallPaperID + kWallPaperCount; ++id) {
    SCOPED_TRACE(id);
    const Decoded d = decodeResource(id);
    ASSERT_FALSE(d.image.isNull());
    EXPECT_EQ(d.format, "jpeg");
    EXPECT_LE(d.image.width(), 589);
    EXPECT_LE(d.image.height(), 366);
    if (d.image.width() <= 256 && d.image.height() <= 256) ++small;
    EXPECT_TRUE(tilesWithoutSeam(d.image));
  }
  EXPECT_EQ(small, 327);
}

TEST(CustomResources, TheSeamCheckFindsADrawnSeam) {
  QImage picture = decodeResource(kFirstWallPaperID).image.convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(tilesWithoutSeam(picture));
  // Brighten the picture from left to right: every inner step grows a
  // little, the step from the last column back to the first a lot.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const double f = 0.85 + 0.15 * x / picture.width();
      const QRgb p = picture.pixel(x, y);
      picture.setPixel(x, y, qRgb(qRed(p) * f, qGreen(p) * f, qBlue(p) * f));
    }
  }
  EXPECT_FALSE(tilesWithoutSeam(roundTripJpeg(picture)));
}

// The mean difference per colour channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) sum += channelDifference(a.pixel(x, y), b.pixel(x, y));
  return sum / (3.0 * a.width() * a.height());
}

TEST(CustomResources, NoTwoBackgroundsAreNearCopies) {
  // Seen from afar (8 by 8 pixels), any two differ by at least 4 levels of
  // 255 in each colour channel on average.
  QList<QImage> distant;
  for (int id = kFirstWallPaperID; id < kFirstWallPaperID + kWallPaperCount; ++id) {
    distant.append(decodeResource(id)
                       .image.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32));
  }
  for (qsizetype a = 0; a < distant.size(); ++a) {
    for (qsizetype b = a + 1; b < distant.size(); ++b) {
      EXPECT_GE(meanDifference(distant[a], distant[b]), 4.0)
          << kFirstWallPaperID + a << " and " << kFirstWallPaperID + b;
    }
  }
}

TEST(CustomResources, IdsWithoutAResourceAnswerNothing) {
  const int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
  const int kNone[] = {lowest, -301, -1,  0,   1,   100,  105,  143,  202,    205,
                       210,    222,  250, 300, 643, 1500, 1560, 1600, 100000, highest};
  for (int id : kNone) {
    EXPECT_FALSE(customResource(id)) << id;
  }
}

TEST(CustomResources, IconAndDocumentIdsGiveTheirFiles) {
  for (int id : {101, 102, 103, 104, 137, 139, 140, 141, 142, 145, 146, 152}) {
    const auto bytes = customResource(id);
    ASSERT_TRUE(bytes) << id;
    EXPECT_EQ(*bytes, *customIcon(id)) << id;
  }
  for (int id : {149, 150, 151}) {
    const auto bytes = customResource(id);
    ASSERT_TRUE(bytes) << id;
    EXPECT_EQ(*bytes, *blankDocument(id)) << id;
  }
}

TEST(CustomResources, OneIdGivesTheSameBytesEachTime) {
  for (int id : {kFirstWallPaperID, kFirstWallPaperID + kWallPaperCount - 1}) {
    const auto first = customResource(id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->constData(), customResource(id)->constData()) << "made again instead of kept";
  }
}

}  // namespace
}  // namespace toolkit::resources
