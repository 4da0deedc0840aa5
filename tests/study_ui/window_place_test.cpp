#include "study/ui/window_place.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "foundation/c_inifile.h"
#include "tests/support/temp_dir.h"

namespace {

class WindowPlaceTest : public testsupport::TempDirTest {
 protected:
  void TearDown() override { cini.reset(); }
  void useSettings() {
    cini = std::make_unique<cInifile>();
    cini->setPath(path(QStringLiteral("settings.ini")));
  }
};

// A place kept in one section comes back to a window of that section only;
// a window shown smaller than a study window may be grows to the least size.
TEST_F(WindowPlaceTest, APlaceKeptInItsSectionComesBackNoSmallerThanTheLeast) {
  useSettings();
  QWidget kept;
  kept.setGeometry(40, 50, 420, 330);
  study::saveWindowPlace(kept, QStringLiteral("one"));
  QWidget tiny;
  tiny.setGeometry(10, 10, 20, 20);
  study::saveWindowPlace(tiny, QStringLiteral("tiny"));

  QWidget restored;
  restored.setGeometry(0, 0, 100, 100);
  study::restoreWindowPlace(restored, QStringLiteral("one"));
  EXPECT_EQ(restored.frameGeometry(), kept.frameGeometry());

  QWidget grown;
  study::restoreWindowPlace(grown, QStringLiteral("tiny"));
  EXPECT_GE(grown.width(), 200);
  EXPECT_GE(grown.height(), 200);
}

// Without settings nothing moves and nothing fails.
TEST_F(WindowPlaceTest, WithoutSettingsTheWindowStaysWhereItIs) {
  QWidget window;
  window.setGeometry(30, 40, 300, 200);
  study::saveWindowPlace(window, QStringLiteral("one"));
  study::restoreWindowPlace(window, QStringLiteral("one"));
  EXPECT_EQ(window.geometry(), QRect(30, 40, 300, 200));
}

}  // namespace
