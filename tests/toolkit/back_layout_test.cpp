#include <gtest/gtest.h>

#include <QPainter>

#include "foundation/mod_public.h"
#include "tests/toolkit/picture_test_support.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus_resize.h"

namespace {

using namespace picturetest;
using modGDIPlusResize::BackLayout;

// `visible` of the layout painted with the area's origin at `origin` of a
// canvas of `size`, the rest of the canvas white.
QImage painted(const BackLayout& layout, QSize size, QPoint origin, const QRect& visible) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  modGDIPlusResize::paintBackLayout(painter, layout, origin, visible);
  return canvas;
}

// Canvases are filled with the caller's colour unless a case says otherwise.
class BackLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ModPublic::canvasBackPicID = -1; }
  void TearDown() override { ModPublic::canvasBackPicID = m_canvasBackPicID; }

 private:
  std::int32_t m_canvasBackPicID = ModPublic::canvasBackPicID;
};

// Painted whole, the layout is the background picture itself; painted in
// part at an offset, it is that part of it.
TEST_F(BackLayoutTest, PaintsWhatTheBackgroundPictureHolds) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int width, height;
    bool keepAspect;
    std::int32_t canvasPicture;
  };
  const QByteArray tile = encoded(framedPicture(30, 20));
  const QByteArray large = encoded(framedPicture(300, 200));
  const Case cases[] = {
      {"tiled", tile, 100, 70, false, -1},
      {"tiled on a pattern", tile, 100, 70, false, 305},
      {"stretched", large, 120, 90, false, -1},
      {"fitted on a pattern", large, 120, 90, true, 305},
      {"not a picture", QByteArray("junk"), 50, 40, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModPublic::canvasBackPicID = c.canvasPicture;
    const QImage whole =
        modGDIPlusResize::picDataToBackPicture(c.bytes, c.width, c.height, c.keepAspect, kBackRef);
    const BackLayout layout =
        modGDIPlusResize::backPictureLayout(c.bytes, c.width, c.height, c.keepAspect, kBackRef);
    ASSERT_EQ(layout.canvas, whole.size());
    EXPECT_EQ(painted(layout, whole.size(), QPoint(0, 0), whole.rect()), whole);

    const QRect part(7, 11, 40, 25);
    const QImage shifted = painted(layout, QSize(60, 50), QPoint(-5, -9), part);
    EXPECT_EQ(shifted.copy(part.translated(-5, -9)), whole.copy(part));
    EXPECT_EQ(shifted.pixel(59, 49), 0xffffffffu);  // outside `visible`
  }
}

TEST_F(BackLayoutTest, AnAreaAsHighAsAHundredThousandItemsNeedsNoCanvas) {
  const QByteArray wide = *toolkit::resources::customResource(301);
  const BackLayout tiled = modGDIPlusResize::backPictureLayout(wide, 800, 1800000, false, kBackRef);
  EXPECT_FALSE(tiled.tiled.isEmpty());
  EXPECT_LT(qint64(tiled.image.width()) * tiled.image.height(), 600 * 400);

  const BackLayout stretched = modGDIPlusResize::backPictureLayout(encoded(framedPicture(300, 200)),
                                                                   200, 1800000, false, kBackRef);
  EXPECT_TRUE(stretched.tiled.isEmpty());
  EXPECT_EQ(stretched.place, QRect(2, 2, 196, 1799996));
  EXPECT_EQ(stretched.canvas, QSize(201, 1800001));
  // A page far down shows the inside of the picture on the canvas.
  const QImage page =
      painted(stretched, QSize(200, 300), QPoint(0, -900000), QRect(0, 900000, 200, 300));
  EXPECT_EQ(page.pixel(100, 150), kInside);
  EXPECT_EQ(page.pixel(1, 150), kBack);
}

}  // namespace
