#include "bulk/worker.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace bulk {

namespace {

// How often the waiting thread looks up from its wait.
constexpr std::chrono::milliseconds kTick{10};

}  // namespace

void runOnWorker(const std::function<void(WorkerState&)>& work, const WorkerWait& waiting) {
  WorkerState state;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work(state);
    } catch (...) {
      // Handed to the waiting thread, which throws it again.
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    done = true;
    ended.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, kTick, [&] { return done; })) {
      lock.unlock();
      if (waiting && waiting(state.percent.load())) state.stop = true;
      lock.lock();
    }
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace bulk
