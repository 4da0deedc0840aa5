// Times the browser's start and its library tree, offscreen. Each start is a
// process of its own, this program run again with "--once", in a fresh
// application folder (the association marked done).
// Without a library: from the QApplication's construction to the library
// tree's first finished paint; the manager's empty start is measured the
// same way in the same run (manager_bench beside this program, started with
// "--once"), the two alternating.
// With the generated library of 100,000 books (bench/library_generator.h) as
// command-line item 1: the start until the root's children are painted, a
// reopening from Combo1, a click on the 10,000-book class until its list and
// its children are painted against book2TVWsub plus btToListView of that
// class into hidden controls, gotoBookID of a book three classes deep, and
// "Mark Me Readed" on the root. On the same library ("--search", three
// starts): "Search Title" for a key in 11,111 titles and "Search AllDoc" of
// the class of 10,000 texts of 10 KB through Combo4 until ListView2 is
// painted, each next to the store's search into a hidden list alone, the
// longest gap between handled window events during the content search (a
// 10 ms timer records them) and the time from Stop at its half-way book
// until the count is painted.
// On a second library ("--shows"): Command6 through a class of 200 pictures
// of 24 megapixels in fit mode and through 200 text books of 100 KB, each
// step until the viewer is painted, next to showData of the same book alone
// in the same start; medians over starts.
// The reader ("--reader"): Full Screen Show of a 10 MB text book until the
// reader's text is painted, and its roll at 1,920 x 1,080 over a background
// picture, each step from one painted scroll to the next (the roll at full
// speed, wSleep 0); medians over starts, the step's median and 95th
// percentile over every step.
// The splitter ("--splitter"): an accepted drop of the splitter on the
// viewer, alternately 40 pixels right and left, at 1,920 x 1,080 until the
// viewer is painted, with a 100 KB text shown and with a 24-megapixel
// picture shown in fit mode, the latter next to showData of the same
// picture alone; medians over drops and starts.
// The folder picker opened through browser::Modtree2::browseForPath on a folder of
// 10,000 files and 1,000 folders, from the request to its first finished
// paint, at its first showing and at the second (the kept picker), each run
// a process of its own with Qt's widgets warmed by another window first.
// The options dialog ("--options"): from the request to its first finished
// paint, the first showing (the first page's thumbnails made on first
// request among its load steps) and the median of four later ones; on its
// "Back &Picture" page, each thumbnail page from its button's click until
// its thumbnails are painted, pages 2 to 5 the first time, then each page
// again (the median of two showings); medians over starts.
// The study-time limit ("--clock"): one tick of the rest window (the day's
// total and the owed seconds written to the settings file when they
// changed, once a second), its median and 95th percentile (a tick that
// writes), and one tick of the main window's clock (the study-time check,
// which reads the settings file, and the reading times in the status bar),
// on a settings file of 1,000 lines; over many ticks, then medians over
// starts.
// Prints one `name: value` line per figure, times as medians.
// Usage: browser_bench [runs] [--work DIR] [--search-only | --shows-only |
// --reader-only | --options-only | --splitter-only | --clock-only] (default 5
// runs; "--search-only": the search figures alone, "--shows-only": the
// Command6 steps alone, "--reader-only": the reader's
// figures alone, "--options-only": the options dialog's alone,
// "--splitter-only": the splitter's alone, "--clock-only": the study-time
// ticks alone; "--books N": the figures of the generated library alone, made
// of N books, its big class and its texts a tenth of them each; with
// "--keep-library" that library is generated_N.ebl in the work folder, made
// when missing and left there for the next run, which manager_bench shares)
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "bench/bench_support.h"
#include "bench/browser_start.h"
#include "bench/library_generator.h"
#include "bench/search_support.h"
#include "browser/form_broser_param.h"
#include "browser/form_browser.h"
#include "browser/form_browser_reader.h"
#include "browser/form_get_path.h"
#include "browser/mod_ui_main.h"
#include "browser/modtree2.h"
#include "browser/node_key.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "study/mod_rest_time.h"
#include "study/ui/form_time_fix.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

using browser::nodeKeyId;

using browser::FormBook;
using browser::FormBroserParam;
using browser::FormGetPath;

