// Times compacting a library against the sqlite3 tool's VACUUM INTO of the
// same file, and filling a combo box with the classes of a large library:
//
//   compact_bench [--work DIR] [--books N]
//
// makes under DIR (default: compact_bench in the system's temporary folder;
// a folder that is not empty is emptied only when this program made it) a
// library of N books (default 100,000) of 10,000 random bytes each, about
// 1 GB, with every tenth book deleted again, and a library of 10,000 classes
// up to four levels deep; then prints one "name: value" line per figure:
// seconds, and the ratio of the compaction to the tool's run on the same
// file in the same run (best of two each).

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

#include "bench/bench_support.h"
#include "store/compact_library.h"
#include "store/ctreebook.h"
#include "toolkit/qt_list_boxes.h"

namespace {

using benchsupport::fail;

constexpr int kBookBytes = 10000;
constexpr int kClasses = 10000;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
}

void printSeconds(const char* name, double seconds) {
  print(name, QString::number(seconds, 'f', 3));
}

double seconds(const QElapsedTimer& timer) {
  return timer.nsecsElapsed() / 1e9;
}

QByteArray randomBytes(int n) {
  QByteArray b(n, '\0');
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
  return b;
}

void makeBooks(const QString& library, int books) {
  ctreebook maker;
  if (!maker.createBookMDB(library) || !maker.openDB(library)) fail(QStringLiteral("no library"));
  maker.myDB().beginTrans();
  std::vector<qint32> ids;
  for (int i = 0; i < books; ++i) {
    const QByteArray bytes = randomBytes(kBookBytes);
    ids.push_back(maker.insertBinData(1, QStringLiteral("book %1").arg(i), bytes, bytes.size(),
                                      QStringLiteral("dat")));
  }
  for (std::size_t i = 0; i < ids.size(); i += 10) maker.deleteNRRecWithBT(ids[i]);
  maker.myDB().commitTrans();
  maker.closeDB();
}

// Classes in runs: each class goes under one of the last few made, so the
// tree is up to four levels deep.
void makeClasses(const QString& library) {
  ctreebook maker;
  if (!maker.createBookMDB(library) || !maker.openDB(library)) fail(QStringLiteral("no library"));
  maker.myDB().beginTrans();
  std::vector<qint32> parents{1};
  for (int i = 0; i < kClasses; ++i) {
    const qint32 pid = parents[i % 4 == 0 ? 0 : parents.size() - 1];
    const qint32 id = maker.insertPathBT(QStringLiteral("class %1").arg(i), pid);
    if (i % 4 == 0) parents.resize(1);
    parents.push_back(id);
  }
  maker.myDB().commitTrans();
  maker.closeDB();
}

double toolVacuumSeconds(const QString& library, const QString& copy) {
  QFile::remove(copy);
  QElapsedTimer timer;
  timer.start();
  QProcess tool;
  tool.start(QStringLiteral("sqlite3"), {library, QStringLiteral("VACUUM INTO '%1'").arg(copy)});
  if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
    fail(QStringLiteral("sqlite3: ") + QString::fromLocal8Bit(tool.readAllStandardError()));
  const double s = seconds(timer);
  QFile::remove(copy);
  return s;
}

double compactSeconds(const QString& library) {
  QElapsedTimer timer;
  timer.start();
  const QString text = store::compactLibFile(library);
  const double s = seconds(timer);
  if (!text.endsWith(QStringLiteral(" compacted."))) fail(text);
  // The old file is removed after the call returned; the tool's next run
  // should not share the disk with that.
  store::waitForOldLibrariesRemoved();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString workDir = QDir::tempPath() + QStringLiteral("/compact_bench");
  int books = 100000;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--work"))
      workDir = args[++i];
    else if (args[i] == QLatin1String("--books"))
      books = std::max(1, args[++i].toInt());
  }
  // Only a folder this program made (it holds the marker) is ever emptied.
  const QString marker = workDir + QStringLiteral("/.compact_bench");
  QDir work(workDir);
  if (work.exists() && !work.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (!QFileInfo::exists(marker))
      fail(workDir + QStringLiteral(" is not empty and was not made by compact_bench"));
    if (!work.removeRecursively()) fail(QStringLiteral("cannot empty ") + workDir);
  }
  QDir().mkpath(workDir);
  QFile(marker).open(QIODevice::WriteOnly);
  const QString library = workDir + QStringLiteral("/books.ebl");
  const QString classes = workDir + QStringLiteral("/classes.ebl");

  QElapsedTimer timer;
  timer.start();
  makeBooks(library, books);
  printSeconds("make_library_seconds", seconds(timer));
  print("library_mb", QString::number(QFileInfo(library).size() / 1e6, 'f', 0));

  const QString toolCopy = workDir + QStringLiteral("/tool-copy.ebl");
  double tool = 1e9, ours = 1e9;
  for (int run = 0; run < 2; ++run) {
    tool = std::min(tool, toolVacuumSeconds(library, toolCopy));
    ours = std::min(ours, compactSeconds(library));
  }
  printSeconds("sqlite3_vacuum_into_seconds", tool);
  printSeconds("compact_seconds", ours);
  print("compact_to_sqlite3_ratio", QString::number(ours / tool, 'f', 2));
  print("compacted_mb", QString::number(QFileInfo(library).size() / 1e6, 'f', 0));

  makeClasses(classes);
  ctreebook store;
  if (!store.openDB(classes)) fail(QStringLiteral("cannot open the class library"));
  QComboBox widget;
  toolkit::QtComboBox combo(widget);
  double best = 1e9;
  qint32 entries = 0;
  for (int run = 0; run < 3; ++run) {
    timer.restart();
    entries = store.lxToCombo2(combo);
    best = std::min(best, seconds(timer));
  }
  print("class_list_entries", QString::number(entries));
  printSeconds("class_list_seconds", best);
  store.closeDB();
  work.removeRecursively();
  return 0;
}
