#include "toolkit/wallpaper_thumbs.h"

#include <gtest/gtest.h>

#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus.h"

namespace {

QImage stretched(int id, QSize size) {
  return modGDIPlus::dataToImage(*toolkit::resources::customResource(id))
      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A page's thumbnails come back in the order asked, each the picture
// stretched to the size; an id without a picture says why instead, and does
// not stop the others.
TEST(WallpaperThumbsTest, ThumbnailsInOrderWithAFailureForAMissingPicture) {
  const QSize size(47, 46);
  const std::vector<wallpaperthumbs::Thumb> thumbs =
      wallpaperthumbs::thumbnails({642, 250, 301}, size);
  ASSERT_EQ(thumbs.size(), 3U);
  EXPECT_EQ(thumbs[0].image, stretched(642, size));
  EXPECT_TRUE(thumbs[1].image.isNull());
  EXPECT_FALSE(thumbs[1].failure.isEmpty());
  EXPECT_EQ(thumbs[2].image, stretched(301, size));
}

// A thumbnail is made once per size: asked again it is the same image.
TEST(WallpaperThumbsTest, AThumbnailIsMadeOncePerSize) {
  const QImage first = wallpaperthumbs::thumbnails({400}, QSize(20, 20)).at(0).image;
  EXPECT_EQ(wallpaperthumbs::thumbnails({400}, QSize(20, 20)).at(0).image.cacheKey(),
            first.cacheKey());
  EXPECT_EQ(wallpaperthumbs::thumbnails({400}, QSize(30, 20)).at(0).image.size(), QSize(30, 20));
}

}  // namespace
