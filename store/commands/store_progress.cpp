#include "store/commands/store_progress.h"

#include "platform/event.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "toolkit/core/command_run.h"

namespace store {

namespace {

// The window id the store's texts carry while such a command runs: no
// window's own, so only the command's receiver takes them.
constexpr qint32 kProgressWindowId = -2;

// Gives the store its window id back however the command ends.
class IhwndScope {
 public:
  IhwndScope(ctreebook& store, qint32 id) : m_store(store), m_saved(store.ihwnd()) {
    store.setIhwnd(id);
  }
  ~IhwndScope() { m_store.setIhwnd(m_saved); }
  IhwndScope(const IhwndScope&) = delete;
  IhwndScope& operator=(const IhwndScope&) = delete;

 private:
  ctreebook& m_store;
  qint32 m_saved;
};

}  // namespace

const QString& leftOutTail() {
  static const QString tail = QStringLiteral(" under a locked class were left out.");
  return tail;
}

qint32 withStoreProgress(toolkit::CommandRun& run, ctreebook& store, int total,
                         const std::function<bool(const QString&)>& isStep,
                         const std::function<void()>& work, int panel) {
  // Called outside a running command it is a command of its own, so a Stop
  // asked of an earlier command does not end it at its first book.
  const toolkit::CommandRun::Scope command(run);
  run.showProgress(total);
  // The bar shows, and messages run, before the store begins: its first
  // books would otherwise add to the wait of working out `total`.
  platform::ui::pumpMessages();
  int done = 0;
  qint32 leftOut = 0;
  // The store forgets a request made before its walk began: it is told
  // again at each of its reports.
  const auto report = [&](int steps) {
    if (steps > 0) run.setProgress(done += steps);
    if (run.stopRequested()) store.requestStop();
    run.turn();
  };
  const platform::Subscription texts =
      store.showMsg.subscribe([&](qint32 to, const QString& text, bool& handled) {
        if (to != kProgressWindowId) return;
        handled = true;
        run.holdText(text, panel);
        // The store's count is that of the report it just made.
        if (text.endsWith(leftOutTail())) leftOut += store.lockedLeftOut();
        report(isStep(text) ? 1 : 0);
      });
  const platform::Subscription steps = store.stepsDone.subscribe(report);
  const platform::Subscription stop = run.stopRequests.subscribe([&store] { store.requestStop(); });
  try {
    const IhwndScope scope(store, kProgressWindowId);
    work();
  } catch (...) {
    run.hideProgress();
    throw;
  }
  run.paintHeld();
  run.hideProgress();
  return leftOut;
}

void LeftOutPanel::show(toolkit::CommandRun& run, qint32 leftOut, const QString& noun) {
  if (leftOut > 0) {
    run.showText(QString::number(leftOut) + u' ' + noun + leftOutTail(), 2);
    m_shown = true;
  } else if (m_shown) {
    run.showText(QString(), 2);
    m_shown = false;
  }
}

}  // namespace store