namespace {

using benchsupport::BrowserStart;
using benchsupport::fail;
using benchsupport::msSince;
using benchsupport::runChildren;
using benchsupport::searchUntilPainted;
using benchsupport::stopUntilCountPainted;
using benchsupport::untilPainted;

using benchsupport::PaintWatch;
using Form = FormQuillmoor书库浏览器;

QString keyOf(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

// The big class's children and list made by the store alone, into a hidden
// tree and list holding the class's ancestors; milliseconds.
double fillHidden(Form& form, qint32 bigClass) {
  store::Library& store = *form.cbooks();
  toolkit::TreeView tree;
  tree.setImageList(form.treePane().tree()->imageList());
  toolkit::ReportListView list;
  store.book2TVWzlx(tree, 0);
  IdArray path;
  const qint32 levels = store.getParentIDs(bigClass, path);
  for (qint32 i = levels; i >= 2; --i) store.book2TVWsub(tree, keyOf(path.at(size_t(i))));
  QElapsedTimer step;
  step.start();
  store.book2TVWsub(tree, keyOf(bigClass));
  store.btToListView(bigClass, list, false);
  return msSince(step);
}

// The period of the timer that notes the gaps between handled window
// events.
constexpr int kGapTimerMs = 10;

// One start in a fresh application folder, with the library of `arguments`
// as item 1 when given; prints the figures of this start, space-separated:
// each step's time, then each step's longest gap between handled window
// events.
int runOnce(int argc, char** argv, const QStringList& arguments) {
  QElapsedTimer clock;
  clock.start();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The start holds the loop from here: its first gap is counted whole.
  benchsupport::GapWatch gaps(kGapTimerMs);
  gaps.reset();

  // The start ends with the tree's first finished paint: the library's
  // root and its children, or the empty tree.
  const QStringList items = arguments.mid(0, 1);
  const BrowserStart start(items);
  Form* form = start.form.get();
  PaintWatch watch;
  form->treePane().tree()->viewport()->installEventFilter(&watch);
  untilPainted(watch);
  const double startMs = msSince(clock);
  const double startGapMs = gaps.longestMs();
  if (items.isEmpty()) {
    std::printf("%.2f\n", startMs);
    return 0;
  }
  if (form->treePane().tree()->find(keyOf(1)) == nullptr) fail("the library did not open");
  const qint32 bigClass = arguments.value(1).toInt();
  const qint32 deepBook = arguments.value(2).toInt();

  QElapsedTimer step;
  gaps.reset();
  step.start();
  form->Combo1_Click(0);
  const double reopenMs = msSince(step);
  const double reopenGapMs = gaps.longestMs();

  // The big class's node, reached as the user reaches it.
  if (!form->navigation().gotoBookID(bigClass, false, true)) fail("no big class");
  PaintWatch listWatch;
  form->findChild<toolkit::ReportListView*>(QStringLiteral("ListView1"))
      ->viewport()
      ->installEventFilter(&listWatch);
  gaps.reset();
  step.restart();
  form->runCommand([form] { form->tvw1_Click(); });
  untilPainted(listWatch);
  const double clickMs = msSince(step);
  const double clickGapMs = gaps.longestMs();
  const double fillMs = fillHidden(*form, bigClass);

  form->libraryOpener().execDB(form->libraryOpener().currLibPath());
  gaps.reset();
  step.restart();
  const bool revealed = form->navigation().gotoBookID(deepBook, false, true);
  const double gotoMs = msSince(step);
  const double gotoGapMs = gaps.longestMs();
  if (!revealed) fail("the deep book was not revealed");
  if (!form->navigation().gotoBookID(1, false, true)) fail("no root");
  gaps.reset();
  step.restart();
  bool marked = false;
  form->runCommand([&] { marked = form->treePane().markSelectedRead(true); });
  const double markMs = msSince(step);
  const double markGapMs = gaps.longestMs();
  if (!marked) fail("the root was not marked");
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", startMs, reopenMs,
              clickMs, fillMs, gotoMs, markMs, startGapMs, reopenGapMs, clickGapMs, gotoGapMs,
              markGapMs);
  return 0;
}

constexpr int kShowBooks = 200;
constexpr QSize kPictureSize(6000, 4000);
constexpr int kTextBookBytes = 100 * 1024;
constexpr int kShowStarts = 3;
// The title search's key: the titles "文档 1", "文档 10" to "文档 19" and so
// on, 11,111 of the 100,000.
const QString kTitleKey = QStringLiteral("文档 1");
constexpr int kSearchRepeats = 3;
constexpr int kSearchStarts = 3;

struct StepFigures {
  double stepMs = 0;
  double aloneMs = 0;
};

// Command6 from the first book of class `cls` through the rest, each step
// until `view` of the viewer is painted, and each book reached shown again
// alone through showData; the medians.
StepFigures stepThrough(Form& form, qint32 cls, const std::function<QWidget*()>& view) {
  store::Library& store = *form.cbooks();
  IdArray books;
  if (store.getAllNRSubID(cls, books) != kShowBooks) fail("a show class is short");
  if (!form.navigation().gotoBookID(books.at(1), true, true)) fail("no first book");
  QWidget* shown = view();
  if (shown == nullptr || !shown->isVisible()) fail("the first book is not on view");
  std::vector<double> steps;
  std::vector<double> alone;
  for (int i = 2; i <= kShowBooks; ++i) {
    steps.push_back(benchsupport::msUntilPainted(*shown, [&] { form.Command6_Click(); }));
    const qint32 id = nodeKeyId(form.treePane().tree()->selectedNode()->key());
    if (id != books.at(size_t(i))) fail("a step missed a book");
    QByteArray bytes;
    const qint32 n = store.getNR(id, bytes);
    alone.push_back(benchsupport::msUntilPainted(*shown, [&] {
      form.bookView().viewer()->showData(bytes, n, store.gsByid(id), QString());
    }));
  }
  return {benchsupport::median(steps), benchsupport::median(alone)};
}

// One start on the show library: its path and the picture and text classes
// as arguments; prints the four medians.
int runShows(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const BrowserStart start(arguments.mid(0, 1));
  Form* form = start.form.get();
  form->resize(1280, 800);
  QApplication::processEvents();
  if (form->treePane().tree()->find(keyOf(1)) == nullptr) fail("the show library did not open");
  const StepFigures pictures = stepThrough(*form, arguments.value(1).toInt(), [&] {
    return form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  });
  const StepFigures texts = stepThrough(*form, arguments.value(2).toInt(), [&]() -> QWidget* {
    auto* text = form->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"));
    return text && text->isVisible() ? text->viewport() : nullptr;
  });
  std::printf("%.2f %.2f %.2f %.2f\n", pictures.stepMs, pictures.aloneMs, texts.stepMs,
              texts.aloneMs);
  return 0;
}

// The search figures of one start on the generated library (its path and
// the class holding the 10,000 texts as arguments): "Search Title" for
// kTitleKey through Combo4 until ListView2 is painted, next to the store's
// title search into a hidden list alone; "Search AllDoc" of the text class
// for a key in no text, next to the store's content search alone, with the
// longest gap between handled window events; Stop pressed at the search's
// half-way book until the count is painted. Each time the median of
// kSearchRepeats runs; prints them space-separated with the title hits.
int runSearch(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const BrowserStart start(arguments.mid(0, 1));
  Form* form = start.form.get();
  PaintWatch watch;
  form->treePane().tree()->viewport()->installEventFilter(&watch);
  untilPainted(watch);
  if (form->treePane().tree()->find(keyOf(1)) == nullptr) fail("the library did not open");
  const qint32 texts = arguments.value(1).toInt();
  store::Library& store = *form->cbooks();
  toolkit::ReportListView hidden;
  hidden.resize(form->findChild<QWidget*>(QStringLiteral("ListView2"))->size());
  hidden.hide();
  qint32 titleHits = 0;
  // The store alone: its texts carry a window id no window takes.
  const auto storeMs = [&](const std::function<qint32()>& search) {
    const qint32 window = store.ihwnd();
    store.setIhwnd(0);
    QElapsedTimer step;
    step.start();
    const qint32 hits = search();
    const double ms = msSince(step);
    store.setIhwnd(window);
    if (hits < 0) fail("the store's search failed");
    return ms;
  };
  const auto titleAlone = [&] {
    return titleHits = store.searchKeyToLVW(kTitleKey, hidden, false);
  };
  const auto contentAlone = [&] {
    return store.searchKeyToLVWNR(benchlib::kMissKey, hidden, texts, QString());
  };
  // The first searches read the library into the disk cache for both.
  storeMs(titleAlone);
  std::vector<double> title, titleStore, content, contentStore;
  benchsupport::GapWatch gaps(kGapTimerMs);
  double titleGapMs = 0;
  for (int i = 0; i < kSearchRepeats; ++i) {
    gaps.reset();
    title.push_back(searchUntilPainted(*form, QStringLiteral("Search Title"), kTitleKey));
    titleGapMs = std::max(titleGapMs, gaps.longestMs());
    titleStore.push_back(storeMs(titleAlone));
  }
  if (!form->navigation().gotoBookID(texts, false, true)) fail("no text class");
  storeMs(contentAlone);
  double gapMs = 0;
  for (int i = 0; i < kSearchRepeats; ++i) {
    gaps.reset();
    content.push_back(
        searchUntilPainted(*form, QStringLiteral("Search AllDoc"), benchlib::kMissKey));
    gapMs = std::max(gapMs, gaps.longestMs());
    contentStore.push_back(storeMs(contentAlone));
  }
  std::vector<double> stops;
  IdArray textBooks;
  const qint32 halfOfTexts = store.getAllNRSubID(texts, textBooks) / 2;
  for (int i = 0; i < kSearchRepeats; ++i) {
    stops.push_back(stopUntilCountPainted(*form, store, QStringLiteral("Search AllDoc"),
                                          benchlib::kMissKey, halfOfTexts));
  }
  using benchsupport::median;
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %d %.2f\n", median(title), median(titleStore),
              median(content), median(contentStore), gapMs, median(stops), titleHits, titleGapMs);
  return 0;
}

