// The main of every test executable, built once per kind of application
// (tests/CMakeLists.txt): core tests run under a QGuiApplication, as the core
// draws icons and pictures and measures text with QtGui, and window tests
// under a QApplication. Both use the offscreen platform, so tests run without
// a display, and with a home of their own (PrivateHome), so they never read
// or write the user's settings. The random numbers start from a fixed seed.
#include <gtest/gtest.h>

#if defined(VORN_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "platform/window_services/random.h"
#include "tests/support/private_home.h"

int main(int argc, char** argv) {
  const testsupport::PrivateHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
  platform::ui::Random::seed(12345);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
