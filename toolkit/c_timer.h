#pragma once

#include <cstdint>
#include <memory>

#include "platform/event.h"

namespace toolkit {

// A timer that raises ThatTime every Interval milliseconds, on a system timer
// of MTimer. While it runs, MTimer holds it, so it lives on until its
// Interval is set to 0 even when its maker lets it go.
class CTimer : public std::enable_shared_from_this<CTimer> {
 public:
  static std::shared_ptr<CTimer> create();
  // Stops the system timer if one still runs.
  ~CTimer();
  CTimer(const CTimer&) = delete;
  CTimer& operator=(const CTimer&) = delete;

  // 0: stopped.
  std::int32_t Interval() const { return m_interval; }
  // A value of 0 or less stops the timer; the value it has already does
  // nothing; any other value restarts it with that interval.
  void setInterval(std::int32_t ms);

  // Raises ThatTime.
  void PulseTimer();
  platform::Event<> ThatTime;

  // The identifier of the system timer, 0 when none runs.
  std::int32_t timerId() const { return m_timerId; }

 private:
  friend class MTimer;
  CTimer() = default;
  void stop();

  std::int32_t m_interval = 0;
  std::int32_t m_timerId = 0;
};

}  // namespace toolkit
