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
// On copies of that library: "&Readjust Size of Selected Class" on the root
// next to sizePid of the root alone, and "&Delete Selected" on the class of
// 10,000 books (answered Yes) until the tree is painted, next to deletePath
// of that class alone in another copy.
// The search bar (up to three starts, "--text"): a title search and a
// content search of the 10,000 texts through Combo4 until ListView2 is
// painted, each next to the store's search into a hidden list alone; the
// longest gap between handled window events during the content search (a
// 10 ms timer records them), and the time from Stop pressed at its 5,000th
// book until the count is painted in panel 1. The replacement in the texts
// through the window next to the store alone, with its longest gap.
// Beside each command of the window it times (the reopening, the click, the
// searches, the replacement, the readjustment and the deletion) the longest
// gap between handled window events while it ran, which a 10 ms timer
// records.
// Prints one `name: value` line per figure, times as medians.
// With a library of one class of 200 JPEG books of 6,000 x 4,000 pixels and a
// text book of 10 MB (one start, window 1,280 x 800): each wheel step through
// the class in fit mode until the picture viewer is painted, next to showData
// of the same book alone until painted; a double click on the text book until
// the text box is painted ("--shows-only": these figures alone). Three starts,
// each figure the median over them, every start's figure under "_runs_ms".
// That library is built with the compress table the manager loads from fresh
// settings, so its books are stored as the manager would store them (JPEGs
// and texts uncompressed).
// "--books N" makes the generated library of N books instead (its big class
// and its texts a tenth of them each) and measures that library alone, with
// each of its figures also per book; the growth from one size to another is
// read from two such runs. "--keep-library" with "--books N" makes that
// library as generated_N.ebl in the work folder and leaves it there, or
// reuses the one a run before left (browser_bench makes and reuses the
// same); the window's edits go to copies of it.
// Usage: manager_bench [runs] [--work DIR] [--shows-only] [--books N [--keep-library]]
//   (default 5 runs)
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "bench/bench_support.h"
#include "bench/library_generator.h"
#include "bench/search_support.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

using manager::FormQuillmoor书库管理器;
using manager::idOfKey;
using manager::idToKey;

namespace {

using benchsupport::fail;
using benchsupport::msSince;
using benchsupport::runChildren;
using benchsupport::searchUntilPainted;
using benchsupport::stopUntilCountPainted;
using benchsupport::untilPainted;

using benchsupport::PaintWatch;

constexpr int kDragWidth = 1920;
constexpr int kDragHeight = 1080;

// The interval of the timer that records the turns of the event loop while
// a command runs, as a user's events would wait for them.
constexpr int kGapTimerMs = 10;

// A command's time and the longest gap between handled window events while
// it ran.
struct Timed {
  double ms = 0;
  double gapMs = 0;
};

// `step` run `runs` times: the median time, and the longest gap of any run.
Timed timedWithGaps(int runs, const std::function<void()>& step) {
  benchsupport::GapWatch gaps(kGapTimerMs);
  std::vector<double> times;
  double gapMs = 0;
  for (int i = 0; i < runs; ++i) {
    gaps.reset();
    QElapsedTimer clock;
    clock.start();
    step();
    times.push_back(msSince(clock));
    gapMs = std::max(gapMs, gaps.longestMs());
  }
  return {benchsupport::median(times), gapMs};
}

// The editing commands on two copies of `library` in `folder`: the root's
// size readjusted and sizePid alone (medians of three), then the big class
// deleted through the window and by deletePath alone.
void runEditing(FormQuillmoor书库管理器& form, const QTemporaryDir& folder, const QString& library,
                qint32 bigClass) {
  const QString mine = folder.filePath(QStringLiteral("window.ebl"));
  const QString alone = folder.filePath(QStringLiteral("alone.ebl"));
  if (!QFile::copy(library, mine) || !QFile::copy(library, alone)) fail("cannot copy the library");
  if (!form.libraryCommands().openLibrary(mine)) fail("the copy did not open");
  auto* tree = form.findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  store::Library& store = *form.cbook();
  tree->setSelectedNode(tree->find(idToKey(1)));
  QAction* readjust = form.commands().actionNamed(QStringLiteral("menu_重新计算类大小"));
  const double sizeMs = benchsupport::medianMs(3, [&] { store.sizePid(1, true); });
  const Timed readjustRun = timedWithGaps(3, [&] { readjust->trigger(); });

  ctreebook other;
  if (!other.openDB(alone)) fail("cannot open the second copy");
  QElapsedTimer step;
  step.start();
  if (!other.deletePath(bigClass)) fail("deletePath failed");
  const double deletePathMs = msSince(step);
  other.closeDB();

  if (!form.libraryTree().gotoBookID(bigClass, false).value_or(false)) fail("no big class");
  benchsupport::YesPrompter yes;
  platform::ui::setPrompter(&yes);
  PaintWatch watch;
  tree->viewport()->installEventFilter(&watch);
  const Timed deleteRun = timedWithGaps(1, [&] {
    form.commands().actionNamed(QStringLiteral("menu_删除"))->trigger();
    untilPainted(watch);
  });
  platform::ui::setPrompter(nullptr);
  if (tree->find(idToKey(bigClass)) != nullptr) fail("not deleted");
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", readjustRun.ms, sizeMs, deleteRun.ms, deletePathMs,
              readjustRun.gapMs, deleteRun.gapMs);
}

