#include "store/private/child_rows.h"

#include <limits>
#include <vector>

#include "platform/dao/database.h"
#include "platform/dao/sql_name.h"

namespace store::detail {

void forEachChildRow(platform::dao::Database& db, const QString& treeTable, qint32 pid,
                     const QString& columns, const QString& joins,
                     const std::function<void(const QVariantList& row)>& take,
                     const std::function<void()>& between) {
  const QString select = QStringLiteral("SELECT %1 FROM %2 AS t %3 WHERE t.pid = ?")
                             .arg(columns, platform::dao::quoteId(treeTable), joins);
  const int perSlice = joins.isEmpty() ? kChildRowsPerSlice : kJoinedChildRowsPerSlice;
  const QString order = QStringLiteral(" ORDER BY t.id LIMIT %1").arg(perSlice);
  std::vector<QVariantList> rows = db.selectRows(select + order, {pid});
  const QString next = select + QStringLiteral(" AND t.id > ?") + order;
  for (;;) {
    for (const QVariantList& row : rows) take(row);
    if (rows.size() < static_cast<std::size_t>(perSlice)) return;
    const QVariant last = rows.back().at(0);
    between();
    rows = db.selectRows(next, {pid, last});
  }
}

void forEachTreeRow(platform::dao::Database& db, const QString& treeTable, const QString& columns,
                    const QString& joins, const std::function<void(const QVariantList& row)>& take,
                    const std::function<bool()>& goOn) {
  const QString next =
      QStringLiteral(
          "SELECT t.rowid, %1 FROM %2 AS t %3 WHERE t.rowid > ? ORDER BY t.rowid LIMIT %4")
          .arg(columns, platform::dao::quoteId(treeTable), joins)
          .arg(kChildRowsPerSlice);
  for (QVariant last = std::numeric_limits<qint64>::min();;) {
    const std::vector<QVariantList> rows = db.selectRows(next, {last});
    for (const QVariantList& row : rows) take(row);
    if (rows.size() < static_cast<std::size_t>(kChildRowsPerSlice)) return;
    last = rows.back().at(0);
    if (!goOn()) return;
  }
}

qint64 countRows(platform::dao::Database& db, const QString& treeTable, const QString& where,
                 const QVariantList& arguments, const std::function<void()>& between) {
  const QString from = QStringLiteral(" FROM %1 AS t WHERE (%2) AND t.id > ?")
                           .arg(platform::dao::quoteId(treeTable), where);
  const QString lastOfStep =
      QStringLiteral("SELECT t.id") + from +
      QStringLiteral(" ORDER BY t.id LIMIT 1 OFFSET %1").arg(kCountedRowsPerSlice - 1);
  qint64 counted = 0;
  QVariant last = std::numeric_limits<qint64>::min();
  for (;;) {
    const std::vector<QVariantList> rows =
        db.selectRows(lastOfStep, arguments + QVariantList{last});
    if (rows.empty()) break;
    counted += kCountedRowsPerSlice;
    last = rows.front().at(0);
    between();
  }
  const std::vector<QVariantList> rest =
      db.selectRows(QStringLiteral("SELECT count(*)") + from, arguments + QVariantList{last});
  return counted + (rest.empty() ? 0 : rest.front().at(0).toLongLong());
}

void forEachRowidSlice(platform::dao::Database& db, const QString& table, qint64 rowsPerSlice,
                       const std::function<void(qint64 from, qint64 to)>& slice,
                       const std::function<void()>& between) {
  const QString sliceEnd =
      QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET %2")
          .arg(platform::dao::quoteId(table))
          .arg(rowsPerSlice - 1);
  for (qint64 from = std::numeric_limits<qint64>::min();;) {
    const std::vector<QVariantList> end = db.selectRows(sliceEnd, {from});
    const qint64 to =
        end.empty() ? std::numeric_limits<qint64>::max() : end.front().at(0).toLongLong();
    slice(from, to);
    if (end.empty()) return;
    from = to;
    between();
  }
}

}  // namespace store::detail
