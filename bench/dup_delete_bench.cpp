// Times the duplicate books window's deletions, offscreen, on its own data:
//
//   dup_delete_bench [--books N] [--work DIR]
//
// Two libraries of N books each hold the same N contents, so the search
// gives N pairs. "Sel Books With Same Size,Title and Type" is timed over
// them, then "Del All" until the panels show their counts, against the same
// N deleteNRRecWithBT calls, in the same order, made directly on fresh copies of the two
// libraries. A 10 ms timer runs throughout "Del All"; the longest time
// between two of its ticks is the longest the window kept messages waiting.
// Prints one "name: value" line per figure.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "bench/dup_bench_support.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"
#include "tools/form_dup_books.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int books = 10000;
  std::unique_ptr<QTemporaryDir> temp;
  const QString dir = benchsupport::prepareRun(app.arguments(), "dupdel", books, temp);

  std::mt19937 random(20261215);
  std::vector<qint32> crcs(books);
  for (qint32& crc : crcs) crc = static_cast<qint32>(random());
  const QString libA = dir + QStringLiteral("A.ebl"), libB = dir + QStringLiteral("B.ebl");
  benchsupport::makeCrcLibrary(libA, crcs);
  benchsupport::makeCrcLibrary(libB, crcs);
  const QString copyB = dir + QStringLiteral("copyB.ebl");
  if (!QFile::copy(libB, copyB)) benchsupport::fail("dup_delete_bench", "copy");

  // The direct deletions: the same books of B, one store call each, in the
  // order "Del All" takes them (last pair first, pairs in ascending CRC):
  // the order decides which pages each deletion touches.
  ctreebook direct;
  if (!direct.openDB(copyB)) benchsupport::fail("dup_delete_bench", "open copy");
  std::vector<qint32> order(books);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qint32 x, qint32 y) { return crcs[x] > crcs[y]; });
  const double directS = benchsupport::secondsOf([&] {
    for (const qint32 i : order) {
      if (!direct.deleteNRRecWithBT(benchsupport::kFirstCrcBookId + i))
        benchsupport::fail("dup_delete_bench", "direct deletion");
    }
  });
  direct.closeDB();

  ctreebook caller;
  if (!caller.openDB(libA)) benchsupport::fail("dup_delete_bench", "open");
  auto& form = tools::Form处理相同内容::instance();
  form.setCbook(caller);
  form.show();
  form.List1().addItem(libB);
  form.Command3_Click();
  const int pairs = form.lvw2().count();
  if (pairs != books) benchsupport::fail("dup_delete_bench", "search");

  const double select = benchsupport::secondsOf(
      [&] { form.findChild<QAction*>(QStringLiteral("menu_选中大小标题格式相同"))->trigger(); });

  benchsupport::GapWatch gaps;
  gaps.start();
  const double delAll = benchsupport::secondsOf(
      [&] { form.findChild<QAction*>(QStringLiteral("menu_删除全部"))->trigger(); });
  const qint64 gap = gaps.stop();
  if (form.panelText(2) != QString::number(books) + QStringLiteral(" books deleted.")) {
    benchsupport::fail("dup_delete_bench", "Del All");
  }

  std::printf("pairs: %d\n", pairs);
  std::printf("select_same_size_title_type_s: %.3f\n", select);
  std::printf("del_all_s: %.3f\n", delAll);
  std::printf("direct_deletions_s: %.3f\n", directS);
  std::printf("ratio: %.2f\n", delAll / directS);
  std::printf("longest_gap_ms: %lld\n", gap);
  form.close();
  caller.closeDB();
  return 0;
}
