#pragma once

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"

// Measuring helpers the benchmarks share.
namespace benchsupport {

// Ends the benchmark with `why` on standard error after the program's name.
[[noreturn]] inline void fail(const char* why) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why);
  std::exit(1);
}

[[noreturn]] inline void fail(const QString& why) {
  fail(why.toUtf8().constData());
}

// The milliseconds since `clock` started.
inline double msSince(const QElapsedTimer& clock) {
  return clock.nsecsElapsed() / 1e6;
}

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

// Runs `command`, which shows a modal dialog, until `watch`, filtering the
// application's events, has noted a paint, checked after every turn of the
// dialog's loop; the dialog is then rejected. The milliseconds until the
// paint was noted, -1 when the command ended first. `inside`, when given,
// runs with the open dialog before it is rejected.
inline double msUntilModalPainted(PaintWatch& watch, const std::function<void()>& command,
                                  const std::function<void(QDialog&)>& inside = {}) {
  QCoreApplication::instance()->installEventFilter(&watch);
  double ms = -1;
  QElapsedTimer clock;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!watch.painted) return;
    poll.stop();
    ms = msSince(clock);
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (inside) inside(*dialog);
    dialog->reject();
  });
  poll.start();
  clock.start();
  command();
  QCoreApplication::instance()->removeEventFilter(&watch);
  return ms;
}

// Lets events run until something watched by `watch` was painted.
inline void untilPainted(PaintWatch& watch) {
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
}

// Answers Yes to every question of the program's own message box; the rest
// as the silent prompter does.
class YesPrompter : public platform::ui::Prompter {
 public:
  int msgBox(const QString&, int, const QString&) override { return platform::ui::vbYes; }
  QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QStringList openFiles(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
  int ownMsgBox(int, const QString&, const QString&, platform::ui::ColorRef, int) override {
    return platform::ui::vbYes;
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
    times.push_back(msSince(timer));
  }
  return median(times);
}

// The longest time between two turns of the event loop while it runs.
// A timer of `intervalMs` records the turns; 0 records every turn.
class GapWatch {
 public:
  explicit GapWatch(int intervalMs = 0) {
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      if (m_last >= 0) m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
    m_clock.start();
    m_timer.start();
  }
  // The longest gap so far, the one still open included: read at once
  // after a command, it counts the command's last stretch too.
  double longestMs() const {
    const qint64 open = m_last >= 0 ? m_clock.nsecsElapsed() - m_last : 0;
    return std::max(m_longest, open) / 1e6;
  }
  // Starts a new measurement, whose first gap runs from now: a command that
  // holds the loop from its start is counted whole.
  void reset() {
    m_last = m_clock.nsecsElapsed();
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

// A picture with a gradient and a few shapes, so that it compresses as a
// photograph would rather than as a flat colour.
inline QByteArray gradientJpeg(QSize size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 200, 230));
  gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 160, 90));
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < 12; ++i) {
    painter.setBrush(QColor::fromHsv((seed * 13 + i * 29) % 360, 220, 200));
    painter.drawEllipse(QPoint(size.width() * ((seed + i * 7) % 10) / 10,
                               size.height() * ((seed * 3 + i) % 10) / 10),
                        size.width() / 12, size.height() / 9);
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 85);
  return bytes;
}

// A new library in `dir` with picture books of "jpg" and "png", opened in `store`.
inline bool openPictureLibrary(const QTemporaryDir& dir, ctreebook& store) {
  ModPublic::initPublicVars();
  ModPublic::browserTypeExts[2] = QStringLiteral("jpg;png");
  const QString lib = dir.filePath(QStringLiteral("Pictures.ebl"));
  return store.createBookMDB(lib) && store.openDB(lib);
}

