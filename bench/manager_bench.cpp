// Times the manager's start and one step of a splitter drag, offscreen.
// Start: from the QApplication's construction to the main window's first
// finished paint, with fresh settings (the association marked done, so no
// registration runs) and no library. Each start is a process of its own,
// this program run again with "--once". Drag step: the splitter's
// formResize (the layout and the window's stretched background picture) at
// 1,920 x 1,080. Prints one `name: value` line per figure, times as medians.
// Usage: manager_bench [runs]   (default 5)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/ui/pump.h"
#include "platform/widgets/window_id.h"
#include "toolkit/c_v_splitter.h"

namespace {

using benchsupport::PaintWatch;

constexpr int kDragWidth = 1920;
constexpr int kDragHeight = 1080;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "manager_bench: %s\n", what);
  std::exit(1);
}

// One start in a fresh application folder; prints the start time and the
// median drag step in milliseconds.
int runOnce(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  settings.write("[systemOptions]\r\nregShellEx=1\r\n");
  settings.close();

  PaintWatch watch;
  app.installEventFilter(&watch);
  std::unique_ptr<FormQuillmoor书库管理器> form = ModUI::Main({});
  if (!form) fail("no main window");
  while (!watch.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  const double startMs = clock.nsecsElapsed() / 1e6;
  app.removeEventFilter(&watch);

  form->resize(kDragWidth, kDragHeight);
  platform::ui::pumpMessages();
  std::int32_t id = platform::ui::windowId(form->centralWidget());
  const double dragMs = benchsupport::medianMs(21, [&] { form->m_cVSplitter_formResize(id); });
  std::printf("%.2f %.3f\n", startMs, dragMs);
  form->close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--once") return runOnce(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::vector<double> starts;
  std::vector<double> drags;
  for (int i = 0; i < runs; ++i) {
    QProcess child;
    child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--once")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) fail("a start failed");
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2) fail("no figures");
    starts.push_back(figures[0].toDouble());
    drags.push_back(figures[1].toDouble());
  }
  std::printf("start_to_first_paint_ms: %.1f\n", benchsupport::median(starts));
  std::printf("drag_step_1920x1080_ms: %.2f\n", benchsupport::median(drags));
  return 0;
}
