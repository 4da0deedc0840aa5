#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "tests/support/temp_dir.h"

namespace wallpapertest {

// Each test logs into a file of its own; canvases are filled with the
// caller's colour, so that pictures can be compared.
class LoggedTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::canvasBackPicID = -1;
    m_log = path("log.txt");
    ModUI::openLog(m_log);
  }
  void TearDown() override {
    ModUI::closeLog();
    ModPublic::canvasBackPicID = m_canvasBackPicID;
  }
  QByteArray logged() const { return readFile(m_log); }

 private:
  QString m_log;
  std::int32_t m_canvasBackPicID = ModPublic::canvasBackPicID;
};

}  // namespace wallpapertest
