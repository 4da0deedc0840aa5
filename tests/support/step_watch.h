#pragma once

#include <QString>
#include <functional>
#include <utility>

#include "store/library.h"
#include "store/progress.h"

namespace testsupport {

// Set on a store while it lives: hands every step report of the store's
// long calls to `onSteps`, and every status text they report to `onStatus`
// when given, also while a window's command reports them to its own
// progress sink. A watch whose store went meanwhile is told so before it
// goes.
class StepWatch final : public store::Progress {
 public:
  StepWatch(store::Library& store, std::function<void(int)> onSteps,
            std::function<void(const QString&)> onStatus = {})
      : m_store(&store),
        m_onSteps(std::move(onSteps)),
        m_onStatus(std::move(onStatus)),
        m_outer(store.setProgress(this)) {}
  ~StepWatch() override {
    if (m_store) m_store->setProgress(m_outer);
  }
  StepWatch(const StepWatch&) = delete;
  StepWatch& operator=(const StepWatch&) = delete;

  void storeGone() { m_store = nullptr; }
  void stepsDone(int steps) override {
    if (m_onSteps) m_onSteps(steps);
  }
  void status(const QString& text) override {
    if (m_onStatus) m_onStatus(text);
  }

 private:
  store::Library* m_store;
  std::function<void(int)> m_onSteps;
  std::function<void(const QString&)> m_onStatus;
  store::Progress* m_outer;
};

}  // namespace testsupport
