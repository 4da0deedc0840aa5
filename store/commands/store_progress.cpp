#include "store/commands/store_progress.h"

#include "platform/event.h"
#include "platform/window_services/pump.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "store/progress.h"
#include "toolkit/core/command_run.h"

namespace store {

namespace {

// The store's progress sink while a command of the run calls it: texts are
// held for the panel and the bar moves, painted at the run's turns.
class RunProgress final : public Progress {
 public:
  RunProgress(toolkit::CommandRun& run, store::Library& store, int panel)
      : m_run(run), m_store(store), m_panel(panel), m_outer(store.setProgress(this)) {}
  ~RunProgress() override { m_store.setProgress(m_outer); }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  void stepsDone(int steps) override {
    if (m_outer) m_outer->stepsDone(steps);
    if (steps > 0) m_run.setProgress(m_done += steps);
    m_run.turn();
  }
  void leftOut(int books) override {
    if (m_outer) m_outer->leftOut(books);
    m_leftOut += books;
  }
  void failed() override {
    if (m_outer) m_outer->failed();
    ++m_failures;
  }
  void status(const QString& text) override {
    if (m_outer) m_outer->status(text);
    m_run.holdText(text, m_panel);
    m_run.turn();
  }
  // The store forgets a request made before its walk began: it is asked
  // again at each of its reports.
  bool stopAsked() override {
    return m_run.stopRequested() || (m_outer != nullptr && m_outer->stopAsked());
  }

  // What the store reported, and whether it was asked to stop.
  CommandSummary summary() const {
    return {m_done, m_leftOut, m_failures, m_store.stopRequested()};
  }

 private:
  toolkit::CommandRun& m_run;
  store::Library& m_store;
  int m_panel;
  Progress* m_outer;
  qint32 m_done = 0;
  qint32 m_leftOut = 0;
  qint32 m_failures = 0;
};

// The store's sink while a short call of a running command counts: each
// report is a turn of the run while a command runs (outside one, messages
// do not run); the call is never asked to stop.
class RunTurns final : public Progress {
 public:
  RunTurns(toolkit::CommandRun& run, store::Library& store)
      : m_run(run), m_store(store), m_outer(store.setProgress(this)) {}
  ~RunTurns() override { m_store.setProgress(m_outer); }
  RunTurns(const RunTurns&) = delete;
  RunTurns& operator=(const RunTurns&) = delete;

  void stepsDone(int steps) override {
    if (m_outer) m_outer->stepsDone(steps);
    if (m_run.busy()) m_run.turn();
  }
  void leftOut(int books) override {
    if (m_outer) m_outer->leftOut(books);
  }
  void failed() override {
    if (m_outer) m_outer->failed();
  }
  void status(const QString& text) override {
    if (m_outer) m_outer->status(text);
  }

 private:
  toolkit::CommandRun& m_run;
  store::Library& m_store;
  Progress* m_outer;
};

}  // namespace

namespace {

// Runs `work` as a command of `run` with the progress bar at `total`, or,
// when `countTotal` is given, at what it counts once the command runs.
CommandSummary runWithProgress(toolkit::CommandRun& run, store::Library& store, int total,
                               const std::function<int()>* countTotal,
                               const std::function<void()>& work, int panel) {
  // Called outside a running command it is a command of its own, so a Stop
  // asked of an earlier command does not end it at its first book.
  const toolkit::CommandRun::Scope command(run);
  if (countTotal != nullptr) {
    run.showBusy();
  } else {
    run.showProgress(total);
  }
  // The bar shows, and messages run, before the store begins: its first
  // books would otherwise add to the wait of working out `total`.
  platform::ui::pumpMessages();
  const platform::Subscription stop = run.stopRequests.subscribe([&store] { store.requestStop(); });
  CommandSummary summary;
  try {
    RunProgress progress(run, store, panel);
    if (countTotal != nullptr) {
      total = (*countTotal)();
      if (!run.stopRequested()) run.showProgress(total);
    }
    if (!run.stopRequested() || countTotal == nullptr) work();
    summary = progress.summary();
  } catch (...) {
    run.hideProgress();
    throw;
  }
  run.paintHeld();
  run.hideProgress();
  return summary;
}

}  // namespace

CommandSummary withStoreProgress(toolkit::CommandRun& run, store::Library& store, int total,
                                 const std::function<void()>& work, int panel) {
  return runWithProgress(run, store, total, nullptr, work, panel);
}

CommandSummary withStoreProgress(toolkit::CommandRun& run, store::Library& store,
                                 const std::function<int()>& countTotal,
                                 const std::function<void()>& work, int panel) {
  return runWithProgress(run, store, 0, &countTotal, work, panel);
}

void withStoreTurns(toolkit::CommandRun& run, store::Library& store,
                    const std::function<void()>& work) {
  const RunTurns turns(run, store);
  work();
}

void LeftOutPanel::show(toolkit::CommandRun& run, qint32 leftOut, const QString& noun) {
  if (leftOut > 0) {
    run.showText(leftOutText(leftOut, noun), 2);
    m_shown = true;
  } else if (m_shown) {
    run.showText(QString(), 2);
    m_shown = false;
  }
}

qint32 rowsUnder(store::Library& store, qint32 id) {
  constexpr qint32 kRootId = 1;
  return id == kRootId ? qMax(0, store.treeRecCount() - 1) : store.rowsBelow(id);
}

}  // namespace store
