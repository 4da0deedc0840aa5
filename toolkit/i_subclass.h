#pragma once

#include <cstdint>

namespace toolkit {

// The window messages the hook engine delivers, by their Windows numbers.
constexpr std::int32_t WM_DESTROY = 2;
constexpr std::int32_t WM_MOUSEWHEEL = 522;

// A client of the hook engine (MSubclass): it is called for the messages it
// attached, on the windows it attached them to.
//
// How the window's own handling of a message (its "old procedure") takes part
// is decided by the MsgResponse of the message's first-attached client:
//   1      the window handles the message after all clients;
//   2      the window handles it after the later clients, just before the
//          first-attached one, and the message ends there;
//   other  the window never sees it; the first-attached client's result stands.
class ISubclass {
 public:
  // A client still attached when it goes is taken out of every list first, so
  // the engine never calls a client that no longer exists.
  virtual ~ISubclass();

  virtual std::int32_t MsgResponse() const { return 0; }
  virtual void setMsgResponse(std::int32_t response) { (void)response; }
  // Called with the window id, the message number and its two words; answers
  // the message's result.
  virtual std::int32_t WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                                  std::int32_t lParam) {
    (void)hwnd, (void)iMsg, (void)wParam, (void)lParam;
    return 0;
  }
};

}  // namespace toolkit
