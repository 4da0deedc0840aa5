#pragma once

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

#include "foundation/c_inifile.h"
#include "platform/profile/profile.h"
#include "platform/window_services/clock.h"
#include "study/mod_rest_time.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// The study-time limit's state as a new run has it.
inline void resetRestTime() {
  using namespace ModRestTime;
  restTimeLen = kDefaultRestTimeLen;
  segTimeLen = kDefaultSegTimeLen;
  illegalEndFlag = 1;
  restNeed = 0;
  prgStartTime = {};
  prgTimeLen = 0;
  theDay = 0;
  readStart = {};
  readStartMoment = 0;
  readLen = 0;
  segmentStart = {};
  segmentEnd = {};
}

// A browser's settings file in a fresh folder, the study-time limit's state
// as a new run has it, and a manual clock whose local time starts at
// 2026-03-10 09:00:00.
class RestTimeTest : public TempDirTest {
 protected:
  static QDateTime start() { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); }

  void SetUp() override {
    TempDirTest::SetUp();
    restartClock();
    cini = std::make_unique<cInifile>();
    cini->setPath(file());
    resetState();
  }
  void TearDown() override {
    cini.reset();
    platform::ui::setClock(nullptr);
    resetState();
  }

  static void resetState() { resetRestTime(); }

  // A new clock at start(), for each case of a table.
  void restartClock() {
    auto next = std::make_unique<platform::ui::ManualClock>(0, start());
    platform::ui::setClock(next.get());
    m_clock = std::move(next);
  }
  QString file() const { return path(QStringLiteral("VORNBrowser.ini")); }
  platform::ui::ManualClock& clock() { return *m_clock; }
  void advanceSeconds(double seconds) {
    m_clock->advance(static_cast<std::int64_t>(seconds * 1000));
  }

  // Writes "prgControl" keys as a run before this one left them.
  void store(std::initializer_list<std::pair<const char*, QString>> keys) const {
    for (const auto& [key, value] : keys) {
      platform::profile::writeString(file(), ModRestTime::kSection, QString::fromLatin1(key),
                                     value);
    }
  }
  QString stored(const char* key) const {
    return platform::profile::readString(file(), ModRestTime::kSection, QString::fromLatin1(key),
                                         QStringLiteral("<missing>"));
  }
  static QString dateText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }

 private:
  std::unique_ptr<platform::ui::ManualClock> m_clock;
};

}  // namespace testsupport