// A fresh application folder with settings that open no library and mark
// the association done.
void prepareFolder(const QTemporaryDir& folder) {
  if (!folder.isValid()) fail("no temporary folder");
  platform::locations::setAppPath(folder.path() + QLatin1Char('/'));
  QFile settings(folder.filePath(QStringLiteral("VORNManager.INI")));
  if (!settings.open(QIODevice::WriteOnly)) fail("no settings file");
  // An empty "currDB" opens no library; the user's data folder is the
  // run's own, so a first start makes nothing outside it.
  settings.write("[systemOptions]\r\nregShellEx=1\r\ncurrDB=\r\n");
  settings.close();
  qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("share")).toUtf8());
}

// The main window started on the command-line `items`, once it has painted.
std::unique_ptr<FormQuillmoor书库管理器> startPainted(QApplication& app, const QStringList& items) {
  PaintWatch watch;
  app.installEventFilter(&watch);
  std::unique_ptr<FormQuillmoor书库管理器> form = manager::ModUI::Main(items);
  if (!form) fail("no main window");
  untilPainted(watch);
  app.removeEventFilter(&watch);
  return form;
}

// One start in a fresh application folder, with `library` as item 1 when
// given; prints the figures of this start, space-separated.
int runOnce(int argc, char** argv, const QStringList& arguments) {
  QElapsedTimer clock;
  clock.start();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  prepareFolder(folder);
  const QStringList items = arguments.mid(0, 1);
  std::unique_ptr<FormQuillmoor书库管理器> form = startPainted(app, items);
  const double startMs = msSince(clock);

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
  if (arguments.value(3) == QStringLiteral("--editing")) {
    runEditing(*form, folder, items.at(0), bigClass);
    form->close();
    return 0;
  }
  auto* tree = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  if (tree == nullptr || tree->find(idToKey(1)) == nullptr) {
    fail("the library did not open");
  }
  const Timed reopen = timedWithGaps(
      1, [&] { form->findChild<QComboBox*>(QStringLiteral("Combo1"))->activated(0); });

  // The big class's node, loaded as the user reaches it.
  if (!form->libraryTree().gotoBookID(bigClass, false).value_or(false)) fail("no big class");
  PaintWatch watch;
  tree->viewport()->installEventFilter(&watch);
  watch.painted = false;
  // As a mouse click or a key runs it: a command of the window.
  const Timed click = timedWithGaps(1, [&] {
    form->commands().runCommand([&] { form->tvw1_Click(); });
    untilPainted(watch);
  });
  QElapsedTimer step;

  store::Library& store = *form->cbook();
  toolkit::TreeView hidden;
  hidden.setImageList(form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"))->imageList());
  store.book2TVWzlx(hidden, 0);
  IdArray path;
  const qint32 levels = store.getParentIDs(bigClass, path);
  for (qint32 i = levels; i >= 2; --i) {
    store.book2TVWsub(hidden, idToKey(path.at(size_t(i))));
  }
  step.restart();
  store.book2TVWsub(hidden, idToKey(bigClass));
  const double fillMs = msSince(step);

  form->libraryCommands().openLibrary(form->libraryCommands().currentLibraryPath());
  step.restart();
  const bool revealed = form->libraryTree().gotoBookID(deepBook, false).value_or(false);
  const double gotoMs = msSince(step);
  if (!revealed) fail("the deep book was not revealed");
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", startMs, reopen.ms, click.ms, fillMs, gotoMs,
              reopen.gapMs, click.gapMs);
  form->close();
  return 0;
}

