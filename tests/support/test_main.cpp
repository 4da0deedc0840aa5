// The main of every test executable: a QApplication on the offscreen platform,
// so window tests run without a display, and a fixed random seed.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/random.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::ui::Random::seed(12345);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
