// Times drops onto a class of the library trees against the store alone,
// offscreen:
//
//   drop_bench [--work DIR] [--files N] [--runs R] [--shot PNG]
//
// makes a folder of N files (10,000 by default) and a library with one
// class, then, on a fresh copy of the library for every measurement:
// - the store's insertFile over the files, and the drop of the same file
//   list onto the class in the main window's library tree and in the
//   workbench's first tree, until the status text shows the count;
// - the store's insertOrUpdateDirs of the folder, and the drop of the folder
//   onto the class in both windows.
// Each case runs R times (5 by default), the store alone and the two drops
// taking turns, because a single run swings by more than the margin to the
// target. It prints every run's times, then the medians, the ratios of the
// medians to the store alone and the longest gap between two turns of the
// event loop during any of the drops. --shot saves a picture of the main
// window after its last drop, the class it selected opened.

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_support.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

using manager::idToKey;

using manager::FormQuillmoor书库管理器;

namespace {

using benchsupport::fail;
using benchsupport::msSince;

constexpr qint64 kPatienceMs = 600000;
const QString kCountText = QStringLiteral(" files imported.");

void print(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QStringList makeFiles(const QString& folder, int count) {
  QDir().mkpath(folder);
  const QByteArray text =
      QStringLiteral("春眠不觉晓，处处闻啼鸟。 The quick brown fox jumps. ").repeated(8).toUtf8();
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = folder + QStringLiteral("/文档 %1.txt").arg(i, 5, 10, QLatin1Char('0'));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write ") + path);
    file.write(text + QByteArray::number(i));
    paths << path;
  }
  return paths;
}

// A library with the class "目标" under the root; its id.
qint32 makeLibrary(const QString& path) {
  ctreebook store;
  if (!store.createBookMDB(path) || !store.openDB(path)) fail(store.lastError());
  const qint32 id = store.insertPathBT(QStringLiteral("目标"), 1);
  store.closeDB();
  return id;
}

QString freshCopy(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) fail(QStringLiteral("cannot copy ") + from);
  return to;
}

// A copy no connection holds any more, with the files SQLite keeps beside it.
void discard(const QString& library) {
  for (const char* tail : {"", "-wal", "-shm", "-journal"}) QFile::remove(library + tail);
}

// The store alone on a fresh copy.
double storeAlone(const QString& library, qint32 target, const QStringList& files,
                  const QString& folder) {
  ctreebook store;
  if (!store.openDB(library)) fail(store.lastError());
  QElapsedTimer timer;
  timer.start();
  qint32 n = 0;
  if (files.isEmpty()) {
    n = store.insertOrUpdateDirs(folder, QStringLiteral("*"), target);
  } else {
    for (const QString& file : files) n += store.insertFile(target, file) != 0 ? 1 : 0;
  }
  const double ms = msSince(timer);
  store.closeDB();
  print(QStringLiteral("  store alone: %1 books").arg(n));
  return ms;
}

// The drag's events as the platform sends them over the node and on it.
void dropOnNode(toolkit::TreeView& tree, const QString& key, const QMimeData& data) {
  platform::ui::TreeNode* node = tree.find(key);
  if (node == nullptr) fail(QStringLiteral("no node ") + key);
  node->ensureVisible();
  const QPoint point = tree.nodeRect(node).center();
  const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree.viewport(), &enter);
  QDragMoveEvent move(point, allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree.viewport(), &move);
  QDropEvent drop(QPointF(point), allowed, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree.viewport(), &drop);
  if (!drop.isAccepted()) fail(QStringLiteral("the drop was refused"));
}

// The drop and the turns of the event loop until `counted` sees the count.
double timeDrop(toolkit::TreeView& tree, const QString& key, const QMimeData& data,
                const std::function<QString()>& shown, double& gapMs) {
  benchsupport::GapWatch gaps;
  QElapsedTimer timer;
  timer.start();
  dropOnNode(tree, key, data);
  while (!shown().endsWith(kCountText)) {
    if (timer.elapsed() > kPatienceMs) fail(QStringLiteral("no count after the drop"));
    platform::ui::pumpMessages();
  }
  const double ms = msSince(timer);
  gapMs = gaps.longestMs();
  print(QStringLiteral("  window: ") + shown());
  return ms;
}

std::unique_ptr<QMimeData> dropData(const QStringList& files, const QString& folder) {
  auto data = std::make_unique<QMimeData>();
  platform::ui::setDragFiles(*data, files.isEmpty() ? QStringList{folder} : files);
  return data;
}

double throughWorkbench(const QString& library, qint32 target, const QString& side2,
                        const QStringList& files, const QString& folder, double& gapMs) {
  ctreebook lent;
  if (!lent.openDB(library)) fail(lent.lastError());
  tools::Form书库对拷 form;
  form.setCtreebook(lent);
  form.show();
  form.resize(900, 600);
  platform::ui::pumpMessages();
  form.openLibraryInSide(side2, 2);
  platform::ui::pumpMessages();
  const auto data = dropData(files, folder);
  const double ms = timeDrop(
      form.tvw1(), ctreebook::nodeKey(target), *data, [&form] { return form.panelText(1); }, gapMs);
  form.close();
  lent.closeDB();
  return ms;
}

double throughMainWindow(FormQuillmoor书库管理器& form, const QString& library, qint32 target,
                         const QStringList& files, const QString& folder, double& gapMs) {
  if (!form.libraryCommands().openLibrary(library))
    fail(QStringLiteral("the main window did not open it"));
  platform::ui::pumpMessages();
  auto& tree = *form.findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  const QLabel* panel1 = form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                             ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                             .at(0);
  const auto data = dropData(files, folder);
  return timeDrop(
      tree, idToKey(target), *data, [panel1] { return panel1->accessibleName(); }, gapMs);
}

