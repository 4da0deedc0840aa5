// The handler in a process without a QGuiApplication: its menu picture
// cannot be drawn, so it adds no item, as when its bitmap is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "shellext/server.h"
#include "shellext/vorn_ext.h"
#include "tests/support/private_home.h"

namespace shellext {
namespace {

class CountingMenu final : public IMenu {
 public:
  bool InsertMenu(std::uint32_t, std::uint32_t, std::uint32_t, const QString&) override {
    ++inserted;
    return true;
  }
  bool SetMenuItemBitmaps(std::uint32_t, std::uint32_t, HBITMAP, HBITMAP) override { return true; }
  int inserted = 0;
};

TEST(WithoutAGuiApplication, TheMenuGetsNothingAndNoTextIsKept) {
  void* out = nullptr;
  ASSERT_EQ(getClassObject(CLSID_vornExt, IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, &out), S_OK);
  auto* menu = static_cast<IContextMenu*>(out);
  CountingMenu counting;
  const HRESULT hr = menu->QueryContextMenu(&counting, 0, 0, 100, CMF_NORMAL);
  EXPECT_TRUE(SUCCEEDED(hr));
  EXPECT_EQ(HRESULT_CODE(hr), 0u);
  EXPECT_EQ(counting.inserted, 0);
  EXPECT_EQ(keptItemTexts(), QStringList(4));
  menu->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace shellext

int main(int argc, char** argv) {
  const testsupport::PrivateHome home;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
