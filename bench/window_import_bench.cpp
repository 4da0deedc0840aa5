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
//
// Then the manager's main window: the folder imported with "&Export
// Selected To Lib's Selection" into a fresh library next to the store's
// folder import alone, with the longest gap between handled events; and an
// import stopped half-way, with the time from Stop to the result text.
// Last, the class that import made exported with "Export Selected To Path"
// next to the store's saveToFileLX of that class alone.
// With --shot FILE only the main window's import runs, on the platform the
// environment gives, and the window is saved as FILE a quarter of the way.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/bench_support.h"
#include "bench/folder_generator.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/ui/pump.h"
#include "store/ctreebook.h"
#include "toolkit/tree_view.h"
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

// ---- The manager's main window ----

using Manager = FormQuillmoor书库管理器;

// The main window on a fresh home in `home`, with `library` open and its
// disk pane on `folder`, the folder and the library's root selected.
std::unique_ptr<Manager> startManager(const QTemporaryDir& home, const QString& library,
                                      const QString& folder) {
  platform::locations::setAppPath(home.path() + QLatin1Char('/'));
  QFile settings(home.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail(QStringLiteral("no settings file"));
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
  std::unique_ptr<Manager> form = ModUI::Main({});
  if (!form) fail(QStringLiteral("no main window"));
  form->resize(1280, 800);
  if (!form->openLibrary(library)) fail(QStringLiteral("the main window opens no library"));
  form->showDiskPane();
  auto* folders = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw2"));
  form->setTvwRoot(*folders, folder);
  folders->setSelectedNode(folders->find(QStringLiteral("1k")));
  form->showSelectedPath();
  auto* tree = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  tree->setSelectedNode(tree->find(Manager::idToKey(1)));
  platform::ui::pumpMessages();
  return form;
}

// Closed as the program ends, its shared services released for the next.
void closeManager(std::unique_ptr<Manager>& form) {
  form->close();
  form.reset();
  ModUI::releaseServices();
}

QString newLibrary(const QString& file) {
  ctreebook store;
  if (!store.createBookMDB(file)) fail(QStringLiteral("no library ") + file);
  return file;
}

// The text of status panel 1 as the window last wrote it.
QString panel1(const Manager& form) {
  return form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
      ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
      .at(0)
      ->accessibleName();
}

void runImportCommand(Manager& form) {
  form.actionNamed(QStringLiteral("menu_导入2"))->trigger();
}

// "&Export Selected To Lib's Selection" next to insertOrUpdateDirs alone,
// each into a new library.
void timeManagerImport(const QString& work, const QString& folder) {
  ctreebook store;
  const QString alone = newLibrary(work + QStringLiteral("/manager-alone.ebl"));
  if (!store.openDB(alone)) fail(QStringLiteral("no library"));
  double storeSeconds = 0;
  double storeGapMs = 0;
  {
    GapRecorder gaps;
    storeSeconds = secondsOf([&] { store.insertOrUpdateDirs(folder, QStringLiteral("*"), 1); });
    storeGapMs = gaps.longestMs();
  }
  store.closeDB();

  QTemporaryDir home;
  std::unique_ptr<Manager> form =
      startManager(home, newLibrary(work + QStringLiteral("/manager.ebl")), folder);
  double windowSeconds = 0;
  double gapMs = 0;
  {
    GapRecorder gaps;
    windowSeconds = secondsOf([&] { runImportCommand(*form); });
    gapMs = gaps.longestMs();
  }
  print("manager_import_result", panel1(*form));
  printSeconds("manager_store_import_seconds", storeSeconds);
  printSeconds("manager_window_import_seconds", windowSeconds);
  print("manager_import_ratio", QString::number(windowSeconds / storeSeconds, 'f', 2));
  print("manager_store_import_longest_gap_ms", QString::number(storeGapMs, 'f', 1));
  print("manager_import_longest_gap_ms", QString::number(gapMs, 'f', 1));
  closeManager(form);
}

// Stop pressed when half the files were reported: from the press to the
// result text in panel 1 (looked at every millisecond the window handles
// its events, else when the command has ended), and the books the library
// then holds.
void timeManagerStop(const QString& work, const QString& folder, int files) {
  QTemporaryDir home;
  const QString library = newLibrary(work + QStringLiteral("/manager-stopped.ebl"));
  std::unique_ptr<Manager> form = startManager(home, library, folder);
  QElapsedTimer sinceStop;
  double stopMs = -1;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (stopMs < 0 && sinceStop.isValid() && panel1(*form).endsWith(u" files imported.")) {
      stopMs = sinceStop.nsecsElapsed() / 1e6;
    }
  });
  watch.start();
  int reported = 0;
  const platform::Subscription stopHalfWay =
      form->cbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) {
        if (!text.startsWith(QStringLiteral("Importing: ")) || ++reported != files / 2) return;
        sinceStop.start();
        form->findChild<QPushButton*>(QStringLiteral("CommandStop"))->click();
      });
  double gapMs = 0;
  {
    GapRecorder gaps;
    runImportCommand(*form);
    gapMs = gaps.longestMs();
  }
  // Texts written while a command runs may be painted only as it ends.
  if (stopMs < 0 && sinceStop.isValid() && panel1(*form).endsWith(u" files imported.")) {
    stopMs = sinceStop.nsecsElapsed() / 1e6;
  }
  watch.stop();
  const QString result = panel1(*form);
  closeManager(form);
  ctreebook after;
  if (!after.openDB(library)) fail(QStringLiteral("the stopped library does not open"));
  print("manager_stopped_result", result);
  IdArray books;
  print("manager_stopped_books_in_library", QString::number(after.getAllNRSubID(1, books)));
  print("manager_stop_to_result_ms", QString::number(stopMs, 'f', 1));
  print("manager_stopped_longest_gap_ms", QString::number(gapMs, 'f', 1));
}

