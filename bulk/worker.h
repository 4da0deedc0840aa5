#pragma once

#include <atomic>
#include <functional>

namespace bulk {

// Called on the calling thread at least every few milliseconds while a worker
// runs, with the share of the input read so far in percent; answers true to
// ask the worker to stop after the item it is writing.
using WorkerWait = std::function<bool(int percent)>;

// What a worker reports back while it runs.
struct WorkerState {
  std::atomic<int> percent{0};
  std::atomic<bool> stop{false};
};

// Runs `work` on a thread of its own and waits for it, calling `waiting`
// meanwhile (the caller lets window messages run there); a stop it asks for
// is handed to the worker through the state. An exception of the work is
// thrown again here.
void runOnWorker(const std::function<void(WorkerState&)>& work, const WorkerWait& waiting);

}  // namespace bulk
