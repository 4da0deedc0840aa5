#pragma once

#include <exception>

namespace browserdetail {

// Runs one step of a member whose steps go on after a failure.
template <typename Step>
void ignoringFailure(const Step& step) {
  try {
    step();
  } catch (const std::exception&) {
    // the next step runs all the same
  }
}

}  // namespace browserdetail
