#include "toolkit/core/custom_resources.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/mod_public_random.h"
#include "platform/window_services/random.h"
#include "toolkit/core/blank_documents.h"
#include "toolkit/core/drawn_pictures.h"
#include "toolkit/core/ico_format.h"
#include "toolkit/core/icon_resources.h"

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

TEST(CustomResources, TexturesAreSmallAndOneIsAGif) {
  int gifs = 0, fifties = 0;
  for (int id = kFirstSmallPicID; id < kFirstSmallPicID + kSmallPicCount; ++id) {
    SCOPED_TRACE(id);
    const Decoded d = decodeResource(id);
    ASSERT_FALSE(d.image.isNull());
    ASSERT_TRUE(d.format == "jpeg" || d.format == "gif") << d.format.constData();
    if (d.format == "gif") ++gifs;
    if (d.image.size() == QSize(50, 50)) ++fifties;
    EXPECT_LE(d.image.width(), 128);
    EXPECT_LE(d.image.height(), 128);
  }
  EXPECT_EQ(gifs, 1);
  EXPECT_GE(fifties, 50);
}

TEST(CustomResources, WindowPicturesHaveTheirFormatsAndSizes) {
  struct Row {
    int id;
    QByteArray format;
    QSize size;  // exact, or empty for "at most 1024 by 768"
  };
  const Row rows[] = {
      {200, "jpeg", {1024, 768}}, {201, "jpeg", {1024, 768}}, {211, "jpeg", {}},
      {212, "jpeg", {}},          {213, "jpeg", {}},          {214, "jpeg", {}},
      {215, "jpeg", {}},          {216, "jpeg", {}},          {217, "jpeg", {}},
      {218, "jpeg", {}},          {219, "jpeg", {}},          {220, "png", {372, 372}},
      {221, "jpeg", {84, 84}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const Decoded d = decodeResource(row.id);
    ASSERT_FALSE(d.image.isNull());
    EXPECT_EQ(d.format, row.format);
    if (row.size.isEmpty()) {
      EXPECT_LE(d.image.width(), 1024);
      EXPECT_LE(d.image.height(), 768);
    } else {
      EXPECT_EQ(d.image.size(), row.size);
    }
  }
  // The decoration lies on a transparent ground: its corners show through.
  const QImage decoration = decodeResource(kDecorationPicture).image;
  ASSERT_TRUE(decoration.hasAlphaChannel());
  EXPECT_EQ(qAlpha(decoration.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(decoration.pixel(186, 186)), 255);
}

// The drawing depends on the id alone: drawn again, in any order, after the
// program's random generator has moved, it comes out the same.
TEST(CustomResources, PicturesAreDrawnFromTheirIdAlone) {
  const auto sameTwice = [](auto draw) {
    const QImage first = draw();
    platform::ui::Random::seed(98765);
    return first == draw();
  };
  for (int index : {0, 11, 200, pictures::kBackgroundCount - 1})
    EXPECT_TRUE(sameTwice([&] { return pictures::background(index); })) << index;
  for (int index : {0, 31, pictures::kFlatTextureIndex})
    EXPECT_TRUE(sameTwice([&] { return pictures::texture(index); })) << index;
  for (int index = 0; index < pictures::kWindowPictureCount; ++index)
    EXPECT_TRUE(sameTwice([&] { return pictures::windowPicture(index); })) << index;
  EXPECT_TRUE(sameTwice([] { return pictures::rosette(372); }));
  EXPECT_TRUE(sameTwice([] { return pictures::emblem(84); }));
  platform::ui::Random::seed(12345);  // the seed the test main set, for the tests after this one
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
  // Seen from afar (8 by 8 pixels), any two differ by at least 4.5 levels of
  // 255 in each colour channel on average.
  QList<QImage> distant;
  for (int id = kFirstWallPaperID; id < kFirstWallPaperID + kWallPaperCount; ++id) {
    distant.append(decodeResource(id)
                       .image.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32));
  }
  for (qsizetype a = 0; a < distant.size(); ++a) {
    for (qsizetype b = a + 1; b < distant.size(); ++b) {
      EXPECT_GE(meanDifference(distant[a], distant[b]), 4.5)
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
  for (int id : {kFirstWallPaperID, kFirstWallPaperID + kWallPaperCount - 1, kFirstSmallPicID + 57,
                 kFirstSmallPicID + 58, 200, 219, 220, 221}) {
    const auto first = customResource(id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->constData(), customResource(id)->constData()) << "made again instead of kept";
  }
}

// The bytes of a built-in picture give it in a format the screen paints
// from, as decoding them gives it; other bytes give nothing.
TEST(CustomResources, BuiltInPictureBytesGiveThePictureReadyToPaint) {
  for (int id : {kFirstWallPaperID + 3, 220, kFirstSmallPicID + 58}) {
    const QByteArray bytes = *customResource(id);
    const QImage drawn = drawnPicture(bytes);
    ASSERT_FALSE(drawn.isNull()) << id;
    EXPECT_TRUE(drawn.format() == QImage::Format_RGB32 ||
                drawn.format() == QImage::Format_ARGB32_Premultiplied)
        << id;
    const QImage decoded = QImage::fromData(bytes);
    ASSERT_EQ(drawn.size(), decoded.size()) << id;
    const QPoint middle(decoded.width() / 2, decoded.height() / 2);
    const QColor a = drawn.pixelColor(middle);
    const QColor b = decoded.pixelColor(middle);
    EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                  std::abs(a.blue() - b.blue()),
              24)
        << id;
    // A copy that was changed is other bytes.
    QByteArray changed = bytes;
    changed[changed.size() - 1] = changed.back();
    EXPECT_TRUE(drawnPicture(changed).isNull()) << id;
  }
  EXPECT_TRUE(drawnPicture(QByteArray("not a picture")).isNull());
  // The last few stay kept; one asked for after many others is made anew.
  const QByteArray first = *customResource(kFirstWallPaperID + 10);
  const QImage held = drawnPicture(first);  // keeps its pixels where they are
  const uchar* kept = held.constBits();
  EXPECT_EQ(drawnPicture(first).constBits(), kept);
  for (int i = 0; i < kDrawnPicturesKept; ++i)
    drawnPicture(*customResource(kFirstWallPaperID + 11 + i));
  EXPECT_NE(drawnPicture(first).constBits(), kept);
}

// A window draws the picture as drawn, or as its file holds it once the file
// was made and the drawing let go; either is kept for the next window.
TEST(CustomResources, PicturesForWindowsAreTheDrawingOrTheirFile) {
  struct Row {
    int id;
    QImage drawn;
  };
  const Row rows[] = {{kFirstWallPaperID + 20, pictures::background(20)},
                      {kFirstSmallPicID + 58, pictures::texture(58)},
                      {kViewerBackgroundPicture, pictures::windowPicture(1)},
                      {kDecorationPicture, pictures::rosette(372)},
                      {kSmallDecorationPicture, pictures::emblem(84)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const QImage picture = customPicture(row.id);
    const QImage fromFile = QImage::fromData(*customResource(row.id));
    EXPECT_TRUE(picture == row.drawn || picture == fromFile.convertToFormat(picture.format()));
    EXPECT_EQ(customPicture(row.id).constBits(), picture.constBits()) << "made again";
    EXPECT_EQ(drawnPicture(*customResource(row.id)).constBits(), picture.constBits());
  }
  for (int id : {0, 205, 250, 101, 149, 1000, 1560}) EXPECT_TRUE(customPicture(id).isNull()) << id;
}

// A window picture drawn for a size is its own picture stretched to that
// size, only drawn there: each scene, at a smaller and a larger size of
// other proportions, differs from its scaled picture by no more than the
// scaling's own softening.
TEST(CustomResources, WindowPicturesDrawnForASizeAreTheirPictureStretched) {
  for (int index = 0; index < pictures::kWindowPictureCount; ++index) {
    const QImage own = pictures::windowPicture(index);
    EXPECT_EQ(pictures::windowPictureSize(index), own.size()) << index;
    EXPECT_EQ(pictures::windowPicture(index, own.size()), own) << index;
    for (const QSize size : {QSize(301, 157), QSize(1290, 811)}) {
      const QImage drawn = pictures::windowPicture(index, size);
      ASSERT_EQ(drawn.size(), size) << index;
      const QImage scaled = own.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      EXPECT_LT(meanDifference(drawn, scaled.convertToFormat(drawn.format())), 6.0)
          << index << " at " << size.width();
    }
  }
  EXPECT_TRUE(pictures::windowPicture(pictures::kWindowPictureCount, QSize(10, 10)).isNull());
  EXPECT_TRUE(pictures::windowPicture(0, QSize()).isNull());
}

// Which pictures are drawn for the size asked and which come at their own
// size, and that a picture drawn for a size is kept for the next window
// asking for that size, drawn ahead or not.
TEST(CustomResources, PicturesForASizeAreDrawnThereOnlyWhereTheyStretch) {
  struct Row {
    int id;
    QSize size;
    QImage expected;
  };
  const Row rows[] = {
      {kViewerBackgroundPicture, QSize(640, 410), pictures::windowPicture(1, QSize(640, 410))},
      {kDecorationPicture, QSize(100, 100), pictures::rosette(100)},
      {kSmallDecorationPicture, QSize(90, 90), pictures::emblem(90)},
      // Not square: the decoration is scaled by the caller from its own.
      {kDecorationPicture, QSize(100, 60), customPicture(kDecorationPicture)},
      // Backgrounds are tiled as often as stretched: always their own.
      {kFirstWallPaperID + 3, QSize(400, 300), customPicture(kFirstWallPaperID + 3)},
      {kViewerBackgroundPicture, QSize(), customPicture(kViewerBackgroundPicture)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.id << " at " << row.size.width());
    const QImage picture = customPicture(row.id, row.size);
    EXPECT_EQ(picture, row.expected.convertToFormat(picture.format()));
    EXPECT_EQ(customPicture(row.id, row.size).constBits(), picture.constBits()) << "made again";
  }
  EXPECT_TRUE(customPicture(1000, QSize(10, 10)).isNull());

  drawAhead({212, kBrowserBackgroundPicture}, QSize(333, 222));
  const QImage asked = customPicture(kBrowserBackgroundPicture, QSize(333, 222));
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(asked.size(), QSize(333, 222));
  EXPECT_EQ(customPicture(kBrowserBackgroundPicture, QSize(333, 222)).constBits(),
            asked.constBits());
  EXPECT_EQ(customPicture(212, QSize(333, 222)).size(), QSize(333, 222));
  EXPECT_NE(customPicture(kBrowserBackgroundPicture).size(), QSize(333, 222));

  // Only the last size of a picture stays kept: a window resized step by
  // step does not hold a full-size picture for each step.
  const QImage own = customPicture(kBrowserBackgroundPicture);
  for (int width = 300; width < 310; ++width)
    customPicture(kBrowserBackgroundPicture, QSize(width, 200));
  EXPECT_EQ(customPicture(kBrowserBackgroundPicture).constBits(), own.constBits());
  const QImage last = customPicture(kBrowserBackgroundPicture, QSize(309, 200));
  EXPECT_EQ(customPicture(kBrowserBackgroundPicture, QSize(309, 200)).constBits(),
            last.constBits());
  EXPECT_NE(customPicture(kBrowserBackgroundPicture, QSize(333, 222)).constBits(),
            asked.constBits());
}

// A picture stretched to a size is the one drawn for it where pictures are
// drawn at sizes, else its own picture resampled as a smooth stretch would;
// either is kept for the next stretch to that size.
TEST(CustomResources, StretchedPicturesAreDrawnOrScaledOnceForTheirSize) {
  struct Row {
    int id;
    QSize size;
    QImage expected;
  };
  const QImage background = customPicture(kFirstWallPaperID + 5);
  const QImage texture = customPicture(kFirstSmallPicID + 2);
  const Row rows[] = {
      {kFirstWallPaperID + 5, QSize(451, 255),
       background.scaled(451, 255, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)},
      {kFirstSmallPicID + 2, QSize(13, 70),
       texture.scaled(13, 70, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)},
      {kDecorationPicture, QSize(100, 100), pictures::rosette(100)},
      {kViewerBackgroundPicture, QSize(640, 410), pictures::windowPicture(1, QSize(640, 410))},
      {kFirstWallPaperID + 5, QSize(), background},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.id << " at " << row.size.width());
    const QImage picture = stretchedPicture(row.id, row.size);
    EXPECT_EQ(picture, row.expected.convertToFormat(picture.format()));
    EXPECT_EQ(stretchedPicture(row.id, row.size).constBits(), picture.constBits()) << "made again";
  }
  // Scaling leaves the picture at its own size as it was.
  EXPECT_EQ(customPicture(kFirstWallPaperID + 5).constBits(), background.constBits());
  EXPECT_EQ(customPicture(kFirstWallPaperID + 5, QSize(451, 255)).size(), background.size());
  EXPECT_TRUE(stretchedPicture(1000, QSize(10, 10)).isNull());

  // Threads stretching one picture at once get the one scaled picture.
  std::vector<QImage> got(3);
  std::vector<std::thread> threads;
  for (QImage& picture : got) {
    threads.emplace_back(
        [&picture] { picture = stretchedPicture(kFirstWallPaperID + 9, QSize(320, 200)); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(got.front().size(), QSize(320, 200));
  for (const QImage& picture : got) EXPECT_EQ(picture.constBits(), got.front().constBits());
}

// Threads asking for a picture that one of them is making wait for it: all
// get the one picture, whether it was drawn ahead or asked for at once.
TEST(CustomResources, APictureBeingMadeIsWaitedForNotMadeAgain) {
  const auto letGoOfKeptOnes = [] {
    for (int i = 0; i < kDrawnPicturesKept; ++i) customPicture(kFirstSmallPicID + i);
  };
  letGoOfKeptOnes();
  std::vector<QImage> got(4);
  std::vector<std::thread> threads;
  for (QImage& picture : got) threads.emplace_back([&picture] { picture = customPicture(213); });
  for (std::thread& thread : threads) thread.join();
  for (const QImage& picture : got) EXPECT_EQ(picture.constBits(), got.front().constBits());

  letGoOfKeptOnes();
  drawAhead({212, 213});
  const QImage asked = customPicture(213);
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(customPicture(213).constBits(), asked.constBits());
  EXPECT_FALSE(customPicture(212).isNull());
}

// True when some pixel of `image` is not wholly transparent.
bool drawnOn(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

TEST(ProgramIcons, AddExportGroupHasBothSizes) {
  ico::IconFile icon;
  ASSERT_TRUE(icon.read(*iconGroup(kAddExportIconGroup)));
  ASSERT_EQ(icon.count(), 2);
  for (int size : {32, 16}) {
    const QImage image = icon.image(icon.nearestTo(size));
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_TRUE(drawnOn(image)) << size;
  }
}

TEST(ProgramIcons, IconFilesAndPngsAtEverySize) {
  for (ProgramIcon which : {ProgramIcon::Manager, ProgramIcon::Browser, ProgramIcon::LibraryFile}) {
    SCOPED_TRACE(static_cast<int>(which));
    ico::IconFile icon;
    ASSERT_TRUE(icon.read(programIconFile(which)));
    ASSERT_EQ(icon.count(), static_cast<int>(std::size(kProgramIconSizes)));
    for (int size : kProgramIconSizes) {
      const QImage fromFile = icon.image(icon.nearestTo(size));
      EXPECT_EQ(fromFile.size(), QSize(size, size));
      EXPECT_TRUE(drawnOn(fromFile)) << size;
      const std::optional<QByteArray> png = programIconPng(which, size);
      ASSERT_TRUE(png) << size;
      const Decoded d = decode(*png);
      EXPECT_EQ(d.format, "png");
      EXPECT_EQ(d.image.size(), QSize(size, size));
      EXPECT_TRUE(drawnOn(d.image)) << size;
    }
    for (int size : {0, -16, 24, 64, 512}) EXPECT_FALSE(programIconPng(which, size)) << size;
  }
}

}  // namespace
}  // namespace toolkit::resources
