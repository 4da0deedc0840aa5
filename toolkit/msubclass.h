#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/i_subclass.h"

class QWheelEvent;

// The hook engine: any number of clients hook messages of any number of
// windows of this program, named by their window ids (platform::ui::windowId).
// Messages keep their Windows numbers; the engine takes WM_MOUSEWHEEL from the
// widget's wheel events and WM_DESTROY from its destruction, and refuses to
// attach any other message. All calls come from the window thread.
//
// Clients are held by address, not owned. Attach, detach and window
// destruction are safe from inside a client's WindowProc: the dispatch reads
// each slot afresh and ends when the window is gone.
namespace toolkit::MSubclass {

// Starts calling `client` for `msg` on the window `hwnd`, after the clients
// already attached. Refused, with nothing stored, for an id that names no
// living widget or a widget being destroyed, for a message the engine cannot
// take, and for a client already attached to that message of that window.
// The caller is not told.
void AttachMessage(ISubclass& client, std::int32_t hwnd, std::int32_t msg);
// Stops calling `client` for `msg` on `hwnd`; later clients move up one slot.
// The last detachment of a window leaves nothing of the engine on it.
void DetachMessage(ISubclass& client, std::int32_t hwnd, std::int32_t msg);

// Hands the message to the window's own handling without passing through the
// engine again: a copy of the wheel event being dispatched, or one made from
// the words. 1 when the widget took it, 0 when it did not, when the window
// is not hooked or the message is not a wheel message.
std::int32_t CallOldWindowProc(std::int32_t hwnd, std::int32_t msg, std::int32_t wParam,
                               std::int32_t lParam);
// The message handed to a client last (never reset).
std::int32_t CurrentMessage();

// What the engine holds: the clients of `msg` on `hwnd` in slot order (the
// earliest first), and the number of attachments on the window over all its
// messages. Empty and 0 for a window the engine does not hold.
std::vector<ISubclass*> clients(std::int32_t hwnd, std::int32_t msg);
std::int32_t attachmentCount(std::int32_t hwnd);

// The two words of WM_MOUSEWHEEL for a wheel event: wParam holds the delta
// (120 a notch, negative towards the user) in its high word and the key-state
// flags in its low word; lParam the pointer's screen y and x.
struct WheelWords {
  std::int32_t wParam;
  std::int32_t lParam;
};
WheelWords wheelWords(const QWheelEvent& event);

}  // namespace toolkit::MSubclass
