// Times the system's own small windows from the moment they are asked for to
// their first finished paint: the message box (FormMsg, through the
// program's prompter), the splash (FormLoad) and the about box. The first
// showing pays for making the window and for the first built-in pictures;
// later showings are timed several times and reported by their median.
//
//   windows_bench [--showings N] [--grab FOLDER]
//
// prints one line per window and showing kind with its target; with --grab,
// saves what each window shows as FormMsg.png, FormLoad.png,
// FormShowMsg.png and programAbout.png in FOLDER.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImageWriter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/bench_support.h"
#include "platform/window_services/random.h"
#include "toolkit/form_load.h"
#include "toolkit/form_msg.h"
#include "toolkit/form_show_msg.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/program_about.h"
#include "toolkit/window_prompter.h"

namespace {

using benchsupport::msSince;

// Calls `done` once `window` has finished its first paint after the watch
// starts: a paint event of the window or of a control on it (an opaque
// surface may cover the whole window) is seen arriving and the call is
// queued behind it.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, std::function<void()> done)
      : m_window(window), m_done(std::move(done)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &m_window) {
      m_seen = true;
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, m_done);
    }
    return false;
  }

 private:
  QWidget& m_window;
  std::function<void()> m_done;
  bool m_seen = false;
};

void saveGrab(const QString& folder, QWidget& window, const char* name) {
  if (folder.isEmpty()) return;
  const QString file = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  if (!QImageWriter(file).write(window.grab().toImage())) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
  }
}

// The message box asked for through askMsgBox and answered once painted.
// The first call also makes the box.
double timeFormMsg(const QString& grabFolder) {
  QElapsedTimer t;
  t.start();
  toolkit::FormMsg& box = toolkit::FormMsg::instance();
  double took = 0;
  FirstPaint watch(box, [&] {
    took = msSince(t);
    saveGrab(grabFolder, box, "FormMsg");
    box.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  ModPublic::askMsgBox(QStringLiteral("> existed, want overwrite it?"), 4,
                       QStringLiteral("Warning!"), 0, nullptr);
  return took;
}

// A window made, loaded and shown by `open`, closed once painted.
double timeShown(const std::function<QWidget*()>& open, const QString& grabFolder,
                 const char* name) {
  QElapsedTimer t;
  t.start();
  double took = 0;
  QEventLoop loop;
  QWidget* window = open();
  FirstPaint watch(*window, [&] {
    took = msSince(t);
    saveGrab(grabFolder, *window, name);
    loop.quit();
  });
  window->show();
  loop.exec();
  window->close();
  return took;
}

struct Figures {
  double first = 0;
  double median = 0;
  double slowest = 0;
};

Figures timeShowings(int showings, const std::function<double()>& once) {
  Figures f;
  f.first = once();
  std::vector<double> later;
  for (int i = 0; i < showings; ++i) later.push_back(once());
  f.median = benchsupport::median(later);
  f.slowest = *std::max_element(later.begin(), later.end());
  return f;
}

void report(const char* name, const Figures& f, double targetMs) {
  std::printf("%s: first %.2f ms, later median %.2f ms, slowest %.2f ms, target %.0f ms%s\n", name,
              f.first, f.median, f.slowest, targetMs,
              std::max(f.first, f.median) < targetMs ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Library Manager"));
  platform::ui::Random::seedFromClock();
  const QStringList args = app.arguments();
  int showings = 10;
  QString grabFolder;
  for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QStringLiteral("--showings")) showings = std::max(1, args[i + 1].toInt());
    if (args[i] == QStringLiteral("--grab")) grabFolder = args[i + 1];
  }
  toolkit::WindowPrompter prompter;
  platform::ui::setPrompter(&prompter);

  // Grabs are taken at the first showing only.
  QString grabOnce = grabFolder;
  report("message box (FormMsg)",
         timeShowings(showings,
                      [&] {
                        const double took = timeFormMsg(grabOnce);
                        grabOnce.clear();
                        return took;
                      }),
         50);

  toolkit::FormLoad splash;
  grabOnce = grabFolder;
  report("splash (FormLoad)",
         timeShowings(showings,
                      [&] {
                        const double took = timeShown(
                            [&]() -> QWidget* {
                              splash.setMessage(QStringLiteral("Data Loading ......"));
                              return &splash;
                            },
                            grabOnce, "FormLoad");
                        grabOnce.clear();
                        return took;
                      }),
         100);

  grabOnce = grabFolder;
  report("about box (programAbout)",
         timeShowings(showings,
                      [&] {
                        std::unique_ptr<toolkit::programAbout> about;
                        const double took = timeShown(
                            [&]() -> QWidget* {
                              about = std::make_unique<toolkit::programAbout>();
                              return about.get();
                            },
                            grabOnce, "programAbout");
                        grabOnce.clear();
                        return took;
                      }),
         100);

  if (!grabFolder.isEmpty()) {
    toolkit::FormShowMsg notice;
    timeShown(
        [&]() -> QWidget* {
          notice.setMessage(
              QStringLiteral("Compacting library  /home/u/books.ebl, it's need long "
                             "times if the library is large(>500M), waiting ......"));
          return &notice;
        },
        grabFolder, "FormShowMsg");
  }
  platform::ui::setPrompter(nullptr);
  return 0;
}
