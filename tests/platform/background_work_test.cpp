#include "platform/background_work.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <future>

namespace {

// Background tasks run off the calling thread, below its priority, and leave
// the calling thread's own priority as it was.
TEST(BackgroundWorkTest, TasksRunOnLoweredThreadsOfTheirOwn) {
  const pid_t caller = gettid();
  const int callerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(caller));
  for (int k = 0; k < 3; ++k) {
    std::promise<std::pair<pid_t, int>> ran;
    platform::runInBackground([&ran] {
      ran.set_value({gettid(), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))});
    });
    const auto [thread, nice] = ran.get_future().get();
    EXPECT_NE(thread, caller);
    EXPECT_EQ(nice, std::min(callerNice + 10, 19));
  }
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(caller)), callerNice);
}

}  // namespace
