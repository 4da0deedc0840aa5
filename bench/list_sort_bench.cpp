// Times sorting a report list by one column:
//
//   list_sort_bench
//
// fills a shown report list of 10,000 rows with a title, a size and a date
// column as the store writes them (titles of mixed scripts, sizes in K,
// dates "YYYY/M/D H:M") in a shuffled order, then sorts it by each column
// and back, and prints one "name: seconds" line per sort (the median of five
// runs, alternating the direction so every run moves the rows; the rows in
// view drawn again included). The target is 0.3 s for each.

#include <QApplication>
#include <cstdio>
#include <random>

#include "bench/bench_support.h"
#include "toolkit/mod_lstview_sort.h"
#include "toolkit/report_list_view.h"

namespace {

constexpr int kRows = 10000;

void fill(toolkit::ReportListView& view) {
  std::mt19937 random(7);
  const QString words[] = {QStringLiteral("Alpha"),    QStringLiteral("beta"),
                           QStringLiteral("第十五章"), QStringLiteral("Notes"),
                           QStringLiteral("书库列表"), QStringLiteral("zeta")};
  for (const char* title : {"Title", "Size(K)", "Date LastUpdated"})
    view.addColumnHeader(QString::fromLatin1(title));
  for (int i = 1; i <= kRows; ++i) {
    const QString title =
        words[random() % 6] + QLatin1Char(' ') + QString::number(random() % 100000);
    platform::ui::ListItem& item = view.add(i, QStringLiteral("%1id").arg(i), title);
    item.setSubItem(1, QString::number(random() % 50000));
    item.setSubItem(2, QStringLiteral("%1/%2/%3 %4:%5")
                           .arg(2000 + random() % 25)
                           .arg(1 + random() % 12)
                           .arg(1 + random() % 28)
                           .arg(random() % 24)
                           .arg(random() % 60));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  toolkit::ReportListView view;
  view.resize(800, 600);
  view.show();
  fill(view);
  QApplication::processEvents();

  const struct {
    const char* name;
    int column;
    int type;
  } sorts[] = {
      {"text", 0, ModLstviewSort::kSortText},
      {"number", 1, ModLstviewSort::kSortNumber},
      {"date", 2, ModLstviewSort::kSortDate},
  };
  for (const auto& s : sorts) {
    bool descending = false;
    const double ms = benchsupport::medianMs(5, [&] {
      ModLstviewSort::sortListView(view, s.column, s.type, descending);
      // The rows in view are drawn again in their new order.
      QApplication::processEvents();
      descending = !descending;
    });
    std::printf("sort 10000 rows by %s: %.3f\n", s.name, ms / 1000);
  }
  return 0;
}
