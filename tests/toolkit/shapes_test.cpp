/*
 * Draws shapes, frames and text onto white in-memory images and checks single pixels or the
 * bounding box of everything that is no longer white. Most rectangle tests go through one helper
 * that fixes the geometry and colours and varies the radius, fill, pen and highlight. Input out of
 * range is tested as well: the colour packer throws, while the drawing calls leave the canvas
 * alone or return 0. The textured pen cases take their pictures from a temporary folder.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "foundation/mod_public_random.h"
#include "platform/error.h"
#include "platform/window_services/random.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"

namespace {

using namespace modGDIPlus;
using picturetest::drawnArea;

constexpr QRgb kWhite = 0xffffffff;
constexpr ARGB kRed = 0xffff0000;
constexpr ARGB kGreen = 0xff00ff00;
constexpr ARGB kBlue = 0xff0000ff;
constexpr ARGB kYellow = 0xffffff00;

// In Format_RGB32 a pixel reads back with alpha 0xff, so it can be compared directly with the
// opaque colour constants.
QImage whiteCanvas(int w = 100, int h = 100) {
  QImage canvas(w, h, QImage::Format_RGB32);
  canvas.fill(kWhite);
  return canvas;
}

// A shape on a white 100 x 100 canvas: the rectangle (10, 10)-(90, 90) with a
// pen 4 pixels wide.
QImage shape(std::int32_t radius, std::int32_t fillKind, std::int32_t penKind,
             ARGB highlight = kGreen, const QString& fillPicture = QString(),
             const QString& penPicture = QString(), std::int32_t right = 90) {
  QImage canvas = whiteCanvas();
  QPainter painter(&canvas);
  // Blue is the first fill colour and yellow the second. Blue has no red and yellow has no blue,
  // so those two channels tell the ends of a gradient apart.
  drawRoundRect(&painter, 10, 10, right, 90, radius, fillKind, 4, penKind, kRed, highlight, kBlue,
                kYellow, 0, fillPicture, penPicture);
  return canvas;
}

TEST(ShapesTest, GetARGBPacksTheFourChannelsAndRefusesOneOutOfRange) {
  // 15 is 0x0f and 100 is 0x64, so the channels land in the order alpha, red, green, blue.
  EXPECT_EQ(getARGB(255, 255, 15, 100), 0xffff0f64u);
  EXPECT_EQ(getARGB(0, 0, 0, 0), 0u);
  // Each set has exactly one channel outside 0 to 255, so every channel's check is exercised on
  // its own.
  for (const auto& bad : {std::array{256, 0, 0, 0}, std::array{0, -1, 0, 0},
                          std::array{0, 0, 300, 0}, std::array{0, 0, 0, 256}}) {
    try {
      getARGB(bad[0], bad[1], bad[2], bad[3]);
      ADD_FAILURE() << "no overflow";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), 6);
    }
  }
}

TEST(ShapesTest, FrameColoursKeepGreenFrom120To255AndTheAlphaGiven) {
  // The fixed seed makes the run repeatable. Green can take 136 values, and 10000 draws are plenty
  // for both 120 and 255 to come up, which the exact comparisons below depend on.
  platform::ui::Random::seed(42);
  int lowest = 255;
  int highest = 0;
  for (int i = 0; i < 10000; ++i) {
    const ARGB color = rndFrameColor(200);
    ASSERT_EQ(qAlpha(color), 200);
    lowest = std::min(lowest, qGreen(color));
    highest = std::max(highest, qGreen(color));
  }
  EXPECT_EQ(lowest, 120);
  EXPECT_EQ(highest, 255);
  EXPECT_EQ(qAlpha(rndColor(255)), 255);
}

TEST(ShapesTest, APlainRectangleWithItsHighlightShiftedByHalfThePen) {
  const QImage canvas = shape(0, kFillSolid, kPenSolid);
  EXPECT_EQ(canvas.pixel(50, 50), kBlue);
  EXPECT_EQ(canvas.pixel(50, 10), kRed);    // top side
  EXPECT_EQ(canvas.pixel(10, 50), kRed);    // left side
  EXPECT_EQ(canvas.pixel(90, 50), kGreen);  // right side: highlight
  EXPECT_EQ(canvas.pixel(50, 90), kGreen);  // bottom side: highlight
  EXPECT_EQ(canvas.pixel(90, 91), kGreen);  // the right line runs 2 pixels lower
  EXPECT_EQ(canvas.pixel(90, 10), kRed);    // and starts 2 pixels down
  EXPECT_EQ(canvas.pixel(11, 90), kRed);    // the bottom line starts 2 pixels in
  // The pen reaches 2 pixels to either side of the edges at 10 and 90, so it covers 8 to 91, which
  // is 84 pixels each way.
  EXPECT_EQ(drawnArea(canvas, kWhite), QRect(8, 8, 84, 84));
}

TEST(ShapesTest, ARoundedRectangleLeavesItsCornersAndHighlightsTheLowerRight) {
  const QImage canvas = shape(20, kFillSolid, kPenSolid);
  EXPECT_EQ(canvas.pixel(12, 12), kWhite);  // outside the top left arc
  EXPECT_EQ(canvas.pixel(88, 88), kWhite);
  EXPECT_EQ(canvas.pixel(50, 50), kBlue);
  EXPECT_EQ(canvas.pixel(50, 10), kRed);
  EXPECT_EQ(canvas.pixel(10, 50), kRed);
  EXPECT_EQ(canvas.pixel(90, 50), kGreen);
  EXPECT_EQ(canvas.pixel(50, 90), kGreen);
  // No highlight colour: the outline keeps its pen colour all round.
  EXPECT_EQ(shape(20, kFillSolid, kPenSolid, 0).pixel(90, 50), kRed);
}

TEST(ShapesTest, FillKinds) {
  // 1 leaves the inside as it was.
  EXPECT_EQ(shape(8, 1, kPenSolid).pixel(50, 50), kWhite);
  // 4 shades from the first colour at the top to the second at the bottom,
  // whatever the width.
  for (const int right : {30, 90}) {
    // Pen kind 1 and highlight 0 leave the fill without an outline, so the samples 3 pixels inside
    // the top and bottom are pure gradient. Column 20 lies inside both the narrow shape, 10 to 30,
    // and the wide one.
    const QImage canvas = shape(0, kFillLinearGradient, 1, 0, {}, {}, right);
    const QColor top = canvas.pixelColor(20, 13);
    const QColor bottom = canvas.pixelColor(20, 87);
    EXPECT_GT(top.blue(), 220);
    EXPECT_LT(top.red(), 40);
    EXPECT_GT(bottom.red(), 220);
    EXPECT_LT(bottom.blue(), 40);
  }
  // 3 runs from the first colour in the centre to the second at the edge.
  const QImage radial = shape(0, kFillPathGradient, 1, 0);
  EXPECT_GT(radial.pixelColor(50, 50).blue(), 240);
  EXPECT_LT(radial.pixelColor(50, 50).red(), 15);
  // Row 11 is just inside the top edge at 10, where the second colour should dominate.
  EXPECT_GT(radial.pixelColor(50, 11).red(), 200);
  // 2 tiles a texture; without one, nothing is filled.
  EXPECT_NE(shape(0, kFillTexture, 1, 0, QStringLiteral("1501")).pixel(50, 50), kWhite);
  EXPECT_EQ(shape(0, kFillTexture, 1, 0, QStringLiteral("1600")).pixel(50, 50), kWhite);
}

TEST(ShapesTest, NoOutlineForOtherPenKindsButFillAndHighlightStay) {
  const QImage canvas = shape(0, kFillSolid, 1);
  // A 4 pixel outline would cover rows 8 to 11. Row 11 shows the fill and row 9 the canvas, so no
  // outline was drawn.
  EXPECT_EQ(canvas.pixel(50, 11), kBlue);
  EXPECT_EQ(canvas.pixel(50, 9), kWhite);
  EXPECT_EQ(canvas.pixel(90, 50), kGreen);
}

class TexturedShapesTest : public testsupport::TempDirTest {};

TEST_F(TexturedShapesTest, ATextureThatCannotBeLoadedDrawsNoOutline) {
  const QString notAPicture = writeFile("notes.png", "not a picture");
  // Three ways to fail: a file that does not exist, a file that is not a picture, and a number
  // with no texture behind it. Fill kind 1 and highlight 0 draw nothing themselves, so a single
  // changed pixel would come from the pen.
  for (const QString& reference : {path("missing.png"), notAPicture, QStringLiteral("1600")}) {
    SCOPED_TRACE(reference.toStdString());
    const QImage canvas = shape(0, 1, kPenTexture, 0, QString(), reference);
    EXPECT_TRUE(drawnArea(canvas, kWhite).isEmpty());
  }
  // The picture is one flat colour, so the pixel checked is the same wherever the tiling starts.
  const QString picture =
      writeFile("pen.png", picturetest::encoded(picturetest::filledPicture(8, 8, 0xff00ffff)));
  EXPECT_EQ(shape(0, 1, kPenTexture, 0, QString(), picture).pixel(50, 10), 0xff00ffffu);
  EXPECT_NE(shape(0, 1, kPenTexture, 0, QString(), QStringLiteral("0")).pixel(50, 10), kWhite);
}

TEST(ShapesTest, CoordinatesBeyond16BitsDrawNothing) {
  // 40000 is above 32767, the largest signed 16-bit value. The whole shape is dropped, including
  // its left side, which would have fitted.
  EXPECT_TRUE(drawnArea(shape(0, kFillSolid, kPenSolid, kGreen, {}, {}, 40000), kWhite).isEmpty());
  // A null painter only has to be tolerated; the check is that the call returns.
  drawRoundRect(nullptr, 0, 0, 1, 1, 0, 0, 1, 0, kRed, 0, 0, 0, 0, {}, {});
}

TEST(ShapesTest, TextIsDrawnBoldInTheBoxByTheAlignmentAcrossAndDown) {
  const auto textArea = [](std::int32_t alignment) {
    QImage canvas = whiteCanvas(200, 100);
    QPainter painter(&canvas);
    drawText(&painter, 0, 0, 200, 100, QStringLiteral("Wm"), alignment, 0xff000000,
             QStringLiteral("DejaVu Sans"), 20);
    // Painting has to be finished before the image is read.
    painter.end();
    return drawnArea(canvas, kWhite);
  };
  const QRect near = textArea(kAlignNear);
  const QRect centre = textArea(kAlignCenter);
  const QRect far = textArea(kAlignFar);
  ASSERT_FALSE(near.isEmpty());
  EXPECT_LT(near.left(), 5);
  EXPECT_LT(near.top(), 10);
  EXPECT_NEAR(centre.center().x(), 100, 4);
  EXPECT_NEAR(centre.center().y(), 50, 6);
  EXPECT_GT(far.right(), 194);
  // The bound is looser below than at the right, because these letters have no descenders and the
  // line's descent stays empty under them.
  EXPECT_GT(far.bottom(), 85);
}

TEST(ShapesTest, RoundFrameInsetIsAThirdOfThePenRoundedHalfToEven) {
  // A third of 10 is 3.33, which rounds to 3. The outer corner is then 20 + 3 - 5 = 18; pen 12
  // gives 20 + 4 - 6 = 18 and pen 6 gives 20 + 2 - 3 = 19.
  for (const auto& [penWidth, inset] : {std::pair{12, 4}, std::pair{10, 3}, std::pair{6, 2}}) {
    SCOPED_TRACE(penWidth);
    QImage canvas = whiteCanvas();
    QPainter painter(&canvas);
    EXPECT_EQ(modGDIPlusResize::drawRandomRoundFrame(&painter, {20, 20, 80, 80}, 0, penWidth, 255),
              1);
    painter.end();
    // The pen is centred on the inset sides.
    EXPECT_EQ(drawnArea(canvas, kWhite).topLeft(),
              QPoint(20 + inset - penWidth / 2, 20 + inset - penWidth / 2));
  }
  QImage canvas = whiteCanvas();
  QPainter painter(&canvas);
  // A side beyond 16 bits and an alpha of 256 are each refused with 0, where a drawn frame returns
  // 1.
  EXPECT_EQ(modGDIPlusResize::drawRandomRoundFrame(&painter, {0, 0, 40000, 10}, 8, 12, 255), 0);
  EXPECT_EQ(modGDIPlusResize::drawRandomRoundFrame(&painter, {0, 0, 50, 50}, 8, 12, 256), 0);
}

TEST(ShapesTest, TextureFrameAndRandomBorder) {
  QImage canvas = whiteCanvas();
  QPainter painter(&canvas);
  EXPECT_EQ(modGDIPlusResize::drawTextureFrame(&painter, {20, 20, 80, 80}, 15, 0), 1);
  painter.end();
  // A pen of 15 centred on the edges: 7 or 8 pixels either side.
  const QRect area = drawnArea(canvas, kWhite);
  EXPECT_NEAR(area.left(), 13, 1);
  EXPECT_NEAR(area.right(), 87, 1);
  EXPECT_EQ(canvas.pixel(50, 50), kWhite);
  EXPECT_EQ(modGDIPlusResize::drawTextureFrame(nullptr, {0, 0, 9, 9}, 3, 0), 0);

  // Over many draws both frames come up.
  int round = 0;
  int textured = 0;
  // Each frame gets a fresh canvas, since its left edge decides which kind it was: 20 + 4 - 6 = 18
  // for the round one, about 13 for the textured one. 18 is therefore the dividing line.
  for (int i = 0; i < 40; ++i) {
    QImage frame = whiteCanvas();
    QPainter p(&frame);
    EXPECT_EQ(modGDIPlusResize::drawRandomBorder(&p, {20, 20, 80, 80}, 8, 12, 0), 1);
    p.end();
    // The round frame is inset by 4 and starts 2 pixels in; the textured one
    // reaches 7 pixels out.
    (drawnArea(frame, kWhite).left() >= 18 ? round : textured) += 1;
  }
  EXPECT_GT(round, 5);
  EXPECT_GT(textured, 5);
}

}  // namespace
