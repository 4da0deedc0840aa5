// The renaming tabs on large data, offscreen: 10,000 files "partN.txt" in
// 100 folders renamed through tab 1 of the file window (Search, "Change In
// List", "Sel All", Do) beside a plain loop of no-replace renames doing the
// same renames in the same order on a copy; and 10,000 book titles changed through tab 3 of the
// library window beside a plain changeBT loop over the same ids. Prints the
// time of each step, the ratios and the longest gap between turns of the
// event loop, one `name: value` line per figure.
//
// Both sides of the files pair take only tens of milliseconds and swing with
// the disk cache, so the pair runs several times, each time on fresh copies,
// the window first and the loop right after. The step times are the medians
// of the runs and the gap the longest of all runs. The ratio is the median of
// the pairs' ratios: the two sides of a pair run one after the other on the
// same disk state, while that state drifts from pair to pair, so the ratio of
// the medians mixes pairs; it is printed too, and every run's figures follow.
//
// The Do renames the list's rows from the last to the first. The file
// system's directories make renames in that order dearer than in the order
// the files were made, so a third copy is renamed by the same loop in the
// order the files were made, and its time and ratio are printed too.

#include <fcntl.h>
#include <stdio.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "bulk/renaming.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"

namespace {

using benchsupport::msSince;

constexpr int kFolders = 100;
constexpr int kPerFolder = 100;

QString folderName(const QString& root, int f) {
  return root + QStringLiteral("/folder%1").arg(f, 3, 10, QLatin1Char('0'));
}

void makeTree(const QString& root) {
  for (int f = 0; f < kFolders; ++f) {
    QDir().mkpath(folderName(root, f));
    for (int i = 0; i < kPerFolder; ++i) {
      QFile file(folderName(root, f) + QStringLiteral("/part%1.txt").arg(f * kPerFolder + i));
      if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
  }
}

void click(QWidget& form, const char* name) {
  form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

constexpr int kFileRuns = 7;

// The figures of one files pair.
struct FilesRun {
  QString status;
  double computeMs = 0;
  double doMs = 0;
  double gapMs = 0;
  double loopMs = 0;
  double creationOrderMs = 0;
};

using Renames = std::vector<std::pair<QByteArray, QByteArray>>;

// The renames the Do is about to make, in its order: the list's rows, which
// follow the work list's rows, from the last to the first.
Renames inDoOrder(const bulk::FileBulk& engine) {
  Renames renames;
  for (int row = engine.workCount(); row >= 1; --row) {
    renames.emplace_back(QFile::encodeName(engine.row(row).oldPath),
                         QFile::encodeName(engine.row(row).newPath));
  }
  return renames;
}

// Search, "Change In List", "Sel All" and Do on tab 1 over the tree `tab`.
// Returns the renames the Do makes, in its order, for the tree `tab`.
Renames renameWithTab(const QString& tab, benchsupport::GapWatch& gaps, FilesRun& run) {
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.setPath(tab);
  form.show();
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  // Six digits, so that every number up to 9999 gets a new name.
  form.findChild<QLineEdit*>(QStringLiteral("Text24"))->setText(QStringLiteral("6"));
  click(form, "Command45");
  click(form, "Command3");
  run.computeMs = msSince(timer);
  click(form, "Command36(13)");
  const Renames renames = inDoOrder(form.engine());
  timer.restart();
  click(form, "Command21");
  run.doMs = msSince(timer);
  run.gapMs = gaps.longestMs();
  run.status = form.statusText();
  form.close();
  return renames;
}

// `renames`, one renameat2 each; a loop that did not make every rename
// measured something else, and the run ends.
double timeRenames(const Renames& renames) {
  int failed = 0;
  QElapsedTimer timer;
  timer.start();
  for (const auto& [from, to] : renames) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
      ++failed;
  }
  const double elapsed = msSince(timer);
  if (failed != 0) {
    std::fprintf(stderr, "the plain loop failed %d of its renames\n", failed);
    std::exit(1);
  }
  return elapsed;
}

// The Do's renames moved to the tree `root`, in the Do's order.
Renames movedTo(const Renames& renames, const QString& tab, const QString& root) {
  const QByteArray from = QFile::encodeName(tab), to = QFile::encodeName(root);
  Renames moved;
  for (const auto& [oldPath, newPath] : renames) {
    moved.emplace_back(to + oldPath.mid(from.size()), to + newPath.mid(from.size()));
  }
  return moved;
}

// The same renames over the tree `loop` in the order the files were made.
double renameInCreationOrder(const QString& loop) {
  clsFilePath fp;
  std::vector<std::pair<QByteArray, QByteArray>> renames;
  for (int f = 0; f < kFolders; ++f) {
    for (int i = 0; i < kPerFolder; ++i) {
      const QString old =
          folderName(loop, f) + QStringLiteral("/part%1.txt").arg(f * kPerFolder + i);
      const QString title = *bulk::withDigits(fp.getFileTitleName(old), 6);
      renames.emplace_back(QFile::encodeName(old),
                           QFile::encodeName(bulk::newFilePath(fp, old, title)));
    }
  }
  return timeRenames(renames);
}

void printRuns(const char* key, const std::vector<double>& values, const char* format) {
  std::printf("%s:", key);
  for (const double value : values) std::printf(format, value);
  std::printf("\n");
}

void files(const QString& dir, benchsupport::GapWatch& gaps) {
  std::vector<FilesRun> runs(kFileRuns);
  for (int r = 0; r < kFileRuns; ++r) {
    // Fresh copies each time, made side by side, removed after the pair.
    QTemporaryDir pair(dir + QStringLiteral("/pairXXXXXX"));
    const QString tab = pair.path() + QStringLiteral("/tab");
    const QString loop = pair.path() + QStringLiteral("/loop");
    const QString made = pair.path() + QStringLiteral("/made");
    makeTree(tab);
    makeTree(loop);
    makeTree(made);
    const Renames renames = renameWithTab(tab, gaps, runs[r]);
    runs[r].loopMs = timeRenames(movedTo(renames, tab, loop));
    runs[r].creationOrderMs = renameInCreationOrder(made);
  }
  std::vector<double> compute, done, loop, made, gap;
  for (const FilesRun& run : runs) {
    compute.push_back(run.computeMs);
    done.push_back(run.doMs);
    loop.push_back(run.loopMs);
    made.push_back(run.creationOrderMs);
    gap.push_back(run.gapMs);
  }
  const double doMs = benchsupport::median(done);
  const double loopMs = benchsupport::median(loop);
  const double madeMs = benchsupport::median(made);
  std::printf("files_status: %s\n", qPrintable(runs.front().status));
  for (int r = 1; r < kFileRuns; ++r) {
    if (runs[r].status != runs.front().status)
      std::printf("files_status_run_%d: %s\n", r + 1, qPrintable(runs[r].status));
  }
  std::printf("files_search_and_change_ms: %.0f\n", benchsupport::median(compute));
  std::printf("files_do_ms: %.0f\n", doMs);
  std::printf("files_longest_gap_ms: %.1f\n", *std::max_element(gap.begin(), gap.end()));
  std::printf("files_loop_ms: %.0f\n", loopMs);
  std::vector<double> ratios, madeRatios;
  for (const FilesRun& run : runs) {
    ratios.push_back(run.doMs / run.loopMs);
    madeRatios.push_back(run.doMs / run.creationOrderMs);
  }
  std::printf("files_do_ratio: %.2f\n", benchsupport::median(ratios));
  std::printf("files_do_ratio_of_medians: %.2f\n", doMs / loopMs);
  std::printf("files_loop_creation_order_ms: %.0f\n", madeMs);
  std::printf("files_do_ratio_to_creation_order: %.2f\n", benchsupport::median(madeRatios));
  std::printf("files_runs: %d\n", kFileRuns);
  printRuns("files_run_search_and_change_ms", compute, " %.0f");
  printRuns("files_run_do_ms", done, " %.1f");
  printRuns("files_run_loop_ms", loop, " %.1f");
  printRuns("files_run_loop_creation_order_ms", made, " %.1f");
  printRuns("files_run_do_ratio", ratios, " %.2f");
  printRuns("files_run_do_ratio_to_creation_order", madeRatios, " %.2f");
  printRuns("files_run_longest_gap_ms", gap, " %.1f");
}

void books(const QString& dir, benchsupport::GapWatch& gaps) {
  ctreebook store;
  const QString lib = dir + QStringLiteral("/Books.ebl");
  store.createBookMDB(lib);
  store.openDB(lib);
  const qint32 cls = store.insertPathBT(QStringLiteral("Docs"), 1);
  store.myDB().beginTrans();
  for (int i = 0; i < kFolders * kPerFolder; ++i) {
    store.insertText(cls, QStringLiteral("index %1").arg(i), QStringLiteral("x"));
  }
  store.myDB().commitTrans();
  auto& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(cls);
  form.show();
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  click(form, "Command4");
  const double computeMs = msSince(timer);
  click(form, "Command36(11)");
  timer.restart();
  click(form, "Command23");
  const double doMs = msSince(timer);
  std::printf("books_status: %s\n", qPrintable(form.statusText()));
  std::printf("books_replace_in_list_ms: %.0f\n", computeMs);
  std::printf("books_do_ms: %.0f\n", doMs);
  std::printf("books_longest_gap_ms: %.1f\n", gaps.longestMs());
  form.close();
  IdArray ids;
  const qint32 n = store.getNRSubID(cls, ids);
  timer.restart();
  for (qint32 i = 1; i <= n; ++i) store.changeBT(ids[i], QStringLiteral("plain %1").arg(i));
  const double loopMs = msSince(timer);
  std::printf("books_loop_ms: %.0f\n", loopMs);
  std::printf("books_do_ratio: %.2f\n", doMs / loopMs);
  store.closeDB();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchsupport::GapWatch gaps;
  files(dir.path(), gaps);
  books(dir.path(), gaps);
  return 0;
}
