// Times the manager's start and its library tree, offscreen. Each start is a
// process of its own, this program run again with "--once".
//
// Without a library: from the QApplication's construction to the main
// window's first finished paint, fresh settings (the association marked
// done, no library), and one splitter drag step (the splitter's formResize:
// the layout and the window's stretched background picture) at
// 1,920 x 1,080.
// With the generated library of 100,000 books (bench/library_generator.h)
// as command-line item 1: the start to the first paint with the root's
// children shown; reopening it from Combo1; a click on the class of 10,000
// books until its children are painted, next to book2TVWsub of that class
// into a hidden TreeView; gotoBookID of a book three classes deep.
// Prints one `name: value` line per figure, times as medians.
// Usage: manager_bench [runs] [--work DIR]   (default 5 runs)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/library_generator.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/ui/pump.h"
#include "platform/widgets/window_id.h"
#include "store/ctreebook.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/tree_view.h"

namespace {

using benchsupport::PaintWatch;

constexpr int kDragWidth = 1920;
constexpr int kDragHeight = 1080;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "manager_bench: %s\n", what);
  std::exit(1);
}

double msSince(const QElapsedTimer& clock) {
  return clock.nsecsElapsed() / 1e6;
}

// Lets events run until something watched by `watch` was painted.
void untilPainted(PaintWatch& watch) {
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
}

// One start in a fresh application folder, with `library` as item 1 when
// given; prints the figures of this start, space-separated.
int runOnce(int argc, char** argv, const QStringList& arguments) {
  QElapsedTimer clock;
  clock.start();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  // An empty "currDB" opens no library; the user's data folder is the
  // run's own, so a first start makes nothing outside it.
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("share")).toUtf8());

  PaintWatch watch;
  app.installEventFilter(&watch);
  const QStringList items = arguments.mid(0, 1);
  std::unique_ptr<FormQuillmoor书库管理器> form = ModUI::Main(items);
  if (!form) fail("no main window");
  untilPainted(watch);
  const double startMs = msSince(clock);
  app.removeEventFilter(&watch);

  if (items.isEmpty()) {
    form->resize(kDragWidth, kDragHeight);
    platform::ui::pumpMessages();
    std::int32_t id = platform::ui::windowId(form->centralWidget());
    const double dragMs = benchsupport::medianMs(21, [&] { form->m_cVSplitter_formResize(id); });
    std::printf("%.2f %.3f\n", startMs, dragMs);
    form->close();
    return 0;
  }

  const qint32 bigClass = arguments.value(1).toInt();
  const qint32 deepBook = arguments.value(2).toInt();
  auto* tree = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  if (tree == nullptr || tree->find(FormQuillmoor书库管理器::idToKey(1)) == nullptr) {
    fail("the library did not open");
  }
  QElapsedTimer step;
  step.start();
  form->findChild<QComboBox*>(QStringLiteral("Combo1"))->activated(0);
  const double reopenMs = msSince(step);

  // The big class's node, loaded as the user reaches it.
  if (!form->gotoBookID(bigClass, false).value_or(false)) fail("no big class");
  tree->viewport()->installEventFilter(&watch);
  watch.painted = false;
  step.restart();
  form->tvw1_Click();
  untilPainted(watch);
  const double clickMs = msSince(step);

  ctreebook& store = *form->cbook();
  toolkit::TreeView hidden;
  hidden.setImageList(form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"))->imageList());
  store.book2TVWzlx(hidden, 0);
  IdArray path;
  const qint32 levels = store.getParentIDs(bigClass, path);
  for (qint32 i = levels; i >= 2; --i) {
    store.book2TVWsub(hidden, FormQuillmoor书库管理器::idToKey(path.at(size_t(i))));
  }
  step.restart();
  store.book2TVWsub(hidden, FormQuillmoor书库管理器::idToKey(bigClass));
  const double fillMs = msSince(step);

  form->openLibrary(form->currentLibraryPath);
  step.restart();
  const bool revealed = form->gotoBookID(deepBook, false).value_or(false);
  const double gotoMs = msSince(step);
  if (!revealed) fail("the deep book was not revealed");
  std::printf("%.2f %.2f %.2f %.2f %.2f\n", startMs, reopenMs, clickMs, fillMs, gotoMs);
  form->close();
  return 0;
}

// Runs this program with `arguments` after "--once" `runs` times; the
// figures of each run.
std::vector<std::vector<double>> runChildren(const char* self, int runs,
                                             const QStringList& arguments) {
  std::vector<std::vector<double>> figures;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), QStringList{QStringLiteral("--once")} + arguments);
    if (!child.waitForFinished(300000) || child.exitCode() != 0) fail("a start failed");
    const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
    for (size_t k = 0; k < size_t(values.size()); ++k) {
      if (figures.size() <= k) figures.emplace_back();
      figures[k].push_back(values[qsizetype(k)].toDouble());
    }
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--once") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runOnce(argc, argv, arguments);
  }
  int runs = 5;
  QString work = QDir::tempPath() + QStringLiteral("/manager_bench");
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--work" && i + 1 < argc) {
      work = QString::fromLocal8Bit(argv[++i]);
    } else {
      runs = std::max(1, atoi(argv[i]));
    }
  }
  const auto empty = runChildren(argv[0], runs, {});
  const double emptyStart = benchsupport::median(empty.at(0));
  std::printf("start_to_first_paint_ms: %.1f\n", emptyStart);
  std::printf("drag_step_1920x1080_ms: %.2f\n", benchsupport::median(empty.at(1)));
  std::fflush(stdout);

  QDir().mkpath(work);
  const QString library = work + QStringLiteral("/manager_bench.ebl");
  QFile::remove(library);
  benchlib::Classes classes;
  {
    QCoreApplication app(argc, argv);
    classes = benchlib::makeLibrary(library);
  }
  // A book of the last leaf: three classes deep.
  const qint32 leaf = classes.all.back();
  qint32 deepBook = 0;
  {
    ctreebook store;
    if (!store.openDB(library)) fail("cannot open the library");
    IdArray books;
    if (store.getAllNRSubID(leaf, books) < 1) fail("no book in the last leaf");
    deepBook = books.at(1);
    store.closeDB();
  }
  const auto withLibrary = runChildren(
      argv[0], runs, {library, QString::number(classes.big), QString::number(deepBook)});
  const double start = benchsupport::median(withLibrary.at(0));
  const double click = benchsupport::median(withLibrary.at(2));
  const double fill = benchsupport::median(withLibrary.at(3));
  std::printf("library_start_to_first_paint_ms: %.1f\n", start);
  std::printf("library_start_to_empty_start: %.2f\n", start / emptyStart);
  std::printf("reopen_from_combo1_ms: %.1f\n", benchsupport::median(withLibrary.at(1)));
  std::printf("click_10000_book_class_ms: %.1f\n", click);
  std::printf("book2TVWsub_10000_books_hidden_ms: %.1f\n", fill);
  std::printf("click_to_book2TVWsub: %.2f\n", click / fill);
  std::printf("gotoBookID_three_deep_ms: %.2f\n", benchsupport::median(withLibrary.at(4)));
  QFile::remove(library);
  return 0;
}
