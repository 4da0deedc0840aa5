#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>
#include <functional>

namespace platform::ui {

// Where waits take their time from. Programs use the real clock; tests
// install a ManualClock so that waits end without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from a fixed start; never goes backwards.
  virtual std::int64_t nowMs() const = 0;
  // Lets up to `ms` milliseconds pass while nothing else is to be done.
  virtual void idle(std::int64_t ms) = 0;
  // The local date and time, as the user's calendar and wall clock give it;
  // unlike nowMs() it may jump when the system's time is set.
  virtual QDateTime localNow() const = 0;
};

// The steady clock of the machine; idle() sleeps. Its local time is the
// system's.
class RealClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
  void idle(std::int64_t ms) override;
  QDateTime localNow() const override;
};

// A clock that moves only when told: idle() and advance() move it forward,
// its milliseconds and its local time alike. The local time starts at
// `localStart`.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0,
                       const QDateTime& localStart = QDateTime(QDate(2026, 1, 5), QTime(9, 0)))
      : m_now(startMs), m_start(startMs), m_localStart(localStart) {}
  std::int64_t nowMs() const override { return m_now; }
  void idle(std::int64_t ms) override { advance(ms); }
  QDateTime localNow() const override { return m_localStart.addMSecs(m_now - m_start); }
  void advance(std::int64_t ms) { m_now += ms > 0 ? ms : 0; }
  // Sets the local time to `local`, as a user setting the system's time
  // does: the local time jumps, the milliseconds stay.
  void setLocalTime(const QDateTime& local) { m_localStart = local.addMSecs(m_start - m_now); }

 private:
  std::int64_t m_now;
  std::int64_t m_start;
  QDateTime m_localStart;
};

// The clock in use (the real one until another is installed).
Clock& clock();
// Installs `c` (not owned); nullptr restores the real clock.
void setClock(Clock* c);

// Lets pending window messages run for `ms` milliseconds of the clock in use,
// checking `stop` after each round; ends early as soon as `stop` answers true.
// Returns true when the whole time passed, false when stopped early.
// The time between rounds is spent idle, in slices of at most kWaitSliceMs,
// so a wait neither burns the processor nor leaves windows unanswered.
constexpr std::int64_t kWaitSliceMs = 10;
bool waitPumping(std::int64_t ms, const std::function<bool()>& stop = {});

}  // namespace platform::ui
