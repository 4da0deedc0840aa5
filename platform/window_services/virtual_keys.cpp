/*
 * Translates between Qt key codes and Windows virtual-key codes, and turns Qt modifiers into the
 * Shift mask. Going to Windows codes, a keypad key tries the keypad's codes first, then letters,
 * digits and function keys are computed, and the table settles the rest. The way back runs the
 * same ranges in reverse and searches the same table, so the order of its entries matters there.
 * The event functions are thin layers over these conversions.
 */
#include "platform/window_services/virtual_keys.h"

#include <QKeyEvent>

namespace platform::ui {
namespace {

struct KeyPair {
  int qt;
  int vk;
};

// Keys whose codes are not simply their character (letters and digits are).
// The shifted characters of the US layout share the code of their key, as
// the physical key is the same; the first entry of a code is its main key.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_SysReq, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_Sleep, 0x5F},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_ParenRight, 0x30},
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_AltGr, 0x12},
};

// The keypad's own codes: digits 0x60-0x69 and the operator keys.
int keypadVirtualKey(int qtKey) {
  // Both digit ranges are contiguous, so the offset carries over: Key_5 gives 0x60 + 5 = 0x65.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x60 + (qtKey - Qt::Key_0);
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return 0x6A;
    case Qt::Key_Plus:
      return 0x6B;
    case Qt::Key_Minus:
      return 0x6D;
    case Qt::Key_Period:
    // The decimal key yields a period or a comma depending on the keyboard layout; both are the
    // same key and share one code.
    case Qt::Key_Comma:
      return 0x6E;
    case Qt::Key_Slash:
      return 0x6F;
    default:
      // Zero is no verdict on the key: it sends virtualKeyFromQt on to its general rules.
      return 0;
  }
}

// AltGr yields 0 here although the table gives it Alt's code, so its own events leave the mask as
// the modifiers report it.
int modifierBitOfKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
      return vbShiftMask;
    case Qt::Key_Control:
      return vbCtrlMask;
    case Qt::Key_Alt:
      return vbAltMask;
    default:
      return 0;
  }
}

}  // namespace

int virtualKeyFromQt(int qtKey, bool keypad) {
  if (keypad) {
    // Keypad keys without a code of their own fall through: Enter still becomes 0x0D, and Home, as
    // sent with Num Lock off, 0x24.
    if (const int vk = keypadVirtualKey(qtKey)) return vk;
  }
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return qtKey;  // Qt uses the character codes here, as Windows does.
  }
  // F1 gives 0x70 (112) and F24 gives 0x70 + 23 = 0x87, the upper bound the reverse function
  // tests.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  for (const KeyPair& k : kKeys) {
    if (k.qt == qtKey) return k.vk;
  }
  return 0;
}

int qtKeyFromVirtualKey(int virtualKey) {
  // Digits return here, so the table's shifted characters on 0x30 to 0x39 are not reached in this
  // direction: 0x31 gives Key_1, not Key_Exclam.
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return virtualKey;
  }
  // The result doesn't say that the key was on the keypad: 0x65 gives Key_5, which converts back
  // to 0x35 unless the caller sets keypad again.
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return Qt::Key_0 + (virtualKey - 0x60);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return Qt::Key_F1 + (virtualKey - 0x70);
  switch (virtualKey) {
    case 0x6A:
      return Qt::Key_Asterisk;
    case 0x6B:
      return Qt::Key_Plus;
    case 0x6D:
      return Qt::Key_Minus;
    case 0x6E:
      return Qt::Key_Period;
    case 0x6F:
      return Qt::Key_Slash;
    default:
      break;
  }
  // The first match wins, so 0x09 gives Tab rather than Backtab, and 0x12 gives Alt because AltGr
  // stands last. A new entry that shares a code belongs after the main key.
  for (const KeyPair& k : kKeys) {
    if (k.vk == virtualKey) return k.qt;
  }
  return Qt::Key_unknown;
}

// Other modifiers, such as Meta or the keypad flag, are dropped.
int shiftMaskFromModifiers(Qt::KeyboardModifiers modifiers) {
  int mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= vbShiftMask;
  if (modifiers & Qt::ControlModifier) mask |= vbCtrlMask;
  if (modifiers & Qt::AltModifier) mask |= vbAltMask;
  return mask;
}

int virtualKeyOf(const QKeyEvent& event) {
  return virtualKeyFromQt(event.key(), event.modifiers() & Qt::KeypadModifier);
}

int shiftMaskOf(const QKeyEvent& event) {
  int mask = shiftMaskFromModifiers(event.modifiers());
  // Systems differ on whether the modifier key itself is in the event's
  // modifiers; a key going down is held, a key coming up is not.
  const int own = modifierBitOfKey(event.key());
  // Pressing Shift with no modifiers reported gives 0 | 1 = 1; releasing it while Ctrl is held and
  // 3 is reported gives 3 & ~1 = 2.
  if (own) mask = event.type() == QEvent::KeyRelease ? (mask & ~own) : (mask | own);
  return mask;
}

}  // namespace platform::ui
