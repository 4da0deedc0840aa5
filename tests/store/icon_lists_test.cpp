/*
 * Checks how a ctreebook answers icon keys from image lists that the caller owns and registers by
 * size. addImgList ties a list to a size, setUseImgSize picks the size meant by calls that pass
 * none or 0, and iconIndex adds a wanted icon to the list of its size and answers the key, or an
 * empty string when no list serves that size. Because the lists belong to the caller, the later
 * tests replace or destroy them while the store lives on, the last one in the middle of an import.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"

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
  // A null list is not registered, so the count of registered sizes stays 0.
  EXPECT_EQ(store.addImgList(16, nullptr, "/icons16"), 0);
}

TEST(IconListsTest, EachSizeIsRegisteredOnceAndSizesItsCells) {
  ctreebook store;
  KeyedIconList small, large, again;
  EXPECT_EQ(store.addImgList(16, &small, "/icons16", imgListByShell), 1);
  EXPECT_EQ(store.addImgList(32, &large, "/icons32", imgListByShell), 2);
  // The cell can be larger than the registered size: 16 gives cells of 18 by 18, while 32 stays 32
  // wide.
  EXPECT_EQ(small.imageWidth(), 18);
  EXPECT_EQ(small.imageHeight(), 18);
  EXPECT_EQ(large.imageWidth(), 32);
  EXPECT_EQ(large.count(), 8) << "the fixed icons";

  // Registering 16 again replaces its list, path and type, so the answer remains 2 sizes rather
  // than 3.
  EXPECT_EQ(store.addImgList(16, &again, "/other16", imgListInternal), 2);
  EXPECT_EQ(again.imageWidth(), 18);
  EXPECT_EQ(again.count(), 118);
  EXPECT_EQ(store.imgPath(16), "/other16");

  // A size without a list is accepted as the size in use; the lookups below then come back zero,
  // null or empty instead of falling back to 16 or 32.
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

  // Icons are added on demand and per size: asking at 16 leaves the 32 list without the key until
  // it is asked for there too.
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
  // At 32 the path is not used, so "mine" is looked up as a format of its own and gets a different
  // picture from "pdf".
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
  // The 8 fixed icons plus "pdf" make 9, which shows that the lookups after the second
  // registration no longer reach the first list.
  EXPECT_EQ(first.count(), 9);

  // Releasing ends the filling of lists but not their registration, so a key that was answered a
  // moment ago now gives an empty string.
  store.releaseImgLists();
  EXPECT_EQ(store.iconIndex("pdf"), "");
  EXPECT_EQ(store.getImgList(), &second) << "the window's lists stay registered";
}

}  // namespace

namespace {

// A window may destroy its list without a clean-up call: the store forgets
// it and its filler, and a list registered again for the size is used.
TEST(IconListsTest, AListDestroyedByItsWindowIsForgotten) {
  ctreebook store;
  auto small = std::make_unique<KeyedIconList>();
  KeyedIconList large;
  store.addImgList(16, small.get(), "", imgListByShell);
  store.addImgList(32, &large, "", imgListByShell);
  store.setUseImgSize(16);
  EXPECT_EQ(store.iconIndex("pdf"), "pdf");

  small.reset();
  EXPECT_EQ(store.getImgList(), nullptr);
  EXPECT_EQ(store.getImgList(16), nullptr);
  // 0 and 16 name the same list here, since 16 is the size in use.
  for (qint32 sz : {0, 16}) EXPECT_EQ(store.iconIndex("txt", sz), "") << sz;
  EXPECT_EQ(store.iconIndex("txt", 32), "txt") << "the other size lives on";

  KeyedIconList again;
  // 32 is still registered, so 16 coming back makes two.
  EXPECT_EQ(store.addImgList(16, &again, "", imgListByShell), 2);
  store.setUseImgSize(16);
  EXPECT_EQ(store.iconIndex("txt"), "txt");
  EXPECT_TRUE(again.contains("txt"));
}

}  // namespace

namespace {

// Needs the fixture's open library, unlike the tests above, because the status messages come from
// a real import.
class IconListsDuringRaise : public storetest::LibraryTest {};

// A status receiver that closes its window (and with it the list) while the
// store works: later icon lookups, in that receiver and after, find no list.
TEST_F(IconListsDuringRaise, AListDestroyedInAReceiverIsNotTouchedAgain) {
  auto list = std::make_unique<KeyedIconList>();
  book.addImgList(16, list.get(), "", imgListByShell);
  book.setUseImgSize(16);
  writeFile("in/a.txt", "a");
  writeFile("in/b.pdf", "b");
  QStringList seen;
  const auto onShowMsg = book.showMsg.subscribe([&](qint32, const QString&, bool&) {
    // The first message destroys the list; on the second the pointer is already null and the reset
    // does nothing.
    list.reset();
    seen << book.iconIndex("pdf");
  });
  // Both files are still imported although the list vanished at the first message.
  EXPECT_EQ(book.insertOrUpdateDirs(path("in"), "*", 1), 2);
  EXPECT_EQ(seen, (QStringList{"", ""}));
  EXPECT_EQ(book.getImgList(), nullptr);
}

}  // namespace