// The main window saved as `shot` when a quarter of the files were reported.
void shootManagerImport(const QString& work, const QString& folder, int files,
                        const QString& shot) {
  QTemporaryDir home;
  std::unique_ptr<Manager> form =
      startManager(home, newLibrary(work + QStringLiteral("/manager-shot.ebl")), folder);
  int reported = 0;
  const platform::Subscription shootQuarterWay =
      form->cbook()->showMsg.subscribe([&](qint32, const QString& text, bool&) {
        if (!text.startsWith(QStringLiteral("Importing: ")) || ++reported != files / 4) return;
        platform::ui::pumpMessages();
        if (!form->grab().save(shot)) fail(QStringLiteral("cannot save ") + shot);
      });
  runImportCommand(*form);
  print("manager_shot_result", panel1(*form));
  closeManager(form);
}

// "Export Selected To Path" of the class the main window imported into
// `library`, next to saveToFileLX of that class alone, each into a new folder.
void timeManagerExport(const QString& work, const QString& library) {
  ctreebook store;
  if (!store.openDB(library)) fail(QStringLiteral("the imported library does not open"));
  const qint32 lx = store.findPidPath(1, benchsupport::kFolderName);
  if (lx == 0) fail(QStringLiteral("the import made no class"));
  QString aloneOut = work + QStringLiteral("/class-alone");
  QDir().mkpath(aloneOut);
  const double storeSeconds = secondsOf([&] { store.saveToFileLX(lx, aloneOut); });
  store.closeDB();

  const QString windowOut = work + QStringLiteral("/class-window");
  QDir().mkpath(windowOut);
  QTemporaryDir home;
  std::unique_ptr<Manager> form = startManager(home, library, windowOut);
  if (!form->gotoBookID(lx, false).value_or(false)) fail(QStringLiteral("no class in the tree"));
  benchsupport::YesPrompter yes;
  platform::ui::setPrompter(&yes);
  double windowSeconds = 0;
  double gapMs = 0;
  {
    GapRecorder gaps;
    windowSeconds = secondsOf([&] { form->actionNamed(QStringLiteral("menu_导出"))->trigger(); });
    gapMs = gaps.longestMs();
  }
  platform::ui::setPrompter(nullptr);
  if (!QFileInfo(windowOut + u'/' + benchsupport::kFolderName).isDir())
    fail(QStringLiteral("the main window exported nothing"));
  print("manager_export_result", panel1(*form));
  closeManager(form);
  printSeconds("manager_store_export_seconds", storeSeconds);
  printSeconds("manager_window_export_seconds", windowSeconds);
  print("manager_export_ratio", QString::number(windowSeconds / storeSeconds, 'f', 2));
  print("manager_export_longest_gap_ms", QString::number(gapMs, 'f', 1));
}

}  // namespace

int main(int argc, char** argv) {
  // A screenshot is taken on the platform the environment gives.
  const bool shooting = std::any_of(
      argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--shot") == 0; });
  if (!shooting) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int files = 10000;
  QString work = QDir::tempPath() + QStringLiteral("/window_import_bench");
  QString shot;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments.at(i) == u"--files" && hasValue) {
      files = arguments.at(++i).toInt();
    } else if (arguments.at(i) == u"--work" && hasValue) {
      work = arguments.at(++i);
    } else if (arguments.at(i) == u"--shot" && hasValue) {
      shot = arguments.at(++i);
    } else {
      fail(QStringLiteral("usage: window_import_bench [--files N] [--work DIR] [--shot FILE]"));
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
  if (!shot.isEmpty()) {
    shootManagerImport(work, folder, files, shot);
    QDir(work).removeRecursively();
    return 0;
  }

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

  timeManagerImport(work, folder);
  timeManagerExport(work, work + QStringLiteral("/manager.ebl"));
  timeManagerStop(work, folder, files);
  QDir(work).removeRecursively();
  return 0;
}