inline qint32 addPictures(ctreebook& store, qint32 cls, int count, int distinct, QSize size) {
  std::vector<QByteArray> pictures;
  for (int i = 0; i < distinct; ++i) pictures.push_back(gradientJpeg(size, i));
  for (int i = 0; i < count; ++i) {
    const QByteArray& bytes = pictures[static_cast<size_t>(i % distinct)];
    store.insertBinData(cls, QStringLiteral("picture %1").arg(i + 1), bytes,
                        static_cast<qint32>(bytes.size()), QStringLiteral("jpg"));
  }
  return cls;
}

// Until `widget` was painted after `step` began; the milliseconds taken. A
// step that painted it already (a status text lets the window's events run)
// is not charged a second paint.
inline double msUntilPainted(QWidget& widget, const std::function<void()>& step) {
  PaintWatch watch;
  widget.installEventFilter(&watch);
  QElapsedTimer clock;
  clock.start();
  step();
  if (!watch.painted) widget.update();
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  const double ms = clock.nsecsElapsed() / 1e6;
  widget.removeEventFilter(&watch);
  return ms;
}

// How long a child start may run before it counts as hung: ten minutes on
// an idle machine and two more for each unit of the load average when it
// begins, as other processes then take the processor for much of its time.
inline int childLimitMs() {
  constexpr double kIdleLimitMs = 600000;
  constexpr double kPerLoadUnitMs = 120000;
  double load = 0;
  if (getloadavg(&load, 1) != 1) load = 0;
  return static_cast<int>(kIdleLimitMs + kPerLoadUnitMs * load);
}

// Runs `program` with `arguments` after `mode` `runs` times; the
// space-separated figures each run prints, by position. `before` runs ahead
// of each start. A failed start passes its errors on.
inline std::vector<std::vector<double>> runChildren(const QString& program, int runs,
                                                    const QStringList& arguments,
                                                    const QString& mode = QStringLiteral("--once"),
                                                    const std::function<void()>& before = {}) {
  std::vector<std::vector<double>> figures;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    QProcess child;
    child.start(program, QStringList{mode} + arguments);
    if (!child.waitForFinished(childLimitMs())) fail("a start ran past its time limit");
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
      std::fputs(child.readAllStandardError().constData(), stderr);
      fail("a start failed");
    }
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    for (size_t k = 0; k < size_t(values.size()); ++k) {
      if (figures.size() <= k) figures.emplace_back();
      figures[k].push_back(values[qsizetype(k)].toDouble());
    }
  }
  return figures;
}

// The compress table a program has with fresh settings: the options read
// as the programs read them at their start, from the empty settings file
// `path` (made, then removed). Without it the store compresses every format.
inline bool loadFreshCompressTable(const QString& path) {
  QFile settings(path);
  if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  settings.close();
  cini = std::make_unique<cInifile>();
  cini->setPath(path);
  Modini::loadSysOptions();
  cini.reset();
  QFile::remove(path);
  return true;
}

// Makes the library "`name`.ebl" in `work` anew and opens it in `store`,
// with the compress table of fresh settings; its path. The caller holds a
// QGuiApplication.
inline QString openFreshLibrary(ctreebook& store, const QString& work, const QString& name) {
  ModPublic::initPublicVars();
  if (!loadFreshCompressTable(work + u'/' + name + QStringLiteral(".INI"))) {
    fail("no settings file");
  }
  const QString library = work + u'/' + name + QStringLiteral(".ebl");
  QFile::remove(library);
  if (!store.createBookMDB(library) || !store.openDB(library))
    fail(QStringLiteral("cannot make ") + library);
  return library;
}

// A text of numbered CR LF lines, each `line` followed by its number,
// `bytes` long or a line more.
inline QByteArray numberedLines(const QByteArray& line, int bytes) {
  QByteArray text;
  for (int i = 0; text.size() < bytes; ++i) text += line + QByteArray::number(i) + "\r\n";
  return text;
}

// Adds `text` to `store` as the "txt" book `title` under `parent`; its id.
inline qint32 addTextBook(ctreebook& store, qint32 parent, const QString& title,
                          const QByteArray& text) {
  return store.insertBinData(parent, title, text, static_cast<qint32>(text.size()),
                             QStringLiteral("txt"));
}

}  // namespace benchsupport
