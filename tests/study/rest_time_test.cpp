#include <sys/stat.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <vector>

#include "study/mod_rest_time.h"
#include "tests/study/rest_time_fixture.h"
#include "tests/support/print_qstring.h"

namespace {

using namespace ModRestTime;

class ModRestTimeTest : public testsupport::RestTimeTest {
 protected:
  // Stands in for the rest window: records the rest asked for, then lets
  // ten seconds pass at a time, writing the progress each time as the
  // window does, until the rest is over.
  std::function<void()> restWindow() {
    return [this] {
      rests.push_back(restNeed);
      if (duringRest) duringRest();
      const Moment restStart = steadyNow();
      const Moment restEnd = later(restStart, restNeed);
      for (;;) {
        advanceSeconds(10);
        if (steadyNow() > restEnd) return;
        owedSeen.push_back(saveRestProgress(restStart));
      }
    };
  }
  // Clock ticks every 2 seconds until a rest has been taken or `limit`
  // seconds have passed; the seconds that passed before the rest.
  double tickUntilRest(double limit) {
    const size_t before = rests.size();
    for (double passed = 0; passed < limit;) {
      advanceSeconds(2);
      passed += 2;
      checkRestTime(restWindow());
      if (rests.size() > before) return passed;
    }
    return limit;
  }
  // True when a tick `seconds` - 2 seconds from now does not rest and the
  // tick 2 seconds later does.
  bool restsAfter(double seconds) {
    const size_t before = rests.size();
    advanceSeconds(seconds - 2);
    checkRestTime(restWindow());
    if (rests.size() != before) return false;
    advanceSeconds(2);
    checkRestTime(restWindow());
    return rests.size() == before + 1;
  }

  std::vector<double> rests;
  std::vector<double> owedSeen;
  std::function<void()> duringRest;
};

// A first start without the section: 360-second rests after every 2,400
// seconds of reading, the day counted from the start, the state cleared in
// the file after each rest.
TEST_F(ModRestTimeTest, FirstStartRestsAfterEachSegment) {
  initRestTime();
  EXPECT_EQ(restTimeLen, 360);
  EXPECT_EQ(segTimeLen, 2400);
  EXPECT_EQ(illegalEndFlag, 1);
  EXPECT_EQ(stored("prgStartTime"), "2026-03-10 09:00:00");
  EXPECT_EQ(stored("prgTimeLen"), "0");
  EXPECT_EQ(stored("theDay"), "10");

  // The segment ends at 2,400 seconds; the first tick later than that rests.
  EXPECT_EQ(tickUntilRest(5000), 2402);
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0], 360);
  EXPECT_EQ(owedSeen.front(), 350);
  EXPECT_EQ(owedSeen.back(), 0);
  EXPECT_EQ(stored("illegalEndFlag"), "0");
  EXPECT_EQ(stored("restTimeNead"), "0");
  EXPECT_EQ(illegalEndFlag, 0);
  // The rest counts into the day; the new segment starts at the rest's end.
  EXPECT_EQ(getSessionTime(), "00:00:00");
  EXPECT_EQ(getTodayTime(), "00:46:02");
  EXPECT_EQ(readStart, start().addSecs(2402 + 370));

  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(rests.size(), 2u);
}

// Lengths and the flag read by their leading number; what reads as 0 or
// less, or as a length no rest or date can hold, gives the default.
TEST_F(ModRestTimeTest, BadLengthsGiveTheDefaults) {
  struct Case {
    const char* text;
    double rest;
    double segment;
    int flag;  // empty: 1
  };
  const Case cases[] = {
      {"", 360, 2400, 1},         {"abc", 360, 2400, 0},   {"-5", 360, 2400, 1},
      {"0", 360, 2400, 0},        {"1e300", 360, 2400, 1}, {"1e999", 360, 2400, 0},
      {" 90abc", 90, 90, 1},      {"150", 150, 150, 1},    {"86401", 360, 86401, 1},
      {"86400", 86400, 86400, 1},
  };
  for (const Case& c : cases) {
    store({{"restTimeLen", QString::fromLatin1(c.text)},
           {"segTimeLen", QString::fromLatin1(c.text)},
           {"illegalEndFlag", QString::fromLatin1(c.text)}});
    loadRestTime();
    EXPECT_EQ(restTimeLen, c.rest) << c.text;
    EXPECT_EQ(segTimeLen, c.segment) << c.text;
    EXPECT_EQ(illegalEndFlag, c.flag) << c.text;
  }
}

