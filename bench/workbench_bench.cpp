// Times the two-library workbench against the store alone, offscreen:
//
//   workbench_bench [--work DIR]
//
// makes a library of 20,000 books in 200 classes (one class holding 10,000)
// and an empty one, then, on fresh copies of both for every measurement,
// copies the big class into the empty library and merges the whole library
// into it: once through the workbench's commands (until the panels show
// their counts) and once with the store's pasteLXTo and mergeBookTo called
// directly. It prints the times, the ratios and the longest gap between the
// window's handled events during each command (medians of three runs; the
// gap the longest of them, with the status texts around it).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bench/bench_support.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

namespace {

using benchsupport::fail;

constexpr int kClasses = 200;
constexpr int kBooks = 20000;
constexpr int kBigClassBooks = 10000;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
}

// The full library: class 1 of 200 holds half the books, the others share
// the rest. Answers the big class's id.
qint32 makeFullLibrary(const QString& path) {
  ctreebook store;
  if (!store.createBookMDB(path) || !store.openDB(path)) fail(store.lastError());
  store.myDB().beginTrans();
  std::vector<qint32> classes;
  for (int c = 0; c < kClasses; ++c) {
    classes.push_back(store.insertPathBT(QStringLiteral("类别 %1").arg(c), 1));
  }
  const QString text = QStringLiteral("春眠不觉晓，处处闻啼鸟。 The quick brown fox. ").repeated(6);
  for (int b = 0; b < kBooks; ++b) {
    const qint32 pid = b < kBigClassBooks ? classes[0] : classes[1 + b % (kClasses - 1)];
    if (store.insertText(pid, QStringLiteral("书 %1").arg(b), text) == 0) fail(store.lastError());
  }
  store.myDB().commitTrans();
  store.closeDB();
  return classes[0];
}

QString freshCopy(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) fail(QStringLiteral("cannot copy ") + from);
  return to;
}

// The longest time between two turns of the event loop while a command
// runs, with the status texts shown when it began and when it ended.
class GapNamer {
 public:
  explicit GapNamer(const tools::Form书库对拷& form) : m_form(form) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    m_clock.start();
    m_timer.start();
  }
  double longestMs() const { return m_longest / 1e6; }
  QString where() const { return m_before + QStringLiteral(" -> ") + m_after; }

 private:
  QString texts() const {
    return m_form.panelText(1) + QStringLiteral(" | ") + m_form.panelText(2);
  }
  void turn() {
    const qint64 now = m_clock.nsecsElapsed();
    const QString shown = texts();
    if (m_last >= 0 && now - m_last > m_longest) {
      m_longest = now - m_last;
      m_before = m_shownLast;
      m_after = shown;
    }
    m_last = now;
    m_shownLast = shown;
  }

  const tools::Form书库对拷& m_form;
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  qint64 m_longest = 0;
  QString m_shownLast, m_before, m_after;
};

struct Figures {
  double directMs = 0;
  double windowMs = 0;
  double gapMs = 0;
};

void printFigures(const char* what, const Figures& f) {
  print(what, QStringLiteral("direct %1 ms, window %2 ms, ratio %3, longest gap %4 ms")
                  .arg(f.directMs, 0, 'f', 1)
                  .arg(f.windowMs, 0, 'f', 1)
                  .arg(f.windowMs / f.directMs, 0, 'f', 2)
                  .arg(f.gapMs, 0, 'f', 1));
}

// The store alone on fresh copies: the class copy or the whole merge.
double direct(const QString& full, const QString& empty, qint32 big, bool merge) {
  ctreebook source, target;
  if (!source.openDB(full) || !target.openDB(empty)) fail(QStringLiteral("cannot open"));
  QElapsedTimer timer;
  timer.start();
  const qint32 n = merge ? source.mergeBookTo(target) : source.pasteLXTo(big, 1, target);
  const double ms = timer.nsecsElapsed() / 1e6;
  print(merge ? "direct merge rows" : "direct copy rows", QString::number(n));
  source.closeDB();
  target.closeDB();
  return ms;
}

// The workbench on fresh copies: side 1 the full library, side 2 the empty
// one; the command runs until the panels show its counts.
double throughWindow(const QString& full, const QString& empty, qint32 big, bool merge,
                     double& gapMs) {
  ctreebook lent;
  if (!lent.openDB(full)) fail(lent.lastError());
  tools::Form书库对拷 form;
  form.setCtreebook(lent);
  form.show();
  platform::ui::pumpMessages();
  if (!form.openLibraryInSide(empty, 2)) fail(QStringLiteral("side 2 did not open"));
  form.setActiveTree(merge ? &form.tvw1() : &form.tvw2());
  if (!merge) {
    lent.gotoSelectedID(&form.tvw1(), big);
    form.tvw2().setSelectedNode(form.tvw2().find(ctreebook::nodeKey(1)));
  }
  platform::ui::pumpMessages();
  GapNamer gaps(form);
  QElapsedTimer timer;
  timer.start();
  form.runMenuCommand(merge ? QStringLiteral("menu_合并到对方书库")
                            : QStringLiteral("menu复制选定对象"));
  platform::ui::pumpMessages();
  const double ms = timer.nsecsElapsed() / 1e6;
  gapMs = gaps.longestMs();
  print("longest gap between", gaps.where());
  print(merge ? "window merge panel" : "window copy panel", form.panelText(merge ? 1 : 2));
  form.close();
  lent.closeDB();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temp;
  QString work = temp.path();
  const QStringList args = app.arguments();
  if (const auto at = args.indexOf(QStringLiteral("--work")); at > 0 && at + 1 < args.size()) {
    work = args[at + 1];
    QDir().mkpath(work);
  }
  const QString full = work + QStringLiteral("/full.ebl");
  const QString empty = work + QStringLiteral("/empty.ebl");
  QElapsedTimer making;
  making.start();
  const qint32 big = makeFullLibrary(full);
  {
    ctreebook maker;
    if (!maker.createBookMDB(empty)) fail(maker.lastError());
  }
  print("libraries made in ms", QString::number(making.elapsed()));

  constexpr int kRuns = 3;
  for (const bool merge : {false, true}) {
    std::vector<double> directs, windows, gaps;
    for (int run = 0; run < kRuns; ++run) {
      directs.push_back(direct(freshCopy(full, work + "/d1.ebl"),
                               freshCopy(empty, work + "/d2.ebl"), big, merge));
      double gap = 0;
      windows.push_back(throughWindow(freshCopy(full, work + "/w1.ebl"),
                                      freshCopy(empty, work + "/w2.ebl"), big, merge, gap));
      gaps.push_back(gap);
    }
    Figures f;
    f.directMs = benchsupport::median(directs);
    f.windowMs = benchsupport::median(windows);
    f.gapMs = *std::max_element(gaps.begin(), gaps.end());
    printFigures(merge ? "All library Combine To Another Lib (medians of 3, longest gap of all)"
                       : "Copy of the 10,000-book class (medians of 3, longest gap of all)",
                 f);
  }
  return 0;
}
