#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/ordered_work.h"

namespace {

using platform::OrderedWork;
using namespace std::chrono_literals;

// Later jobs finish first, yet every result comes back in the order given,
// for any number of threads.
TEST(OrderedWorkTest, ResultsComeBackInTheOrderGiven) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    OrderedWork<int> work({threads, 16, 1 << 20});
    std::vector<int> taken;
    int given = 0;
    while (taken.size() < 100) {
      while (given < 100 && work.hasRoom()) {
        const int i = given++;
        work.submit(
            [i] {
              std::this_thread::sleep_for(std::chrono::microseconds((100 - i) % 7 * 200));
              return i;
            },
            1);
      }
      taken.push_back(work.take());
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(taken[std::size_t(i)], i);
  }
}

// Room ends at the job count or once the declared bytes reach the limit; a
// single job larger than the limit is still let through when nothing waits.
TEST(OrderedWorkTest, RoomIsBoundedByJobsAndBytes) {
  OrderedWork<int> work({4, 3, 100});
  EXPECT_TRUE(work.hasRoom());
  work.submit([] { return 0; }, 500);
  EXPECT_FALSE(work.hasRoom());
  work.take();
  EXPECT_TRUE(work.hasRoom());

  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(work.hasRoom());
    work.submit([i] { return i; }, 10);
  }
  EXPECT_FALSE(work.hasRoom());
  EXPECT_EQ(work.pending(), 3);
  EXPECT_EQ(work.take(), 0);
  EXPECT_TRUE(work.hasRoom());
}

// With one thread no job runs before its result is asked for, and it runs
// on the giver's thread; with more, jobs run on the workers.
TEST(OrderedWorkTest, OneThreadRunsEachJobWhenTakenOnTheCallersThread) {
  std::atomic<int> ran{0};
  const auto caller = std::this_thread::get_id();
  {
    OrderedWork<std::thread::id> work({1, 4, 1000});
    for (int i = 0; i < 3; ++i)
      work.submit(
          [&] {
            ++ran;
            return std::this_thread::get_id();
          },
          1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(work.take(), caller);
    EXPECT_EQ(ran, 1);
  }
  EXPECT_EQ(ran, 1) << "jobs never taken are dropped";

  OrderedWork<std::thread::id> work({3, 4, 1000});
  work.submit([] { return std::this_thread::get_id(); }, 1);
  EXPECT_NE(work.take(), caller);
}

// A job's failure reaches the taker with its description; the jobs around
// it are not disturbed.
TEST(OrderedWorkTest, AJobsExceptionIsRethrownByTake) {
  for (const int threads : {1, 4}) {
    OrderedWork<std::string> work({threads, 8, 1000});
    work.submit([] { return std::string("first"); }, 1);
    work.submit([]() -> std::string { throw std::runtime_error("cannot read /x/y"); }, 1);
    work.submit([] { return std::string("third"); }, 1);
    EXPECT_EQ(work.take(), "first");
    try {
      work.take();
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "cannot read /x/y");
    }
    EXPECT_EQ(work.take(), "third");
  }
}

// Several workers run at once: four jobs that each wait for all four to
// have started finish only because they run together.
TEST(OrderedWorkTest, WorkersRunJobsAtTheSameTime) {
  std::atomic<int> started{0};
  OrderedWork<bool> work({4, 4, 1000});
  for (int i = 0; i < 4; ++i)
    work.submit(
        [&] {
          ++started;
          const auto deadline = std::chrono::steady_clock::now() + 20s;
          while (started < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
          return started == 4;
        },
        1);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(work.take());
}

// Destroying the object with jobs given and not taken neither hangs nor
// starts the jobs that were still waiting.
TEST(OrderedWorkTest, DestroyingDropsWaitingJobsAndWaitsForRunningOnes) {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  {
    OrderedWork<int> work({2, 64, 1 << 20});
    for (int i = 0; i < 64; ++i)
      work.submit(
          [&] {
            ++started;
            std::this_thread::sleep_for(5ms);
            return ++finished;
          },
          1);
  }
  // A job still running after the destruction would have started and not
  // finished.
  EXPECT_EQ(finished, started);
  EXPECT_LT(finished, 64);
}

// Small jobs run on the giver's thread when taken, large ones on workers,
// and the results still come back in the order given.
TEST(OrderedWorkTest, SmallJobsRunOnTheCallersThreadInOrder) {
  const auto caller = std::this_thread::get_id();
  OrderedWork<std::pair<int, std::thread::id>> work({4, 16, 1 << 20, 100});
  for (int i = 0; i < 10; ++i)
    work.submit([i] { return std::make_pair(i, std::this_thread::get_id()); }, i % 2 ? 50 : 500);
  for (int i = 0; i < 10; ++i) {
    const auto [index, thread] = work.take();
    EXPECT_EQ(index, i);
    EXPECT_EQ(thread == caller, i % 2 == 1) << i;
  }
}

// Grouped small jobs run on the workers, each group on one worker in its
// order; a group not full yet is handed over when its first result is asked
// for, so taking never waits for jobs that were never given; the results
// come back in the order given, mixed with large jobs.
TEST(OrderedWorkTest, GroupedSmallJobsRunOnTheWorkersInOrder) {
  const auto caller = std::this_thread::get_id();
  OrderedWork<std::pair<int, std::thread::id>> work({4, 64, 1 << 20, 100, 4});
  std::vector<std::pair<int, std::thread::id>> taken;
  // 3 small, 1 large, 6 small: the last group holds 2 when taking starts.
  for (int i = 0; i < 10; ++i)
    work.submit([i] { return std::make_pair(i, std::this_thread::get_id()); }, i == 3 ? 500 : 50);
  for (int i = 0; i < 10; ++i) taken.push_back(work.take());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(taken[std::size_t(i)].first, i);
    EXPECT_NE(taken[std::size_t(i)].second, caller) << i;
  }
  // 4 to 7 were handed over together and ran on one worker.
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(taken[std::size_t(i)].second, taken[4].second) << i;
}

}  // namespace