// A run killed 100 seconds into a 360-second rest owes 260 seconds: the
// first tick enforces them, then a normal segment runs.
TEST_F(ModRestTimeTest, AnOwedRestIsEnforcedAtTheFirstTick) {
  store({{"illegalEndFlag", "1"}, {"restTimeNead", "260"}, {"restTimeLen", "360"}});
  initRestTime();
  advanceSeconds(2);
  checkRestTime(restWindow());
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0], 260);
  EXPECT_EQ(stored("illegalEndFlag"), "0");
  EXPECT_EQ(stored("restTimeNead"), "0");
  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(rests[1], 360);
}

// The owed time decides: none, unreadable or negative owes nothing (a
// negative one is reset); more than a full rest owes a full rest.
TEST_F(ModRestTimeTest, OwedTimeOnlyAboveZeroGivesARest) {
  struct Case {
    const char* owed;
    double rest;  // 0: none
    const char* owedAfter;
  };
  const Case cases[] = {
      {"", 0, ""},        {"0", 0, "0"},       {"abc", 0, "abc"},     {"-5", 0, "0"},
      {"-1e300", 0, "0"}, {"1e300", 360, "0"}, {"1e999", 0, "1e999"}, {"12.5", 12.5, "0"},
  };
  for (const Case& c : cases) {
    resetState();
    rests.clear();
    store({{"illegalEndFlag", "1"}, {"restTimeNead", QString::fromLatin1(c.owed)}});
    initRestTime();
    advanceSeconds(2);
    checkRestTime(restWindow());
    if (c.rest == 0) {
      EXPECT_TRUE(rests.empty()) << c.owed;
      EXPECT_EQ(stored("illegalEndFlag"), "1") << c.owed;
    } else {
      ASSERT_EQ(rests.size(), 1u) << c.owed;
      EXPECT_EQ(rests[0], c.rest) << c.owed;
      EXPECT_EQ(stored("illegalEndFlag"), "0") << c.owed;
    }
    EXPECT_EQ(stored("restTimeNead"), QString::fromLatin1(c.owedAfter)) << c.owed;
    // The segment runs as usual, from the start or from the rest's end.
    EXPECT_TRUE(restsAfter(c.rest == 0 ? 2400 : 2402)) << c.owed;
  }
}

// A check while the rest window is open does nothing: no second window, the
// counters as they were.
TEST_F(ModRestTimeTest, ACheckDuringTheRestDoesNothing) {
  initRestTime();
  int nested = 0;
  duringRest = [&] {
    EXPECT_TRUE(resting());
    const std::optional<Moment> segment = segmentEnd;
    for (int i = 0; i < 5; ++i) {
      advanceSeconds(2);
      checkRestTime([&] { ++nested; });
    }
    EXPECT_EQ(segmentEnd, segment);
    EXPECT_EQ(illegalEndFlag, 1);
    EXPECT_EQ(stored("illegalEndFlag"), "1");
  };
  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(rests.size(), 1u);
  EXPECT_FALSE(resting());
}

// A rest window that fails leaves the limit able to rest again.
TEST_F(ModRestTimeTest, AFailedRestWindowEndsTheCheck) {
  initRestTime();
  advanceSeconds(2401);
  checkRestTime([] { throw std::runtime_error("no window"); });
  EXPECT_FALSE(resting());
  EXPECT_EQ(stored("illegalEndFlag"), "1");
  EXPECT_EQ(tickUntilRest(10), 2);
}

// A segment or rest length of 0 or less set while running counts as the
// default: reading is never cut down to nothing.
TEST_F(ModRestTimeTest, ZeroLengthsFromTheDialogCountAsTheDefaults) {
  initRestTime();
  segTimeLen = 0;
  restTimeLen = -3;
  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(rests.back(), 360);
  EXPECT_TRUE(restsAfter(2402));
  saveRestTime();
  EXPECT_EQ(stored("segTimeLen"), "0");
  EXPECT_EQ(stored("restTimeLen"), "-3");
  loadRestTime();
  EXPECT_EQ(segTimeLen, 2400);
  EXPECT_EQ(restTimeLen, 360);
}