constexpr int kReaderBookBytes = 10 * 1024 * 1024;
constexpr QSize kReaderSize(1920, 1080);
constexpr int kRollSteps = 400;
constexpr int kReaderStarts = 3;

// Notes the times at which the reader's text was painted, as a filter on
// the application (the reader does not exist before the command); after
// `stopAfter` paints it presses Esc in the text, which ends a roll.
class ReaderPaints : public QObject {
 public:
  std::vector<qint64> paintedNs;
  int stopAfter = 0;
  QElapsedTimer clock;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* reader = widget ? dynamic_cast<FormBook*>(widget->window()) : nullptr;
    if (reader == nullptr || widget != reader->rt1().viewport()) return false;
    // The reader paints before its text is in, and with it.
    if (reader->rt1().textPending() || reader->rt1().document()->isEmpty()) return false;
    paintedNs.push_back(clock.nsecsElapsed());
    if (stopAfter > 0 && int(paintedNs.size()) == stopAfter) {
      QCoreApplication::postEvent(&reader->rt1(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    return false;
  }
};

// One start on the reader library (its path, the book and the background
// picture as arguments): Full Screen Show until the reader's text is
// painted, then a roll of kRollSteps painted steps; prints the opening's
// milliseconds and every step's.
int runReader(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNBrowser.ini")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  settings.write("[systemOptions]\r\nregShellEx=1\r\nTextWinBackPicFile=" +
                 arguments.value(2).toUtf8() + "\r\nTextWinBackPicSHowTime=60\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("share")).toUtf8());
  benchsupport::YesPrompter prompter;
  platform::ui::setPrompter(&prompter);
  const std::unique_ptr<Form> form = browser::ModUI::Main(arguments.mid(0, 1));
  form->resize(1280, 800);
  QApplication::processEvents();
  if (!form->navigation().gotoBookID(arguments.value(1).toInt(), true, true))
    fail("no reader book");
  ReaderPaints paints;
  app.installEventFilter(&paints);
  benchsupport::GapWatch gaps(kGapTimerMs);
  paints.clock.start();
  form->runCommand([&] { form->menu_全屏幕浏览_Click(); });
  while (paints.paintedNs.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double openMs = paints.paintedNs.front() / 1e6;
  const double openGapMs = gaps.longestMs();
  FormBook* reader = form->fullShow().reader();
  if (reader == nullptr) fail("the reader did not open");
  reader->setWindowState(Qt::WindowNoState);
  reader->resize(kReaderSize);
  QApplication::processEvents();
  reader->rt1().verticalScrollBar()->setValue(0);
  ModPublic::wSleep = 0;
  paints.paintedNs.clear();
  paints.stopAfter = kRollSteps + 1;
  reader->Command1_Click();
  if (int(paints.paintedNs.size()) <= kRollSteps) fail("the roll stopped early");
  std::printf("%.2f %.2f", openMs, openGapMs);
  for (int i = 1; i <= kRollSteps; ++i) {
    std::printf(" %.3f", (paints.paintedNs[size_t(i)] - paints.paintedNs[size_t(i - 1)]) / 1e6);
  }
  std::printf("\n");
  form->close();
  platform::ui::setPrompter(nullptr);
  return 0;
}

constexpr int kSettingsLines = 1000;
constexpr int kClockTicks = 400;

// A settings file of kSettingsLines lines: the study-time section first, as
// a save writes it, the registration done, then sections of ten keys each,
// as the per-library sections of many libraries.
QByteArray thousandLineSettings() {
  QByteArray text =
      "[prgControl]\r\nrestTimeLen=360\r\nsegTimeLen=2400\r\nillegalEndFlag=0\r\n"
      "[systemOptions]\r\nregShellEx=1\r\nTextWinBackPicSHowTime=0\r\n";
  for (int section = 0; text.count('\n') < kSettingsLines; ++section) {
    text += "[Library " + QByteArray::number(section) + "]\r\n";
    for (int key = 0; key < 10 && text.count('\n') < kSettingsLines; ++key) {
      text += "key" + QByteArray::number(key) + "=value " + QByteArray::number(section * 10 + key) +
              "\r\n";
    }
  }
  return text;
}

// The milliseconds of each of `ticks` calls of `tick`, the clock moved
// `stepMs` before each, sorted.
std::vector<double> tickTimes(platform::ui::ManualClock& clock, std::int64_t stepMs,
                              const std::function<void()>& tick) {
  std::vector<double> times;
  for (int i = 0; i < kClockTicks; ++i) {
    clock.advance(stepMs);
    QElapsedTimer timer;
    timer.start();
    tick();
    times.push_back(msSince(timer));
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The browser started without a library on thousandLineSettings(), its own
// timer stopped, on a clock that moves 100 ms before each rest-window tick
// (so every tenth writes changed values) and 2 s before each clock tick;
// prints the median and the 95th percentile milliseconds of a rest-window
// tick and the median of a clock tick.
int runClock(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::ui::ManualClock clock(0, QDateTime::currentDateTime());
  platform::ui::setClock(&clock);
  BrowserStart started({}, thousandLineSettings());
  Form& form = *started.form;
  QApplication::processEvents();
  form.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  ModRestTime::restNeed = 3600;
  std::vector<double> rest;
  {
    study::FormtimeFix window;
    rest = tickTimes(clock, 100, [&window] { window.Timer1_Timer(); });
  }
  const std::vector<double> ticks = tickTimes(clock, 2000, [&form] { form.Timer1_Timer(); });
  std::printf("%.3f %.3f %.3f\n", benchsupport::median(rest), rest.at(rest.size() * 95 / 100),
              benchsupport::median(ticks));
  platform::ui::setClock(nullptr);
  return 0;
}

// Times the picker's showings on `folder`: from the request until the
// first paint of its window has finished (a zero timer queued by that paint
// fires), then Cancel.
class PickerTimer : public QObject {
 public:
  double show(const QString& folder) {
    m_clock.start();
    m_painted = false;
    browser::Modtree2::browseForPath(0, QStringLiteral("Pick"), folder);
    return m_ms;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (m_painted || event->type() != QEvent::Paint || widget == nullptr) return false;
    auto* picker = dynamic_cast<FormGetPath*>(widget->window());
    if (picker == nullptr) return false;
    m_painted = true;
    QTimer::singleShot(0, picker, [this, picker] {
      m_ms = msSince(m_clock);
      picker->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    return false;
  }

 private:
  QElapsedTimer m_clock;
  bool m_painted = false;
  double m_ms = 0;
};

// Another window painted first, as the browser's own are before the user
// asks for the picker; prints the first and the second showing's figures.
int runPickerOnce(int argc, char** argv, const QString& folder) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir appFolder;
  platform::locations::setAppPath(appFolder.path() + QLatin1Char('/'));
  {
    QWidget warm;
    auto* tree = new QTreeWidget(&warm);
    tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("warm")}));
    new QLineEdit(QStringLiteral("warm"), &warm);
    PaintWatch watch;
    warm.installEventFilter(&watch);
    warm.show();
    untilPainted(watch);
  }
  browser::Modtree2::installBrowserVariants();
  PickerTimer timer;
  app.installEventFilter(&timer);
  const double first = timer.show(folder);
  const double second = timer.show(folder);
  std::printf("%.2f %.2f\n", first, second);
  browser::Modtree2::removeBrowserVariants();
  return 0;
}

// Notes the paints of widgets whose object name starts with `prefix`: the
// dialog itself, or its thumbnails "Pics(n)".
class PaintOf : public QObject {
 public:
  explicit PaintOf(QString prefix) : m_prefix(std::move(prefix)) {}
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->objectName().startsWith(m_prefix)) {
      painted = true;
    }
    return false;
  }

 private:
  QString m_prefix;
};

void untilPaintedOf(PaintOf& watch) {
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The options dialog made and shown modally as its command does; from the
// request to its first finished paint in ms, then `inside` with the open
// dialog, which is cancelled afterwards.
double showOptions(const std::function<void(FormBroserParam&)>& inside) {
  PaintOf watch(QStringLiteral("FormBroserParam"));
  qApp->installEventFilter(&watch);
  double ms = -1;
  QElapsedTimer clock;
  FormBroserParam* shown = nullptr;
  // Checked after every turn of the dialog's loop.
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!watch.painted || shown == nullptr) return;
    poll.stop();
    ms = msSince(clock);
    qApp->removeEventFilter(&watch);
    inside(*shown);
    shown->reject();
  });
  poll.start();
  clock.start();
  FormBroserParam dialog;
  shown = &dialog;
  dialog.exec();
  if (ms < 0) fail("the options dialog was not painted");
  return ms;
}

