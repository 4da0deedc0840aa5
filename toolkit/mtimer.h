#pragma once

#include <cstdint>
#include <memory>

class QObject;

namespace toolkit {

class CTimer;

// The system timers of CTimer objects: a table of 100 slots, each holding a
// running CTimer.
class MTimer {
 public:
  static constexpr int kSlots = 100;

  // Starts a system timer with the timer's Interval and gives the timer its
  // identifier; the timer takes the first free slot. True when the system
  // timer runs (also without a free slot: it then runs for nobody). Without a
  // system timer the timer's identifier and Interval become 0 and the answer
  // is false.
  static bool startTimer(const std::shared_ptr<CTimer>& timer);
  // Stops the system timer of `timer` and empties its slot; false when no slot
  // holds a timer with its identifier.
  static bool stopTimer(CTimer& timer);
  // The tick of the system timer `idEvent`: the timer of the first slot with
  // that identifier raises ThatTime.
  static void timerProc(std::int32_t hwnd, std::int32_t uMsg, std::int32_t idEvent,
                        std::int32_t dwTime);

  // The object whose timer events are the system timers' ticks, by identifier.
  static QObject& systemTimers();

 private:
  friend class CTimer;
  // Stops the system timer `id` whether or not a slot holds its timer.
  static void killSystemTimer(std::int32_t id);
};

}  // namespace toolkit
