#include "platform/background_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>

namespace platform {
namespace {

// Below the thread that made the pool's thread, within the nice range.
constexpr int kBackgroundNice = 10;
constexpr int kLowestNice = 19;

// The application waits for the pool's tasks as it ends, as it does for
// Qt's global pool, while the tasks may still reach it.
QThreadPool& backgroundPool() {
  static QThreadPool pool;
  static const bool waited = [] {
    qAddPostRoutine([] { pool.waitForDone(); });
    return true;
  }();
  Q_UNUSED(waited);
  return pool;
}

// A thread's nice value is its own on Linux: only this pool's threads are
// lowered, once each. Failing to lower one leaves it as it was.
void lowerThisThread() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const auto thread = static_cast<id_t>(gettid());
  const int nice = getpriority(PRIO_PROCESS, thread);
  setpriority(PRIO_PROCESS, thread, std::min(nice + kBackgroundNice, kLowestNice));
}

}  // namespace

void runInBackground(std::function<void()> task) {
  backgroundPool().start([task = std::move(task)] {
    lowerThisThread();
    task();
  });
}

void waitForBackgroundWork() {
  backgroundPool().waitForDone();
}

}  // namespace platform