// New lengths take effect from the next segment and the next rest.
TEST_F(ModRestTimeTest, NewLengthsApplyFromTheNextSegment) {
  initRestTime();
  segTimeLen = 600;
  restTimeLen = 90;
  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(rests.back(), 90);
  EXPECT_TRUE(restsAfter(602));
}

// The day: the same date continues its total, another day of the month or
// the same day of the month in another month starts at 0.
TEST_F(ModRestTimeTest, ANewDayStartsWhenTheDateChanges) {
  struct Case {
    const char* name;
    const char* theDay;
    QDateTime started;
    bool newDay;
  };
  const Case cases[] = {
      {"same day", "10", start().addSecs(-3600), false},
      {"other day of the month", "9", start().addDays(-1), true},
      {"a month later", "10", start().addMonths(-1), true},
      {"a year later", "10", start().addYears(-1), true},
      {"zero day", "0", start().addSecs(-3600), true},
      {"unreadable day", "x", start().addSecs(-3600), true},
      {"huge day", "1e300", start().addSecs(-3600), true},
  };
  for (const Case& c : cases) {
    store({{"theDay", QString::fromLatin1(c.theDay)},
           {"prgStartTime", dateText(c.started)},
           {"prgTimeLen", "1800"}});
    resetState();
    restartClock();
    initRestTime();
    advanceSeconds(5);
    EXPECT_EQ(getTodayTime(), c.newDay ? "00:00:05" : "00:30:05") << c.name;
    EXPECT_EQ(stored("theDay"), c.newDay ? "10" : QString::fromLatin1(c.theDay)) << c.name;
    EXPECT_EQ(stored("prgStartTime"), dateText(c.newDay ? start() : c.started)) << c.name;
  }
}

// A stored start or total that cannot be read ends the day's start there;
// an empty one is filled in from now.
TEST_F(ModRestTimeTest, StoredStartAndTotalAreReadOrFilledIn) {
  struct Case {
    const char* name;
    QString started;
    QString total;
    const char* today;  // after 5 seconds
    const char* storedTotal;
  };
  const QString hourAgo = dateText(start().addSecs(-3600));
  const Case cases[] = {
      {"both read", hourAgo, "600", "00:10:05", "600"},
      {"empty total counts from the start", hourAgo, "", "01:00:05", "3600"},
      {"empty start is now", "", "", "00:00:05", "0"},
      {"start later than now counts 0", dateText(start().addSecs(600)), "", "00:00:05", "0"},
      {"unreadable start", "abc", "600", "00:00:05", "600"},
      {"unreadable total", hourAgo, "abc", "00:00:05", "abc"},
      {"negative total", hourAgo, "-5", "00:00:05", "-5"},
      {"total of another form", hourAgo, "1e300", "17:36:00", "1e300"},
  };
  for (const Case& c : cases) {
    store({{"theDay", "10"}, {"prgStartTime", c.started}, {"prgTimeLen", c.total}});
    resetState();
    restartClock();
    initRestTime();
    advanceSeconds(5);
    EXPECT_EQ(getTodayTime(), c.today) << c.name;
    EXPECT_EQ(stored("prgTimeLen"), c.storedTotal) << c.name;
    EXPECT_EQ(getSessionTime(), "00:00:05") << c.name;
  }
}

// Saving writes the day's total up to now but keeps the in-memory one, so
// saves while reading (each library opened) count no second twice.
TEST_F(ModRestTimeTest, SavesDoNotCountTwice) {
  store({{"theDay", "10"}, {"prgStartTime", dateText(start())}, {"prgTimeLen", "100"}});
  initRestTime();
  advanceSeconds(725);
  saveRestTime();
  EXPECT_EQ(stored("prgTimeLen"), "825");
  EXPECT_EQ(stored("sprgStartTime"), "2026-03-10 09:00:00");
  EXPECT_EQ(stored("sprgTimeLen"), "725");
  EXPECT_EQ(stored("restTimeLen"), "360");
  EXPECT_EQ(stored("segTimeLen"), "2400");
  EXPECT_EQ(stored("illegalEndFlag"), "1");
  advanceSeconds(10);
  saveSession();
  EXPECT_EQ(stored("prgTimeLen"), "835");
  EXPECT_EQ(getTodayTime(), "00:13:55");
  EXPECT_EQ(getSessionTime(), "00:12:15");
}

