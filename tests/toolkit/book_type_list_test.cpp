#include "toolkit/book_type_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "foundation/mod_public.h"

namespace {

// The list and box of a dialog, over two book types.
class BookTypeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModPublic::initPublicVars();
    ModPublic::browserTypeCount = 2;
    ModPublic::browserTypeKeys[1] = QStringLiteral("textBrowserType");
    ModPublic::browserTypeExts[1] = QStringLiteral("txt;ini");
    ModPublic::browserTypeKeys[2] = QStringLiteral("pictureBrowserType");
    ModPublic::browserTypeExts[2] = QStringLiteral("jpg;png");
  }
  void TearDown() override { ModPublic::initPublicVars(); }

  QComboBox types;
  QLineEdit extensions;
  toolkit::BookTypeList list{types, extensions};
};

TEST_F(BookTypeListTest, FillListsTheTypesAndShowsTheFirstOnesExtensions) {
  list.fill();
  ASSERT_EQ(types.count(), 2);
  EXPECT_EQ(types.itemText(1), QStringLiteral("pictureBrowserType"));
  EXPECT_EQ(types.currentIndex(), 0);
  EXPECT_EQ(extensions.text(), QStringLiteral("txt;ini"));

  types.setCurrentIndex(1);
  list.showChosen();
  EXPECT_EQ(extensions.text(), QStringLiteral("jpg;png"));
}

// What is typed is kept for the chosen type only, cleaned to the list form.
TEST_F(BookTypeListTest, StoreShownKeepsTheTypedExtensionsOfTheChosenType) {
  list.fill();
  types.setCurrentIndex(1);
  extensions.setText(QStringLiteral(" *.GIF, *.Bmp "));
  list.storeShown();
  EXPECT_EQ(ModPublic::browserTypeExts[2], QStringLiteral("gif;;bmp"));
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;ini"));
}

// With no types, or a choice that is no type, nothing is shown or stored.
TEST_F(BookTypeListTest, NoChosenTypeLeavesBoxAndSettingsAlone) {
  ModPublic::browserTypeCount = 0;
  extensions.setText(QStringLiteral("typed"));
  list.fill();
  EXPECT_EQ(types.count(), 0);
  EXPECT_EQ(extensions.text(), QStringLiteral("typed"));
  list.storeShown();

  ModPublic::browserTypeCount = 2;
  types.addItem(QStringLiteral("stale"), 5);
  list.showChosen();
  list.storeShown();
  EXPECT_EQ(extensions.text(), QStringLiteral("typed"));
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;ini"));
  EXPECT_EQ(ModPublic::browserTypeExts[2], QStringLiteral("jpg;png"));
}

}  // namespace
