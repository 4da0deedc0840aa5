#pragma once

namespace store::detail {

// Runs one step of a listing whose steps stand on their own: a step that
// fails is skipped and the listing goes on.
template <typename Step>
void tryStep(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace store::detail