// The search bar and the replacement: arguments are the library, its two
// copies for the window's and the store's replacement, and the class that
// holds the texts. Prints the figures space-separated.
int runText(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  prepareFolder(folder);
  std::unique_ptr<FormQuillmoor书库管理器> form = startPainted(app, arguments.mid(0, 1));
  const qint32 texts = arguments.value(3).toInt();
  store::Library& store = *form->cbook();
  toolkit::ReportListView hidden;
  hidden.resize(form->findChild<QWidget*>(QStringLiteral("ListView2"))->size());
  hidden.hide();
  // The store alone: its texts carry a window id no window takes.
  const auto storeMs = [&](const std::function<qint32()>& search, qint32& hits) {
    const qint32 window = store.ihwnd();
    store.setIhwnd(0);
    QElapsedTimer step;
    step.start();
    hits = search();
    const double ms = msSince(step);
    store.setIhwnd(window);
    return ms;
  };
  qint32 titleHits = 0;
  qint32 contentHits = 0;
  // The first store search reads the library into the disk cache for both.
  storeMs([&] { return store.searchKeyToLVW(benchlib::kHitKey, hidden, false); }, titleHits);
  const Timed title = timedWithGaps(
      1, [&] { searchUntilPainted(*form, QStringLiteral("Search Title"), benchlib::kHitKey); });
  const double titleStoreMs =
      storeMs([&] { return store.searchKeyToLVW(benchlib::kHitKey, hidden, false); }, titleHits);
  if (!form->libraryTree().gotoBookID(texts, false).value_or(false)) fail("no text class");
  storeMs([&] { return store.searchKeyToLVWNR(benchlib::kMissKey, hidden, texts, "txt"); },
          contentHits);
  const double contentMs =
      searchUntilPainted(*form, QStringLiteral("Search TextDoc"), benchlib::kMissKey);
  const double contentStoreMs =
      storeMs([&] { return store.searchKeyToLVWNR(benchlib::kMissKey, hidden, texts, "txt"); },
              contentHits);
  const double contentGapMs =
      timedWithGaps(1, [&] {
        searchUntilPainted(*form, QStringLiteral("Search TextDoc"), benchlib::kMissKey);
      }).gapMs;
  IdArray textBooks;
  const qint32 halfOfTexts = store.getAllNRSubID(texts, textBooks) / 2;
  const double stopMs = stopUntilCountPainted(*form, store, QStringLiteral("Search TextDoc"),
                                              benchlib::kMissKey, halfOfTexts);

  const QString rules = QStringLiteral("Results\\#/Outcome\r\n");
  if (!form->libraryCommands().openLibrary(arguments.value(1))) fail("no window copy");
  if (!form->libraryTree().gotoBookID(texts, false).value_or(false))
    fail("no text class in the copy");
  form->textCommands().setReplaceDefs(rules);
  const Timed replace = timedWithGaps(1, [&] {
    form->commands().actionNamed(QStringLiteral("menu_选定类及子类全体换"))->trigger();
  });
  ctreebook alone;
  if (!alone.openDB(arguments.value(2))) fail("no store copy");
  QElapsedTimer step;
  step.start();
  alone.replaceStrLXsub(texts, rules);
  const double replaceStoreMs = msSince(step);
  alone.closeDB();
  std::printf("%.2f %.2f %.2f %.2f %.2f %.2f %.2f %d %.2f %.2f %.2f\n", title.ms, titleStoreMs,
              contentMs, contentStoreMs, replace.ms, replaceStoreMs, replace.gapMs, titleHits,
              contentGapMs, stopMs, title.gapMs);
  form->close();
  return 0;
}

