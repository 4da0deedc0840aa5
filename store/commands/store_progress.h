#pragma once

#include <QString>
#include <functional>

#include "store/command_summary.h"

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
}

namespace store {

// Runs `work`, a long call of `store`, with `run`'s progress bar at `total`:
// while it runs the store reports to the run alone. Its status texts go to
// panel `panel` and each step it reports moves the bar, both shown at the
// run's turns; Stop asks the store to end after the item it is at. A sink
// the store had before hears every report too.
// Answers what the store reported: the steps done, the books left out under
// locked classes, the items it could not write, and whether Stop was asked.
CommandSummary withStoreProgress(toolkit::CommandRun& run, store::Library& store, int total,
                                 const std::function<void()>& work, int panel = 1);

// The same with the total counted by `countTotal` once the command runs: a
// busy bar with Stop shows while it counts, and the store's turns let
// messages run, so a count over a large library holds the window no longer
// than one of its slices. Stop asked while it counts ends the command before
// `work` begins.
CommandSummary withStoreProgress(toolkit::CommandRun& run, store::Library& store,
                                 const std::function<int()>& countTotal,
                                 const std::function<void()>& work, int panel = 1);

// Runs `work`, a short call of `store` within a command of `run` (a count
// or a size of one class for the status line), with the run's turns at the
// store's steps, so a count over a large class lets messages run; no bar
// shows and the call is not stopped. Outside a command no messages run. A sink the store had before
// hears every report.
void withStoreTurns(toolkit::CommandRun& run, store::Library& store,
                    const std::function<void()>& work);

// Panel 2 of a window's status bar naming the rows a command left out under
// locked classes: set when some were, emptied when it named some earlier
// and none were left out now.
class LeftOutPanel {
 public:
  void show(toolkit::CommandRun& run, qint32 leftOut, const QString& noun);

 private:
  bool m_shown = false;
};

// The rows under `id`, as a progress bar's total: under the root, every row
// of the tree but the root, counted from the table, where walking the whole
// tree would take longer.
qint32 rowsUnder(store::Library& store, qint32 id);

}  // namespace store