// A page button's click until the page's thumbnails are painted, in ms.
double turnPage(QPushButton& button) {
  PaintOf watch(QStringLiteral("Pics("));
  qApp->installEventFilter(&watch);
  QElapsedTimer clock;
  clock.start();
  button.click();
  untilPaintedOf(watch);
  const double ms = msSince(clock);
  qApp->removeEventFilter(&watch);
  return ms;
}

// Prints pages 2 to 5 the first time, then each page again.
void timeThumbPages(FormBroserParam& dialog) {
  constexpr int kPages = 5;
  auto* previous = dialog.findChild<QPushButton*>(QStringLiteral("Command28"));
  auto* next = dialog.findChild<QPushButton*>(QStringLiteral("Command29"));
  if (!previous || !next) fail("no page buttons");
  for (int page = 2; page <= kPages; ++page) std::printf("%.2f ", turnPage(*next));
  std::vector<std::vector<double>> again(kPages + 1);
  for (int page = kPages - 1; page >= 1; --page) again[page].push_back(turnPage(*previous));
  for (int page = 2; page <= kPages; ++page) again[page].push_back(turnPage(*next));
  turnPage(*previous);
  again[kPages].push_back(turnPage(*next));
  if (dialog.thumbPage() != kPages) fail("the pages did not turn");
  for (int page = 1; page <= kPages; ++page) {
    std::printf("%.2f ", benchsupport::median(again[page]));
  }
}

