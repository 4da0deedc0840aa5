// Times the browser's start, offscreen: from the QApplication's construction
// to the main window's first finished paint, fresh settings (the
// association marked done, no library). Each start is a process of its own,
// this program run again with "--once"; the manager's empty start is
// measured the same way in the same run (manager_bench beside this program,
// started with "--once"), the two alternating.
// Prints one `name: value` line per figure, times as medians.
// Usage: browser_bench [runs]   (default 5 runs)
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"
#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/ui/prompter.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "browser_bench: %s\n", what);
  std::exit(1);
}

// One start in a fresh application folder; prints its time in ms.
int runOnce(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNBrowser.ini")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  settings.write("[systemOptions]\r\nregShellEx=1\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("share")).toUtf8());
  benchsupport::YesPrompter prompter;
  platform::ui::setPrompter(&prompter);

  benchsupport::PaintWatch watch;
  app.installEventFilter(&watch);
  const std::unique_ptr<FormQuillmoor书库浏览器> form = ModUI::Main({});
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  app.removeEventFilter(&watch);
  std::printf("%.2f\n", clock.nsecsElapsed() / 1e6);
  form->close();
  platform::ui::setPrompter(nullptr);
  return 0;
}

// The first figure a child start prints.
double childStart(const QString& program) {
  QProcess child;
  child.start(program, {QStringLiteral("--once")});
  if (!child.waitForFinished(120000) || child.exitCode() != 0) fail("a start failed");
  return child.readAllStandardOutput().trimmed().split(' ').value(0).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--once") return runOnce(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString self = QString::fromLocal8Bit(argv[0]);
  const QString manager =
      self.left(self.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("manager_bench");
  const bool withManager = QFile::exists(manager);
  std::vector<double> browser;
  std::vector<double> managerStarts;
  for (int i = 0; i < runs; ++i) {
    browser.push_back(childStart(self));
    if (withManager) managerStarts.push_back(childStart(manager));
  }
  const double browserMs = benchsupport::median(browser);
  std::printf("start_to_first_paint_ms: %.1f\n", browserMs);
  if (withManager) {
    const double managerMs = benchsupport::median(managerStarts);
    std::printf("manager_start_to_first_paint_ms: %.1f\n", managerMs);
    std::printf("browser_to_manager_start: %.2f\n", browserMs / managerMs);
  }
  return 0;
}
