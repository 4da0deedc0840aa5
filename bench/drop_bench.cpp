// Times drops onto a class of the library trees against the store alone,
// offscreen:
//
//   drop_bench [--work DIR] [--files N]
//
// makes a folder of N files (10,000 by default) and a library with one
// class, then, on a fresh copy of the library for every measurement:
// - the store's insertFile over the files, and the drop of the same file
//   list onto the class in the main window's library tree and in the
//   workbench's first tree, until the status text shows the count;
// - the store's insertOrUpdateDirs of the folder, and the drop of the folder
//   onto the class in both windows.
// It prints the times, the ratios to the store alone and the longest gap
// between two turns of the event loop during each drop.

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench/bench_support.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/ui/drag_formats.h"
#include "platform/ui/pump.h"
#include "store/ctreebook.h"
#include "toolkit/tree_view.h"
#include "tools/form_copy_each_other.h"

namespace {

constexpr qint64 kPatienceMs = 600000;
const QString kCountText = QStringLiteral(" files imported.");

void print(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

[[noreturn]] void fail(const QString& why) {
  std::fprintf(stderr, "drop_bench: %s\n", why.toUtf8().constData());
  std::exit(1);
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

double msSince(const QElapsedTimer& timer) {
  return timer.nsecsElapsed() / 1e6;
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
  auto* item = dynamic_cast<QTreeWidgetItem*>(tree.find(key));
  if (item == nullptr) fail(QStringLiteral("no node ") + key);
  tree.scrollToItem(item);
  const QPoint point = tree.visualItemRect(item).center();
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
  if (!form.openLibrary(library)) fail(QStringLiteral("the main window did not open it"));
  platform::ui::pumpMessages();
  auto& tree = *form.findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  const QLabel* panel1 = form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                             ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                             .at(0);
  const auto data = dropData(files, folder);
  return timeDrop(
      tree, FormQuillmoor书库管理器::idToKey(target), *data,
      [panel1] { return panel1->accessibleName(); }, gapMs);
}

QString caseName(bool asFolder, int count) {
  return asFolder ? QStringLiteral("one folder of %1 files").arg(count)
                  : QStringLiteral("%1 files").arg(count);
}

void printFigures(const QString& what, double storeMs, double windowMs, double gapMs) {
  print(QStringLiteral("%1: store %2 ms, window %3 ms, ratio %4, longest gap %5 ms")
            .arg(what)
            .arg(storeMs, 0, 'f', 1)
            .arg(windowMs, 0, 'f', 1)
            .arg(windowMs / storeMs, 0, 'f', 2)
            .arg(gapMs, 0, 'f', 1));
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

  std::unique_ptr<FormQuillmoor书库管理器> main = ModUI::Main({});
  if (!main) fail(QStringLiteral("no main window"));
  main->resize(1000, 700);
  platform::ui::pumpMessages();

  // The workbench's drops first, then the main window's.
  double storeMs[2] = {};
  for (const bool asFolder : {false, true}) {
    const QStringList list = asFolder ? QStringList() : files;
    print(caseName(asFolder, count) + QStringLiteral(", store alone"));
    storeMs[asFolder] = storeAlone(freshCopy(library, work + "/s.ebl"), target, list, folder);
    double gapMs = 0;
    print(caseName(asFolder, count) + QStringLiteral(", workbench"));
    const double benchMs =
        throughWorkbench(freshCopy(library, work + "/w.ebl"), target, side2, list, folder, gapMs);
    printFigures(caseName(asFolder, count) + QStringLiteral(" dropped on the workbench"),
                 storeMs[asFolder], benchMs, gapMs);
  }
  for (const bool asFolder : {false, true}) {
    const QStringList list = asFolder ? QStringList() : files;
    double gapMs = 0;
    print(caseName(asFolder, count) + QStringLiteral(", main window"));
    const QString copy = work + (asFolder ? QStringLiteral("/m2.ebl") : QStringLiteral("/m1.ebl"));
    const double mainMs =
        throughMainWindow(*main, freshCopy(library, copy), target, list, folder, gapMs);
    printFigures(caseName(asFolder, count) + QStringLiteral(" dropped on the main window"),
                 storeMs[asFolder], mainMs, gapMs);
  }
  main->close();
  main.reset();
  ModUI::releaseServices();
  return 0;
}