QString caseName(bool asFolder, int count) {
  return asFolder ? QStringLiteral("one folder of %1 files").arg(count)
                  : QStringLiteral("%1 files").arg(count);
}

// The figures of one window's drops over every run.
struct Runs {
  std::vector<double> ms;
  std::vector<double> gapsMs;
};

void printRun(const QString& what, int run, double storeMs, double windowMs, double gapMs) {
  print(QStringLiteral("  %1, run %2: store %3 ms, window %4 ms, gap %5 ms")
            .arg(what)
            .arg(run)
            .arg(storeMs, 0, 'f', 1)
            .arg(windowMs, 0, 'f', 1)
            .arg(gapMs, 0, 'f', 1));
}

void printFigures(const QString& what, const std::vector<double>& storeMs, const Runs& window) {
  const double store = benchsupport::median(storeMs);
  const double drop = benchsupport::median(window.ms);
  print(QStringLiteral("%1: store %2 ms, window %3 ms, ratio %4, longest gap %5 ms "
                       "(medians of %6 runs, longest gap of all)")
            .arg(what)
            .arg(store, 0, 'f', 1)
            .arg(drop, 0, 'f', 1)
            .arg(drop / store, 0, 'f', 2)
            .arg(*std::max_element(window.gapsMs.begin(), window.gapsMs.end()), 0, 'f', 1)
            .arg(storeMs.size()));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temp;
  QString work = temp.path();
  int count = 10000;
  const QStringList args = app.arguments();
  if (const auto at = args.indexOf(QStringLiteral("--work")); at > 0 && at + 1 < args.size()) {
    work = args[at + 1];
    QDir().mkpath(work);
  }
  if (const auto at = args.indexOf(QStringLiteral("--files")); at > 0 && at + 1 < args.size())
    count = args[at + 1].toInt();
  int runs = 5;
  if (const auto at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
    runs = qMax(1, args[at + 1].toInt());

  // The manager's application folder: settings that open no library.
  platform::locations::setAppPath(work + QLatin1Char('/'));
  QFile settings(work + QStringLiteral("/VORNManager.INI"));
  if (!settings.open(QIODevice::WriteOnly)) fail(QStringLiteral("no settings file"));
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", (work + QStringLiteral("/share")).toUtf8());

  const QString folder = work + QStringLiteral("/样本");
  QElapsedTimer making;
  making.start();
  const QStringList files = makeFiles(folder, count);
  const QString library = work + QStringLiteral("/library.ebl");
  const qint32 target = makeLibrary(library);
  const QString side2 = work + QStringLiteral("/side2.ebl");
  makeLibrary(side2);
  print(
      QStringLiteral("%1 files and the libraries made in %2 ms").arg(count).arg(making.elapsed()));

  std::unique_ptr<FormQuillmoor书库管理器> main = manager::ModUI::Main({});
  if (!main) fail(QStringLiteral("no main window"));
  main->resize(1000, 700);
  platform::ui::pumpMessages();

  // In each run the store alone, the workbench's drop and the main window's
  // drop, one after the other, each on a fresh copy.
  QString held;
  for (const bool asFolder : {false, true}) {
    const QStringList list = asFolder ? QStringList() : files;
    const QString what = caseName(asFolder, count);
    std::vector<double> storeMs;
    Runs bench;
    Runs window;
    for (int run = 1; run <= runs; ++run) {
      print(what + QStringLiteral(", run %1, store alone").arg(run));
      const QString alone = freshCopy(library, work + QStringLiteral("/s%1.ebl").arg(run));
      storeMs.push_back(storeAlone(alone, target, list, folder));
      discard(alone);

      double gapMs = 0;
      print(what + QStringLiteral(", run %1, workbench").arg(run));
      const QString benchCopy = freshCopy(library, work + QStringLiteral("/w%1.ebl").arg(run));
      bench.ms.push_back(throughWorkbench(benchCopy, target, side2, list, folder, gapMs));
      bench.gapsMs.push_back(gapMs);
      discard(benchCopy);

      print(what + QStringLiteral(", run %1, main window").arg(run));
      const QString mainCopy = freshCopy(
          library, work + QStringLiteral("/m%1%2.ebl").arg(asFolder ? "d" : "f").arg(run));
      window.ms.push_back(throughMainWindow(*main, mainCopy, target, list, folder, gapMs));
      window.gapsMs.push_back(gapMs);
      // The main window holds its library until it opens the next one.
      if (!held.isEmpty()) discard(held);
      held = mainCopy;
    }
    for (int run = 1; run <= runs; ++run) {
      const auto at = static_cast<size_t>(run - 1);
      printRun(what + QStringLiteral(" dropped on the workbench"), run, storeMs[at], bench.ms[at],
               bench.gapsMs[at]);
      printRun(what + QStringLiteral(" dropped on the main window"), run, storeMs[at],
               window.ms[at], window.gapsMs[at]);
    }
    printFigures(what + QStringLiteral(" dropped on the workbench"), storeMs, bench);
    printFigures(what + QStringLiteral(" dropped on the main window"), storeMs, window);
  }
  if (const auto at = args.indexOf(QStringLiteral("--shot")); at > 0 && at + 1 < args.size()) {
    auto& tree = *main->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
    if (platform::ui::TreeNode* made = tree.selectedNode()) made->setExpanded(true);
    platform::ui::pumpMessages();
    main->grab().save(args[at + 1]);
  }
  main->close();
  main.reset();
  manager::ModUI::releaseServices();
  return 0;
}
