// Times going to a record at the bottom of a chain of classes in the
// browser, offscreen: a library of DEPTH classes each under the one before
// (20,000 by default) with one text book at the bottom. Each start is a
// process of its own (this program run again with "--once") in a fresh
// application folder; in it, gotoBookID(book, show, record) runs as a
// command of the user, as a search hit's double click and Esc run it, and
// is timed until the tree is painted with the book selected and the text
// shown: the whole time, the longest gap between handled window events (a
// 10 ms timer notes them) and getPPathName of the book alone.
// Prints one `name: value` line per figure, medians over starts.
// Usage: deep_goto_bench [runs] [--depth N] [--work DIR] (default 5 runs)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "bench/bench_support.h"
#include "bench/browser_start.h"
#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace {

using benchsupport::fail;
using benchsupport::msSince;
using Form = FormQuillmoor书库浏览器;

constexpr int kGapTimerMs = 10;

// The chain's library in `work`; the bottom book's id.
qint32 makeChain(const QString& library, int depth) {
  ctreebook store;
  const QString made = benchsupport::openFreshLibrary(store, QFileInfo(library).absolutePath(),
                                                      QFileInfo(library).completeBaseName());
  if (made != library) fail("the library is not where it was asked for");
  platform::dao::Database db = store.myDB();
  db.beginTrans();
  for (int i = 0; i < depth; ++i) {
    db.execute(QStringLiteral("INSERT INTO tree (id, pid, bt, path, attr, size, readed) "
                              "VALUES (?, ?, ?, 1, 16, 0, 0)"),
               {2 + i, i == 0 ? 1 : 1 + i, QStringLiteral("class %1").arg(i)});
  }
  db.commitTrans();
  const qint32 book = benchsupport::addTextBook(store, 1 + depth, QStringLiteral("bottom"),
                                                QByteArray("the text at the bottom"));
  store.closeDB();
  return book;
}

int runOnce(int argc, char** argv, const QString& library, qint32 book) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const benchsupport::BrowserStart start({library});
  Form* form = start.form.get();
  benchsupport::PaintWatch first;
  form->treePane().tree()->viewport()->installEventFilter(&first);
  benchsupport::untilPainted(first);
  if (form->treePane().tree()->find(QStringLiteral("1id")) == nullptr)
    fail("the library did not open");

  benchsupport::GapWatch gaps(kGapTimerMs);
  benchsupport::PaintWatch watch;
  form->treePane().tree()->viewport()->installEventFilter(&watch);
  bool reached = false;
  QElapsedTimer clock;
  gaps.reset();
  clock.start();
  form->runCommand([&] { reached = form->navigation().gotoBookID(book, true, true); });
  benchsupport::untilPainted(watch);
  const double gotoMs = msSince(clock);
  const double gapMs = gaps.longestMs();
  const QString key = QString::number(book) + QStringLiteral("id");
  if (!reached || form->treePane().tree()->selectedNode() == nullptr ||
      form->treePane().tree()->selectedNode()->key() != key) {
    fail("the book was not reached");
  }
  auto* text = form->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"));
  if (text == nullptr || text->Text() != QStringLiteral("the text at the bottom"))
    fail("the book was not shown");
  const double pathMs = benchsupport::medianMs(5, [&] { form->cbooks()->getPPathName(book); });
  std::printf("%.2f %.2f %.2f\n", gotoMs, gapMs, pathMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && QByteArray(argv[1]) == "--once") {
    return runOnce(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
  }
  int runs = 5;
  int depth = 20000;
  QString work = QDir::tempPath() + QStringLiteral("/deep_goto_bench");
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--work" && i + 1 < argc) {
      work = QString::fromLocal8Bit(argv[++i]);
    } else if (QByteArray(argv[i]) == "--depth" && i + 1 < argc) {
      depth = std::max(1, std::atoi(argv[++i]));
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  QDir().mkpath(work);
  const QString library = QDir(work).absoluteFilePath(QStringLiteral("deep_goto_bench.ebl"));
  qint32 book = 0;
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    book = makeChain(library, depth);
  }
  const auto figures = benchsupport::runChildren(QString::fromLocal8Bit(argv[0]), runs,
                                                 {library, QString::number(book)});
  std::printf("depth: %d\n", depth);
  std::printf("gotoBookID_shown_until_painted_ms: %.1f\n", benchsupport::median(figures.at(0)));
  std::printf("gotoBookID_longest_gap_ms: %.1f\n", benchsupport::median(figures.at(1)));
  std::printf("getPPathName_bottom_ms: %.2f\n", benchsupport::median(figures.at(2)));
  QFile::remove(library);
  return 0;
}
