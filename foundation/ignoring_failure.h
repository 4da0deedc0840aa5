#pragma once

#include <exception>

namespace foundation {

// Runs one step of a sequence whose steps go on after a failure: a step that
// throws leaves its part as it was and the caller runs the next one.
template <typename Step>
void ignoringFailure(const Step& step) {
  try {
    step();
  } catch (const std::exception&) {
    // the next step runs all the same
  }
}

}  // namespace foundation
