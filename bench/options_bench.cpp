// Times the manager's options dialog, offscreen, in a started main window
// with fresh settings. Each run is a process of its own (this program again
// with "--once"), so each first time is a real one:
// - the dialog from "&Options" to its first finished paint, the first showing
//   (the page-1 wallpaper thumbnails made on first request among its load
//   steps) and the median of four later showings;
// - on its "Back Picture" tab, each wallpaper page from its page button's
//   click until its thumbnails are painted: pages 2 to 6 the first time
//   (pictures made on first request), then every page again (6 back to 1 and
//   up to 6 once more, the median of the two showings of each page).
// Prints one `name: value` line per figure, medians over the runs, with the
// targets: the dialog under 300 ms, a page under 500 ms the first time and
// under 50 ms after.
// Usage: options_bench [runs]   (default 3 runs)
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>

#include "bench/bench_support.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/form_options.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"

using manager::Form参数;

using manager::FormQuillmoor书库管理器;

namespace {

using benchsupport::fail;
using benchsupport::msSince;

constexpr int kLaterShowings = 4;
constexpr int kPages = 6;

// Notes the paints of widgets whose object name starts with `prefix` (the
// dialog itself, or the thumbnails "Pics(n)").
class PaintOf : public benchsupport::PaintWatch {
 public:
  explicit PaintOf(QString prefix) : m_prefix(std::move(prefix)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->objectName().startsWith(m_prefix))
      painted = true;
    return false;
  }

 private:
  QString m_prefix;
};

// Lets events run until a paint `watch` waits for has been done: the paints
// of one update all happen within one turn of the loop.
void untilPainted(PaintOf& watch) {
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs "&Options"; from the request to the dialog's first finished paint in
// ms, then `inside` with the open dialog, which is closed afterwards.
double showDialog(FormQuillmoor书库管理器& form, const std::function<void(Form参数&)>& inside) {
  PaintOf watch(QStringLiteral("Form参数"));
  bool options = false;
  const double ms = benchsupport::msUntilModalPainted(
      watch, [&] { form.commands().actionNamed(QStringLiteral("menu_设置参数"))->trigger(); },
      [&](QDialog& dialog) {
        auto* shown = dynamic_cast<Form参数*>(&dialog);
        if (shown == nullptr) return;
        options = true;
        inside(*shown);
      });
  if (ms < 0) fail("the dialog was not painted");
  if (!options) fail("no modal options dialog");
  return ms;
}

// A page button's click until the page's thumbnails are painted, in ms.
double turnPage(QApplication& app, QPushButton& button) {
  PaintOf watch(QStringLiteral("Pics("));
  app.installEventFilter(&watch);
  QElapsedTimer clock;
  clock.start();
  button.click();
  untilPainted(watch);
  const double ms = msSince(clock);
  app.removeEventFilter(&watch);
  return ms;
}

// The pages of one dialog: prints pages 2 to 6 first, then each page again.
void timePages(QApplication& app, Form参数& dialog) {
  auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
  auto* previous = dialog.findChild<QPushButton*>(QStringLiteral("Command27"));
  auto* next = dialog.findChild<QPushButton*>(QStringLiteral("Command28"));
  if (!tabs || !previous || !next) fail("no page controls");
  PaintOf shown(QStringLiteral("Pics("));
  app.installEventFilter(&shown);
  tabs->setCurrentIndex(3);
  untilPainted(shown);
  app.removeEventFilter(&shown);

  for (int page = 2; page <= kPages; ++page) std::printf("%.2f ", turnPage(app, *next));
  std::map<int, std::vector<double>> again;
  for (int page = kPages - 1; page >= 1; --page) again[page].push_back(turnPage(app, *previous));
  for (int page = 2; page <= kPages; ++page) again[page].push_back(turnPage(app, *next));
  // Page 6 a second time: back to 5 and up again.
  turnPage(app, *previous);
  again[kPages].push_back(turnPage(app, *next));
  if (dialog.wallpaperPage() != kPages) fail("the pages did not turn");
  for (int page = 1; page <= kPages; ++page) {
    std::printf("%.2f ", benchsupport::median(again[page]));
  }
}

// One process: the manager started in a fresh application folder, then the
// figures printed space-separated: first showing, later showings, pages 2 to
// 6 first, pages 1 to 6 again.
int runOnce(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("share")).toUtf8());
  std::unique_ptr<FormQuillmoor书库管理器> form = manager::ModUI::Main({});
  if (!form) fail("no main window");
  form->resize(1280, 800);
  PaintOf started(QStringLiteral("FormQuillmoor"));
  app.installEventFilter(&started);
  untilPainted(started);
  app.removeEventFilter(&started);

  std::printf("%.2f ", showDialog(*form, [](Form参数&) {}));
  std::vector<double> later;
  for (int i = 0; i < kLaterShowings; ++i) later.push_back(showDialog(*form, [](Form参数&) {}));
  std::printf("%.2f ", benchsupport::median(later));
  showDialog(*form, [&](Form参数& dialog) { timePages(app, dialog); });
  std::printf("\n");
  form->close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--once") return runOnce(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  std::vector<std::vector<double>> figures;
  for (int run = 0; run < runs; ++run) {
    QProcess child;
    child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--once")});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
      std::fprintf(stderr, "%s", child.readAllStandardError().constData());
      fail("a run failed");
    }
    const QStringList values =
        QString::fromLocal8Bit(child.readAllStandardOutput()).simplified().split(u' ');
    if (figures.empty()) figures.resize(values.size());
    if (values.size() != static_cast<qsizetype>(figures.size())) fail("a run printed too little");
    for (qsizetype i = 0; i < values.size(); ++i) figures[i].push_back(values[i].toDouble());
  }
  const auto median = [&](std::size_t i) { return benchsupport::median(figures.at(i)); };
  std::printf("runs: %d\n", runs);
  std::printf("dialog_first_showing_ms: %.1f (target < 300)\n", median(0));
  std::printf("dialog_later_showings_ms: %.1f (target < 300)\n", median(1));
  for (int page = 2; page <= kPages; ++page) {
    std::printf("page_%d_first_ms: %.1f (target < 500)\n", page, median(page));
  }
  for (int page = 1; page <= kPages; ++page) {
    std::printf("page_%d_again_ms: %.1f (target < 50)\n", page, median(kPages + page));
  }
  return 0;
}
