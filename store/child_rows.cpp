/*
 * Goes through tables in bounded slices, so that the caller gets a turn between queries through a
 * callback. Each slice starts from the key where the last one stopped, not from a row offset, so
 * rows already passed are not read again and rows removed behind that point do not shift the walk.
 * Two walks hand over rows, one counts matches, and the rowid functions at the end give out key
 * ranges for the caller's own statements.
 */
#include "store/private/child_rows.h"

#include <limits>
#include <optional>
#include <vector>

#include "platform/dao/database.h"
#include "platform/dao/sql_name.h"

namespace store::detail {

// `columns` must begin with `t.id`, since the next slice resumes after the value in column 0. A
// join may give at most one row per child: if a slice ended between two rows of one id, `t.id > ?`
// would pass over the second.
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
    // A short slice is the last one. This also covers an empty result, so `back()` below has a row
    // to read.
    if (rows.size() < static_cast<std::size_t>(perSlice)) return;
    const QVariant last = rows.back().at(0);
    between();
    rows = db.selectRows(next, {pid, last});
  }
}

// The rowid is put in front to resume by, so `take` finds the requested columns from index 1 on.
void forEachTreeRow(platform::dao::Database& db, const QString& treeTable, const QString& columns,
                    const QString& joins, const std::function<void(const QVariantList& row)>& take,
                    const std::function<bool()>& goOn) {
  const QString next =
      QStringLiteral(
          "SELECT t.rowid, %1 FROM %2 AS t %3 WHERE t.rowid >= ? ORDER BY t.rowid LIMIT %4")
          .arg(columns, platform::dao::quoteId(treeTable), joins)
          .arg(kChildRowsPerSlice);
  for (qint64 from = std::numeric_limits<qint64>::min();;) {
    const std::vector<QVariantList> rows = db.selectRows(next, {from});
    for (const QVariantList& row : rows) take(row);
    if (rows.size() < static_cast<std::size_t>(kChildRowsPerSlice)) return;
    const qint64 last = rows.back().at(0).toLongLong();
    // The highest rowid is tested first, as `last + 1` would overflow there. `goOn` is asked only
    // after a full slice.
    if (last == std::numeric_limits<qint64>::max() || !goOn()) return;
    from = last + 1;
  }
}

qint64 countRows(platform::dao::Database& db, const QString& treeTable, const QString& where,
                 const QVariantList& arguments, const std::function<void()>& between) {
  // The brackets keep an OR inside `where` from escaping the id bound. Its placeholders come
  // before that bound, so `arguments` go first when binding.
  const QString from = QStringLiteral(" FROM %1 AS t WHERE (%2) AND t.id >= ?")
                           .arg(platform::dao::quoteId(treeTable), where);
  const QString lastOfStep =
      QStringLiteral("SELECT t.id") + from +
      QStringLiteral(" ORDER BY t.id LIMIT 1 OFFSET %1").arg(kCountedRowsPerSlice - 1);
  qint64 counted = 0;
  qint64 first = std::numeric_limits<qint64>::min();
  for (;;) {
    const std::vector<QVariantList> rows =
        db.selectRows(lastOfStep, arguments + QVariantList{first});
    // No row at that offset means less than a full step is left, which `count(*)` below adds. With
    // steps of 100, 250 matches count as 100, 100 and 50.
    if (rows.empty()) break;
    counted += kCountedRowsPerSlice;
    const qint64 last = rows.front().at(0).toLongLong();
    if (last == std::numeric_limits<qint64>::max()) return counted;
    first = last + 1;
    between();
  }
  const std::vector<QVariantList> rest =
      db.selectRows(QStringLiteral("SELECT count(*)") + from, arguments + QVariantList{first});
  return counted + (rest.empty() ? 0 : rest.front().at(0).toLongLong());
}

namespace {

// A range of row numbers taken by value holds at least this many rows; where
// the rows lie farther apart, the range's end is counted out row by row.
constexpr qint64 kRowsInRangeAtLeast = 64;

// The end of the range that begins at rowid `from`. Where the next
// kRowsInRangeAtLeast rows lie within rowsPerSlice row numbers, the range
// spans that many numbers from the first of them: the rows are stepped over
// only kRowsInRangeAtLeast at a time, and the range holds no more rows than
// numbers. Elsewhere it ends at the rowid rowsPerSlice rows on. None: the
// rest of the table fits in the range.
std::optional<qint64> sliceEnd(platform::dao::Database& db, const QString& table,
                               qint64 rowsPerSlice, qint64 from) {
  const QString head = QStringLiteral(
                           "SELECT count(*), min(r), max(r), (SELECT max(rowid) FROM %1) FROM "
                           "(SELECT rowid AS r FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT %2)")
                           .arg(table)
                           .arg(kRowsInRangeAtLeast);
  const QVariantList first = db.selectRows(head, {from}).front();
  const qint64 rows = first.at(0).toLongLong();
  constexpr qint64 kTop = std::numeric_limits<qint64>::max();
  const qint64 lowest = first.at(1).toLongLong();
  // Clamped before adding, so a range near the top of the rowids cannot overflow.
  const qint64 rangeEnd = lowest > kTop - (rowsPerSlice - 1) ? kTop : lowest + (rowsPerSlice - 1);
  // With 1000 rows per slice and rowids 1 to 64 found first, the range ends at 1000; if the
  // table's highest rowid is 900, it is the last range and the answer is none.
  if (rows == kRowsInRangeAtLeast && first.at(2).toLongLong() <= rangeEnd)
    return rangeEnd < first.at(3).toLongLong() ? std::optional<qint64>(rangeEnd) : std::nullopt;
  if (rows < kRowsInRangeAtLeast && rows < rowsPerSlice) return std::nullopt;
  const std::vector<QVariantList> counted = db.selectRows(
      QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET %2")
          .arg(table)
          .arg(rowsPerSlice - 1),
      {from});
  if (counted.empty()) return std::nullopt;
  return counted.front().at(0).toLongLong();
}

}  // namespace

std::optional<qint64> rowidSliceEnd(platform::dao::Database& db, const QString& table,
                                    qint64 rowsPerSlice, qint64 from) {
  // The name is quoted here because `sliceEnd` puts it into its SQL as given.
  const std::optional<qint64> end = sliceEnd(db, platform::dao::quoteId(table), rowsPerSlice, from);
  // The top value becomes none, so a caller can go on from the end plus one without overflow.
  if (end == std::numeric_limits<qint64>::max()) return std::nullopt;
  return end;
}

// The ranges include both ends and adjoin, covering every possible rowid. An empty table still
// gets one call, with the whole range.
void forEachRowidSlice(platform::dao::Database& db, const QString& table, qint64 rowsPerSlice,
                       const std::function<void(qint64 from, qint64 to)>& slice,
                       const std::function<void()>& between) {
  const QString quoted = platform::dao::quoteId(table);
  for (qint64 from = std::numeric_limits<qint64>::min();;) {
    // The end is fixed before `slice` runs, so `slice` may delete the rows of its range without
    // disturbing the walk.
    const std::optional<qint64> end = sliceEnd(db, quoted, rowsPerSlice, from);
    const qint64 to = end.value_or(std::numeric_limits<qint64>::max());
    slice(from, to);
    if (!end || to == std::numeric_limits<qint64>::max()) return;
    from = to + 1;
    between();
  }
}

}  // namespace store::detail