// One start without a library; prints the first showing, the later
// showings' median, pages 2 to 5 first, pages 1 to 5 again.
int runOptions(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const BrowserStart start({});
  PaintWatch watch;
  start.form->treePane().tree()->viewport()->installEventFilter(&watch);
  untilPainted(watch);
  benchsupport::GapWatch gaps(kGapTimerMs);
  gaps.reset();
  std::printf("%.2f ", showOptions([](FormBroserParam&) {}));
  const double firstGapMs = gaps.longestMs();
  std::vector<double> later;
  for (int i = 0; i < 4; ++i) later.push_back(showOptions([](FormBroserParam&) {}));
  std::printf("%.2f ", benchsupport::median(later));
  showOptions(timeThumbPages);
  std::printf("%.2f\n", firstGapMs);
  return 0;
}

// A folder of 10,000 empty files and 1,000 empty folders.
void makePickerFolder(const QString& folder) {
  QDir().mkpath(folder);
  for (int i = 0; i < 10000; ++i) {
    QFile file(folder + QStringLiteral("/file%1.txt").arg(i, 5, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::WriteOnly)) fail("cannot make the picker's files");
  }
  for (int i = 0; i < 1000; ++i) {
    if (!QDir().mkpath(folder + QStringLiteral("/folder%1").arg(i, 4, 10, QLatin1Char('0')))) {
      fail("cannot make the picker's folders");
    }
  }
}