// Before the limit has started a save writes nothing.
TEST_F(ModRestTimeTest, NothingIsSavedBeforeTheStart) {
  saveRestTime();
  EXPECT_EQ(stored("prgTimeLen"), "<missing>");
  EXPECT_EQ(stored("illegalEndFlag"), "<missing>");
}

// Seconds are counted as second boundaries; a later start counts 0.
TEST_F(ModRestTimeTest, SecondsAreBoundariesBetweenMoments) {
  const QDateTime t = start();
  EXPECT_EQ(secondsBetween(t.addMSecs(900), t.addMSecs(1100)), 1);
  EXPECT_EQ(secondsBetween(t.addMSecs(100), t.addMSecs(900)), 0);
  EXPECT_EQ(secondsBetween(t, t.addSecs(2400)), 2400);
  EXPECT_EQ(secondsBetween(t.addSecs(5), t), 0);
  EXPECT_EQ(secondsBetween(QDateTime(), t), 0);
  clock().advance(1999);
  EXPECT_EQ(now(), t.addSecs(1));
  // The steady clock's seconds alike; a count added is rounded and bounded.
  const Moment m = steadyNow();
  clock().advance(1);
  EXPECT_EQ(secondsSince(m), 1);
  EXPECT_EQ(secondsSince(m + 5000), 0);
  EXPECT_EQ(later(m, 12.5), m + 12000);
  EXPECT_EQ(later(m, 13.5), m + 14000);
  EXPECT_EQ(later(m, std::nan("")), m);
  EXPECT_EQ(later(0, 1e300), static_cast<Moment>(kLongestSegment) * 1000);
}

// The system's time set back or forward while reading and while resting:
// the segment, the rest, the owed seconds and the day's reading keep to
// the steady clock.
TEST_F(ModRestTimeTest, SettingTheClockNeitherLengthensNorShortensReadingOrRest) {
  for (const qint64 shift : {-3600LL, 3600LL}) {
    SCOPED_TRACE(shift);
    QFile::remove(file());
    resetState();
    restartClock();
    rests.clear();
    owedSeen.clear();
    initRestTime();
    advanceSeconds(1000);
    clock().setLocalTime(now().addSecs(shift));
    EXPECT_EQ(getSessionTime(), "00:16:40");
    duringRest = [&] { clock().setLocalTime(now().addSecs(shift)); };
    EXPECT_TRUE(restsAfter(1402));
    ASSERT_EQ(rests.size(), 1u);
    // Ten-second steps: 350 owed, then down to 0.
    EXPECT_EQ(owedSeen.front(), 350);
    EXPECT_EQ(owedSeen.back(), 0);
    EXPECT_EQ(owedSeen.size(), 36u);
    EXPECT_EQ(stored("restTimeNead"), "0");
    EXPECT_EQ(getTodayTime(), "00:46:02");
    EXPECT_EQ(getSessionTime(), "00:00:00");
  }
}

TEST_F(ModRestTimeTest, DurationsShowAsTimeOfDay) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00:00"},
      {725, "00:12:05"},
      {6033, "01:40:33"},
      {86399, "23:59:59"},
      {86405, "00:00:05"},
      {-5, "23:59:55"},
      {12.5, "00:00:12"},
      {13.5, "00:00:14"},
      {std::numeric_limits<double>::infinity(), "00:00:00"},
      {std::nan(""), "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

// A rest tick within the same second writes nothing: the file is replaced
// only when a value changes.
TEST_F(ModRestTimeTest, UnchangedValuesLeaveTheFileAlone) {
  initRestTime();
  restNeed = 360;
  const Moment restStart = steadyNow();
  const auto inode = [this] {
    struct stat info {};
    return ::stat(file().toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
  };
  saveRestProgress(restStart);
  const auto written = inode();
  clock().advance(900);
  saveRestProgress(restStart);
  EXPECT_EQ(inode(), written);
  clock().advance(100);
  saveRestProgress(restStart);
  EXPECT_NE(inode(), written);
  EXPECT_EQ(stored("restTimeNead"), "359");
}

TEST_F(ModRestTimeTest, NothingHappensWithoutASettingsFile) {
  cini.reset();
  initRestTime();
  EXPECT_EQ(getSetting(QStringLiteral("theDay")), "");
  EXPECT_TRUE(restsAfter(2402));
  EXPECT_EQ(getSessionTime(), "00:00:00");
}

}  // namespace
