// Times the add-or-export window against the store alone, offscreen:
//
//   window_import_bench [--files N] [--runs R] [--work DIR]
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
//
// The time of one import or export swings between runs by more than the
// margin to the targets, so each comparison runs R pairs (5 by default): the
// store alone and the window, on fresh libraries and folders, the side that
// goes first changing from pair to pair, and the disks synced before each
// side, so that neither pays for what the run before it left to write. Every
// run's figures are printed ("..._runs"); the time keys hold the medians, the
// ratio keys the ratio of the medians, the gap keys the longest gap of all
// runs.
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
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/folder_generator.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "toolkit/tree_view.h"
#include "tools/form_add_lib.h"

using manager::idToKey;

namespace {

using benchsupport::fail;

using ModUI::cmdLine;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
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

// One timed run: its seconds and the longest gap between handled events.
struct Timed {
  double seconds = 0;
  double gapMs = 0;
};

Timed timed(const std::function<void()>& step) {
  Timed figures;
  GapRecorder gaps;
  figures.seconds = secondsOf(step);
  figures.gapMs = gaps.longestMs();
  return figures;
}

// The runs of one comparison, in the order they ran.
struct Pairs {
  std::vector<Timed> store;
  std::vector<Timed> window;
};

// `runs` pairs of `storeSide` and `windowSide` (each given the pair's
// number); the store alone goes first in even pairs, the window in odd ones.
// Before each side the disks are synced: the run before it leaves hundreds
// of megabytes to write, which would otherwise slow whichever side follows.
Pairs interleaved(int runs, const std::function<Timed(int)>& storeSide,
                  const std::function<Timed(int)>& windowSide) {
  Pairs pairs;
  const auto run = [](const std::function<Timed(int)>& side, int i, std::vector<Timed>& into) {
    ::sync();
    into.push_back(side(i));
  };
  for (int i = 0; i < runs; ++i) {
    if (i % 2 == 0) {
      run(storeSide, i, pairs.store);
      run(windowSide, i, pairs.window);
    } else {
      run(windowSide, i, pairs.window);
      run(storeSide, i, pairs.store);
    }
  }
  return pairs;
}

QString joined(const std::vector<Timed>& runs, double Timed::*field, int precision) {
  QStringList values;
  for (const Timed& run : runs) values << QString::number(run.*field, 'f', precision);
  return values.join(u' ');
}

double medianOf(const std::vector<Timed>& runs, double Timed::*field) {
  std::vector<double> values;
  for (const Timed& run : runs) values.push_back(run.*field);
  return benchsupport::median(values);
}

double longestOf(const std::vector<Timed>& runs) {
  double longest = 0;
  for (const Timed& run : runs) longest = std::max(longest, run.gapMs);
  return longest;
}

// Prints `pairs` under `prefix` + "store_" + `op` + "_seconds" and the keys
// beside it; with `storeGaps` the store's longest gap too.
void printPairs(const std::string& prefix, const std::string& op, const Pairs& pairs,
                bool storeGaps) {
  const auto put = [&](const std::string& name, const QString& value) {
    print((prefix + name).c_str(), value);
  };
  const auto seconds = [](double value) { return QString::number(value, 'f', 3); };
  const auto ms = [](double value) { return QString::number(value, 'f', 1); };
  put("store_" + op + "_seconds_runs", joined(pairs.store, &Timed::seconds, 3));
  put("window_" + op + "_seconds_runs", joined(pairs.window, &Timed::seconds, 3));
  put(op + "_longest_gap_ms_runs", joined(pairs.window, &Timed::gapMs, 1));
  const double store = medianOf(pairs.store, &Timed::seconds);
  const double window = medianOf(pairs.window, &Timed::seconds);
  put("store_" + op + "_seconds", seconds(store));
  put("window_" + op + "_seconds", seconds(window));
  put(op + "_ratio", QString::number(window / store, 'f', 2));
  if (storeGaps) put("store_" + op + "_longest_gap_ms", ms(longestOf(pairs.store)));
  put(op + "_longest_gap_ms", ms(longestOf(pairs.window)));
}

// A library or folder a run made, removed once it has been timed.
void removeMade(const QString& path) {
  if (QFileInfo(path).isDir()) {
    QDir(path).removeRecursively();
  } else {
    QFile::remove(path);
  }
}

Timed timedGo(const QString& opt, const QString& item, const QString& target) {
  setCommandLine(opt, item);
  Timed figures;
  withWindow(target, [&](tools::FormAddLib& form) { figures = timed([&] { pressGo(form); }); });
  return figures;
}

// ---- The manager's main window ----

using Manager = manager::FormQuillmoor书库管理器;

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
  std::unique_ptr<Manager> form = manager::ModUI::Main({});
  if (!form) fail(QStringLiteral("no main window"));
  form->resize(1280, 800);
  if (!form->libraryCommands().openLibrary(library))
    fail(QStringLiteral("the main window opens no library"));
  form->diskPane().show();
  auto* folders = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw2"));
  form->diskPane().setTvwRoot(folder);
  folders->setSelectedNode(folders->find(QStringLiteral("1k")));
  form->diskPane().showSelectedPath();
  auto* tree = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  tree->setSelectedNode(tree->find(idToKey(1)));
  platform::ui::pumpMessages();
  return form;
}

