#pragma once

#include <functional>
#include <utility>

#include "store/ctreebook.h"
#include "store/progress.h"

namespace testsupport {

// Set on a store while it lives: hands every step report of the store's
// long calls to `onSteps`, also while a window's command reports them to
// its own progress sink. A watch whose store went meanwhile is told so
// before it goes.
class StepWatch final : public store::Progress {
 public:
  StepWatch(ctreebook& store, std::function<void(int)> onSteps)
      : m_store(&store), m_onSteps(std::move(onSteps)), m_outer(store.setProgress(this)) {}
  ~StepWatch() override {
    if (m_store) m_store->setProgress(m_outer);
  }
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;

  void storeGone() { m_store = nullptr; }
  void stepsDone(int steps) override { m_onSteps(steps); }

 private:
  ctreebook* m_store;
  std::function<void(int)> m_onSteps;
  store::Progress* m_outer;
};

}  // namespace testsupport
