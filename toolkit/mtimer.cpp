#include "toolkit/mtimer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>
#include <array>

#include "toolkit/c_timer.h"

namespace toolkit {
namespace {

constexpr std::int32_t WM_TIMER = 275;

// Receives the ticks of every system timer and hands them to timerProc.
class SystemTimers : public QObject {
 public:
  using QObject::QObject;

 protected:
  void timerEvent(QTimerEvent* event) override {
    MTimer::timerProc(0, WM_TIMER, event->timerId(),
                      static_cast<std::int32_t>(QDateTime::currentMSecsSinceEpoch()));
  }
};

// Slot i + 1 of the table is element i; a slot holds a counted reference.
std::array<std::shared_ptr<CTimer>, MTimer::kSlots> g_slots;
// The highest slot used so far (from 1; 0 before the first).
std::int16_t g_highestSlot = 0;

}  // namespace

QObject& MTimer::systemTimers() {
  // Owned by the application, so it goes with it.
  static QPointer<SystemTimers> receiver;
  if (!receiver) receiver = new SystemTimers(QCoreApplication::instance());
  return *receiver;
}

bool MTimer::startTimer(const std::shared_ptr<CTimer>& timer) {
  const int id = QCoreApplication::instance() ? systemTimers().startTimer(timer->m_interval) : 0;
  timer->m_timerId = id;
  if (id == 0) {
    timer->m_interval = 0;
    return false;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i]) continue;
    g_slots[i] = timer;
    g_highestSlot = std::max<std::int16_t>(g_highestSlot, static_cast<std::int16_t>(i + 1));
    break;
  }
  return true;
}

bool MTimer::stopTimer(CTimer& timer) {
  for (int i = 0; i < g_highestSlot; ++i) {
    if (!g_slots[i] || g_slots[i]->m_timerId != timer.m_timerId) continue;
    killSystemTimer(timer.m_timerId);
    // Emptied last: the slot may hold the last reference to `timer`.
    const std::shared_ptr<CTimer> released = std::move(g_slots[i]);
    return true;
  }
  return false;
}

void MTimer::timerProc(std::int32_t hwnd, std::int32_t uMsg, std::int32_t idEvent,
                       std::int32_t dwTime) {
  (void)hwnd, (void)uMsg, (void)dwTime;
  for (int i = 0; i < g_highestSlot; ++i) {
    if (!g_slots[i] || g_slots[i]->m_timerId != idEvent) continue;
    // Held for the call: a receiver of ThatTime may stop the timer.
    const std::shared_ptr<CTimer> timer = g_slots[i];
    timer->PulseTimer();
    return;
  }
}

void MTimer::killSystemTimer(std::int32_t id) {
  if (id != 0 && QCoreApplication::instance()) systemTimers().killTimer(id);
}

std::shared_ptr<CTimer> CTimer::create() {
  return std::shared_ptr<CTimer>(new CTimer);
}

CTimer::~CTimer() {
  // Only a timer that no slot holds can be destroyed while it runs: one that
  // found no free slot.
  MTimer::killSystemTimer(m_timerId);
}

void CTimer::setInterval(std::int32_t ms) {
  // Stopping may drop the slot's reference, which can be the last one.
  const std::shared_ptr<CTimer> self = shared_from_this();
  if (ms <= 0) {
    if (m_interval == 0) return;
    stop();
    m_interval = 0;
    return;
  }
  if (ms == m_interval) return;
  if (m_interval != 0) stop();
  m_interval = ms;
  MTimer::startTimer(self);
}

void CTimer::stop() {
  // A timer that found no free slot is not in the table, but its system timer
  // runs all the same.
  if (!MTimer::stopTimer(*this)) MTimer::killSystemTimer(m_timerId);
  m_timerId = 0;
}

void CTimer::PulseTimer() {
  ThatTime.raise();
}

}  // namespace toolkit
