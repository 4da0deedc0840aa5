/*
 * Exercises the procedures that decode, fit, tile, zoom, shift, join and draw pictures, reading
 * the outcome back from pixels. A test typically builds a picture of known colours, encodes it if
 * bytes are needed, runs a procedure on a blue canvas, and compares the area that is no longer
 * blue with a hand-worked rectangle. Two globals link the calls: drawnRect, where fitting and
 * zooming record the place of the picture, and canvasBackPicID, which can replace the blue with a
 * pattern. The fixture resets both before a test. Sizes are passed by reference and may be written
 * back, so they are set again between calls.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "platform/window_services/random.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/picture_box.h"

namespace {

using namespace picturetest;
using modGDIPlusResize::drawnRect;

// The recorded right and bottom edges are exclusive, while QRect built from two points includes
// the second one, hence the 1 taken off. Edges 0, 25, 200, 175 become a QRect at (0, 25) of 200 x
// 150.
QRect drawnRectAsQRect() {
  return QRect(QPoint(drawnRect.left, drawnRect.top),
               QPoint(drawnRect.right - 1, drawnRect.bottom - 1));
}

class PictureProceduresTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // With -1 canvases are filled with the plain background colour. A pattern would differ from
    // kBack, and drawnArea would then count the background as picture.
    ModPublic::canvasBackPicID = -1;
    // Cleared so that a rectangle left by an earlier test cannot satisfy a check on a call that
    // records nothing.
    drawnRect = {};
  }
  // The id is a process-wide global and one test sets it to 305, so it is put back for whatever
  // runs next.
  void TearDown() override { ModPublic::canvasBackPicID = -1; }
};

// The side that fills the box comes from comparing the ratios: 400 / 200 = 2 exceeds 300 / 200 =
// 1.5, so the width is full, the height is 300 * 200 / 400 = 150 and the top is (200 - 150) / 2 =
// 25. Halves round to the even number. Centring uses the rounded size: 83.33 becomes 83, and (250
// - 83) / 2 = 83.5 becomes 84. Stretching instead leaves 2 pixels free on each side, so 200 x 100
// gives 196 x 96.
TEST_F(PictureProceduresTest, FittingPlacesSizesAndRecordsThePicture) {
  const struct {
    QSize picture;
    QSize box;
    bool keepAspect;
    // Expected place on the canvas, checked both against the pixels and against the recorded
    // rectangle, so the two cannot drift apart.
    QRect drawn;
  } cases[] = {
      {{400, 300}, {200, 200}, true, {0, 25, 200, 150}},  // wider than the box: full width
      {{300, 400}, {200, 200}, true, {25, 0, 150, 200}},  // higher: full height
      {{200, 100}, {100, 50}, true, {0, 0, 100, 50}},     // equal ratios: full height
      {{100, 100}, {101, 100}, true, {0, 0, 100, 100}},   // centring at 0.5 rounds to 0
      {{100, 100}, {103, 100}, true, {2, 0, 100, 100}},   // and at 1.5 to 2
      {{100, 300}, {250, 250}, true, {84, 0, 83, 250}},   // 83.3 wide, centred at 83.5
      {{400, 300}, {200, 100}, false, {2, 2, 196, 96}},   // stretched less 2 pixels
      {{3, 4}, {30, 40}, true, {0, 0, 30, 40}},           // too small to lose a border
  };
  for (const auto& c : cases) {
    const QByteArray bytes = encoded(framedPicture(c.picture.width(), c.picture.height()));
    // The procedure takes the sizes by reference and can write to them, so each case works on
    // copies of its constant box.
    std::int32_t w = c.box.width();
    std::int32_t h = c.box.height();
    const QImage picture = modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, c.keepAspect);
    SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " into "
                                    << c.box.width() << "x" << c.box.height());
    ASSERT_EQ(picture.size(), c.box);
    EXPECT_EQ(drawnArea(picture), c.drawn);
    EXPECT_EQ(drawnRectAsQRect(), c.drawn);
  }
}

// Looks for the exact frame green: a fitted draw must show none of it, even at the picture's own
// size, while a stretched draw must still contain some.
TEST_F(PictureProceduresTest, FittedDrawsLeaveTheFrameOutAndStretchedOnesKeepIt) {
  const QByteArray bytes = encoded(framedPicture(40, 30));
  std::int32_t w = 120;
  std::int32_t h = 60;
  EXPECT_FALSE(holds(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, true), kFrame));
  w = h = -1;
  const QImage own = modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, true);
  EXPECT_EQ(own.size(), QSize(40, 30));
  EXPECT_FALSE(holds(own, kFrame));
  EXPECT_FALSE(
      holds(modGDIPlusResize::picDataToBackPicture(bytes, 30, 20, true, kBackRef), kFrame));
  w = -1;
  h = -1;
  EXPECT_FALSE(holds(modGDIPlusResize::picDataToBitmap(bytes, w, h, true), kFrame));
  // Only the width is set again. The height comes out as 30 * 100 / 40 = 75.
  w = 100;
  EXPECT_FALSE(holds(
      modGDIPlusResize::scaleImageToPicture(framedPicture(40, 30), w, h, kBackRef, true), kFrame));
  EXPECT_EQ(h, 75);
  w = 80;
  h = 60;
  EXPECT_TRUE(holds(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, false), kFrame));
}

// A width of 0 is worked out from the height, 400 * 150 / 300 = 200, and written back. The result
// is exactly the scaled size, so no background shows around it. A null image gives a null result.
TEST_F(PictureProceduresTest, ScaleImageToPictureWorksOutTheOtherSide) {
  std::int32_t w = 0;
  std::int32_t h = 150;
  const QImage byHeight =
      modGDIPlusResize::scaleImageToPicture(framedPicture(400, 300), w, h, kBackRef, false);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(byHeight.size(), QSize(200, 150));
  EXPECT_EQ(drawnArea(byHeight), QRect(0, 0, 200, 150));
  EXPECT_TRUE(modGDIPlusResize::scaleImageToPicture(QImage(), w, h, kBackRef, true).isNull());
}

TEST_F(PictureProceduresTest, SizesOfMinusOneAreThePicturesOwnAndWrittenBack) {
  const QByteArray bytes = encoded(framedPicture(40, 30));
  std::int32_t w = -1;
  std::int32_t h = -1;
  EXPECT_EQ(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, false).size(), QSize(40, 30));
  EXPECT_EQ(QSize(w, h), QSize(40, 30));
  // Each -1 is replaced on its own by the picture's side, without regard to proportion: the height
  // becomes 30, not the 75 that scaleImageToPicture would work out for a width of 100.
  w = 100;
  h = -1;
  EXPECT_EQ(modGDIPlusResize::picDataToPicture(bytes, w, h, kBackRef, true).size(), QSize(100, 30));
  EXPECT_EQ(h, 30);
  const QString file = writeFile("p.png", bytes);
  w = h = -1;
  EXPECT_EQ(modGDIPlusResize::picFileToPicture(file, w, h, kBackRef, true).size(), QSize(40, 30));
  EXPECT_EQ(QSize(w, h), QSize(40, 30));
}

// The expected canvases fit a tile count of box / tile + 0.9, rounded, plus one extra pixel: 250
// gives 3.4, so 3 tiles and 301; 200 gives 2.9, so also 301; 260 gives 3.5, so 4 tiles and 401.
// Tiles are laid only where they start inside the box, so the canvas for 200 keeps an empty last
// row and column.
TEST_F(PictureProceduresTest, SmallBackgroundPicturesAreTiledFromTheTopLeft) {
  const QByteArray tile = encoded(framedPicture(100, 100));
  const struct {
    int box;
    int canvas;
    // Offsets at which a tile starts, the same for rows and columns because box and tile are
    // square.
    QList<int> tiles;
  } cases[] = {{250, 301, {0, 100, 200}}, {200, 301, {0, 100}}, {260, 401, {0, 100, 200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    const QImage back = modGDIPlusResize::picDataToBackPicture(tile, c.box, c.box, true, kBackRef);
    ASSERT_EQ(back.size(), QSize(c.canvas, c.canvas));
    // Taking one off the canvas size skips the extra pixel, so the loops visit whole tile cells
    // only, 3 x 3 for a canvas of 301.
    for (int row = 0; row * 100 < c.canvas - 1; ++row) {
      for (int col = 0; col * 100 < c.canvas - 1; ++col) {
        const bool tiled = c.tiles.contains(row * 100) && c.tiles.contains(col * 100);
        // The frame is kept: a tile's corner pixel is the frame's colour.
        EXPECT_EQ(back.pixel(col * 100, row * 100), tiled ? kFrame : kBack) << row << "," << col;
        // The middle of a cell lies well inside the 2-pixel frame, so it tells a complete tile
        // from a stray corner pixel.
        EXPECT_EQ(back.pixel(col * 100 + 50, row * 100 + 50), tiled ? kInside : kBack);
      }
    }
  }
  // Not smaller in both directions: fitted on a canvas one pixel larger.
  const QImage tall = modGDIPlusResize::picDataToBackPicture(encoded(framedPicture(100, 300)), 250,
                                                             250, true, kBackRef);
  // The width of 100 is below 250 but the height of 300 is not, which is enough to choose fitting
  // over tiling.
  EXPECT_EQ(tall.size(), QSize(251, 251));
  EXPECT_EQ(drawnArea(tall), QRect(84, 0, 83, 250));
  // A one-pixel tile over a large box is laid at once.
  const QImage dots = modGDIPlusResize::picDataToBackPicture(encoded(filledPicture(1, 1, kInside)),
                                                             4000, 3000, true, kBackRef);
  ASSERT_EQ(dots.size(), QSize(4002, 3002));  // 4000.9 columns round to 4001
  EXPECT_EQ(dots.pixel(3999, 2999), kInside);
  EXPECT_EQ(dots.pixel(4000, 10), kBack);
  EXPECT_EQ(dots.pixel(10, 3000), kBack);
  // A box without width yields a null picture.
  EXPECT_TRUE(modGDIPlusResize::picDataToBackPicture(tile, 0, 100, true, kBackRef).isNull());
  const QString file = writeFile("tile.png", tile);
  EXPECT_EQ(modGDIPlusResize::picFileToBackPicture(file, 250, 250, true, kBackRef).size(),
            QSize(301, 301));
}

// The 400 x 300 picture fits the 200 x 200 target as 200 x 150, centred in the 300 x 300 frame at
// (50, 75). Mode 1 keeps that width but takes the frame's full height, and mode 2 keeps the height
// but takes the full width.
TEST_F(PictureProceduresTest, ZoomFramesByMode) {
  const QImage image = framedPicture(400, 300);
  const struct {
    int mode;
    QRect drawn;
  } cases[] = {{0, {50, 75, 200, 150}}, {1, {50, 0, 200, 300}}, {2, {0, 75, 300, 150}}};
  for (const auto& c : cases) {
    std::int32_t tw = 200;
    std::int32_t th = 200;
    const QImage frame = modGDIPlus::zoomImageToPicture(image, 300, 300, tw, th, kBackRef, c.mode);
    ASSERT_EQ(frame.size(), QSize(300, 300)) << c.mode;
    EXPECT_EQ(drawnArea(frame), c.drawn) << c.mode;
    EXPECT_EQ(drawnRectAsQRect(), c.drawn) << c.mode;
  }
  std::int32_t tw = 200;
  std::int32_t th = 200;
  // Mode 3 draws nothing, and the recorded rectangle is left with no width.
  const QImage none = modGDIPlus::zoomImageToPicture(image, 300, 300, tw, th, kBackRef, 3);
  EXPECT_EQ(drawnArea(none), QRect());
  EXPECT_EQ(drawnRect.left, drawnRect.right);
  tw = th = -1;
  const QImage own = modGDIPlus::zoomImageToPicture(image, 400, 300, tw, th, kBackRef, 0);
  EXPECT_EQ(QSize(tw, th), QSize(400, 300));
  // QImage comparison also looks at the format, so the source is converted first. Equality shows
  // that at its own size the picture is copied whole, frame included.
  EXPECT_EQ(own, image.convertToFormat(own.format()));
}

TEST_F(PictureProceduresTest, ShiftFramesAreCutAtTheCanvasEdges) {
  QImage image(200, 100, QImage::Format_RGB32);
  for (int x = 0; x < 200; ++x) {
    // Red holds the column number, so a single pixel tells which source column landed there.
    for (int y = 0; y < 100; ++y) image.setPixel(x, y, qRgb(x, 128, 0));
  }
  // Recognisable values: the right edge still being 3 at the end shows that shifting does not
  // record a rectangle.
  modGDIPlusResize::setDrawnRect(1, 2, 3, 4);
  std::int32_t w = -1;
  std::int32_t h = -1;
  // An offset of -50 puts source column x + 50 at column x, so columns 0 to 149 show 50 to 199 and
  // the last 50 stay background.
  const QImage frame = modGDIPlusResize::shiftImageToPicture(image, -50, 0, w, h, kBackRef);
  ASSERT_EQ(frame.size(), QSize(200, 100));
  EXPECT_EQ(frame.pixel(0, 10), image.pixel(50, 10));
  EXPECT_EQ(frame.pixel(149, 10), image.pixel(199, 10));
  EXPECT_EQ(drawnArea(frame), QRect(0, 0, 150, 100));
  EXPECT_EQ(drawnRect.right, 3);
}

TEST_F(PictureProceduresTest, StripsAcrossAndDown) {
  const QImage first = filledPicture(100, 80, kInside);
  const QImage second = filledPicture(60, 80, kFrame);
  const QImage across = modGDIPlusResize::joinImagesAcross({first, second}, 2, 0, 80);
  ASSERT_EQ(across.size(), QSize(160, 80));
  // Passing one picture's colour as the background makes drawnArea return the place of the other.
  EXPECT_EQ(drawnArea(across, kFrame), QRect(0, 0, 100, 80));
  EXPECT_EQ(drawnArea(across, kInside), QRect(100, 0, 60, 80));

  const QImage lower =
      modGDIPlusResize::joinImagesAcross({first, filledPicture(60, 40, kFrame)}, 2, 0, 80);
  ASSERT_EQ(lower.size(), QSize(160, 80));
  EXPECT_EQ(drawnArea(lower, 0xff000000), QRect(0, 0, 160, 80));
  // The lower picture is centred across the strip, (80 - 40) / 2 = 20, with black above and below
  // it. The copy isolates its part, since the first picture fills the full height.
  EXPECT_EQ(drawnArea(lower.copy(100, 0, 60, 80), 0xff000000), QRect(0, 20, 60, 40));

  const QImage down = modGDIPlusResize::joinImagesDown(
      {filledPicture(80, 100, kInside), filledPicture(40, 60, kFrame)}, 2, 80, 0);
  ASSERT_EQ(down.size(), QSize(80, 160));
  EXPECT_EQ(drawnArea(down.copy(0, 100, 80, 60), 0xff000000), QRect(20, 0, 40, 60));

  // Fewer pictures than the stated count, or a null one among them, gives a null strip instead of
  // a partial one.
  EXPECT_TRUE(modGDIPlusResize::joinImagesAcross({first}, 2, 0, 80).isNull());
  EXPECT_TRUE(modGDIPlusResize::joinImagesDown({first, QImage()}, 2, 80, 0).isNull());
}

// Data that cannot be decoded returns false, whereas an unknown mode returns true; both leave the
// box's picture alone. Modes 1 and 2 make a picture of the box's size, fitted or stretched, and
// modes 3 and 4 one of the picture's own size, with and without the 2-pixel margin.
TEST_F(PictureProceduresTest, ShowPicDataSetsTheBoxPictureByMode) {
  toolkit::PictureBox box;
  box.resize(200, 200);
  const QImage before = filledPicture(10, 10, kFrame);
  box.setPicture(before);
  const QByteArray bytes = encoded(framedPicture(400, 300));
  EXPECT_FALSE(modGDIPlusResize::showPicData(box, bytes.left(2), kBackRef, 1));
  EXPECT_EQ(box.picture(), before);
  EXPECT_TRUE(modGDIPlusResize::showPicData(box, bytes, kBackRef, 7));
  EXPECT_EQ(box.picture(), before);
  const struct {
    int mode;
    QSize size;
    QRect drawn;
  } cases[] = {{1, {200, 200}, {0, 25, 200, 150}},
               {2, {200, 200}, {2, 2, 196, 196}},
               {3, {400, 300}, {2, 2, 396, 296}},
               {4, {400, 300}, {0, 0, 400, 300}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(modGDIPlusResize::showPicData(box, bytes, kBackRef, c.mode));
    EXPECT_EQ(box.picture().size(), c.size) << c.mode;
    EXPECT_EQ(drawnArea(box.picture()), c.drawn) << c.mode;
  }
}

TEST_F(PictureProceduresTest, DrawPicOnDCStretchesTheWholePicture) {
  QImage target = filledPicture(100, 100, kBack);
  QPainter painter(&target);
  const QByteArray bytes = encoded(framedPicture(40, 30));
  std::int32_t w = -1;
  std::int32_t h = -1;
  EXPECT_EQ(modGDIPlus::drawPicOnDC(&painter, bytes, 10, 20, w, h), 1);
  EXPECT_EQ(QSize(w, h), QSize(40, 30));
  w = 50;
  h = 20;
  const QString file = writeFile("d.png", bytes);
  EXPECT_EQ(modGDIPlus::drawPicOnDC(&painter, file, 50, 70, w, h), 1);
  EXPECT_EQ(modGDIPlus::drawPicOnDC(&painter, QByteArray("nothing"), 0, 0, w, h), 0);
  EXPECT_EQ(modGDIPlus::drawPicOnDC(nullptr, bytes, 0, 0, w, h), 0);
  // Ending the painter completes its drawing on the image before the pixels are read.
  painter.end();
  EXPECT_EQ(target.pixel(10, 20), kFrame);
  EXPECT_EQ(target.pixel(50, 70), kFrame);
  // Both sides are bounding rectangles. The failed call with unreadable bytes aimed at (0, 0), so
  // anything it drew would pull the area out to that corner.
  EXPECT_EQ(drawnArea(target), QRect(10, 20, 40, 30) | QRect(50, 70, 50, 20));
}

TEST_F(PictureProceduresTest, DrawPicDataOnDCReplacesTheCallersImage) {
  QImage dc = filledPicture(5, 5, kFrame);
  std::int32_t w = 200;
  std::int32_t h = 200;
  EXPECT_TRUE(modGDIPlusResize::drawPicDataOnDC(dc, encoded(framedPicture(400, 300)), w, h,
                                                kBackRef, true));
  EXPECT_EQ(drawnArea(dc), QRect(0, 25, 200, 150));
  w = h = -1;
  EXPECT_FALSE(modGDIPlusResize::drawPicDataOnDC(dc, QByteArray("xyz"), w, h, kBackRef, true));
  // On failure the caller keeps the image from the previous successful call.
  EXPECT_EQ(dc.size(), QSize(200, 200));
}

TEST_F(PictureProceduresTest, CanvasesShowThePatternOfTheCanvasPicture) {
  ModPublic::canvasBackPicID = 305;
  const QBrush brush = Moddrawback::createPicBrush(305);
  // Must stop the test here: without a texture the pattern would have zero width, and the
  // remainders below would divide by zero.
  ASSERT_NE(brush.style(), Qt::NoBrush);
  const QImage pattern = brush.textureImage();
  std::int32_t w = 200;
  std::int32_t h = 200;
  const QImage fitted =
      modGDIPlusResize::picDataToPicture(encoded(framedPicture(400, 300)), w, h, kBackRef, true);
  // These points lie above or below the fitted picture, which covers rows 25 to 174. The
  // remainders hold only if the pattern is laid from the canvas's top left corner.
  for (const QPoint p : {QPoint(0, 0), QPoint(150, 10), QPoint(199, 199), QPoint(77, 180)}) {
    EXPECT_EQ(fitted.pixel(p), pattern.pixel(p.x() % pattern.width(), p.y() % pattern.height()))
        << p.x() << "," << p.y();
  }
  EXPECT_EQ(fitted.pixel(100, 100), kInside);
  // Plain canvases keep the colour.
  EXPECT_EQ(modGDIPlusResize::createPlainCanvas(10, 10, kBackRef).pixel(5, 5), kBack);
}

TEST_F(PictureProceduresTest, PatternBrushesTakeAnIdFrom201OrARandomPicture) {
  // Decodes the resource at its own size, the image a brush's texture is expected to equal.
  const auto bitmapOf = [](std::int32_t id) {
    std::int32_t w = -1;
    std::int32_t h = -1;
    return modGDIPlusResize::picDataToBitmap(*toolkit::resources::customResource(id), w, h, true);
  };
  EXPECT_EQ(Moddrawback::createPicBrush(201).textureImage(), bitmapOf(201));
  platform::ui::Random::seed(99);
  const std::int32_t randomID = ModPublic::rndWallPaperID();
  // Drawing the expected id advanced the generator, so it is seeded again; the brush for id 200
  // then draws the same random id.
  platform::ui::Random::seed(99);
  EXPECT_EQ(Moddrawback::createPicBrush(200).textureImage(), bitmapOf(randomID));
  EXPECT_EQ(Moddrawback::createPicBrush(5000).style(), Qt::NoBrush);
}

// Types 1 and 3 hand the image back unchanged. The other types tried give a null image, and the
// fitting variant passes that on as a null picture.
TEST_F(PictureProceduresTest, PictureHandlesGiveImagesForBitmapsAndIconsOnly) {
  const QImage bitmap = framedPicture(40, 30);
  for (int type : {1, 3}) {
    EXPECT_EQ(modGDIPlusResize::picHandleToImage(bitmap, type, 40, 30), bitmap) << type;
  }
  for (int type : {0, 2, 4, 5}) {
    EXPECT_TRUE(modGDIPlusResize::picHandleToImage(bitmap, type, 40, 30).isNull()) << type;
    EXPECT_TRUE(
        modGDIPlusResize::picHandleToPicture(bitmap, type, 40, 30, kBackRef, true).isNull());
  }
  const QImage picture = modGDIPlusResize::picHandleToPicture(bitmap, 1, 200, 200, kBackRef, true);
  EXPECT_EQ(drawnArea(picture), QRect(0, 25, 200, 150));
}

TEST_F(PictureProceduresTest, SmallHelpers) {
  const QImage image = framedPicture(41, 30);
  EXPECT_EQ(modGDIPlusResize::getImageWidth(image), 41);
  EXPECT_EQ(modGDIPlusResize::getImageHeight(QImage()), 0);
  // Centring rounds halves to the even number here too: (100 - 41) / 2 = 29.5 gives 30, while (31
  // - 30) / 2 = 0.5 gives 0.
  EXPECT_EQ(modGDIPlusResize::getCenterLeft(image, 100), 30);  // 29.5
  EXPECT_EQ(modGDIPlusResize::getCenterLeft(image, 44), 2);    // 1.5
  EXPECT_EQ(modGDIPlusResize::getCenterTop(image, 31), 0);     // 0.5
  EXPECT_EQ(modGDIPlusResize::minOf(3, 2), 2);
  EXPECT_EQ(modGDIPlusResize::minOf(-1, 2), -1);
  // A separate QImage is disposed of because the original is encoded again below.
  QImage disposed = image;
  modGDIPlusResize::disposeImage(disposed);
  EXPECT_TRUE(disposed.isNull());
  EXPECT_NE(modGDIPlus::startGDIPlus(), 0u);
  modGDIPlus::stopGDIPlus(0);
  EXPECT_EQ(modGDIPlus::dataToImage(encoded(image)).size(), QSize(41, 30));
}

}  // namespace
