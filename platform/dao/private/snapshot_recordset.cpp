/*
 * Runs a SELECT once and serves navigation from the copied rows. The constructor and requery()
 * both go through run(), which refills m_names and m_rows and lands on the first row; after that,
 * moves and field reads touch memory alone. The moves work out a target index and hand it to
 * placeAt(), the one place that sets m_position, m_bof and m_eof, so the three agree.
 */
#include "platform/dao/private/snapshot_recordset.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "platform/dao/private/schema.h"
#include "platform/dao/private/values.h"

namespace platform::dao::detail {

namespace {

// The DAO type of a result column taken straight from a table column, so
// dates and flags read as they do in a table recordset. Computed columns
// keep SQLite's own storage class, as do columns of the connection's
// temporary tables, which have no DAO definition.
std::optional<DataType> columnType(Connection& connection, sqlite3_stmt* stmt, int column,
                                   QHash<QString, std::shared_ptr<const TableInfo>>& tables) {
  // SQLite returns null here for computed columns. The origin name is the table's own column name,
  // so an aliased column still finds its definition.
  const char* database = sqlite3_column_database_name(stmt, column);
  const char* table = sqlite3_column_table_name(stmt, column);
  const char* origin = sqlite3_column_origin_name(stmt, column);
  if (!database || qstrcmp(database, "main") != 0 || !table || !origin) return std::nullopt;
  const QString tableName = QString::fromUtf8(table);
  if (isHiddenTable(tableName)) return std::nullopt;
  // The cache belongs to one run(): ten columns from one table load its definition once.
  auto it = tables.find(tableName);
  if (it == tables.end()) it = tables.insert(tableName, loadTable(connection, tableName));
  const int position = (*it)->columnIndex(QString::fromUtf8(origin));
  if (position < 0) return std::nullopt;
  return (*it)->columns[position].def.type;
}

}  // namespace

SnapshotRecordset::SnapshotRecordset(std::shared_ptr<Connection> connection, QString sql,
                                     QVariantList params)
    : RecordsetImpl(std::move(connection)), m_sql(std::move(sql)), m_params(std::move(params)) {
  run();
}

void SnapshotRecordset::run() {
  Connection& db = connection();
  Statement query(db, m_sql);
  query.bindAll(m_params);
  // The statement is prepared but not yet stepped here, so a writing statement is refused before
  // it changes anything.
  if (sqlite3_stmt_readonly(query.handle()) == 0) {
    throw platform::Error(QStringLiteral("A snapshot needs a SELECT statement."),
                          code::kNotSupported);
  }
  m_names.clear();
  m_rows.clear();
  const int columns = query.columnCount();
  QHash<QString, std::shared_ptr<const TableInfo>> tables;
  std::vector<std::optional<DataType>> types;
  for (int i = 0; i < columns; ++i) {
    m_names << query.columnName(i);
    types.push_back(columnType(db, query.handle(), i, tables));
  }
  while (query.step()) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) {
      const StoredValue value = query.column(i);
      row << (types[i] ? fromStored(*types[i], value) : fromStoredUntyped(value));
    }
    m_rows.push_back(std::move(row));
  }
  placeAt(0);
}

// Clamps to one step outside the rows. With 3 rows, a request for 10 becomes 3 and sets eof; with
// no rows, position 0 sets both bof and eof.
void SnapshotRecordset::placeAt(qint64 position) {
  const qint64 size = qint64(m_rows.size());
  m_position = std::clamp<qint64>(position, -1, size);
  m_bof = m_position < 0 || size == 0;
  m_eof = m_position >= size;
}

void SnapshotRecordset::moveFirst() {
  placeAt(0);
}

void SnapshotRecordset::moveLast() {
  placeAt(m_rows.empty() ? 0 : qint64(m_rows.size()) - 1);
}

void SnapshotRecordset::moveNext() {
  if (m_eof) noCurrentRecord();
  placeAt(m_position + 1);
}

void SnapshotRecordset::movePrevious() {
  if (m_bof) noCurrentRecord();
  placeAt(m_position - 1);
}

// Counts from the bookmark if one is given, otherwise from the current position. From bof (-1), a
// move of 2 gives index 1, the second row. A move of 0 without a bookmark is allowed even at an
// end.
void SnapshotRecordset::move(int n, const Bookmark& start) {
  if (start.valid)
    setBookmark(start);
  else if (n != 0 && ((n > 0 && m_eof) || (n < 0 && m_bof)))
    noCurrentRecord();
  placeAt(m_position + n);
}

// The bookmark is an index into m_rows, so after requery() the same number may mean another row.
Bookmark SnapshotRecordset::bookmark() const {
  if (m_bof || m_eof) noCurrentRecord();
  return Bookmark{m_position, true};
}

void SnapshotRecordset::setBookmark(const Bookmark& bookmark) {
  if (!bookmark.valid || bookmark.row < 0 || bookmark.row >= qint64(m_rows.size())) {
    throw platform::Error(QStringLiteral("Not a valid bookmark."), code::kInvalidBookmark,
                          ErrorKind::NotFound);
  }
  placeAt(bookmark.row);
}

void SnapshotRecordset::requery() {
  run();
}

QVariant SnapshotRecordset::field(int column) {
  connection();
  if (m_bof || m_eof) noCurrentRecord();
  return m_rows[size_t(m_position)][column];
}

// The first match wins when a join yields the same name twice; -1 means no such column.
int SnapshotRecordset::columnIndex(const QString& name) const {
  for (int i = 0; i < m_names.size(); ++i) {
    if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace platform::dao::detail
