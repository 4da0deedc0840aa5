#pragma once

#include <cstdint>

namespace toolkit {

class ISubclass;

// The hook engine's operations as members of an object, for callers that
// want one; each forwards to the MSubclass operation of the same name and
// answers 0 where the engine has nothing to answer.
class GSubclass {
 public:
  void AttachMessage(ISubclass& iwp, std::int32_t hwnd, std::int32_t iMsg);
  void DetachMessage(ISubclass& iwp, std::int32_t hwnd, std::int32_t iMsg);
  std::int32_t CurrentMessage() const;
  std::int32_t CallOldWindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                                 std::int32_t lParam);
};

}  // namespace toolkit
