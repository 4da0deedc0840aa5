#pragma once

#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QObject>
#include <QTimer>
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

// Notes that a widget was painted, as an event filter on it or on the
// application.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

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

// The longest time between two turns of the event loop while it runs.
class GapWatch {
 public:
  GapWatch() {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      if (m_last >= 0) m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
    m_clock.start();
    m_timer.start();
  }
  double longestMs() const { return m_longest / 1e6; }
  // Starts a new measurement.
  void reset() {
    m_last = -1;
    m_longest = 0;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  qint64 m_longest = 0;
};

// The size of the 40-megapixel photo the picture benchmarks use.
constexpr int kPhotoWidth = 7744;
constexpr int kPhotoHeight = 5164;

// A photo-like picture: smooth colour ramps with fine detail, so the JPEG
// has a realistic size.
inline QImage photo(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      line[x] = qRgb((x * 255 / w + (x ^ y) % 23) & 0xff, (y * 255 / h + (x * y) % 17) & 0xff,
                     ((x + y) / 8) & 0xff);
    }
  }
  return image;
}

inline QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 90);
  return bytes;
}

}  // namespace benchsupport