// Closed as the program ends, its shared services released for the next.
void closeManager(std::unique_ptr<Manager>& form) {
  form->close();
  form.reset();
  manager::ModUI::releaseServices();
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
  form.commands().actionNamed(QStringLiteral("menu_导入2"))->trigger();
}

// "&Export Selected To Lib's Selection" next to insertOrUpdateDirs alone,
// each into a new library; the first pair's window library is kept as
// `kept` for the export.
void timeManagerImport(const QString& work, const QString& folder, int runs, const QString& kept) {
  const auto storeSide = [&](int i) {
    const QString alone = newLibrary(work + QStringLiteral("/manager-alone-%1.ebl").arg(i));
    ctreebook store;
    if (!store.openDB(alone)) fail(QStringLiteral("no library"));
    const Timed figures = timed([&] { store.insertOrUpdateDirs(folder, QStringLiteral("*"), 1); });
    store.closeDB();
    removeMade(alone);
    return figures;
  };
  QString result;
  const auto windowSide = [&](int i) {
    const QString library = i == 0 ? kept : work + QStringLiteral("/manager-%1.ebl").arg(i);
    QTemporaryDir home;
    std::unique_ptr<Manager> form = startManager(home, newLibrary(library), folder);
    const Timed figures = timed([&] { runImportCommand(*form); });
    result = panel1(*form);
    closeManager(form);
    if (i != 0) removeMade(library);
    return figures;
  };
  const Pairs pairs = interleaved(runs, storeSide, windowSide);
  print("manager_import_result", result);
  printPairs("manager_", "import", pairs, true);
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
void timeManagerExport(const QString& work, const QString& library, int runs) {
  qint32 lx = 0;
  {
    ctreebook store;
    if (!store.openDB(library)) fail(QStringLiteral("the imported library does not open"));
    lx = store.findPidPath(1, benchsupport::kFolderName);
  }
  if (lx == 0) fail(QStringLiteral("the import made no class"));
  const auto storeSide = [&](int i) {
    const QString aloneOut = work + QStringLiteral("/class-alone-%1").arg(i);
    QDir().mkpath(aloneOut);
    ctreebook store;
    if (!store.openDB(library)) fail(QStringLiteral("the imported library does not open"));
    QString into = aloneOut;
    const Timed figures = timed([&] { store.saveToFileLX(lx, into); });
    store.closeDB();
    removeMade(aloneOut);
    return figures;
  };
  QString result;
  const auto windowSide = [&](int i) {
    const QString windowOut = work + QStringLiteral("/class-window-%1").arg(i);
    QDir().mkpath(windowOut);
    QTemporaryDir home;
    std::unique_ptr<Manager> form = startManager(home, library, windowOut);
    if (!form->libraryTree().gotoBookID(lx, false).value_or(false))
      fail(QStringLiteral("no class in the tree"));
    benchsupport::YesPrompter yes;
    platform::ui::setPrompter(&yes);
    const Timed figures =
        timed([&] { form->commands().actionNamed(QStringLiteral("menu_导出"))->trigger(); });
    platform::ui::setPrompter(nullptr);
    if (!QFileInfo(windowOut + u'/' + benchsupport::kFolderName).isDir())
      fail(QStringLiteral("the main window exported nothing"));
    result = panel1(*form);
    closeManager(form);
    removeMade(windowOut);
    return figures;
  };
  const Pairs pairs = interleaved(runs, storeSide, windowSide);
  print("manager_export_result", result);
  printPairs("manager_", "export", pairs, false);
}

}  // namespace