// The empty starts of the browser and, when it is there, of the manager,
// alternating; the browser's median.
double emptyStarts(const QString& self, int runs) {
  const QString manager =
      self.left(self.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("manager_bench");
  const bool withManager = QFile::exists(manager);
  std::vector<double> browser;
  std::vector<double> managerStarts;
  for (int i = 0; i < runs; ++i) {
    browser.push_back(runChildren(self, 1, {}).at(0).at(0));
    if (withManager) managerStarts.push_back(runChildren(manager, 1, {}).at(0).at(0));
  }
  const double browserMs = benchsupport::median(browser);
  std::printf("start_to_first_paint_ms: %.1f\n", browserMs);
  if (withManager) {
    const double managerMs = benchsupport::median(managerStarts);
    std::printf("manager_start_to_first_paint_ms: %.1f\n", managerMs);
    std::printf("browser_to_manager_start: %.2f\n", browserMs / managerMs);
  }
  std::fflush(stdout);
  return browserMs;
}

// The search figures over kSearchStarts starts on `library`, whose first
// top class `texts` holds its 10,000 texts.
void benchSearch(const QString& self, const QString& library, qint32 texts) {
  const auto figures = runChildren(self, kSearchStarts, {library, QString::number(texts)},
                                   QStringLiteral("--search"));
  const double title = benchsupport::median(figures.at(0));
  const double titleStore = benchsupport::median(figures.at(1));
  const double content = benchsupport::median(figures.at(2));
  const double contentStore = benchsupport::median(figures.at(3));
  std::printf("search_title_hits: %.0f\n", figures.at(6).at(0));
  std::printf("search_title_combo4_ms: %.1f\n", title);
  std::printf("search_title_store_hidden_ms: %.1f\n", titleStore);
  std::printf("search_title_to_store: %.2f\n", title / titleStore);
  std::printf("search_alldoc_10000_texts_combo4_ms: %.1f\n", content);
  std::printf("search_alldoc_store_hidden_ms: %.1f\n", contentStore);
  std::printf("search_alldoc_to_store: %.2f\n", content / contentStore);
  std::printf("search_title_gap_ms: %.1f\n",
              *std::max_element(figures.at(7).begin(), figures.at(7).end()));
  std::printf("search_alldoc_longest_gap_ms: %.1f\n",
              *std::max_element(figures.at(4).begin(), figures.at(4).end()));
  std::printf("search_alldoc_stop_to_count_ms: %.1f\n", benchsupport::median(figures.at(5)));
  std::fflush(stdout);
}

// The show library: a class of 24-megapixel pictures and a class of
// 100 KB texts; its figures over a few starts.
void benchShows(const QString& self, const QString& work, int argc, char** argv) {
  QString library;
  qint32 pictureClass = 0;
  qint32 textClass = 0;
  {
    QGuiApplication app(argc, argv);
    ctreebook store;
    library = benchsupport::openFreshLibrary(store, work, QStringLiteral("browser_shows"));
    pictureClass = store.insertPathBT(QStringLiteral("Pictures"), 1, 0x10);
    benchsupport::addPictures(store, pictureClass, kShowBooks, 4, kPictureSize);
    textClass = store.insertPathBT(QStringLiteral("Texts"), 1, 0x10);
    const QByteArray text =
        benchsupport::numberedLines("A line of a text book of the step figures, ", kTextBookBytes);
    for (int i = 0; i < kShowBooks; ++i) {
      benchsupport::addTextBook(store, textClass, QStringLiteral("text %1").arg(i + 1), text);
    }
    store.closeDB();
  }
  const auto shows = runChildren(
      self, kShowStarts, {library, QString::number(pictureClass), QString::number(textClass)},
      QStringLiteral("--shows"));
  const double pictureStep = benchsupport::median(shows.at(0));
  const double pictureAlone = benchsupport::median(shows.at(1));
  const double textStep = benchsupport::median(shows.at(2));
  const double textAlone = benchsupport::median(shows.at(3));
  std::printf("command6_picture_24mp_fit_ms: %.1f\n", pictureStep);
  std::printf("showData_picture_24mp_fit_ms: %.1f\n", pictureAlone);
  std::printf("command6_picture_to_showData: %.2f\n", pictureStep / pictureAlone);
  std::printf("command6_text_100kb_ms: %.1f\n", textStep);
  std::printf("showData_text_100kb_ms: %.1f\n", textAlone);
  std::printf("command6_text_to_showData: %.2f\n", textStep / textAlone);
  std::fflush(stdout);
  QFile::remove(library);
}

// The reader library: one 10 MB text book of lines of about 80
// characters; a 1,920 x 1,080 background picture beside it.
void benchReader(const QString& self, const QString& work, int argc, char** argv) {
  QString library;
  const QString picture = work + QStringLiteral("/reader_back.jpg");
  qint32 book = 0;
  {
    QGuiApplication app(argc, argv);
    QFile back(picture);
    if (!back.open(QIODevice::WriteOnly) ||
        back.write(benchsupport::gradientJpeg(kReaderSize, 7)) <= 0) {
      fail("no background picture");
    }
    back.close();
    ctreebook store;
    library = benchsupport::openFreshLibrary(store, work, QStringLiteral("browser_reader"));
    const qint32 cls = store.insertPathBT(QStringLiteral("Texts"), 1, 0x10);
    QByteArray text;
    for (int line = 0; text.size() < kReaderBookBytes; ++line) {
      text += "Line " + QByteArray::number(line) +
              " of the reader's book, long enough to fill a row of the screen.\r\n";
    }
    book = store.insertBinData(cls, QStringLiteral("Ten megabytes"), text,
                               static_cast<qint32>(text.size()), QStringLiteral("txt"));
    store.closeDB();
  }
  const auto figures = runChildren(self, kReaderStarts, {library, QString::number(book), picture},
                                   QStringLiteral("--reader"));
  std::vector<double> steps;
  for (size_t i = 2; i < figures.size(); ++i)
    steps.insert(steps.end(), figures[i].begin(), figures[i].end());
  std::sort(steps.begin(), steps.end());
  std::printf("full_screen_show_text_10mb_until_painted_ms: %.1f\n",
              benchsupport::median(figures.at(0)));
  std::printf("full_screen_show_text_10mb_gap_ms: %.1f\n", benchsupport::median(figures.at(1)));
  std::printf("roll_step_1920x1080_back_picture_median_ms: %.2f\n", benchsupport::median(steps));
  std::printf("roll_step_1920x1080_back_picture_p95_ms: %.2f\n", steps.at(steps.size() * 95 / 100));
  std::fflush(stdout);
  QFile::remove(library);
  QFile::remove(picture);
}

constexpr QSize kSplitterWindow(1920, 1080);
constexpr int kSplitterDrops = 40;
constexpr int kSplitterStarts = 3;
constexpr int kSplitterStep = 40;

// Accepted drops of the splitter on the viewer, alternately kSplitterStep
// pixels right and left, each until `view` is painted; the median.
double splitterDrops(Form& form, QWidget& view) {
  QWidget* pane = form.findChild<QWidget*>(QStringLiteral("Pictvw1"));
  const qint32 host = platform::ui::windowId(form.centralWidget());
  std::vector<double> drops;
  for (int i = 0; i < kSplitterDrops; ++i) {
    const int delta = i % 2 == 0 ? kSplitterStep : -kSplitterStep;
    const int before = pane->width();
    drops.push_back(benchsupport::msUntilPainted(view, [&] {
      bool handled = false;
      form.cmedia_resize(host, delta, handled);
    }));
    if (pane->width() != before + delta) fail("a splitter drop was refused");
  }
  return benchsupport::median(drops);
}

// One start on the splitter library (its path, the text and the picture as
// arguments) at 1,920 x 1,080: the drops with the text shown, with the
// picture shown fitted, and showData of the picture alone; prints the
// three medians.
int runSplitter(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const BrowserStart start(arguments.mid(0, 1));
  Form* form = start.form.get();
  form->resize(kSplitterWindow);
  form->show();
  QApplication::processEvents();
  if (!form->navigation().gotoBookID(arguments.value(1).toInt(), true, true)) fail("no text book");
  auto* text = form->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"));
  if (text == nullptr || !text->isVisible()) fail("the text is not on view");
  const double textMs = splitterDrops(*form, *text->viewport());
  const qint32 picture = arguments.value(2).toInt();
  if (!form->bookView().pictureFitMode() || !form->navigation().gotoBookID(picture, true, true))
    fail("no picture");
  QWidget* view = form->bookView().viewer()->getControl(QStringLiteral("picture1"));
  if (view == nullptr || !view->isVisible()) fail("the picture is not on view");
  const double pictureMs = splitterDrops(*form, *view);
  store::Library& store = *form->cbooks();
  QByteArray bytes;
  const qint32 n = store.getNR(picture, bytes);
  const QString gs = store.gsByid(picture);
  std::vector<double> alone;
  for (int i = 0; i < kSplitterDrops; ++i) {
    alone.push_back(benchsupport::msUntilPainted(
        *view, [&] { form->bookView().viewer()->showData(bytes, n, gs, QString()); }));
  }
  std::printf("%.2f %.2f %.2f\n", textMs, pictureMs, benchsupport::median(alone));
  return 0;
}

// The splitter library: a 100 KB text book and a 24-megapixel picture.
void benchSplitter(const QString& self, const QString& work, int argc, char** argv) {
  QString library;
  qint32 text = 0;
  qint32 picture = 0;
  {
    QGuiApplication app(argc, argv);
    ctreebook store;
    library = benchsupport::openFreshLibrary(store, work, QStringLiteral("browser_splitter"));
    text = benchsupport::addTextBook(
        store, 1, QStringLiteral("text"),
        benchsupport::numberedLines("A line of the text shown beside the splitter, ",
                                    kTextBookBytes));
    const QByteArray jpeg = benchsupport::gradientJpeg(kPictureSize, 3);
    picture = store.insertBinData(1, QStringLiteral("picture"), jpeg,
                                  static_cast<qint32>(jpeg.size()), QStringLiteral("jpg"));
    store.closeDB();
  }
  const auto figures =
      runChildren(self, kSplitterStarts, {library, QString::number(text), QString::number(picture)},
                  QStringLiteral("--splitter"));
  const double pictureMs = benchsupport::median(figures.at(1));
  const double aloneMs = benchsupport::median(figures.at(2));
  std::printf("splitter_drop_1920x1080_text_ms: %.2f\n", benchsupport::median(figures.at(0)));
  std::printf("splitter_drop_1920x1080_picture_24mp_fit_ms: %.1f\n", pictureMs);
  std::printf("showData_picture_24mp_fit_1920x1080_ms: %.1f\n", aloneMs);
  std::printf("splitter_drop_picture_to_showData: %.2f\n", pictureMs / aloneMs);
  std::fflush(stdout);
  QFile::remove(library);
}

void benchClock(const QString& self, int runs) {
  const auto figures = runChildren(self, runs, {}, QStringLiteral("--clock"));
  std::printf("rest_window_tick_1000_line_settings_ms: %.3f\n",
              benchsupport::median(figures.at(0)));
  std::printf("rest_window_tick_1000_line_settings_p95_ms: %.3f\n",
              benchsupport::median(figures.at(1)));
  std::printf("clock_tick_1000_line_settings_ms: %.3f\n", benchsupport::median(figures.at(2)));
  std::fflush(stdout);
}

}  // namespace

