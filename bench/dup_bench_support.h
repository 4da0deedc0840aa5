#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/locations.h"
#include "store/ctreebook.h"

// What the duplicate benchmarks share: their libraries and the watch on the
// window's message handling.
namespace benchsupport {

[[noreturn]] inline void fail(const char* bench, const char* what) {
  std::fprintf(stderr, "%s: %s\n", bench, what);
  std::exit(1);
}

inline double secondsOf(const std::function<void()>& step) {
  QElapsedTimer t;
  t.start();
  step();
  return t.nsecsElapsed() / 1e9;
}

// Reads "--books N" and "--work DIR" (`books` keeps its value without the
// option), makes a temporary folder `stem`-XXXXXX under DIR or the system's
// temporary folder, points the application folder there and sets the
// start-up defaults. The folder, ending in "/".
inline QString prepareRun(const QStringList& args, const char* stem, int& books,
                          std::unique_ptr<QTemporaryDir>& temp) {
  QString work = QDir::tempPath();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--books") books = args[i + 1].toInt();
    if (args[i] == u"--work") work = args[i + 1];
  }
  temp = std::make_unique<QTemporaryDir>(work + QLatin1Char('/') + QLatin1String(stem) +
                                         QStringLiteral("-XXXXXX"));
  const QString dir = temp->path() + QLatin1Char('/');
  platform::locations::setAppPath(dir);
  ModPublic::initPublicVars();
  return dir;
}

// The longest time between two ticks of a 10 ms timer while it runs.
class GapWatch {
 public:
  GapWatch() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { m_longest = std::max(m_longest, m_clock.restart()); });
  }
  void start() {
    m_longest = 0;
    m_clock.start();
    m_timer.start();
  }
  qint64 stop() {
    m_timer.stop();
    return std::max(m_longest, m_clock.elapsed());
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_longest = 0;
};

// The id of the book of crcs[0] in makeCrcLibrary's libraries.
constexpr qint32 kCrcClasses = 20;
constexpr qint32 kFirstCrcBookId = kCrcClasses + 2;

// A library of one book per CRC of `crcs` (ids from kFirstCrcBookId on,
// titles "Book <id>", sizes from the CRC) under kCrcClasses classes, written
// in one transaction.
inline void makeCrcLibrary(const QString& path, const std::vector<qint32>& crcs) {
  ctreebook store;
  if (!store.createBookMDB(path)) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
    std::exit(1);
  }
  platform::dao::Database db = platform::dao::Database::open(path);
  db.beginTrans();
  constexpr qint32 kClasses = kCrcClasses;
  for (qint32 c = 0; c < kClasses; ++c) {
    db.execute(QStringLiteral("insert into \"tree\" (id, pid, bt, path, attr, size) "
                              "values (?, 1, ?, 1, 16, 0)"),
               {c + 2, QStringLiteral("Class %1").arg(c)});
  }
  for (size_t i = 0; i < crcs.size(); ++i) {
    const qint32 id = static_cast<qint32>(i) + kFirstCrcBookId;
    const qint32 size = 1000 + static_cast<qint32>(crcs[i] & 0xffff);
    db.execute(QStringLiteral("insert into \"tree\" (id, pid, bt, path, attr, size) "
                              "values (?, ?, ?, 0, 32, ?)"),
               {id, 2 + id % kClasses, QStringLiteral("Book %1").arg(id), size});
    db.execute(QStringLiteral("insert into \"nr\" (id, gs, size, crc, zed, nr) "
                              "values (?, 'txt', ?, ?, 0, ?)"),
               {id, size, crcs[i], QByteArray("x")});
  }
  db.commitTrans();
  db.close();
}

}  // namespace benchsupport
