#include <gtest/gtest.h>

#include "store/ctreebook.h"
#include "toolkit/image_list_d.h"
#include "toolkit/keyed_icon_list.h"

namespace {

using toolkit::KeyedIconList;

TEST(IconListsTest, AStoreWithoutListsAnswersEmpty) {
  ctreebook store;
  EXPECT_EQ(store.useImgSize(), 16);
  EXPECT_EQ(store.imgSmallSize(), 0);
  EXPECT_EQ(store.iconType16(), 0);
  EXPECT_EQ(store.imgPath16(), "");
  EXPECT_EQ(store.getImgList(), nullptr);
  for (qint32 sz : {0, 16, 32}) EXPECT_EQ(store.iconIndex("txt", sz), "") << sz;
  EXPECT_EQ(store.addImgList(16, nullptr, "/icons16"), 0);
}

TEST(IconListsTest, EachSizeIsRegisteredOnceAndSizesItsCells) {
  ctreebook store;
  KeyedIconList small, large, again;
  EXPECT_EQ(store.addImgList(16, &small, "/icons16", imgListByShell), 1);
  EXPECT_EQ(store.addImgList(32, &large, "/icons32", imgListByShell), 2);
  EXPECT_EQ(small.imageWidth(), 18);
  EXPECT_EQ(small.imageHeight(), 18);
  EXPECT_EQ(large.imageWidth(), 32);
  EXPECT_EQ(large.count(), 8) << "the fixed icons";

  EXPECT_EQ(store.addImgList(16, &again, "/other16", imgListInternal), 2);
  EXPECT_EQ(again.imageWidth(), 18);
  EXPECT_EQ(again.count(), 118);
  EXPECT_EQ(store.imgPath(16), "/other16");

  store.setUseImgSize(24);
  EXPECT_EQ(store.useImgSize(), 24);
  EXPECT_EQ(store.imgSmallSize(), 0) << "24 was never registered";
  EXPECT_EQ(store.imgNormalSize(), 0);
  EXPECT_EQ(store.getImgList(), nullptr);
  EXPECT_EQ(store.iconIndex("txt"), "");

  store.setUseImgSize(16);
  EXPECT_EQ(store.imgSmallSize(), 16);
  EXPECT_EQ(store.imgNormalSize(), 32);
  EXPECT_EQ(store.getImgList(), &again);
  EXPECT_EQ(store.getImgList(0), &again);
  EXPECT_EQ(store.getImgList(32), &large);
  EXPECT_EQ(store.getImgList(48), nullptr);
  EXPECT_EQ(store.iconType16(), imgListInternal);
  EXPECT_EQ(store.iconType32(), imgListByShell);
  EXPECT_EQ(store.imgPath32(), "/icons32");
}

TEST(IconListsTest, KeysAreAskedOfTheListOfTheirSize) {
  ctreebook store;
  KeyedIconList small, large;
  store.addImgList(16, &small, "", imgListByShell);
  store.addImgList(32, &large, "", imgListByShell);
  store.setUseImgSize(16);

  EXPECT_EQ(store.iconIndex("pdf", store.imgSmallSize()), "pdf");
  EXPECT_TRUE(small.contains("pdf"));
  EXPECT_FALSE(large.contains("pdf"));
  EXPECT_EQ(store.iconIndex("pdf", store.imgNormalSize()), "pdf");
  EXPECT_TRUE(large.contains("pdf"));
  EXPECT_EQ(store.iconIndex("blib"), "blib");

  // The size in use takes the file's own name; another size the format alone.
  EXPECT_EQ(store.iconIndex("mine", 0, "/books/a.pdf"), "mine");
  EXPECT_EQ(small.image("mine"), small.image("pdf"));
  EXPECT_EQ(store.iconIndex("mine", 32, "/books/a.pdf"), "mine");
  EXPECT_NE(large.image("mine"), large.image("pdf"));
  EXPECT_EQ(store.iconIndex("pdf", 48), "");
}

TEST(IconListsTest, ARegisteredAgainSizeInUseFillsTheNewList) {
  ctreebook store;
  KeyedIconList first, second;
  store.addImgList(16, &first, "", imgListByShell);
  store.setUseImgSize(16);
  ASSERT_EQ(store.iconIndex("pdf"), "pdf");
  store.addImgList(16, &second, "", imgListInternal);
  EXPECT_EQ(store.iconIndex("pdf"), "pdf");
  EXPECT_EQ(store.iconIndex("zzz"), "not") << "the new list's type answers";
  EXPECT_EQ(first.count(), 9);

  store.releaseImgLists();
  EXPECT_EQ(store.iconIndex("pdf"), "");
  EXPECT_EQ(store.getImgList(), &second) << "the window's lists stay registered";
}

}  // namespace
