/*
 * Passes each call with its arguments unchanged to the MSubclass operation of the same name; the
 * object holds no state, so a message attached through one GSubclass can be detached through
 * another.
 */
#include "toolkit/g_subclass.h"

#include "toolkit/msubclass.h"

namespace toolkit {

void GSubclass::AttachMessage(ISubclass& iwp, std::int32_t hwnd, std::int32_t iMsg) {
  MSubclass::AttachMessage(iwp, hwnd, iMsg);
}

void GSubclass::DetachMessage(ISubclass& iwp, std::int32_t hwnd, std::int32_t iMsg) {
  MSubclass::DetachMessage(iwp, hwnd, iMsg);
}

std::int32_t GSubclass::CurrentMessage() const {
  return MSubclass::CurrentMessage();
}

std::int32_t GSubclass::CallOldWindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                                          std::int32_t lParam) {
  return MSubclass::CallOldWindowProc(hwnd, iMsg, wParam, lParam);
}

}  // namespace toolkit