// The options dialog's figures over `runs` starts.
void benchOptions(const QString& self, int runs) {
  const auto figures = runChildren(self, runs, {}, QStringLiteral("--options"));
  if (figures.size() != 12) fail("the options runs printed too little");
  const auto median = [&](std::size_t i) { return benchsupport::median(figures.at(i)); };
  std::printf("options_first_showing_ms: %.1f (target < 300)\n", median(0));
  std::printf("options_first_showing_gap_ms: %.1f (target < 100)\n", median(11));
  std::printf("options_later_showings_ms: %.1f (target < 300)\n", median(1));
  for (int page = 2; page <= 5; ++page) {
    std::printf("options_page_%d_first_ms: %.1f (target < 500)\n", page, median(page));
  }
  for (int page = 1; page <= 5; ++page) {
    std::printf("options_page_%d_again_ms: %.1f (target < 50)\n", page, median(5 + page));
  }
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  // The libraries are made with a QGuiApplication of their own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && QByteArray(argv[1]) == "--once") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runOnce(argc, argv, arguments);
  }
  if (argc > 2 && QByteArray(argv[1]) == "--picker") {
    return runPickerOnce(argc, argv, QString::fromLocal8Bit(argv[2]));
  }
  if (argc > 1 && QByteArray(argv[1]) == "--search") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runSearch(argc, argv, arguments);
  }
  if (argc > 1 && QByteArray(argv[1]) == "--reader") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runReader(argc, argv, arguments);
  }
  if (argc > 1 && QByteArray(argv[1]) == "--options") return runOptions(argc, argv);
  if (argc > 1 && QByteArray(argv[1]) == "--splitter") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runSplitter(argc, argv, arguments);
  }
  if (argc > 1 && QByteArray(argv[1]) == "--clock") return runClock(argc, argv);
  if (argc > 1 && QByteArray(argv[1]) == "--shows") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runShows(argc, argv, arguments);
  }
  int runs = 5;
  QString work = QDir::tempPath() + QStringLiteral("/browser_bench");
  bool searchOnly = false;
  bool showsOnly = false;
  bool readerOnly = false;
  bool optionsOnly = false;
  bool splitterOnly = false;
  bool clockOnly = false;
  int books = 0;
  bool keepLibrary = false;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--work" && i + 1 < argc) {
      work = QString::fromLocal8Bit(argv[++i]);
    } else if (QByteArray(argv[i]) == "--books" && i + 1 < argc) {
      books = std::max(1000, std::atoi(argv[++i]));
    } else if (QByteArray(argv[i]) == "--search-only") {
      searchOnly = true;
    } else if (QByteArray(argv[i]) == "--shows-only") {
      showsOnly = true;
    } else if (QByteArray(argv[i]) == "--reader-only") {
      readerOnly = true;
    } else if (QByteArray(argv[i]) == "--options-only") {
      optionsOnly = true;
    } else if (QByteArray(argv[i]) == "--splitter-only") {
      splitterOnly = true;
    } else if (QByteArray(argv[i]) == "--clock-only") {
      clockOnly = true;
    } else if (QByteArray(argv[i]) == "--keep-library") {
      keepLibrary = true;
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const QString self = QString::fromLocal8Bit(argv[0]);
  QDir().mkpath(work);
  if (showsOnly) {
    benchShows(self, work, argc, argv);
    return 0;
  }
  if (readerOnly) {
    benchReader(self, work, argc, argv);
    return 0;
  }
  if (optionsOnly) {
    benchOptions(self, runs);
    return 0;
  }
  if (splitterOnly) {
    benchSplitter(self, work, argc, argv);
    return 0;
  }
  if (clockOnly) {
    benchClock(self, runs);
    return 0;
  }
  const bool sizeOnly = books > 0;
  const double emptyStart = searchOnly || sizeOnly ? 0 : emptyStarts(self, runs);
  if (sizeOnly) std::printf("books: %d\n", books);

  keepLibrary = keepLibrary && sizeOnly;
  const QString library = keepLibrary ? benchlib::keptLibraryPath(work, books)
                                      : work + QStringLiteral("/browser_bench.ebl");
  if (!keepLibrary) QFile::remove(library);
  benchlib::Classes classes;
  qint32 deepBook = 0;
  {
    QCoreApplication app(argc, argv);
    classes = benchlib::makeOrReuseLibrary(library, sizeOnly ? books : benchlib::kBooks);
    // A book of the last leaf: three classes deep.
    ctreebook store;
    if (!store.openDB(library)) fail("cannot open the library");
    IdArray books;
    if (store.getAllNRSubID(classes.all.back(), books) < 1) fail("no book in the last leaf");
    deepBook = books.at(1);
    store.closeDB();
  }
  if (searchOnly) {
    benchSearch(self, library, classes.all.front());
    if (!keepLibrary) QFile::remove(library);
    return 0;
  }
  const auto figures =
      runChildren(self, runs, {library, QString::number(classes.big), QString::number(deepBook)});
  const double start = benchsupport::median(figures.at(0));
  const double click = benchsupport::median(figures.at(2));
  const double fill = benchsupport::median(figures.at(3));
  std::printf("library_start_to_first_paint_ms: %.1f\n", start);
  if (!sizeOnly) std::printf("library_start_to_empty_start: %.2f\n", start / emptyStart);
  std::printf("reopen_from_combo1_ms: %.1f\n", benchsupport::median(figures.at(1)));
  std::printf("click_10000_book_class_ms: %.1f\n", click);
  std::printf("book2TVWsub_btToListView_10000_books_hidden_ms: %.1f\n", fill);
  std::printf("click_to_hidden_fill: %.2f\n", click / fill);
  std::printf("gotoBookID_three_deep_ms: %.2f\n", benchsupport::median(figures.at(4)));
  std::printf("mark_root_100000_books_ms: %.1f\n", benchsupport::median(figures.at(5)));
  std::printf("library_start_gap_ms: %.1f\n", benchsupport::median(figures.at(6)));
  std::printf("reopen_from_combo1_gap_ms: %.1f\n", benchsupport::median(figures.at(7)));
  std::printf("click_10000_book_class_gap_ms: %.1f\n", benchsupport::median(figures.at(8)));
  std::printf("gotoBookID_three_deep_gap_ms: %.1f\n", benchsupport::median(figures.at(9)));
  std::printf("mark_root_100000_books_gap_ms: %.1f\n", benchsupport::median(figures.at(10)));
  std::fflush(stdout);
  benchSearch(self, library, classes.all.front());
  if (!keepLibrary) QFile::remove(library);
  if (sizeOnly) return 0;

  const QString pickerFolder = work + QStringLiteral("/picker");
  QDir(pickerFolder).removeRecursively();
  makePickerFolder(pickerFolder);
  const auto shows = runChildren(self, runs, {pickerFolder}, QStringLiteral("--picker"));
  std::printf("picker_10000_files_1000_folders_first_paint_ms: %.1f\n",
              benchsupport::median(shows.at(0)));
  std::printf("picker_10000_files_1000_folders_second_paint_ms: %.1f\n",
              benchsupport::median(shows.at(1)));
  QDir(pickerFolder).removeRecursively();
  benchShows(self, work, argc, argv);
  benchReader(self, work, argc, argv);
  benchOptions(self, runs);
  benchSplitter(self, work, argc, argv);
  benchClock(self, runs);
  return 0;
}
