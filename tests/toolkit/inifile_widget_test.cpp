// cInifile's position members over a real window: the widget side of the
// placement adapter, which the foundation's own tests leave out.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "foundation/c_inifile.h"
#include "tests/support/temp_dir.h"

namespace {

class InifileWidget : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it is called by hand, and before path() is
    // used.
    TempDirTest::SetUp();
    ini.setPath(path(QStringLiteral("VORNManager.INI")));
  }

  cInifile ini;
};

TEST_F(InifileWidget, AWidgetsPositionRoundTripsThroughTheFile) {
  // Places are counted from the screen's free area, so that panels or a screen origin other than
  // zero do not matter.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed(available.x() + 40, available.y() + 30, 320, 240);
  QWidget saved;
  saved.setGeometry(placed);
  ini.setSection("NoteWinPos");
  ini.SaveFormPosition(&saved);

  QWidget loaded;
  // Starts somewhere else, so a match can come only from the file.
  loaded.setGeometry(available.x() + 5, available.y() + 5, 250, 250);
  ini.LoadFormPosition(&loaded, 3000, 3000);
  EXPECT_EQ(loaded.geometry(), placed);
  EXPECT_FALSE(loaded.windowState() & Qt::WindowMaximized);

  saved.setWindowState(Qt::WindowMaximized);
  ini.SaveFormPosition(&saved);
  QWidget maximised;
  ini.LoadFormPosition(&maximised, 3000, 3000);
  // The normal position is kept beside the maximised state.
  EXPECT_EQ(maximised.geometry(), placed);
  EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}

}  // namespace
