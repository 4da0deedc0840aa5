#pragma once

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
};

// The steady clock of the machine; idle() sleeps.
class RealClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
  void idle(std::int64_t ms) override;
};

// A clock that moves only when told: idle() and advance() move it forward.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0) : m_now(startMs) {}
  std::int64_t nowMs() const override { return m_now; }
  void idle(std::int64_t ms) override { advance(ms); }
  void advance(std::int64_t ms) { m_now += ms > 0 ? ms : 0; }

 private:
  std::int64_t m_now;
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
