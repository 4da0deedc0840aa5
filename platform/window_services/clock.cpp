/*
 * Keeps one replaceable clock for the program and builds a wait on it that keeps handling events.
 */
#include "platform/window_services/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/window_services/pump.h"

namespace platform::ui {
namespace {

RealClock g_real;
Clock* g_clock = &g_real;

}  // namespace

std::int64_t RealClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::idle(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QDateTime RealClock::localNow() const {
  return QDateTime::currentDateTime();
}

Clock& clock() {
  return *g_clock;
}

void setClock(Clock* c) {
  g_clock = c ? c : &g_real;
}

bool waitPumping(std::int64_t ms, const std::function<bool()>& stop) {
  Clock& c = clock();
  const std::int64_t deadline = c.nowMs() + std::max<std::int64_t>(ms, 0);
  for (;;) {
    // Comes before the deadline test, so even a wait of 0 ms handles events and asks `stop` once.
    pumpMessages();
    if (stop && stop()) return false;
    const std::int64_t left = deadline - c.nowMs();
    if (left <= 0) return true;
    // Idling moves a ManualClock forward, which is how such a wait reaches its deadline.
    c.idle(std::min(left, kWaitSliceMs));
  }
}

}  // namespace platform::ui
