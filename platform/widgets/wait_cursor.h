#pragma once

namespace platform::ui {

// The hourglass pointer as one on/off state for the whole program, as the
// screen's mouse pointer is: showing it twice and hiding it once leaves the
// normal pointer, and hiding it when it is not shown does nothing.
void setWaitCursor(bool shown);
bool waitCursorShown();

// Shows the hourglass while it lives and puts back the state it found, so a
// command that runs inside another busy command does not end the outer one's
// hourglass.
class WaitCursorScope {
 public:
  WaitCursorScope();
  ~WaitCursorScope();
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  bool m_wasShown;
};

}  // namespace platform::ui
