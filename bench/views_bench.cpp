// Times filling the tree and list controls from a library, and searching it:
//
//   views_bench [--work DIR]
//
// makes a library of 100,000 books in 1,000 classes three levels deep under
// DIR (one class holding 10,000 books; 10,000 books are texts of about
// 10 KB, all in the subtree of the first top class), then prints one
// "name: value" line per figure: seconds, and the ratios to the baselines
// measured in the same run (the store's own walks and reads, and Debian's
// sqlite3 tool on the same file). The searches and their baselines are run
// three times and the best time kept.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "bench/library_generator.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace {

using benchsupport::fail;

using namespace benchlib;

void print(const char* name, const QString& value) {
  std::printf("%s: %s\n", name, value.toUtf8().constData());
  std::fflush(stdout);
}
void printSeconds(const char* name, double seconds) {
  print(name, QString::number(seconds, 'f', 3));
}
void printRatio(const char* name, double ours, double base) {
  print(name, base > 0 ? QString::number(ours / base, 'f', 2) : QStringLiteral("n/a"));
}

double seconds(const QElapsedTimer& timer) {
  return timer.nsecsElapsed() / 1e9;
}

// The run time sqlite3 reports for one query (".timer on"), without the
// tool's own start.
double sqliteQuerySeconds(const QString& library, const QString& sql) {
  QProcess peer;
  peer.start(QStringLiteral("sqlite3"), {library});
  if (!peer.waitForStarted())
    fail(QStringLiteral("sqlite3 did not start (scripts/install-deps.sh)"));
  peer.write((QStringLiteral(".timer on\n") + sql + QStringLiteral(";\n.quit\n")).toUtf8());
  peer.closeWriteChannel();
  peer.waitForFinished(-1);
  const QString out = QString::fromUtf8(peer.readAllStandardOutput());
  const auto match = QRegularExpression(QStringLiteral("Run Time: real ([0-9.]+)")).match(out);
  if (!match.hasMatch()) fail(QStringLiteral("sqlite3 gave no time: ") + out);
  return match.captured(1).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString workDir = QDir::tempPath() + QStringLiteral("/views_bench");
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--work") && i + 1 < args.size()) {
      workDir = args[++i];
    } else {
      fail(QStringLiteral("usage: views_bench [--work DIR]"));
    }
  }
  // Only a folder this program made (it holds the marker) is ever emptied.
  const QString marker = workDir + QStringLiteral("/.views_bench");
  QDir work(workDir);
  if (work.exists() && !work.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (!QFileInfo::exists(marker))
      fail(workDir + QStringLiteral(" is not empty and was not made by views_bench"));
    if (!work.removeRecursively()) fail(QStringLiteral("cannot empty ") + workDir);
  }
  QDir().mkpath(workDir);
  QFile(marker).open(QIODevice::WriteOnly);
  const QString library = workDir + QStringLiteral("/views.ebl");

  QElapsedTimer timer;
  timer.start();
  const Classes classes = makeLibrary(library);
  printSeconds("make_library_seconds", seconds(timer));

  toolkit::KeyedIconList small, large;
  toolkit::TreeView tree;
  toolkit::ReportListView list;
  tree.setImageList(&small);
  list.setSmallIcons(&small);
  list.setIcons(&large);
  list.resize(600, 400);
  ctreebook store;
  store.addImgList(16, &small, QString(), imgListByShell);
  store.addImgList(32, &large, QString(), imgListByShell);
  store.setUseImgSize(16);

  // 1: open and the first fill.
  timer.restart();
  if (!store.openDB(library)) fail(QStringLiteral("cannot open the library"));
  store.book2TVWzlx(tree);
  store.book2TVWsub(tree, ctreebook::nodeKey(1));
  const double openSeconds = seconds(timer);
  printSeconds("open_and_first_fill_seconds", openSeconds);

  // 2: every class opened once, parents before children, against the
  // store's own walk over the same rows.
  timer.restart();
  for (qint32 id : classes.all) store.book2TVWsub(tree, ctreebook::nodeKey(id));
  const double fillSeconds = seconds(timer);
  timer.restart();
  qint64 walked = 0;
  for (qint32 id : classes.all) {
    IdArray dirs, files;
    qint32 dn = 0, fn = 0;
    store.getAllSubID(id, dirs, files, dn, fn);
    walked += dn + fn;
  }
  const double walkSeconds = seconds(timer);
  print("tree_nodes", QString::number(tree.count()));
  print("rows_walked", QString::number(walked));
  printSeconds("fill_all_classes_seconds", fillSeconds);
  printSeconds("getAllSubID_walk_seconds", walkSeconds);
  printRatio("fill_all_classes_ratio", fillSeconds, walkSeconds);

  // 3: the class of 10,000 books in a list.
  timer.restart();
  const qint32 listed = store.btToListView(classes.big, list);
  printSeconds("list_10000_books_seconds", seconds(timer));
  print("list_items", QString::number(listed));

  // 4: title searches, one with about 1,000 hits and one with none, against
  // sqlite3 folding the titles with lower().
  timer.restart();
  const qint32 hits = store.searchKeyToLVW(kHitKey, list, false);
  printSeconds("title_search_hits_seconds", seconds(timer));
  print("title_search_hits", QString::number(hits));
  qint32 none = 0;
  double missSeconds = 1e9;
  for (int round = 0; round < 3; ++round) {
    timer.restart();
    none = store.searchKeyToLVW(kMissKey, list, false);
    missSeconds = std::min(missSeconds, seconds(timer));
  }
  print("title_search_none_hits", QString::number(none));
  printSeconds("title_search_none_seconds", missSeconds);
  const double peerSeconds =
      sqliteQuerySeconds(library, QStringLiteral("SELECT id, bt, pid FROM tree WHERE path = 0 AND "
                                                 "instr(lower(bt), '%1') > 0")
                                      .arg(kMissKey));
  printSeconds("sqlite3_instr_lower_seconds", peerSeconds);
  printRatio("title_search_none_ratio", missSeconds, peerSeconds);

  // 5: a content search over the 10,000 texts against reading them, each
  // run three times in turn and the best time kept (the machine is shared).
  const qint32 firstTop = classes.all.front();
  IdArray texts;
  const qint32 textCount = store.getAllNRSubID(firstTop, texts);
  double searchSeconds = 1e9;
  double readSeconds = 1e9;
  qint32 found = 0;
  qint64 bytes = 0;
  for (int round = 0; round < 3; ++round) {
    timer.restart();
    bytes = 0;
    for (qint32 i = 1; i <= textCount; ++i) {
      QByteArray content;
      bytes += store.getNR(texts[size_t(i)], content);
    }
    readSeconds = std::min(readSeconds, seconds(timer));
    timer.restart();
    found = store.searchKeyToLVWNR(QStringLiteral("春眠不觉晓，夜来风雨声"), list, firstTop);
    searchSeconds = std::min(searchSeconds, seconds(timer));
  }
  print("content_search_books", QString::number(textCount));
  print("content_search_hits", QString::number(found));
  print("content_bytes_read", QString::number(bytes));
  printSeconds("content_search_seconds", searchSeconds);
  printSeconds("getNR_read_seconds", readSeconds);
  printRatio("content_search_ratio", searchSeconds, readSeconds);
  return 0;
}