constexpr int kPictureBooks = 200;
constexpr QSize kPictureSize(6000, 4000);
constexpr int kTextBookBytes = 10 * 1024 * 1024;
// Starts of the showing figures: the medians of one start's 199 wheel steps
// and showData runs gave ratios 0.08 apart from one start to the next, more
// than the margin to the target, so the figures are the medians over starts.
constexpr int kShowStarts = 3;

// The showing figures in one start: the library, the class of pictures and
// the text book's ids as arguments; prints the wheel steps' and showData's
// medians and the double click.
int runShows(int argc, char** argv, const QStringList& arguments) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  prepareFolder(folder);
  std::unique_ptr<FormQuillmoor书库管理器> form = startPainted(app, arguments.mid(0, 1));
  form->resize(1280, 800);
  platform::ui::pumpMessages();
  const qint32 pictures = arguments.value(1).toInt();
  const qint32 textBook = arguments.value(2).toInt();
  store::Library& store = *form->cbook();
  IdArray books;
  if (store.getAllNRSubID(pictures, books) != kPictureBooks) fail("no picture class");
  if (!form->libraryTree().gotoBookID(books.at(1), true).value_or(false)) fail("the first picture");
  QWidget* picture = form->bookView().cmedia().getControl(QStringLiteral("picture1"));
  if (picture == nullptr || !picture->isVisible()) fail("no picture shown");
  auto* tree = form->findChild<toolkit::TreeView*>(QStringLiteral("tvw1"));
  std::vector<double> wheel;
  std::vector<double> alone;
  for (int i = 2; i <= kPictureBooks; ++i) {
    wheel.push_back(benchsupport::msUntilPainted(*picture, [&] { form->mousewhell(-120, 0); }));
    const qint32 id = idOfKey(tree->selectedNode()->key());
    if (id != books.at(size_t(i))) fail("the wheel missed a book");
    QByteArray bytes;
    const qint32 n = store.getNR(id, bytes);
    alone.push_back(benchsupport::msUntilPainted(*picture, [&] {
      form->bookView().cmedia().showData(bytes, n, store.gsByid(id), QString());
    }));
  }
  if (!form->libraryTree().gotoBookID(textBook, false).value_or(false)) fail("no text book");
  auto* text = form->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"));
  const double textMs =
      benchsupport::msUntilPainted(*text->viewport(), [&] { form->tvw1_DblClick(); });
  if (!text->isVisible() || text->document()->characterCount() < kTextBookBytes / 2) {
    fail("the text was not shown");
  }
  std::printf("%.2f %.2f %.2f\n", benchsupport::median(wheel), benchsupport::median(alone), textMs);
  form->close();
  return 0;
}

