#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The limit on continuous reading. Reading time is cut into segments of
// segTimeLen seconds; after each one a rest of restTimeLen seconds is
// enforced by a rest window that cannot be closed. The counters and the
// state of the limit live in the settings section "prgControl" of `cini`,
// so the day's reading time survives restarts and a rest cut short by
// ending the program is owed at the next start.
//
// Time comes from platform::ui::clock(), so tests move it with a
// ManualClock. Durations (a segment, the day's reading, a rest) are measured
// on its steady clock, so setting the system's time neither lengthens nor
// ends them; its local time, in whole seconds, tells only which day is
// counted and gives the date-times stored, as "YYYY-MM-DD HH:MM:SS".
namespace ModRestTime {

// A moment of the steady clock: platform::ui::Clock::nowMs().
using Moment = std::int64_t;

inline const QString kSection = QStringLiteral("prgControl");
inline constexpr double kDefaultRestTimeLen = 360;
inline constexpr double kDefaultSegTimeLen = 2400;
// The longest rest taken as given: the user cannot end a rest, so a longer
// one, or one that no date can hold, counts as the default.
inline constexpr double kLongestRest = 86400;
// The longest segment taken as given: any date can hold it.
inline constexpr double kLongestSegment = 2147483647;

// ---- State (the module's globals) ----
// Lengths in seconds. The options dialog sets them; a new segTimeLen takes
// effect with the next segment, a new restTimeLen with the next rest. A
// length of 0 or less, or beyond its longest, is in force as its default
// (restLength(), segmentLength()) and is stored as it is held.
inline double restTimeLen = kDefaultRestTimeLen;
inline double segTimeLen = kDefaultSegTimeLen;
// The in-memory copy of "illegalEndFlag": 1 while a rest is in progress.
inline std::int16_t illegalEndFlag = 1;
// The length of the rest the rest window enforces when it opens.
inline double restNeed = 0;
// When the counted day's reading began, and its reading seconds before
// readStart.
inline QDateTime prgStartTime;
inline double prgTimeLen = 0;
// The day of the month of the counted day.
inline std::int16_t theDay = 0;
// The start of the current segment (the program's start or the end of the
// last rest), as the local time stored and as the moment it is counted
// from; invalid until the limit is started.
inline QDateTime readStart;
inline Moment readStartMoment = 0;
// Seconds from readStart to the last save.
inline double readLen = 0;
// The current segment's start and end; none until the limit is started.
inline std::optional<Moment> segmentStart;
inline std::optional<Moment> segmentEnd;

// ---- Settings ----
// One key of "prgControl" as stored; empty when missing or without `cini`.
QString getSetting(const QString& key);
// Writes one key of "prgControl" as text, unless it holds that text
// already; nothing without `cini`.
void saveSetting(const QString& key, const QString& value);
void saveSetting(const QString& key, double value);
void saveSetting(const QString& key, const QDateTime& value);

// The lengths in force: restTimeLen and segTimeLen, or their defaults.
double restLength();
double segmentLength();

// ---- Time ----
// The clock's local date and time, to the whole second.
QDateTime now();
// The number of second boundaries from `from` to `to`; 0 when `to` is not
// later (a clock set back) or either is not a date-time.
double secondsBetween(const QDateTime& from, const QDateTime& to);
// The steady clock's moment now.
Moment steadyNow();
// The number of second boundaries of the steady clock from `from` to now; 0
// when `from` is later.
double secondsSince(Moment from);
// `when` plus `seconds` rounded to whole seconds (halves to even), at most
// kLongestSegment either way; a count that is not a finite number adds
// nothing.
Moment later(Moment when, double seconds);
// Seconds as the time of day "HH:MM:SS" (24-hour, rounded to whole seconds,
// wrapping after 24 hours, a negative count from the end of the day).
QString durationText(double seconds);

// ---- The limit ----
// Started by the main window's loading: loadRestTime, then startSegment.
void initRestTime();
// Reads the two lengths (a stored 0, or a value that is not usable, gives
// the default) and the flag (1 when empty or missing).
void loadRestTime();
// startDay, then a new segment from now.
void startSegment();
// Starts counting from now: a new day (a total of 0) when today's day of
// the month differs from "theDay" or today's date from the date of
// "prgStartTime"; otherwise the day's start and total are read back.
// A stored start or total that is not a date or a number (or a total below
// 0) ends it there, keeping what was read before.
void startDay();

// The check of each clock tick. A rest owed from a run that ended during
// its rest, or a segment that is over, runs `showRestWindow`, which shows
// the rest window modally for restNeed seconds and returns when it has
// closed; then a new segment starts and the flag and the owed time are
// cleared in the file. A check while the rest window is open does nothing.
// Errors end it without a message.
void checkRestTime(const std::function<void()>& showRestWindow);
// True while checkRestTime has the rest window open.
bool resting();

// The current segment's seconds, and the day's, as "HH:MM:SS".
QString getSessionTime();
QString getTodayTime();

// What the rest window writes each tick, so the file is current should
// the program be ended now: the day's total so far and the seconds still
// owed of a rest that began at `restStart`. Answers the owed seconds. What
// is owed is a count of seconds, not an end of the wall clock's, so a run
// ended during its rest owes the same at its next start whatever the
// system's time says then.
double saveRestProgress(Moment restStart);

// The settings save: the lengths and the flag from memory, then
// saveSession. Nothing before the limit has started.
void saveRestTime();
// Writes the day's total up to now and the current segment's start and
// length; the in-memory total stays, so a save while reading counts no
// second twice.
void saveSession();

}  // namespace ModRestTime