int main(int argc, char** argv) {
  // A screenshot is taken on the platform the environment gives.
  const bool shooting = std::any_of(
      argv + 1, argv + argc, [](const char* arg) { return std::strcmp(arg, "--shot") == 0; });
  if (!shooting) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int files = 10000;
  int runs = 5;
  QString work = QDir::tempPath() + QStringLiteral("/window_import_bench");
  QString shot;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    const bool hasValue = i + 1 < arguments.size();
    if (arguments.at(i) == u"--files" && hasValue) {
      files = arguments.at(++i).toInt();
    } else if (arguments.at(i) == u"--runs" && hasValue) {
      runs = arguments.at(++i).toInt();
    } else if (arguments.at(i) == u"--work" && hasValue) {
      work = arguments.at(++i);
    } else if (arguments.at(i) == u"--shot" && hasValue) {
      shot = arguments.at(++i);
    } else {
      fail(QStringLiteral(
          "usage: window_import_bench [--files N] [--runs R] [--work DIR] [--shot FILE]"));
    }
  }
  if (files < 2) fail(QStringLiteral("--files needs a number of 2 or more"));
  if (runs < 1) fail(QStringLiteral("--runs needs a number of 1 or more"));
  // Only a folder this program made is ever removed.
  QDir(work + QStringLiteral("/window_import_bench.run")).removeRecursively();
  work += QStringLiteral("/window_import_bench.run");
  if (!QDir().mkpath(work)) fail(QStringLiteral("cannot make ") + work);

  qint64 bytes = 0;
  benchsupport::Generator(files).write(work, bytes);
  const QString folder = work + u'/' + benchsupport::kFolderName;
  print("files", QString::number(files));
  print("bytes", QString::number(bytes));
  print("runs", QString::number(runs));
  if (!shot.isEmpty()) {
    shootManagerImport(work, folder, files, shot);
    QDir(work).removeRecursively();
    return 0;
  }

  // The import: the store alone and the window, each into a new library;
  // the first window library is kept for the export.
  const QString viaWindow = work + QStringLiteral("/window.ebl");
  const auto storeImport = [&](int i) {
    const QString alone = work + QStringLiteral("/alone-%1.ebl").arg(i);
    ctreebook store;
    if (!store.createBookMDB(alone) || !store.openDB(alone)) fail(QStringLiteral("no library"));
    const Timed figures = timed([&] { store.insertOrUpdateDirs(folder, QStringLiteral("*"), 1); });
    store.closeDB();
    removeMade(alone);
    return figures;
  };
  const auto windowImport = [&](int i) {
    const QString target = i == 0 ? viaWindow : work + QStringLiteral("/window-%1.ebl").arg(i);
    const Timed figures = timedGo(QStringLiteral("n"), folder, target);
    if (i != 0) removeMade(target);
    return figures;
  };
  printPairs("", "import", interleaved(runs, storeImport, windowImport), false);

  // The export of the window's library: the store alone and the window.
  const auto storeExport = [&](int i) {
    const QString out = work + QStringLiteral("/out-alone-%1").arg(i);
    ctreebook store;
    if (!store.openDB(viaWindow)) fail(QStringLiteral("the window's library does not open"));
    QString into = out;
    const Timed figures = timed([&] { store.saveToFileLX(1, into); });
    store.closeDB();
    removeMade(out);
    return figures;
  };
  const auto windowExport = [&](int i) {
    const QString out = work + QStringLiteral("/out-window-%1").arg(i);
    const Timed figures = timedGo(QStringLiteral("x"), viaWindow, out);
    removeMade(out);
    return figures;
  };
  printPairs("", "export", interleaved(runs, storeExport, windowExport), false);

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

  const QString managerLibrary = work + QStringLiteral("/manager.ebl");
  timeManagerImport(work, folder, runs, managerLibrary);
  timeManagerExport(work, managerLibrary, runs);
  timeManagerStop(work, folder, files);
  QDir(work).removeRecursively();
  return 0;
}
