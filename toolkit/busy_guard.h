#pragma once

// A window's busy guard. While one of its commands runs a pass that lets
// window messages run, the window's other commands are refused: each command
// that must not run meanwhile holds a BusyGuard and returns at once when it
// did not enter. Stop, painting and timers do not ask.
namespace toolkit {

class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : m_busy(busy), m_entered(!busy) { m_busy = true; }
  ~BusyGuard() {
    if (m_entered) m_busy = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  // False when another command of the window was already running.
  bool entered() const { return m_entered; }

 private:
  bool& m_busy;
  bool m_entered;
};

}  // namespace toolkit
