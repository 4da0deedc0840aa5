// Inserts rows of the class-tree shape through a table recordset, one
// transaction each, then walks them class by class with Seek on "pid".
// Usage: dao_bench [rows]   (default 100000)
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dao/database.h"

using namespace platform::dao;

namespace {

TableDef treeTable() {
  const auto longField = [](const char* name) {
    return Field{.name = name, .type = DataType::Long, .defaultValue = QStringLiteral("0")};
  };
  // The "pid" index sorts by pid and then id, which puts the rows of one class next to each other;
  // the walk in main depends on that.
  return TableDef{
      QStringLiteral("tree"),
      {longField("id"), longField("pid"),
       Field{.name = "bt",
             .type = DataType::Text,
             .size = 70,
             .allowZeroLength = true,
             .defaultValue = QString()},
       Field{.name = "path", .type = DataType::Boolean}, longField("size"), longField("attr"),
       Field{.name = "dt", .type = DataType::Date, .defaultValue = QStringLiteral("Now()")},
       Field{.name = "readed", .type = DataType::Boolean}},
      {Index{.name = "primaryKey", .fields = "+id", .primary = true, .unique = true},
       Index{.name = "pid", .fields = "+pid;+id"}}};
}

// Takes its own copy because it sorts. The position p * (n - 1) is cut to a whole number: for
// 100,000 values p = 0.99 reads index 98,999, and p = 1.0 the largest. Nanoseconds become
// microseconds; an empty list gives 0.
double percentile(std::vector<qint64> values, double p) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[size_t(p * double(values.size() - 1))] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
  // One class per hundred rows, and at least one, so the modulo below never divides by zero.
  const int classes = std::max(1, rows / 100);
  QTemporaryDir dir;
  Database db = Database::create(dir.path() + "/bench.ebl");
  db.createTable(treeTable());
  Recordset rs = db.openRecordset("tree");
  rs.setIndex("primaryKey");

  std::vector<qint64> updateNs;
  updateNs.reserve(size_t(rows));
  QElapsedTimer total;
  total.start();
  for (int id = 1; id <= rows; ++id) {
    db.beginTrans();
    rs.addNew();
    rs.setField("id", id);
    // The first `classes` ids are the classes, under pid 0. Later ids are spread over pids 1 to
    // `classes`: with 1,000 classes, id 1001 goes under 2 and id 2000 under 1.
    rs.setField("pid", id <= classes ? 0 : 1 + id % classes);
    rs.setField("bt", QStringLiteral("Book title number %1").arg(id));
    rs.setField("path", id <= classes);
    rs.setField("size", id * 7);
    rs.setField("attr", 0x20);
    // Covers update() alone; the field setting and the commit count only in the total.
    QElapsedTimer one;
    one.start();
    rs.update();
    updateNs.push_back(one.nsecsElapsed());
    db.commitTrans();
  }
  const double insertSeconds = double(total.nsecsElapsed()) / 1e9;

  rs.setIndex("pid");
  total.restart();
  qint64 walked = 0;
  for (int pid = 1; pid <= classes; ++pid) {
    rs.seek("=", pid);
    // Once Seek has found a class, the changed pid ends its run, or eof after the last row, which
    // is tested before the field is read. Rows under pid 0 are not visited, so the default run
    // walks 99,000 rows.
    while (!rs.noMatch() && !rs.eof() && rs.field("pid").toInt() == pid) {
      ++walked;
      rs.moveNext();
    }
  }
  const double walkSeconds = double(total.nsecsElapsed()) / 1e9;

  std::printf("insert: %d rows in %.2f s, %.0f rows/s (AddNew/Update, one transaction each)\n",
              rows, insertSeconds, rows / insertSeconds);
  std::printf("update: median %.1f us, p99 %.1f us, max %.1f us\n", percentile(updateNs, 0.5),
              percentile(updateNs, 0.99), percentile(updateNs, 1.0));
  std::printf("walk:   %lld rows under %d classes in %.2f s, %.0f rows/s (Seek on pid, MoveNext)\n",
              walked, classes, walkSeconds, double(walked) / walkSeconds);
  return 0;
}
