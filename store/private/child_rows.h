#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace platform::dao {
class Database;
}

namespace store::detail {

// How many rows of one class a query reads: a few tens of milliseconds of
// work even where the rows lie scattered over the file. A row joined with
// another table's costs a lookup there too, scattered over a large file.
constexpr int kChildRowsPerSlice = 2000;
constexpr int kJoinedChildRowsPerSlice = 500;
// How many rows a count steps over at a time: a count reads the index alone,
// some milliseconds for this many rows.
constexpr int kCountedRowsPerSlice = 20000;

// Hands `take` every row directly under class `pid` of the tree table
// `treeTable` (named "t"), in id order: the values of `columns`, which begin
// with "t.id", from the table and `joins` ("LEFT JOIN ... ON ..."). The rows
// are read kChildRowsPerSlice at a time (kJoinedChildRowsPerSlice with
// `joins`), each slice after the last id of the
// one before, and `between` runs between two slices, so a class of any size
// is read in bounded steps between which the caller may let messages run;
// no statement stays open meanwhile.
void forEachChildRow(platform::dao::Database& db, const QString& treeTable, qint32 pid,
                     const QString& columns, const QString& joins,
                     const std::function<void(const QVariantList& row)>& take,
                     const std::function<void()>& between);

// Hands `take` every row of the tree table `treeTable` (named "t") in the
// table's storage order: the rowid, then the values of `columns` from the
// table and `joins`. The rows are read kChildRowsPerSlice at a time, the
// first from the lowest rowid there can be, each next one after the last
// rowid of the one before, with `goOn` run between two
// slices; its false ends the reading there. Rows read in storage order lie page after page in the
// file, where one class's rows read through the "pid" index may lie a page apart each when its
// books came in among other classes'.
void forEachTreeRow(platform::dao::Database& db, const QString& treeTable, const QString& columns,
                    const QString& joins, const std::function<void(const QVariantList& row)>& take,
                    const std::function<bool()>& goOn);

// How many rows of the tree table `treeTable` (named "t") the condition
// `where` selects, `arguments` filling its placeholders. The count steps over
// kCountedRowsPerSlice rows at a time in id order, from the lowest id there
// can be, each step after the last id of the one before, and `between` runs
// between two steps, so counting a
// table of any size holds no one query long.
qint64 countRows(platform::dao::Database& db, const QString& treeTable, const QString& where,
                 const QVariantList& arguments, const std::function<void()>& between);

// The end of the rowid range [from, to] of at most `rowsPerSlice` rows of
// the table `table` that begins at `from`, as forEachRowidSlice steps over
// them; none when that range reaches the table's last row.
std::optional<qint64> rowidSliceEnd(platform::dao::Database& db, const QString& table,
                                    qint64 rowsPerSlice, qint64 from);

// Hands `slice` the rowid ranges [from, to] that together cover the whole
// table `table`, in storage order, each of at most `rowsPerSlice` rows
// however sparse the row numbers; the first starts at the lowest rowid there
// can be, the last ends at the highest, and each begins one after the end of
// the one before. Where the row numbers lie close together, a
// range is found without stepping over its rows. `between` runs between two
// ranges, so a scan of a table of any size holds no one query long.
void forEachRowidSlice(platform::dao::Database& db, const QString& table, qint64 rowsPerSlice,
                       const std::function<void(qint64 from, qint64 to)>& slice,
                       const std::function<void()>& between);

}  // namespace store::detail