// The library of the showing figures, one start on it and its figures.
void benchShows(const QString& self, const QString& work, int argc, char** argv) {
  QString library;
  qint32 pictureClass = 0;
  qint32 textBook = 0;
  {
    QGuiApplication app(argc, argv);
    ctreebook store;
    library = benchsupport::openFreshLibrary(store, work, QStringLiteral("manager_shows"));
    pictureClass = store.insertPathBT(QStringLiteral("Pictures"), 1, 0x10);
    benchsupport::addPictures(store, pictureClass, kPictureBooks, 4, kPictureSize);
    textBook = benchsupport::addTextBook(
        store, 1, QStringLiteral("Long text"),
        benchsupport::numberedLines("A line of the long text book, ", kTextBookBytes));
    store.closeDB();
  }
  const auto shows = runChildren(
      self, kShowStarts, {library, QString::number(pictureClass), QString::number(textBook)},
      QStringLiteral("--shows"));
  const auto runs = [](const std::vector<double>& values) {
    QString text;
    for (const double value : values) text += QString::number(value, 'f', 1) + u' ';
    return text.trimmed();
  };
  const double wheelMs = benchsupport::median(shows.at(0));
  const double aloneMs = benchsupport::median(shows.at(1));
  std::printf("wheel_step_24mp_fit_ms: %.1f\n", wheelMs);
  std::printf("wheel_step_24mp_fit_runs_ms: %s\n", qPrintable(runs(shows.at(0))));
  std::printf("showData_24mp_fit_ms: %.1f\n", aloneMs);
  std::printf("showData_24mp_fit_runs_ms: %s\n", qPrintable(runs(shows.at(1))));
  std::printf("wheel_step_to_showData: %.2f\n", wheelMs / aloneMs);
  std::printf("double_click_10mb_text_ms: %.1f\n", benchsupport::median(shows.at(2)));
  std::printf("double_click_10mb_text_runs_ms: %s\n", qPrintable(runs(shows.at(2))));
  std::fflush(stdout);
  QFile::remove(library);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--once") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runOnce(argc, argv, arguments);
  }
  if (argc > 1 && QByteArray(argv[1]) == "--shows") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runShows(argc, argv, arguments);
  }
  if (argc > 1 && QByteArray(argv[1]) == "--text") {
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return runText(argc, argv, arguments);
  }
  int runs = 5;
  QString work = QDir::tempPath() + QStringLiteral("/manager_bench");
  bool showsOnly = false;
  int books = 0;
  bool keepLibrary = false;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--work" && i + 1 < argc) {
      work = QString::fromLocal8Bit(argv[++i]);
    } else if (QByteArray(argv[i]) == "--books" && i + 1 < argc) {
      books = std::max(1000, atoi(argv[++i]));
    } else if (QByteArray(argv[i]) == "--shows-only") {
      showsOnly = true;
    } else if (QByteArray(argv[i]) == "--keep-library") {
      keepLibrary = true;
    } else {
      runs = std::max(1, atoi(argv[i]));
    }
  }
  QDir().mkpath(work);
  const QString self = QString::fromLocal8Bit(argv[0]);
  if (showsOnly) {
    benchShows(self, work, argc, argv);
    return 0;
  }
  // A library size of its own measures the library alone.
  const bool sizeOnly = books > 0;
  if (!sizeOnly) books = benchlib::kBooks;
  double emptyStart = 0;
  if (!sizeOnly) {
    const auto empty = runChildren(self, runs, {});
    emptyStart = benchsupport::median(empty.at(0));
    std::printf("start_to_first_paint_ms: %.1f\n", emptyStart);
    std::printf("drag_step_1920x1080_ms: %.2f\n", benchsupport::median(empty.at(1)));
    std::fflush(stdout);
  }
  std::printf("books: %d\nbig_class_books: %d\n", books, benchlib::bigClassBooksOf(books));
  // Each figure of the library also per book of it, in microseconds.
  const auto perBook = [books](const char* name, double ms) {
    std::printf("%s_per_book_us: %.3f\n", name, ms * 1000.0 / books);
  };

  QDir().mkpath(work);
  keepLibrary = keepLibrary && sizeOnly;
  const QString library = keepLibrary ? benchlib::keptLibraryPath(work, books)
                                      : work + QStringLiteral("/manager_bench.ebl");
  if (!keepLibrary) QFile::remove(library);
  benchlib::Classes classes;
  {
    QCoreApplication app(argc, argv);
    QElapsedTimer made;
    made.start();
    classes = benchlib::makeOrReuseLibrary(library, books);
    std::printf("make_library_ms: %.0f\n", msSince(made));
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
  const auto withLibrary =
      runChildren(self, runs, {library, QString::number(classes.big), QString::number(deepBook)});
  const double start = benchsupport::median(withLibrary.at(0));
  const double click = benchsupport::median(withLibrary.at(2));
  const double fill = benchsupport::median(withLibrary.at(3));
  std::printf("library_start_to_first_paint_ms: %.1f\n", start);
  perBook("library_start_to_first_paint", start);
  if (!sizeOnly) std::printf("library_start_to_empty_start: %.2f\n", start / emptyStart);
  std::printf("reopen_from_combo1_ms: %.1f\n", benchsupport::median(withLibrary.at(1)));
  std::printf("reopen_longest_gap_ms: %.1f\n", benchsupport::median(withLibrary.at(5)));
  std::printf("click_big_class_ms: %.1f\n", click);
  perBook("click_big_class", click);
  std::printf("click_longest_gap_ms: %.1f\n", benchsupport::median(withLibrary.at(6)));
  std::printf("book2TVWsub_big_class_hidden_ms: %.1f\n", fill);
  std::printf("click_to_book2TVWsub: %.2f\n", click / fill);
  std::printf("gotoBookID_three_deep_ms: %.2f\n", benchsupport::median(withLibrary.at(4)));
  std::fflush(stdout);

  // Each run replaces in fresh copies, written to the disk before it starts
  // so that the first replacement's commits do not wait for the copies.
  const QString windowCopy = work + QStringLiteral("/manager_bench_window.ebl");
  const QString storeCopy = work + QStringLiteral("/manager_bench_store.ebl");
  const auto copies = [&] {
    for (const QString& copy : {windowCopy, storeCopy}) {
      QFile::remove(copy);
      if (!QFile::copy(library, copy)) fail("cannot copy the library");
    }
    ::sync();
  };
  const auto text =
      runChildren(self, std::min(runs, 3),
                  {library, windowCopy, storeCopy, QString::number(classes.textClasses.front())},
                  QStringLiteral("--text"), copies);
  const char* names[] = {"search_title_combo4_ms",        "search_title_store_hidden_ms",
                         "search_content_combo4_ms",      "search_content_store_hidden_ms",
                         "replace_include_sub_window_ms", "replace_include_sub_store_ms",
                         "replace_longest_gap_ms",        "search_title_hits",
                         "search_content_longest_gap_ms", "search_content_stop_to_count_ms",
                         "search_title_longest_gap_ms"};
  for (size_t i = 0; i < std::size(names); ++i) {
    std::printf("%s: %.1f\n", names[i], benchsupport::median(text.at(i)));
  }
  perBook("search_title_combo4", benchsupport::median(text.at(0)));
  perBook("search_content_combo4", benchsupport::median(text.at(2)));
  std::printf("search_title_to_store: %.2f\n",
              benchsupport::median(text.at(0)) / benchsupport::median(text.at(1)));
  std::printf("search_content_to_store: %.2f\n",
              benchsupport::median(text.at(2)) / benchsupport::median(text.at(3)));
  std::printf("replace_window_to_store: %.2f\n",
              benchsupport::median(text.at(4)) / benchsupport::median(text.at(5)));
  QFile::remove(windowCopy);
  QFile::remove(storeCopy);

  const auto editing = runChildren(self, runs,
                                   {library, QString::number(classes.big),
                                    QString::number(deepBook), QStringLiteral("--editing")});
  const double readjust = benchsupport::median(editing.at(0));
  const double sizeAlone = benchsupport::median(editing.at(1));
  const double deletion = benchsupport::median(editing.at(2));
  const double deleteAlone = benchsupport::median(editing.at(3));
  std::printf("readjust_size_root_ms: %.1f\n", readjust);
  perBook("readjust_size_root", readjust);
  std::printf("sizePid_root_alone_ms: %.1f\n", sizeAlone);
  std::printf("readjust_to_sizePid: %.2f\n", readjust / sizeAlone);
  std::printf("readjust_longest_gap_ms: %.1f\n", benchsupport::median(editing.at(4)));
  std::printf("delete_big_class_ms: %.1f\n", deletion);
  perBook("delete_big_class", deletion);
  std::printf("deletePath_big_class_alone_ms: %.1f\n", deleteAlone);
  std::printf("delete_to_deletePath: %.2f\n", deletion / deleteAlone);
  std::printf("delete_longest_gap_ms: %.1f\n", benchsupport::median(editing.at(5)));
  if (!keepLibrary) QFile::remove(library);
  if (!sizeOnly) benchShows(self, work, argc, argv);
  return 0;
}
