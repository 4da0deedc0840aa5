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
};

// Runs jobs on worker threads and hands their results back to the one thread
// that gave them, in the order it gave them. The giver asks `hasRoom()`
// before each `submit`: jobs given and not yet taken are bounded in number
// and in the bytes they declared, so a fast reader never runs far ahead of a
// slow writer and memory stays flat whatever the total. One thread means no
// worker at all: each job runs inside `take`, on the giver's thread, exactly
// when its result is asked for; so do small jobs (`WorkLimits::inlineBelow`).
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
    {
      std::lock_guard lock(m_mutex);
      m_order.push_back(slot);
      m_bytesAhead += bytes;
      slot->onWorker = !m_workers.empty() && bytes >= m_limits.inlineBelow;
      if (slot->onWorker) m_todo.push_back(slot);
    }
    if (slot->onWorker) m_workToDo.notify_one();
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
      if (slot->onWorker) m_workDone.wait(lock, [&] { return slot->done; });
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
    bool done = false;
  };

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
      std::shared_ptr<Slot> slot;
      {
        std::unique_lock lock(m_mutex);
        m_workToDo.wait(lock, [&] { return m_stopping || !m_todo.empty(); });
        if (m_stopping) return;
        slot = m_todo.front();
        m_todo.pop_front();
      }
      run(*slot);
      {
        std::lock_guard lock(m_mutex);
        slot->done = true;
      }
      m_workDone.notify_all();
    }
  }

  Limits m_limits;
  mutable std::mutex m_mutex;
  std::condition_variable m_workToDo;
  std::condition_variable m_workDone;
  // Given and not yet taken, oldest first; `m_todo` holds those not started.
  std::deque<std::shared_ptr<Slot>> m_order;
  std::deque<std::shared_ptr<Slot>> m_todo;
  qint64 m_bytesAhead = 0;
  bool m_stopping = false;
  std::vector<std::thread> m_workers;
};

}  // namespace platform
