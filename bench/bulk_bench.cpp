// The bulk windows' searches and deletion on large data, offscreen, with the
// longest gap between turns of the event loop for each step:
//  - the file search with lower levels over 100,000 files in 1,000 folders
//    until the list is filled, beside `find` on the same tree;
//  - the library search over 100,000 books in 1,000 classes, beside
//    getAllNRSubID;
//  - file code 1 (delete) on 10,000 selected rows, beside a plain delFile loop
//    over a copy of the same files.
// Prints one `name: value` line per figure.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"

namespace {

using benchsupport::msSince;

// Both the file tree and the library take their size from this and kFilesPerFolder: 1,000 × 100
// gives 100,000 files and as many books.
constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;
// Keep this a multiple of kFilesPerFolder. The deletion divides the two as integers, 10,000 / 100
// = 100 folders, and a remainder would be dropped from the trees and from the plain loop alike.
constexpr int kDeleted = 10000;

// `folders` folders of `perFolder` small files each under `root`.
void makeTree(const QString& root, int folders, int perFolder) {
  for (int f = 0; f < folders; ++f) {
    // Padded to four digits, so folder 7 is "folder0007". deletion() builds the same names again
    // for its plain loop, so both patterns must change together.
    const QString folder = root + QStringLiteral("/folder%1").arg(f, 4, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    for (int i = 0; i < perFolder; ++i) {
      QFile file(folder + QStringLiteral("/part%1.txt").arg(i));
      if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
  }
}

// A library of `classes` classes under one top class, `perClass` books each,
// written in one transaction; answers the top class.
qint32 makeLibrary(ctreebook& store, int classes, int perClass) {
  platform::dao::Database db = store.myDB();
  // One transaction spans 201,001 new rows: 101,001 for the top class, the classes and the books,
  // and 100,000 more for the books' contents.
  db.beginTrans();
  // Ids are counted here by hand. The top class takes 2, the first class 3 and its books 4 to 103,
  // the next class 104, and so on up to 101,002.
  qint32 id = 2;
  const qint32 top = id++;
  auto addRow = [&](qint32 rowId, qint32 pid, const QString& bt, bool isClass) {
    platform::dao::Recordset rs = store.myRS();
    rs.addNew();
    rs.setField(QStringLiteral("id"), rowId);
    rs.setField(QStringLiteral("pid"), pid);
    rs.setField(QStringLiteral("bt"), bt);
    rs.setField(QStringLiteral("path"), isClass);
    rs.setField(QStringLiteral("attr"), isClass ? 0x10 : 0x20);
    rs.setField(QStringLiteral("size"), 1);
    rs.update();
    // A class ends here with its one row; a book gets a second row under the same id, which ties
    // its content to its title.
    if (isClass) return;
    platform::dao::Recordset nr = store.nrRS();
    nr.addNew();
    nr.setField(QStringLiteral("id"), rowId);
    nr.setField(QStringLiteral("gs"), QStringLiteral("txt"));
    nr.setField(QStringLiteral("size"), 1);
    nr.setField(QStringLiteral("crc"), 0);
    nr.setField(QStringLiteral("zed"), false);
    nr.setField(QStringLiteral("nr"), QByteArray("x"));
    nr.update();
  };
  addRow(top, 1, QStringLiteral("Top"), true);
  for (int c = 0; c < classes; ++c) {
    const qint32 cls = id++;
    addRow(cls, top, QStringLiteral("class %1").arg(c), true);
    for (int b = 0; b < perClass; ++b) addRow(id++, cls, QStringLiteral("book %1").arg(b), false);
  }
  db.commitTrans();
  return top;
}

void fileSearch(const QString& root, benchsupport::GapWatch& gaps) {
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.setPath(root);
  form.show();
  // Showing the window is worked off before the watch is reset, so its cost doesn't count as a gap
  // of the search.
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  const int found = form.engine().searchToList(form.lvws(2), root, QString(), true, true);
  // Work the search left queued runs here, inside the printed time.
  QApplication::processEvents();
  std::printf("file_search_files: %d\n", found);
  std::printf("file_search_ms: %.0f\n", msSince(timer));
  std::printf("file_search_longest_gap_ms: %.1f\n", gaps.longestMs());
  timer.restart();
  QProcess find;
  find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
  // -1 waits without a limit, where the default gives up after 30 seconds. The figure includes
  // starting the process.
  find.waitForFinished(-1);
  std::printf("find_ms: %.0f\n", msSince(timer));
}

void librarySearch(const QString& dir, benchsupport::GapWatch& gaps) {
  ctreebook store;
  const QString lib = dir + QStringLiteral("/Books.ebl");
  store.createBookMDB(lib);
  store.openDB(lib);
  QElapsedTimer timer;
  timer.start();
  const qint32 top = makeLibrary(store, kFolders, kFilesPerFolder);
  std::printf("library_made_ms: %.0f\n", msSince(timer));
  auto& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(top);
  form.show();
  QApplication::processEvents();
  gaps.reset();
  timer.restart();
  const int found = form.engine().searchToList(form.lvws(5), top, QString(), true, true);
  QApplication::processEvents();
  std::printf("library_search_books: %d\n", found);
  std::printf("library_search_ms: %.0f\n", msSince(timer));
  std::printf("library_search_longest_gap_ms: %.1f\n", gaps.longestMs());
  timer.restart();
  IdArray ids;
  store.getAllNRSubID(top, ids);
  std::printf("getAllNRSubID_ms: %.0f\n", msSince(timer));
  // The window was handed this local store, so it is closed before the database is closed and the
  // store goes out of scope.
  form.close();
  store.closeDB();
}

void deletion(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString rows = dir + QStringLiteral("/rows");
  // The engine's deletion uses up its files, so the plain loop needs its own identical tree. Both
  // are made before any timing.
  const QString copy = dir + QStringLiteral("/copy");
  makeTree(rows, kDeleted / kFilesPerFolder, kFilesPerFolder);
  makeTree(copy, kDeleted / kFilesPerFolder, kFilesPerFolder);
  auto& form = bulk::ui::Form批量处理文件::instance();
  toolkit::ReportListView& list = form.lvws(5);
  form.engine().searchToList(list, rows, QString(), true, true);
  list.selectAll();  // as the select-all button does
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  const int done = form.engine().doSelected(list, bulk::FileBulk::opDelete);
  const double engineMs = msSince(timer);
  std::printf("delete_rows_done: %d\n", done);
  std::printf("delete_engine_ms: %.0f\n", engineMs);
  std::printf("delete_longest_gap_ms: %.1f\n", gaps.longestMs());
  clsFilePath fp;
  // The paths are put together before the timer restarts, so the loop's figure holds the delFile
  // calls and not the string building.
  QStringList files;
  for (int f = 0; f < kDeleted / kFilesPerFolder; ++f) {
    const QString folder = copy + QStringLiteral("/folder%1").arg(f, 4, 10, QLatin1Char('0'));
    for (int i = 0; i < kFilesPerFolder; ++i)
      files << folder + QStringLiteral("/part%1.txt").arg(i);
  }
  timer.restart();
  for (const QString& file : files) fp.delFile(file, true);
  const double loopMs = msSince(timer);
  std::printf("delete_loop_ms: %.0f\n", loopMs);
  // Above 1 the engine is slower than the loop: 300 ms against 200 ms prints 1.50.
  std::printf("delete_ratio: %.2f\n", engineMs / loopMs);
  form.close();
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this when the QApplication is constructed, so it must be set first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Line buffering lets each figure appear as soon as it is printed, even into a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString tree = dir.path() + QStringLiteral("/tree");
  makeTree(tree, kFolders, kFilesPerFolder);
  benchsupport::GapWatch gaps;
  // This step shows the file window and leaves it open; deletion() uses the same instance without
  // showing it, and closes it.
  fileSearch(tree, gaps);
  librarySearch(dir.path(), gaps);
  deletion(dir.path(), gaps);
  return 0;
}
