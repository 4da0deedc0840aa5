// Times the duplicate books window on two libraries of N books each (a tenth
// of the contents shared), offscreen:
//
//   duplicates_bench [--books N] [--work DIR]
//
// The baseline is the search's query joined with the tree table, run by
// Debian's sqlite3 tool on both files. Then the window searches both
// libraries (its list fill included), fills its lists again, saves the cache
// and loads it back. A 10 ms timer runs throughout; the longest time between
// two of its ticks is the longest the window kept messages waiting. Prints
// one "name: value" line per figure.

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <random>

#include "bench/dup_bench_support.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"
#include "tools/core/dup_search.h"
#include "tools/form_dup_books.h"

namespace {

// Answers every file dialog with one path; everything else as the silent one.
class FixedFilePrompter : public platform::ui::Prompter {
 public:
  explicit FixedFilePrompter(QString path) : m_path(std::move(path)) {}
  int msgBox(const QString&, int, const QString&) override { return platform::ui::vbNo; }
  QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
  QString openFile(const QString&, const QString&, const QString&) override { return m_path; }
  QStringList openFiles(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&) override { return m_path; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }
  std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
  std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }

 private:
  QString m_path;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int books = 50000;
  std::unique_ptr<QTemporaryDir> temp;
  const QString dir = benchsupport::prepareRun(app.arguments(), "dupbench", books, temp);

  std::mt19937 random(20261215);
  std::vector<qint32> a(books), b(books);
  for (qint32& crc : a) crc = static_cast<qint32>(random());
  for (int i = 0; i < books; ++i) b[i] = i % 10 == 0 ? a[i] : static_cast<qint32>(random());
  const QString libA = dir + QStringLiteral("A.ebl"), libB = dir + QStringLiteral("B.ebl");
  benchsupport::makeCrcLibrary(libA, a);
  benchsupport::makeCrcLibrary(libB, b);
  std::printf("books: %d + %d\n", books, books);

  const QString query = QStringLiteral(
      "select n.id, n.size, n.gs, n.crc, n.zed, t.pid, t.bt from \"nr\" n left join \"tree\" t "
      "on t.id = n.id where n.size>0 order by n.crc, n.size;");
  const double baseline = benchsupport::secondsOf([&] {
    for (const QString& lib : {libA, libB}) {
      QProcess sqlite;
      sqlite.setStandardOutputFile(QProcess::nullDevice());
      sqlite.start(QStringLiteral("sqlite3"), {lib, query});
      if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0)
        benchsupport::fail("duplicates_bench", "sqlite3");
    }
  });

  // The engine alone, without the window's status texts and list fill.
  tools::LibBookList stores;
  std::vector<tools::dupGroup> groups;
  const double engine = benchsupport::secondsOf([&] {
    tools::searchDupGroups({libA, libB}, stores, groups, tools::DupProgress{});
  });
  stores.clear();

  ctreebook caller;
  if (!caller.openDB(libA)) benchsupport::fail("duplicates_bench", "open");
  auto& form = tools::Form处理相同内容::instance();
  form.setCbook(caller);
  form.show();
  form.List1().addItem(libB);
  app.processEvents();

  benchsupport::GapWatch gaps;
  gaps.start();
  const double search = benchsupport::secondsOf([&] { form.Command3_Click(); });
  const qint64 searchGap = gaps.stop();
  const int pairs = form.lvw2().count();
  gaps.start();
  const double fill = benchsupport::secondsOf([&] { form.showDupGroups(); });
  const qint64 fillGap = gaps.stop();

  FixedFilePrompter prompter(dir + QStringLiteral("cache.bin"));
  platform::ui::setPrompter(&prompter);
  gaps.start();
  const double save = benchsupport::secondsOf([&] { form.Command9_Click(); });
  const qint64 saveGap = gaps.stop();
  if (form.panelText(1) != u"Cache saved.") benchsupport::fail("duplicates_bench", "save");
  gaps.start();
  const double load = benchsupport::secondsOf([&] { form.Command10_Click(); });
  const qint64 loadGap = gaps.stop();
  if (form.panelText(1) != u"Cache data loaded." || form.lvw2().count() != pairs)
    benchsupport::fail("duplicates_bench", "load");

  std::printf("pairs: %d\n", pairs);
  std::printf("baseline_sqlite3_s: %.3f\n", baseline);
  std::printf("engine_search_s: %.3f\n", engine);
  std::printf("search_with_fill_s: %.3f\n", search);
  std::printf("search_ratio: %.2f\n", search / baseline);
  std::printf("fill_s: %.3f\n", fill);
  std::printf("save_s: %.3f\n", save);
  std::printf("load_with_fill_s: %.3f\n", load);
  std::printf("longest_gap_ms: search %lld, fill %lld, save %lld, load %lld\n", searchGap, fillGap,
              saveGap, loadGap);
  form.close();
  platform::ui::setPrompter(nullptr);
  caller.closeDB();
  return 0;
}
