#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

// Measuring helpers the benchmarks share.
namespace benchsupport {

// Reads a field of /proc/self/status in kB.
inline qint64 statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field)).trimmed().split(' ').at(0).toLongLong();
  }
  return -1;
}

// The peak resident memory that `step` adds, in MB: the high-water mark is
// reset first (Linux clear_refs 5).
inline double peakAddedMb(const std::function<void()>& step) {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  clear.close();
  const qint64 before = statusKb("VmRSS:");
  step();
  return (statusKb("VmHWM:") - before) / 1024.0;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median time of `runs` calls of `step`, in milliseconds.
inline double medianMs(int runs, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    step();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  return median(times);
}

}  // namespace benchsupport
