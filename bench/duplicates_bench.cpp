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

#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/locations.h"
#include "platform/ui/prompter.h"
#include "store/ctreebook.h"
#include "toolkit/report_list_view.h"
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

// The longest time between two ticks of a 10 ms timer while it runs.
class GapWatch {
 public:
  GapWatch() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { m_longest = std::max(m_longest, m_clock.restart()); });
  }
  void start() {
    m_longest = 0;
    m_clock.start();
    m_timer.start();
  }
  qint64 stop() {
    m_timer.stop();
    return std::max(m_longest, m_clock.elapsed());
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_longest = 0;
};

void fail(const char* what) {
  std::fprintf(stderr, "duplicates_bench: %s\n", what);
  std::exit(1);
}

// A library of `books` books under 20 classes, written in one transaction;
// the contents' CRCs are `crcs`.
void makeLibrary(const QString& path, const std::vector<qint32>& crcs) {
  ctreebook store;
  if (!store.createBookMDB(path)) fail("create");
  platform::dao::Database db = platform::dao::Database::open(path);
  db.beginTrans();
  const qint32 classes = 20;
  for (qint32 c = 0; c < classes; ++c) {
    db.execute(
        QStringLiteral(
            "insert into \"tree\" (id, pid, bt, path, attr, size) values (?, 1, ?, 1, 16, 0)"),
        {c + 2, QStringLiteral("Class %1").arg(c)});
  }
  for (size_t i = 0; i < crcs.size(); ++i) {
    const qint32 id = static_cast<qint32>(i) + classes + 2;
    const qint32 size = 1000 + static_cast<qint32>(crcs[i] & 0xffff);
    db.execute(
        QStringLiteral(
            "insert into \"tree\" (id, pid, bt, path, attr, size) values (?, ?, ?, 0, 32, ?)"),
        {id, 2 + id % classes, QStringLiteral("Book %1").arg(id), size});
    db.execute(QStringLiteral(
                   "insert into \"nr\" (id, gs, size, crc, zed, nr) values (?, 'txt', ?, ?, 0, ?)"),
               {id, size, crcs[i], QByteArray("x")});
  }
  db.commitTrans();
  db.close();
}

double secondsOf(const std::function<void()>& step) {
  QElapsedTimer t;
  t.start();
  step();
  return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int books = 50000;
  QString work;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--books") books = args[i + 1].toInt();
    if (args[i] == u"--work") work = args[i + 1];
  }
  QTemporaryDir temp(work.isEmpty() ? QDir::tempPath() + QStringLiteral("/dupbench-XXXXXX")
                                    : work + QStringLiteral("/dupbench-XXXXXX"));
  const QString dir = temp.path() + QLatin1Char('/');
  platform::locations::setAppPath(dir);
  ModPublic::initPublicVars();

  std::mt19937 random(20261215);
  std::vector<qint32> a(books), b(books);
  for (qint32& crc : a) crc = static_cast<qint32>(random());
  for (int i = 0; i < books; ++i) b[i] = i % 10 == 0 ? a[i] : static_cast<qint32>(random());
  const QString libA = dir + QStringLiteral("A.ebl"), libB = dir + QStringLiteral("B.ebl");
  makeLibrary(libA, a);
  makeLibrary(libB, b);
  std::printf("books: %d + %d\n", books, books);

  const QString query = QStringLiteral(
      "select n.id, n.size, n.gs, n.crc, n.zed, t.pid, t.bt from \"nr\" n left join \"tree\" t "
      "on t.id = n.id where n.size>0 order by n.crc, n.size;");
  const double baseline = secondsOf([&] {
    for (const QString& lib : {libA, libB}) {
      QProcess sqlite;
      sqlite.setStandardOutputFile(QProcess::nullDevice());
      sqlite.start(QStringLiteral("sqlite3"), {lib, query});
      if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0) fail("sqlite3");
    }
  });

  ctreebook caller;
  if (!caller.openDB(libA)) fail("open");
  auto& form = tools::Form处理相同内容::instance();
  form.setCbook(caller);
  form.show();
  form.List1().addItem(libB);
  app.processEvents();

  GapWatch gaps;
  gaps.start();
  const double search = secondsOf([&] { form.Command3_Click(); });
  const qint64 searchGap = gaps.stop();
  const int pairs = form.lvw2().count();
  gaps.start();
  const double fill = secondsOf([&] { form.showDupGroups(); });
  const qint64 fillGap = gaps.stop();

  FixedFilePrompter prompter(dir + QStringLiteral("cache.bin"));
  platform::ui::setPrompter(&prompter);
  gaps.start();
  const double save = secondsOf([&] { form.Command9_Click(); });
  const qint64 saveGap = gaps.stop();
  if (form.panelText(1) != u"Cache saved.") fail("save");
  gaps.start();
  const double load = secondsOf([&] { form.Command10_Click(); });
  const qint64 loadGap = gaps.stop();
  if (form.panelText(1) != u"Cache data loaded." || form.lvw2().count() != pairs) fail("load");

  std::printf("pairs: %d\n", pairs);
  std::printf("baseline_sqlite3_s: %.3f\n", baseline);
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
