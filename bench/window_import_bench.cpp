// Times the add-or-export window against the store alone, offscreen:
//
//   window_import_bench [--files N] [--work DIR]
//
// makes the folder store_bench makes (N files, 10,000 by default), imports it
// through the window's Go in mode "n" and, in the same run, with the store's
// folder import alone into a fresh library; then exports the window's library
// through Go in mode "x" next to the store's export alone. It prints the
// times, their ratios, the longest gap between the window's handled events
// during each Go (a 10 ms timer records them), and the time from "&Quit"
// pressed half-way through a third import to the window closed.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "bench/folder_generator.h"
#include "manager/mod_ui.h"
#include "store/ctreebook.h"
#include "tools/form_add_lib.h"

namespace {

using ModUI::cmdLine;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
}
void printSeconds(const char* name, double seconds) {
  print(name, QString::number(seconds, 'f', 3));
}

[[noreturn]] void fail(const QString& why) {
  std::fprintf(stderr, "window_import_bench: %s\n", why.toUtf8().constData());
  std::exit(1);
}

// The longest time between two ticks of a 10 ms timer while it runs: how
// long the window went without handling its events.
class GapRecorder {
 public:
  GapRecorder() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_longest = std::max(m_longest, m_since.nsecsElapsed());
      m_since.restart();
    });
    m_since.start();
    m_timer.start();
  }
  double longestMs() {
    m_longest = std::max(m_longest, m_since.nsecsElapsed());
    return m_longest / 1e6;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_since;
  qint64 m_longest = 0;
};

double secondsOf(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return timer.nsecsElapsed() / 1e9;
}

void setCommandLine(const QString& opt, const QString& item) {
  cmdLine = ModUI::cmdLineRec();
  cmdLine.opt = opt;
  cmdLine.items << QString() << item;
  cmdLine.count = 1;
}

// The window shown on the command line's mode with `target` in its target
// box; `act` runs on it.
void withWindow(const QString& target, const std::function<void(tools::FormAddLib&)>& act) {
  tools::FormAddLib form;
  form.setLibname(QStringLiteral("book library"));
  form.setExtname(QStringLiteral(".ebl"));
  form.show();
  QApplication::processEvents();
  form.findChild<QComboBox*>(QStringLiteral("text1"))->setCurrentText(target);
  act(form);
  if (form.isVisible()) form.close();
}

void pressGo(tools::FormAddLib& form) {
  form.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
}

struct GoFigures {
  double seconds = 0;
  double gapMs = 0;
};

GoFigures timedGo(const QString& opt, const QString& item, const QString& target) {
  setCommandLine(opt, item);
  GoFigures figures;
  withWindow(target, [&](tools::FormAddLib& form) {
    GapRecorder gaps;
    figures.seconds = secondsOf([&] { pressGo(form); });
    figures.gapMs = gaps.longestMs();
  });
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int files = 10000;
  QString work = QDir::tempPath() + QStringLiteral("/window_import_bench");
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments.at(i) == u"--files" && hasValue) {
      files = arguments.at(++i).toInt();
    } else if (arguments.at(i) == u"--work" && hasValue) {
      work = arguments.at(++i);
    } else {
      fail(QStringLiteral("usage: window_import_bench [--files N] [--work DIR]"));
    }
  }
  if (files < 2) fail(QStringLiteral("--files needs a number of 2 or more"));
  // Only a folder this program made is ever removed.
  QDir(work + QStringLiteral("/window_import_bench.run")).removeRecursively();
  work += QStringLiteral("/window_import_bench.run");
  if (!QDir().mkpath(work)) fail(QStringLiteral("cannot make ") + work);

  qint64 bytes = 0;
  benchsupport::Generator(files).write(work, bytes);
  const QString folder = work + u'/' + benchsupport::kFolderName;
  print("files", QString::number(files));
  print("bytes", QString::number(bytes));

  // The import: the store alone, then the window, each into a new library.
  const QString alone = work + QStringLiteral("/alone.ebl");
  ctreebook store;
  if (!store.createBookMDB(alone) || !store.openDB(alone)) fail(QStringLiteral("no library"));
  const double storeImport =
      secondsOf([&] { store.insertOrUpdateDirs(folder, QStringLiteral("*"), 1); });
  store.closeDB();
  const QString viaWindow = work + QStringLiteral("/window.ebl");
  const GoFigures windowImport = timedGo(QStringLiteral("n"), folder, viaWindow);
  printSeconds("store_import_seconds", storeImport);
  printSeconds("window_import_seconds", windowImport.seconds);
  print("import_ratio", QString::number(windowImport.seconds / storeImport, 'f', 2));
  print("import_longest_gap_ms", QString::number(windowImport.gapMs, 'f', 1));

  // The export of the window's library: the store alone, then the window.
  if (!store.openDB(viaWindow)) fail(QStringLiteral("the window's library does not open"));
  QString storeOut = work + QStringLiteral("/out-alone");
  const double storeExport = secondsOf([&] { store.saveToFileLX(1, storeOut); });
  store.closeDB();
  const GoFigures windowExport =
      timedGo(QStringLiteral("x"), viaWindow, work + QStringLiteral("/out-window"));
  printSeconds("store_export_seconds", storeExport);
  printSeconds("window_export_seconds", windowExport.seconds);
  print("export_ratio", QString::number(windowExport.seconds / storeExport, 'f', 2));
  print("export_longest_gap_ms", QString::number(windowExport.gapMs, 'f', 1));

  // "&Quit" at half-way: from the press to the window closed.
  setCommandLine(QStringLiteral("n"), folder);
  double quitMs = -1;
  int imported = 0;
  withWindow(work + QStringLiteral("/stopped.ebl"), [&](tools::FormAddLib& form) {
    QElapsedTimer sinceQuit;
    const platform::Subscription watch =
        form.scbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) {
          if (!text.startsWith(QStringLiteral("Importing: ")) || ++imported != files / 2) return;
          sinceQuit.start();
          form.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        });
    pressGo(form);
    if (sinceQuit.isValid() && !form.isVisible()) quitMs = sinceQuit.nsecsElapsed() / 1e6;
  });
  print("quit_to_closed_ms", QString::number(quitMs, 'f', 1));
  QDir(work).removeRecursively();
  return 0;
}
