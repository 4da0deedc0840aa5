/*
 * Checks a timer object against the event dispatcher's own list of running timers, and ticks it
 * with hand-made timer events instead of waiting. A running timer takes a slot in a table shared
 * by the program, which also keeps the object alive. Each test therefore stops its timers before
 * it ends, so that the next one finds the slots free.
 */
#include "toolkit/c_timer.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>
#include <memory>
#include <vector>

#include "toolkit/mtimer.h"

namespace {

using toolkit::CTimer;
using toolkit::MTimer;

// The interval of the running system timer `id`, 0 when none runs.
int systemInterval(int id) {
  const auto timers =
      QAbstractEventDispatcher::instance()->registeredTimers(&MTimer::systemTimers());
  for (const auto& timer : timers) {
    if (timer.timerId == id) return timer.interval;
  }
  return 0;
}

// A tick of the system timer `id`, as the event loop delivers it.
void tick(int id) {
  QTimerEvent event(id);
  QCoreApplication::sendEvent(&MTimer::systemTimers(), &event);
}

TEST(CTimerTest, IntervalStartsKeepsRestartsAndStopsOnce) {
  const auto timer = CTimer::create();
  int ticks = 0;
  const auto counting = timer->ThatTime.subscribe([&] { ++ticks; });

  timer->setInterval(100);
  const int id = timer->timerId();
  ASSERT_NE(id, 0);
  EXPECT_EQ(systemInterval(id), 100);
  tick(id);
  EXPECT_EQ(ticks, 1);

  // The same value keeps the running timer.
  timer->setInterval(100);
  EXPECT_EQ(timer->timerId(), id);
  EXPECT_EQ(systemInterval(id), 100);

  timer->setInterval(250);
  EXPECT_EQ(timer->Interval(), 250);
  EXPECT_EQ(systemInterval(timer->timerId()), 250);
  // The system may hand out the same id again after a restart, so the old id must be dead only
  // when the new one differs.
  if (timer->timerId() != id) {
    EXPECT_EQ(systemInterval(id), 0);
  }

  const int running = timer->timerId();
  timer->setInterval(0);
  EXPECT_EQ(timer->Interval(), 0);
  EXPECT_EQ(timer->timerId(), 0);
  EXPECT_EQ(systemInterval(running), 0);
  EXPECT_FALSE(MTimer::stopTimer(*timer));
  // A negative interval is stored as 0 and starts nothing.
  timer->setInterval(-5);
  EXPECT_EQ(timer->Interval(), 0);
  // A tick that arrives after the stop must not reach the subscriber.
  tick(running);
  EXPECT_EQ(ticks, 1);
}

TEST(CTimerTest, ARunningTimerKeepsItselfAliveUntilStopped) {
  auto timer = CTimer::create();
  const std::weak_ptr<CTimer> weak = timer;
  int ticks = 0;
  // The receiver stops the timer from inside the tick: the table's reference
  // was the last one.
  const auto stopping = timer->ThatTime.subscribe([&] {
    ++ticks;
    if (const auto alive = weak.lock()) alive->setInterval(0);
  });
  timer->setInterval(40);
  const int id = timer->timerId();
  // Drops the last strong reference held here; the object now lives through the table alone.
  timer.reset();
  ASSERT_FALSE(weak.expired());
  tick(id);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(systemInterval(id), 0);
  tick(id);
  EXPECT_EQ(ticks, 1);
}

TEST(CTimerTest, ATimerWithoutAFreeSlotRunsForNobodyAndStopsWhenItGoes) {
  std::vector<std::shared_ptr<CTimer>> held;
  // Fills the table with running timers so that the next one finds no slot.
  for (int i = 0; i < MTimer::kSlots; ++i) {
    held.push_back(CTimer::create());
    held.back()->setInterval(1000 + i);
  }
  auto extra = CTimer::create();
  int ticks = 0;
  const auto counting = extra->ThatTime.subscribe([&] { ++ticks; });
  extra->setInterval(5);
  const int id = extra->timerId();
  ASSERT_NE(id, 0);
  EXPECT_EQ(systemInterval(id), 5);
  tick(id);
  // The system timer runs, but without a slot its tick is not passed on to the subscriber.
  EXPECT_EQ(ticks, 0);

  // No table reference holds this timer, so letting go destroys it and must stop its system timer.
  extra.reset();
  EXPECT_EQ(systemInterval(id), 0);
  // These would keep themselves alive after the vector is gone, so they are stopped by hand.
  for (const auto& timer : held) timer->setInterval(0);
  EXPECT_TRUE(
      QAbstractEventDispatcher::instance()->registeredTimers(&MTimer::systemTimers()).isEmpty());
}

}  // namespace
