/*
 * Checks how ModPublic::setListviewWallPaper lays a picture behind the items of a ReportListView.
 * A test builds a shown List, sets a picture by its resource number and reads the result from
 * backPicture(): area is the size of the whole background, image the pixels really held, which may
 * be a small tile. The last test scrolls the list and compares painted pixels with that tile.
 * Failures are read through logged(), which comes from the LoggedTest fixture.
 */
#include <gtest/gtest.h>

#include <QScrollBar>

#include "tests/toolkit/wallpaper_test_support.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/report_list_view.h"

namespace {

using ModPublic::kScalePixels;
using ModPublic::kScaleTwips;

// A shown report list of `count` items `itemHeight` pixels high.
struct List {
  toolkit::ReportListView view;

  List(int count, int itemHeight, QSize size = QSize(300, 200)) {
    view.addColumnHeader(QStringLiteral("Title"), 120);
    view.setItemHeight(itemHeight);
    for (int i = 1; i <= count; ++i) view.add(i, QString(), QStringLiteral("book %1").arg(i));
    view.resize(size);
    view.show();
  }
};

using ListWallpaperTest = wallpapertest::LoggedTest;

TEST_F(ListWallpaperTest, ThePictureCoversAllTheItemsOrTheListsOwnHeight) {
  // 50 items of 240 twips in a list 3,000 twips high.
  List fifty(50, 16);
  // At 15 twips to the pixel, 240 twips are 16 pixels and 3,000 are 200. The items need 50 * 16 =
  // 800 pixels, more than the list's 200, so 800 wins in both scale modes.
  for (const std::int32_t scaleMode : {kScaleTwips, kScalePixels}) {
    ASSERT_TRUE(ModPublic::setListviewWallPaper(fifty.view, scaleMode, 301));
    EXPECT_EQ(fifty.view.backPicture().area, QSize(300, 800));
  }
  List none(0, 16);
  ASSERT_TRUE(ModPublic::setListviewWallPaper(none.view, kScaleTwips, 0));
  EXPECT_EQ(none.view.backPicture().area, QSize(300, 200));
  // Fewer items than fill the list: its own height.
  List few(5, 16);
  ASSERT_TRUE(ModPublic::setListviewWallPaper(few.view, kScalePixels, 0));
  EXPECT_EQ(few.view.backPicture().area, QSize(300, 200));
  EXPECT_TRUE(logged().isEmpty());
}

TEST_F(ListWallpaperTest, AMissingPictureRemovesTheOldOneAndIsLoggedByTheControlProcedure) {
  List list(10, 16);
  ASSERT_TRUE(ModPublic::setListviewWallPaper(list.view, kScalePixels, 301));
  // The first call succeeded, so an empty canvas afterwards shows that the failed call took the
  // old picture away.
  EXPECT_FALSE(ModPublic::setListviewWallPaper(list.view, kScalePixels, 250));
  EXPECT_TRUE(list.view.backPicture().canvas.isEmpty());
  EXPECT_EQ(logged(), "setCntrolBackPic: Resource with identifier '250' not found\r\n");
}

TEST_F(ListWallpaperTest, AHundredThousandItemsGetTheirPictureWithoutACanvasAsHighAsThem) {
  List list(100000, 18, QSize(400, 300));
  ASSERT_TRUE(ModPublic::setListviewWallPaper(list.view, kScalePixels, 301));
  const modGDIPlusResize::BackLayout& layout = list.view.backPicture();
  EXPECT_EQ(layout.area, QSize(400, 1800000));
  // A canvas of the full area would hold 400 * 1,800,000 = 720 million pixels; the bound here is
  // 215,574.
  EXPECT_LE(qint64(layout.image.width()) * layout.image.height(), 589 * 366);
}

// The picture moves with the items: after a scroll, the part of the
// background that lies behind the items in view shows.
TEST_F(ListWallpaperTest, ThePictureIsPaintedWhereTheItemsScroll) {
  List list(1000, 18, QSize(400, 300));
  ASSERT_TRUE(ModPublic::setListviewWallPaper(list.view, kScalePixels, 301));
  const modGDIPlusResize::BackLayout& layout = list.view.backPicture();
  ASSERT_FALSE(layout.tiled.isEmpty());
  const QImage& tile = layout.image;
  QWidget* viewport = list.view.viewport();
  // Near the right edge, well beyond the 120-pixel column, so that no item text covers the
  // picture.
  const int x = viewport->width() - 5;
  for (const int rows : {0, 37}) {
    list.view.verticalScrollBar()->setValue(rows);
    const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The scroll bar counts rows, not pixels: 37 rows give an offset of 666, so y = 100 must show
    // tile row 766 modulo the tile's height.
    const int offset = list.view.verticalScrollBar()->value() * 18;
    for (const int y : {3, 100, 250}) {
      EXPECT_EQ(shown.pixel(x, y), tile.convertToFormat(QImage::Format_RGB32)
                                       .pixel(x % tile.width(), (y + offset) % tile.height()))
          << "rows " << rows << ", y " << y;
    }
  }
}

}  // namespace
