#pragma once

#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

struct WorkLimits {
  int threads = 1;
  // Jobs given and not yet taken.
  int jobsAhead = 1;
  // Bytes declared by the jobs given and not yet taken; one job may go over
  // (a single book larger than the limit still passes, alone).
  qint64 bytesAhead = 0;
  // Jobs declaring fewer bytes run inside `take` on the giver's thread: for
  // a small job, handing it to a worker and waking the giver again costs
  // more than the job.
  qint64 inlineBelow = 0;
  // When above 0, those small jobs go to the workers after all, this many
  // consecutive ones at a time, handed over and run as one: the hand-over is
  // paid once for the group, and the giver's thread is left free.
  int smallJobsPerGroup = 0;
};

// Runs jobs on worker threads and hands their results back to the one thread
// that gave them, in the order it gave them. The giver asks `hasRoom()`
// before each `submit`: jobs given and not yet taken are bounded in number
// and in the bytes they declared, so a fast reader never runs far ahead of a
// slow writer and memory stays flat whatever the total. One thread means no
// worker at all: each job runs inside `take`, on the giver's thread, exactly
// when its result is asked for; so do small jobs (`WorkLimits::inlineBelow`)
// unless they are to go to the workers in groups (`smallJobsPerGroup`).
//
// A job that throws hands its exception to `take`, which rethrows it, so the
// failure keeps its description. Destroying the object drops the jobs not
// yet started and waits for the running ones.
template <class Result>
class OrderedWork {
 public:
  using Limits = WorkLimits;

  explicit OrderedWork(const Limits& limits) : m_limits(limits) {
    m_limits.jobsAhead = std::max(1, m_limits.jobsAhead);
    for (int i = 0; i < m_limits.threads && m_limits.threads > 1; ++i)
      m_workers.emplace_back([this] { work(); });
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  ~OrderedWork() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      m_todo.clear();
      m_group.clear();
    }
    m_workToDo.notify_all();
    for (std::thread& worker : m_workers) worker.join();
  }

  bool hasRoom() const {
    std::lock_guard lock(m_mutex);
    return m_order.empty() ||
           (int(m_order.size()) < m_limits.jobsAhead && m_bytesAhead < m_limits.bytesAhead);
  }

  // Jobs given and not yet taken.
  int pending() const {
    std::lock_guard lock(m_mutex);
    return int(m_order.size());
  }

  // `job` must touch nothing the giver's thread uses meanwhile.
  void submit(std::function<Result()> job, qint64 bytes) {
    auto slot = std::make_shared<Slot>();
    slot->job = std::move(job);
    slot->bytes = bytes;
    std::lock_guard lock(m_mutex);
    m_order.push_back(slot);
    m_bytesAhead += bytes;
    const bool small = bytes < m_limits.inlineBelow;
    slot->onWorker = !m_workers.empty() && (!small || m_limits.smallJobsPerGroup > 0);
    if (!slot->onWorker) return;
    if (small) {
      m_group.push_back(slot);
      if (int(m_group.size()) >= m_limits.smallJobsPerGroup) handOverGroup();
      return;
    }
    // The group before it goes first, so jobs start about in the order given.
    handOverGroup();
    m_todo.push_back({slot});
    m_workToDo.notify_one();
  }

  // The result of the oldest job not yet taken, waiting for it; there must
  // be one (`pending() > 0`).
  Result take() {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock lock(m_mutex);
      slot = m_order.front();
      m_order.pop_front();
      m_bytesAhead -= slot->bytes;
      if (slot->onWorker) {
        if (!slot->handedOver) handOverGroup();
        m_awaited = slot.get();
        m_workDone.wait(lock, [&] { return slot->done; });
        m_awaited = nullptr;
      }
    }
    if (!slot->onWorker) run(*slot);
    if (slot->error) std::rethrow_exception(slot->error);
    return std::move(*slot->result);
  }

 private:
  struct Slot {
    std::function<Result()> job;
    std::optional<Result> result;
    std::exception_ptr error;
    qint64 bytes = 0;
    bool onWorker = false;
    bool handedOver = false;
    bool done = false;
  };
  // Jobs a worker runs one after another.
  using Unit = std::vector<std::shared_ptr<Slot>>;

  // The small jobs gathered so far go to a worker; called with the lock held.
  void handOverGroup() {
    if (m_group.empty()) return;
    for (const std::shared_ptr<Slot>& slot : m_group) slot->handedOver = true;
    m_todo.push_back(std::move(m_group));
    m_group.clear();
    m_workToDo.notify_one();
  }

  static void run(Slot& slot) {
    try {
      slot.result.emplace(slot.job());
    } catch (...) {
      slot.error = std::current_exception();  // handed to take(), which rethrows it
    }
    slot.job = nullptr;  // what the job captured goes now, not when taken
  }

  void work() {
    for (;;) {
      Unit unit;
      {
        std::unique_lock lock(m_mutex);
        m_workToDo.wait(lock, [&] { return m_stopping || !m_todo.empty(); });
        if (m_stopping) return;
        unit = std::move(m_todo.front());
        m_todo.pop_front();
      }
      // The giver may take each result as soon as its job is done; once the
      // object is being destroyed, the rest of the group is dropped.
      for (const std::shared_ptr<Slot>& slot : unit) {
        run(*slot);
        bool stopping = false;
        bool awaited = false;
        {
          std::lock_guard lock(m_mutex);
          slot->done = true;
          stopping = m_stopping;
          awaited = m_awaited == slot.get();
        }
        if (awaited) m_workDone.notify_one();
        if (stopping) return;
      }
    }
  }

  Limits m_limits;
  mutable std::mutex m_mutex;
  std::condition_variable m_workToDo;
  std::condition_variable m_workDone;
  // Given and not yet taken, oldest first; `m_todo` holds those handed to
  // the workers and not started, `m_group` small ones not handed over yet.
  std::deque<std::shared_ptr<Slot>> m_order;
  std::deque<Unit> m_todo;
  Unit m_group;
  qint64 m_bytesAhead = 0;
  // The job the giver waits for in `take`: only its end wakes the giver, not
  // the end of every job a worker finishes meanwhile.
  const Slot* m_awaited = nullptr;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};

}  // namespace platform
