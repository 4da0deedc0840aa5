/*
 * Cuts reading time into segments and enforces a rest after each, with the state held both in the
 * module's globals and in the settings. initRestTime loads the lengths and the flag and starts a
 * segment. checkRestTime then runs on each tick: it opens the rest window when a rest is owed or
 * the segment is over, and starts the next segment once the window has closed. saveRestProgress
 * stores what is still owed meanwhile, which is what the check reads after a restart.
 */
#include "study/mod_rest_time.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/c_inifile.h"
#include "platform/error.h"
#include "platform/profile/profile.h"
#include "platform/text/date_text.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/clock.h"

namespace ModRestTime {
namespace {

constexpr double kSecondsPerDay = 86400;

// Keeps checkRestTime from opening a second rest window when a tick arrives while the first is
// still open.
bool g_resting = false;

// The leading number of a stored text; 0 for text without one and for a
// number too large to hold.
double leadingNumber(const QString& text) {
  try {
    return platform::vb::Val(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// A NaN fails the first comparison and so gives the fallback too. For a rest, 0 and 90000 both
// give 360.
double lengthOr(double length, double longest, double fallback) {
  return length > 0 && length <= longest ? length : fallback;
}

// The stored day total: a number as a whole, not below 0.
double storedTotal(const QString& text) {
  const double total = platform::vb::CDbl(text);
  if (!std::isfinite(total) || total < 0) {
    throw platform::Error(QStringLiteral("Type mismatch"), platform::vb::kErrTypeMismatch);
  }
  return total;
}

QDateTime storedDate(const QString& text) {
  const QDateTime date = platform::text::parseDate(text);
  if (!date.isValid()) {
    throw platform::Error(QStringLiteral("Type mismatch"), platform::vb::kErrTypeMismatch);
  }
  return date;
}

double todaySeconds() {
  return prgTimeLen + secondsSince(readStartMoment);
}

// Whole seconds of a count of milliseconds, rounded down.
std::int64_t floorSeconds(Moment ms) {
  // Integer division rounds toward zero, so a negative count is turned round first: -1500 gives
  // -(2499 / 1000) = -2, and 1999 gives 1.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Shows the rest window for restNeed seconds, then starts a new segment
// with the flag and the owed time cleared.
void rest(const std::function<void()>& showRestWindow) {
  g_resting = true;
  try {
    showRestWindow();
  } catch (...) {
    // Without this, every later tick would be ignored. The flag and the owed time stay stored, so
    // the rest is still due.
    g_resting = false;
    throw;
  }
  g_resting = false;
  // Reads the day's total back from the settings, so the seconds saved during the rest stay
  // counted.
  startSegment();
  illegalEndFlag = 0;
  platform::profile::WriteBatch batch;
  saveSetting(QStringLiteral("illegalEndFlag"), 0);
  saveSetting(QStringLiteral("restTimeNead"), 0);
}

// An owed rest comes before the segment's end. When the flag is set but nothing is owed, the check
// goes on to the segment.
void check(const std::function<void()>& showRestWindow) {
  if (leadingNumber(getSetting(QStringLiteral("illegalEndFlag"))) != 0) {
    // An owed rest is never longer than a full one.
    restNeed = std::min(leadingNumber(getSetting(QStringLiteral("restTimeNead"))), restLength());
    // saveRestProgress stores a negative count when it runs past the end: 361 seconds into a rest
    // of 360 it writes -1. That rest has been served, so the count is set to 0 and no window opens
    // on this tick.
    if (restNeed < 0) {
      restNeed = 0;
      platform::profile::WriteBatch batch;
      saveSetting(QStringLiteral("illegalEndFlag"), illegalEndFlag);
      saveSetting(QStringLiteral("restTimeNead"), 0);
      return;
    }
    if (restNeed > 0) {
      rest(showRestWindow);
      return;
    }
  }
  if (!segmentEnd || steadyNow() <= *segmentEnd) return;
  restNeed = restLength();
  illegalEndFlag = 1;
  // Written before the window opens, so that a run ended during the rest leaves the flag set for
  // the next start.
  saveSetting(QStringLiteral("illegalEndFlag"), 1);
  rest(showRestWindow);
}

}  // namespace

// ---- Settings ----

QString getSetting(const QString& key) {
  // `cini` keeps its section, key and default between calls, so all three are set before each
  // read.
  if (!cini) return QString();
  cini->setSection(kSection);
  cini->setKey(key);
  cini->setDefault(QString());
  return cini->Value();
}

// A key that already holds `value` is not written again: the rest window
// writes ten times a second values that change once a second, and each
// write replaces the whole file on disk.
void saveSetting(const QString& key, const QString& value) {
  if (!cini) return;
  cini->setSection(kSection);
  cini->setKey(key);
  cini->setDefault(QString());
  // An empty value is written regardless, because Value() answers "" for a missing key as well.
  if (!value.isEmpty() && cini->Value() == value) return;
  cini->setValue(value);
}

void saveSetting(const QString& key, double value) {
  // Fifteen digits store whole seconds without an exponent, up to the longest segment, 2147483647.
  saveSetting(key, QString::number(value, 'g', 15));
}

void saveSetting(const QString& key, const QDateTime& value) {
  saveSetting(key, platform::text::formatDate(value));
}

double restLength() {
  return lengthOr(restTimeLen, kLongestRest, kDefaultRestTimeLen);
}

double segmentLength() {
  return lengthOr(segTimeLen, kLongestSegment, kDefaultSegTimeLen);
}

// ---- Time ----

QDateTime now() {
  const QDateTime local = platform::ui::clock().localNow();
  return local.addMSecs(-local.time().msec());
}

double secondsBetween(const QDateTime& from, const QDateTime& to) {
  if (!from.isValid() || !to.isValid()) return 0;
  const qint64 seconds = to.toSecsSinceEpoch() - from.toSecsSinceEpoch();
  return seconds > 0 ? static_cast<double>(seconds) : 0;
}

Moment steadyNow() {
  return platform::ui::clock().nowMs();
}

double secondsSince(Moment from) {
  // Both moments are rounded down before the subtraction, so spans that follow each other add up
  // exactly. From 1900 to 2100 ms counts 1 second, from 1000 to 1999 ms none.
  const std::int64_t seconds = floorSeconds(steadyNow()) - floorSeconds(from);
  return seconds > 0 ? static_cast<double>(seconds) : 0;
}

Moment later(Moment when, double seconds) {
  if (!std::isfinite(seconds)) return when;
  // Bounded before the conversion, so the cast and the multiplication by 1000 stay within 64 bits.
  const double bounded = std::clamp(seconds, -kLongestSegment, kLongestSegment);
  return when + static_cast<Moment>(platform::vb::roundHalfEven(bounded)) * 1000;
}

QString durationText(double seconds) {
  // The remainder is taken before the cast to int, which keeps any finite count in range. 90061
  // leaves 3661 and gives "01:01:01"; -1 becomes 86399 and gives "23:59:59".
  double second =
      std::isfinite(seconds) ? std::fmod(platform::vb::roundHalfEven(seconds), kSecondsPerDay) : 0;
  if (second < 0) second += kSecondsPerDay;
  return QTime(0, 0).addSecs(static_cast<int>(second)).toString(QStringLiteral("HH:mm:ss"));
}

// ---- The limit ----

void initRestTime() {
  try {
    loadRestTime();
  } catch (const std::exception&) {
    // the segment starts all the same
  }
  startSegment();
}

void loadRestTime() {
  restTimeLen = lengthOr(leadingNumber(getSetting(QStringLiteral("restTimeLen"))), kLongestRest,
                         kDefaultRestTimeLen);
  segTimeLen = lengthOr(leadingNumber(getSetting(QStringLiteral("segTimeLen"))), kLongestSegment,
                        kDefaultSegTimeLen);
  const QString flag = getSetting(QStringLiteral("illegalEndFlag"));
  illegalEndFlag = flag.isEmpty() ? 1 : (leadingNumber(flag) != 0 ? 1 : 0);
}

void startSegment() {
  try {
    startDay();
  } catch (const std::exception&) {
    // a day that cannot be read back still gets its segment
  }
  segmentStart = steadyNow();
  segmentEnd = later(*segmentStart, segmentLength());
}

void startDay() {
  try {
    const QDateTime today = now();
    // Set before any setting is read, so counting starts from now even when a stored value turns
    // out to be bad.
    readStart = today;
    readStartMoment = steadyNow();
    // The bounds let any stored number fit 16 bits, while -1 and 32 still match no day. A missing
    // key reads as 0 and so starts a new day.
    const std::int16_t storedDay = static_cast<std::int16_t>(platform::vb::roundHalfEven(
        std::clamp(leadingNumber(getSetting(QStringLiteral("theDay"))), -1.0, 32.0)));
    const QString startText = getSetting(QStringLiteral("prgStartTime"));
    const QDateTime storedStart = platform::text::parseDate(startText);
    // The day of the month alone would take 5 April for 5 March, so the full date is compared too.
    // A start that cannot be parsed does not make a new day; storedDate below throws on it.
    if (storedDay != today.date().day() ||
        (storedStart.isValid() && storedStart.date() != today.date())) {
      theDay = static_cast<std::int16_t>(today.date().day());
      prgStartTime = today;
      prgTimeLen = 0;
      platform::profile::WriteBatch batch;
      saveSetting(QStringLiteral("prgStartTime"), prgStartTime);
      saveSetting(QStringLiteral("prgTimeLen"), prgTimeLen);
      saveSetting(QStringLiteral("theDay"), theDay);
      return;
    }
    theDay = storedDay;
    if (startText.isEmpty()) {
      prgStartTime = today;
      saveSetting(QStringLiteral("prgStartTime"), prgStartTime);
    } else {
      prgStartTime = storedDate(startText);
    }
    const QString totalText = getSetting(QStringLiteral("prgTimeLen"));
    if (totalText.isEmpty()) {
      // Without a stored total, the time since the day's start stands in for it: a start at
      // 09:00:00 read at 09:10:00 gives 600.
      prgTimeLen = secondsBetween(prgStartTime, today);
      saveSetting(QStringLiteral("prgTimeLen"), prgTimeLen);
    } else {
      prgTimeLen = storedTotal(totalText);
    }
  } catch (const std::exception&) {
    // what was read before the bad value stays
  }
}

void checkRestTime(const std::function<void()>& showRestWindow) {
  if (g_resting) return;
  try {
    check(showRestWindow);
  } catch (const std::exception&) {
    // the next tick checks again
  }
}

bool resting() {
  return g_resting;
}

QString getSessionTime() {
  return durationText(secondsSince(readStartMoment));
}

QString getTodayTime() {
  return durationText(todaySeconds());
}

double saveRestProgress(Moment restStart) {
  // May fall below 0 once the rest is over; check() handles that case.
  const double owed = restNeed - secondsSince(restStart);
  platform::profile::WriteBatch batch;
  saveSetting(QStringLiteral("prgTimeLen"), todaySeconds());
  saveSetting(QStringLiteral("restTimeNead"), owed);
  return owed;
}

void saveRestTime() {
  // Before the first segment the globals may still hold their defaults, which would overwrite the
  // stored lengths and flag.
  if (!readStart.isValid()) return;
  saveSetting(QStringLiteral("restTimeLen"), restTimeLen);
  saveSetting(QStringLiteral("segTimeLen"), segTimeLen);
  saveSetting(QStringLiteral("illegalEndFlag"), illegalEndFlag);
  saveSession();
}

void saveSession() {
  readLen = secondsSince(readStartMoment);
  // The sum goes to the file only. With prgTimeLen at 1000, saves after 60 and 120 seconds write
  // 1060 and 1120.
  saveSetting(QStringLiteral("prgTimeLen"), prgTimeLen + readLen);
  saveSetting(QStringLiteral("sprgStartTime"), readStart);
  saveSetting(QStringLiteral("sprgTimeLen"), readLen);
}

}  // namespace ModRestTime
