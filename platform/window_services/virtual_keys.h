#pragma once

#include <Qt>

class QKeyEvent;

namespace platform::ui {

// Key events as the windows' handlers expect them: a Windows virtual-key
// code (65 for A, 27 for Esc, 112 for F1) and the Shift mask below.
enum ShiftMask : int {
  vbShiftMask = 1,
  vbCtrlMask = 2,
  vbAltMask = 4,
};

// The virtual-key code of a Qt key; keys of the keypad (keypad set) get the
// keypad codes. 0 for keys without a code.
int virtualKeyFromQt(int qtKey, bool keypad = false);
// The Qt key of a virtual-key code, for driving windows by code; Qt::Key_unknown
// when there is none.
int qtKeyFromVirtualKey(int virtualKey);

// The Shift mask of Qt modifiers: 1 Shift, 2 Ctrl, 4 Alt.
int shiftMaskFromModifiers(Qt::KeyboardModifiers modifiers);

// The code and mask of a key event. Pressing Shift, Ctrl or Alt counts that
// key as held, releasing it as not held, whatever the system reports.
int virtualKeyOf(const QKeyEvent& event);
int shiftMaskOf(const QKeyEvent& event);

}  // namespace platform::ui
