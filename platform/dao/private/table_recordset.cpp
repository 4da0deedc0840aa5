/*
 * Walks and edits one table through short SQL statements. The move and seek methods build a query
 * whose columns come from keySelectList(), fetchOne() unpacks the single row into a Found, and
 * placeOn() copies it into the position and row cache that field() reads. Changes follow a second
 * path: addNew() or edit() opens a buffer, setField() fills it, and update() writes it. Changing
 * position drops the buffer unwritten, so update() has to come before the next move.
 */
#include "platform/dao/private/table_recordset.h"

#include <algorithm>

#include "platform/dao/private/values.h"

namespace platform::dao::detail {

namespace {

// SQLite's built-in row number. It identifies the current row and breaks ties between equal keys,
// so the table must have one.
const QString kRowid = QStringLiteral("_rowid_");

// Raised both for a row deleted through this recordset and for one that turns out to be gone when
// a statement looks for its rowid.
[[noreturn]] void recordDeleted() {
  throw platform::Error(QStringLiteral("Record is deleted."), code::kRecordDeleted,
                        ErrorKind::NotFound);
}

[[noreturn]] void nothingPending() {
  throw platform::Error(QStringLiteral("Update or CancelUpdate without AddNew or Edit."), 3020);
}

}  // namespace

// No index is set at first, so the rows run in rowid order until setIndex() is called.
TableRecordset::TableRecordset(std::shared_ptr<Connection> connection,
                               std::shared_ptr<const TableInfo> info)
    : RecordsetImpl(std::move(connection)), m_info(std::move(info)) {
  placeEdge(false);
}

// --- SQL pieces ---

const QString& TableRecordset::sqlText(const QString& key, const std::function<QString()>& make) {
  // The returned reference points into the hash and may become invalid when another text is added,
  // so use it before the next sqlText() call. The key must tell apart every variation that `make`
  // puts into the text.
  auto it = m_sqlTexts.find(key);
  if (it == m_sqlTexts.end()) it = m_sqlTexts.insert(key, make());
  return *it;
}

namespace {

// One character per flag, for the keys of sqlText.
QString flagsKey(QStringView kind, const std::vector<bool>& flags) {
  // For example, a seek on two keys whose second is Null gives "seek01", which keeps its IS NULL
  // text apart from the "= ?" text of "seek00".
  QString key = kind.toString();
  for (const bool flag : flags) key += flag ? QLatin1Char('1') : QLatin1Char('0');
  return key;
}

}  // namespace

// Empty without an index. The callers then work with the rowid alone and need no special case.
const std::vector<int>& TableRecordset::keyColumns() const {
  static const std::vector<int> none;
  return m_index < 0 ? none : m_info->indexes[m_index].columns;
}

// fetchOne() reads these columns by position, so the order here and there must change together. A
// key column appears twice, once as a key and once as a field.
QString TableRecordset::keySelectList() const {
  QString list = kRowid;
  for (int column : keyColumns()) {
    list += QStringLiteral(", ") + quoteId(m_info->columns[column].column);
  }
  for (const ColumnInfo& column : m_info->columns) {
    if (column.def.type != DataType::LongBinary)
      list += QStringLiteral(", ") + quoteId(column.column);
  }
  return list;
}

// The index order, with the rowid last so that equal keys still have an
// order. The collation is spelled out so that the order is the index's.
QString TableRecordset::orderBy(bool descending) const {
  const QString direction = descending ? QStringLiteral(" DESC") : QString();
  QStringList terms;
  const auto& keys = keyColumns();
  for (size_t i = 0; i < keys.size(); ++i) {
    const ColumnInfo& column = m_info->columns[keys[i]];
    QString term = quoteId(column.column);
    if (column.collation.compare(u"BINARY", Qt::CaseInsensitive) != 0) {
      term += QStringLiteral(" COLLATE ") + column.collation;
    }
    terms << term + direction;
  }
  // The rowid turns round together with the keys, which makes the descending order an exact
  // mirror. Without that, moving back through equal keys would not retrace the way forward.
  terms << kRowid + direction;
  return terms.join(QStringLiteral(", "));
}

// Expects a statement that selects keySelectList(). Returns nothing when no row matches, and
// leaves the position alone so that the caller decides what a miss means.
std::optional<TableRecordset::Found> TableRecordset::fetchOne(const QString& sql,
                                                              const QVariantList& params) {
  Statement query(connection(), sql);
  query.bindAll(params);
  if (!query.step()) return std::nullopt;
  Found found;
  found.rowid = query.column(0).toLongLong();
  const int keys = int(keyColumns().size());
  for (int i = 1; i <= keys; ++i) found.keys << query.column(i);
  // Bytes columns stay unset, which tells currentValue() to fetch them on demand. With two key
  // columns, the fields start at result column 3, after the rowid and the keys.
  found.row.assign(m_info->columns.size(), std::nullopt);
  int next = keys + 1;
  for (size_t i = 0; i < m_info->columns.size(); ++i) {
    if (m_info->columns[i].def.type != DataType::LongBinary) found.row[i] = query.column(next++);
  }
  return found;
}

// The rows beyond the current key, in index order, fall into ranges that
// follow one another: first those whose keys equal the current ones up to
// the last position and lie beyond it there, then those equal one position
// less, and so on. Each range is a plain index seek, so the ranges are
// asked in that order until the row `count` steps away is found. Nulls sort
// first, as in the engine the callers expect, and get ranges of their own
// because SQL comparisons with Null are never true.
std::optional<TableRecordset::Found> TableRecordset::neighbour(bool forward, int count) {
  const auto& keys = keyColumns();
  QVariantList values = m_keys;
  // The rowid becomes the last value, so values[j] is the right comparison value for each key and,
  // at j == keys.size(), for the rowid.
  values << m_rowid;
  const bool anyNull = std::any_of(m_keys.begin(), m_keys.end(), isNull);
  // The row-value shortcut needs a key without Nulls, since comparing with Null would match
  // nothing. Without an index, the loop below runs once, on the rowid.
  if (forward && !anyNull && !keys.empty()) return nextByRowValue(count);
  // In a unique index without Nulls no two rows share a key: the rowid
  // range is always empty.
  const bool uniqueKey = m_index >= 0 && m_info->indexes[m_index].def.unique && !anyNull;
  const QString select = QStringLiteral("SELECT ") + keySelectList() + QStringLiteral(" FROM ") +
                         quoteId(m_info->name) + QStringLiteral(" WHERE ");
  const QString order = QStringLiteral(" ORDER BY ") + orderBy(!forward);
  int remaining = count;
  // Take an index on two columns, a current key of (5, Null) and rowid 9. Going forward, the
  // ranges are: first = 5, second is Null, rowid > 9; then first = 5, second not Null; then first
  // > 5.
  for (int j = int(keys.size()) - (uniqueKey ? 1 : 0); j >= 0; --j) {
    QStringList equal;
    QVariantList equalParams;
    for (int i = 0; i < j; ++i) {
      const QString column = quoteId(m_info->columns[keys[i]].column);
      // "= ?" with a Null would match no row, so a Null key is tested with IS NULL and binds no
      // parameter. equalParams can therefore be shorter than equal.
      if (isNull(values[i])) {
        equal << column + QStringLiteral(" IS NULL");
      } else {
        equal << column + QStringLiteral(" = ?");
        equalParams << values[i];
      }
    }
    const QString target = j < int(keys.size()) ? quoteId(m_info->columns[keys[j]].column) : kRowid;
    const QVariant& value = values[j];
    std::vector<std::pair<QString, QVariantList>> ranges;
    if (forward) {
      // Nulls sort first, so every value that is not Null lies after a Null.
      if (isNull(value)) {
        ranges.emplace_back(target + QStringLiteral(" IS NOT NULL"), QVariantList{});
      } else {
        ranges.emplace_back(target + QStringLiteral(" > ?"), QVariantList{value});
      }
    } else if (!isNull(value)) {
      // Going backward, the smaller values come before the Nulls because the Nulls lie furthest
      // back. A current Null gets no range here, as nothing sorts before it. The rowid is never
      // Null and needs no second range.
      ranges.emplace_back(target + QStringLiteral(" < ?"), QVariantList{value});
      if (j < int(keys.size())) {
        ranges.emplace_back(target + QStringLiteral(" IS NULL"), QVariantList{});
      }
    }
    for (const auto& [condition, conditionParams] : ranges) {
      QStringList conditions = equal;
      conditions << condition;
      const QString where = conditions.join(QStringLiteral(" AND "));
      QVariantList params = equalParams;
      params << conditionParams;
      // The offset counts from zero within this range, so the row `remaining` steps away is at
      // remaining - 1.
      if (auto found = fetchOne(select + where + order + QStringLiteral(" LIMIT 1 OFFSET ?"),
                                QVariantList(params) << remaining - 1)) {
        return found;
      }
      // A miss means the range holds fewer than `remaining` rows, so the rest stays at least 1.
      // Asking for 5 steps with 2 rows in this range leaves 3, and the next range is asked with
      // offset 2. For a single step a miss already means an empty range, so no count is made.
      if (remaining > 1) remaining -= rangeSize(where, params, remaining);
    }
  }
  return std::nullopt;
}

// Forward from a key without Nulls the ranges above make one: the rows whose
// keys and rowid, compared as one row value, are greater. A row with a Null
// key compares as unknown there, and rightly so, as it sorts before.
std::optional<TableRecordset::Found> TableRecordset::nextByRowValue(int count) {
  // The parameters follow the text: the key values, the rowid, then the offset. The text holds a
  // mark for each key column and stays the same for any count, so one cached text serves moves of
  // any length.
  QVariantList params = m_keys;
  params << m_rowid << count - 1;
  return fetchOne(
      sqlText(QStringLiteral("next"),
              [this] {
                QStringList columns;
                for (int column : keyColumns()) columns << quoteId(m_info->columns[column].column);
                columns << kRowid;
                const QString marks =
                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
                return QStringLiteral("SELECT ") + keySelectList() + QStringLiteral(" FROM ") +
                       quoteId(m_info->name) + QStringLiteral(" WHERE (") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(") > (") + marks +
                       QStringLiteral(") ORDER BY ") + orderBy(false) +
                       QStringLiteral(" LIMIT 1 OFFSET ?");
              }),
      params);
}

// The number of rows in a range, counted up to `limit`.
int TableRecordset::rangeSize(const QString& where, const QVariantList& params, int limit) {
  // The limit sits inside the subquery, so SQLite stops after `limit` rows instead of counting a
  // long range to its end.
  Statement query(connection(), QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ") +
                                    quoteId(m_info->name) + QStringLiteral(" WHERE ") + where +
                                    QStringLiteral(" LIMIT ?)"));
  query.bindAll(QVariantList(params) << limit);
  query.step();
  return int(query.column(0).toLongLong());
}

// The last row is the first one of the reversed order, so both ends need just one row.
std::optional<TableRecordset::Found> TableRecordset::edgeRow(bool last) {
  return fetchOne(sqlText(last ? QStringLiteral("last") : QStringLiteral("first"),
                          [this, last] {
                            return QStringLiteral("SELECT ") + keySelectList() +
                                   QStringLiteral(" FROM ") + quoteId(m_info->name) +
                                   QStringLiteral(" ORDER BY ") + orderBy(last) +
                                   QStringLiteral(" LIMIT 1");
                          }),
                  {});
}

// Returns the row together with its keys in the current index, so a bookmark lands at a place from
// which neighbour() can go on.
std::optional<TableRecordset::Found> TableRecordset::rowById(qint64 rowid) {
  return fetchOne(sqlText(QStringLiteral("row"),
                          [this] {
                            return QStringLiteral("SELECT ") + keySelectList() +
                                   QStringLiteral(" FROM ") + quoteId(m_info->name) +
                                   QStringLiteral(" WHERE _rowid_ = ?");
                          }),
                  {rowid});
}

// --- Position ---

void TableRecordset::placeOn(const Found& found) {
  // Rowid, keys and row values are taken from the same fetched row. neighbour() relies on the
  // rowid and keys belonging together.
  m_place = Place::Row;
  m_rowid = found.rowid;
  m_keys = found.keys;
  m_bof = m_eof = false;
  m_rowLoaded = true;
  m_row = found.row;
}

void TableRecordset::placeBeyond(bool forward) {
  // m_rowid and m_keys keep their old values here, but mean nothing while the place is None; the
  // moves check for that before they use them.
  m_place = Place::None;
  m_eof = forward;
  m_bof = !forward;
  m_rowLoaded = false;
  m_row.clear();
}

void TableRecordset::placeEdge(bool last) {
  if (auto found = edgeRow(last)) {
    placeOn(*found);
  } else {
    // placeBeyond(true) clears bof, so it must be set afterwards.
    placeBeyond(true);
    m_bof = true;  // empty: both ends at once
  }
}

void TableRecordset::dropPending() {
  m_mode = EditMode::None;
  m_buffer.clear();
  m_dirty.clear();
}

void TableRecordset::setIndex(const QString& indexName) {
  const int number = m_info->indexNumber(indexName);
  if (number < 0) {
    throw platform::Error(
        QStringLiteral("Index '%1' is not an index of table '%2'.").arg(indexName, m_info->name),
        code::kItemNotFound, ErrorKind::NotFound);
  }
  // The name is checked first, so an unknown index leaves the pending edit and the position as
  // they were.
  dropPending();
  m_index = number;
  // The cached texts contain the old index's key columns and order. Using them with the new index
  // would make fetchOne() read fields as keys.
  m_sqlTexts.clear();
  placeEdge(false);
}

QString TableRecordset::index() const {
  return m_index < 0 ? QString() : m_info->indexes[m_index].def.name;
}

void TableRecordset::seek(const QString& comparison, const QVariantList& keys) {
  if (m_index < 0) {
    throw platform::Error(QStringLiteral("Operation invalid without a current index."),
                          code::kNoIndex);
  }
  // Equality is the one comparison supported. Fewer values than the index has columns are allowed:
  // one value on a two-column index finds the first row, in index order, whose leading column
  // matches.
  if (comparison.trimmed() != u"=") notSupported();
  const auto& columns = keyColumns();
  if (keys.isEmpty() || keys.size() > int(columns.size())) {
    throw platform::Error(QStringLiteral("Seek needs 1 to %1 key values.").arg(columns.size()));
  }
  dropPending();
  std::vector<bool> nulls;
  QVariantList params;
  for (int i = 0; i < keys.size(); ++i) {
    const ColumnInfo& column = m_info->columns[columns[i]];
    // The key is converted just as a field value would be, so it is compared in the form in which
    // the table holds it.
    const StoredValue key = toStored(column.def.type, keys[i], column.def.name);
    nulls.push_back(isNull(key));
    // A Null is written into the text as IS NULL and takes no parameter, so params holds just the
    // other keys, in order.
    if (!nulls.back()) params << key;
  }
  const QString& sql = sqlText(flagsKey(u"seek", nulls), [&] {
    QStringList conditions;
    for (size_t i = 0; i < nulls.size(); ++i) {
      conditions << quoteId(m_info->columns[columns[i]].column) +
                        (nulls[i] ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
    }
    return QStringLiteral("SELECT ") + keySelectList() + QStringLiteral(" FROM ") +
           quoteId(m_info->name) + QStringLiteral(" WHERE ") +
           conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") +
           orderBy(false) + QStringLiteral(" LIMIT 1");
  });
  const auto found = fetchOne(sql, params);
  m_noMatch = !found;
  if (found) {
    placeOn(*found);
  } else {
    // After a miss there is no current row and eof is set. A following movePrevious() goes to the
    // last row and moveNext() throws.
    placeBeyond(true);
  }
}

void TableRecordset::moveFirst() {
  dropPending();
  placeEdge(false);
}

void TableRecordset::moveLast() {
  dropPending();
  placeEdge(true);
}

void TableRecordset::moveNext() {
  dropPending();
  // Without a current row there is no key to start from. Before the first row, the step lands on
  // the first row; at eof, which includes an empty table, it throws.
  if (m_place == Place::None) {
    if (m_eof) noCurrentRecord();
    placeEdge(false);
    return;
  }
  // A deleted current row takes this path too, because deleteRow() leaves its rowid and keys in
  // place.
  if (auto found = neighbour(true, 1)) {
    placeOn(*found);
  } else {
    placeBeyond(true);
  }
}

void TableRecordset::movePrevious() {
  dropPending();
  if (m_place == Place::None) {
    if (m_bof) noCurrentRecord();
    placeEdge(true);
    return;
  }
  if (auto found = neighbour(false, 1)) {
    placeOn(*found);
  } else {
    placeBeyond(false);
  }
}

void TableRecordset::move(int n, const Bookmark& start) {
  dropPending();
  if (start.valid) {
    const auto found = rowById(start.row);
    if (!found) {
      throw platform::Error(QStringLiteral("Not a valid bookmark."), code::kInvalidBookmark,
                            ErrorKind::NotFound);
    }
    placeOn(*found);
  } else if (m_place == Place::None) {
    // From before the first (after the last) row, the first step lands on
    // the first (last) row.
    if (n > 0 && m_bof && !m_eof) {
      // This landing uses up one step: a move of 3 from bof goes to the first row and then 2
      // further, to the third.
      placeEdge(false);
      --n;
    } else if (n < 0 && m_eof && !m_bof) {
      placeEdge(true);
      ++n;
    } else {
      // Reached for a move of 0 from either end, for a move further outward, and for any move in
      // an empty table.
      noCurrentRecord();
    }
  }
  if (n == 0) return;
  // neighbour() skips straight to the target row in SQL and does not load the rows between.
  // Overshooting ends at eof or bof.
  if (auto found = neighbour(n > 0, std::abs(n))) {
    placeOn(*found);
  } else {
    placeBeyond(n > 0);
  }
}

int TableRecordset::recordCount() {
  // Counted anew on each call, so it includes rows that other connections have added or removed.
  Statement query(connection(), sqlText(QStringLiteral("count"), [this] {
                    return QStringLiteral("SELECT count(*) FROM ") + quoteId(m_info->name);
                  }));
  query.step();
  return int(query.column(0).toLongLong());
}

// The bookmark holds the rowid and not a place in the order, so it still finds its row after a
// change of index.
Bookmark TableRecordset::bookmark() const {
  if (m_place != Place::Row) noCurrentRecord();
  return Bookmark{m_rowid, true};
}

void TableRecordset::setBookmark(const Bookmark& bookmark) {
  dropPending();
  // An unset bookmark and one whose row is gone fail alike, and the position stays where it was.
  const auto found = bookmark.valid ? rowById(bookmark.row) : std::nullopt;
  if (!found) {
    throw platform::Error(QStringLiteral("Not a valid bookmark."), code::kInvalidBookmark,
                          ErrorKind::NotFound);
  }
  placeOn(*found);
}

void TableRecordset::requery() {
  dropPending();
  m_noMatch = false;
  placeEdge(false);
}

// --- Rows ---

void TableRecordset::loadRow() {
  // Needed after update(), which drops the cached values; the moves already bring the row with
  // them.
  Statement query(connection(), sqlText(QStringLiteral("load"), [this] {
                    QStringList columns;
                    for (const ColumnInfo& column : m_info->columns) {
                      if (column.def.type != DataType::LongBinary)
                        columns << quoteId(column.column);
                    }
                    // A table with nothing but bytes columns would leave an empty select list. The
                    // constant still lets the query show whether the row exists.
                    if (columns.isEmpty()) columns << QStringLiteral("1");
                    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                           QStringLiteral(" FROM ") + quoteId(m_info->name) +
                           QStringLiteral(" WHERE _rowid_ = ?");
                  }));
  query.bind(1, m_rowid);
  if (!query.step()) recordDeleted();  // deleted by another connection
  m_row.assign(m_info->columns.size(), std::nullopt);
  int next = 0;
  for (size_t i = 0; i < m_info->columns.size(); ++i) {
    if (m_info->columns[i].def.type != DataType::LongBinary) m_row[i] = query.column(next++);
  }
  m_rowLoaded = true;
}

// Bytes fields are read only when asked for: a walk over content rows
// should not pull every book's content.
const StoredValue& TableRecordset::currentValue(int column) {
  if (m_place == Place::Deleted) recordDeleted();
  if (m_place != Place::Row) noCurrentRecord();
  if (!m_rowLoaded) loadRow();
  // An unset entry means not read yet, whereas a Null from the table is a set entry holding Null
  // and is not read again. The returned reference lasts until m_row is replaced or cleared.
  if (!m_row[column]) {
    Statement query(connection(), sqlText(QStringLiteral("column%1").arg(column), [this, column] {
                      return QStringLiteral("SELECT ") + quoteId(m_info->columns[column].column) +
                             QStringLiteral(" FROM ") + quoteId(m_info->name) +
                             QStringLiteral(" WHERE _rowid_ = ?");
                    }));
    query.bind(1, m_rowid);
    if (!query.step()) recordDeleted();
    m_row[column] = query.column(0);
  }
  return *m_row[column];
}

QVariant TableRecordset::field(int column) {
  const DataType type = m_info->columns[column].def.type;
  // Pending values come first, so the caller reads back what setField() stored. During Edit the
  // untouched columns are unset in the buffer and are read from the current row.
  if (m_mode != EditMode::None && m_buffer[column]) return fromStored(type, *m_buffer[column]);
  if (m_mode == EditMode::AddNew) return {};
  return fromStored(type, currentValue(column));
}

void TableRecordset::setField(int column, const QVariant& value) {
  if (m_mode == EditMode::None) nothingPending();
  const Field& def = m_info->columns[column].def;
  const StoredValue stored = toStored(def.type, value, def.name);
  // The size limit holds for Text and not for Memo, and counts QString's UTF-16 units: a character
  // outside the basic plane counts as two.
  if (def.type == DataType::Text && !isNull(stored) && stored.toString().size() > def.size) {
    throw platform::Error(
        QStringLiteral("The field '%1' is too small to accept the amount of data (%2 > %3).")
            .arg(def.name)
            .arg(stored.toString().size())
            .arg(def.size),
        code::kFieldTooSmall, ErrorKind::TooLong);
  }
  // Reached after conversion and size check, so a refused value leaves the earlier pending one in
  // place.
  m_buffer[column] = stored;
  m_dirty[column] = true;
}

QStringList TableRecordset::fieldNames() const {
  QStringList names;
  for (const ColumnInfo& column : m_info->columns) names << column.column;
  return names;
}

// --- Changes ---

void TableRecordset::addNew() {
  connection();
  dropPending();
  m_mode = EditMode::AddNew;
  m_buffer.clear();
  // The defaults go into the buffer at once, so field() shows them before the row is saved. They
  // are not marked dirty, since the caller has not set them. No current row is needed, so this
  // works on an empty table too.
  for (const ColumnInfo& column : m_info->columns) m_buffer.push_back(newRowDefault(column.def));
  m_dirty.assign(m_info->columns.size(), false);
}

void TableRecordset::edit() {
  connection();
  if (m_place == Place::Deleted) recordDeleted();
  if (m_place != Place::Row) noCurrentRecord();
  dropPending();
  // The buffer starts with every column unset, so just the columns given to setField() reach the
  // UPDATE.
  m_mode = EditMode::Edit;
  m_buffer.assign(m_info->columns.size(), std::nullopt);
  m_dirty.assign(m_info->columns.size(), false);
}

void TableRecordset::checkRules(int column, const StoredValue& value) const {
  const Field& def = m_info->columns[column].def;
  if (isNull(value)) {
    // The counter may be Null even when required: insertPending() leaves it out and SQLite then
    // assigns the number.
    if (def.required && column != m_info->counterColumn) {
      throw platform::Error(QStringLiteral("The field '%1' cannot hold Null.").arg(def.name),
                            code::kRequired);
    }
    return;
  }
  if (isTextType(def.type) && !def.allowZeroLength && value.toString().isEmpty()) {
    throw platform::Error(
        QStringLiteral("The field '%1' cannot be a zero-length text.").arg(def.name),
        code::kZeroLength, ErrorKind::ZeroLength);
  }
}

void TableRecordset::insertPending() {
  // All columns are checked, not just those the caller set, because a required field left alone
  // would also end up Null.
  std::vector<bool> written;
  QVariantList values;
  for (size_t i = 0; i < m_info->columns.size(); ++i) {
    const StoredValue value = m_buffer[i].value_or(StoredValue());
    checkRules(int(i), value);
    // A field set to Null by the caller is written as Null, while an untouched Null is left out
    // and the table's own default applies. With an untouched counter, a field set to Null and a
    // number from its default, the flags are 0, 1, 1 and the text key is "insert011".
    written.push_back(m_dirty[i] || (int(i) != m_info->counterColumn && !isNull(value)));
    if (written.back()) values << value;
  }
  Statement insert(connection(), sqlText(flagsKey(u"insert", written), [&] {
                     QStringList columns;
                     QStringList marks;
                     for (size_t i = 0; i < written.size(); ++i) {
                       if (!written[i]) continue;
                       columns << quoteId(m_info->columns[i].column);
                       marks << QStringLiteral("?");
                     }
                     const QString table = quoteId(m_info->name);
                     return columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, columns.join(QLatin1Char(',')),
                                           marks.join(QLatin1Char(',')));
                   }));
  // The values were collected in column order, the same order in which the text lists its marks.
  insert.bindAll(values);
  insert.run();
  // Read straight after the insert, because a later insert on the same connection would replace
  // the number. The current position does not move to the new row; lastModified() gives the
  // bookmark to get there.
  m_lastInsertId = sqlite3_last_insert_rowid(connection().db());
  m_lastModified = Bookmark{m_lastInsertId, true};
}

void TableRecordset::updatePending() {
  QVariantList values;
  // Unlike an insert, just the changed columns are checked, so an old row that breaks a rule
  // elsewhere can still be edited.
  for (size_t i = 0; i < m_info->columns.size(); ++i) {
    if (!m_dirty[i]) continue;
    checkRules(int(i), *m_buffer[i]);
    values << *m_buffer[i];
  }
  if (!values.isEmpty()) {
    // The rowid belongs to the last mark in the text, after the assignments.
    values << m_rowid;
    Statement update(connection(), sqlText(flagsKey(u"update", m_dirty), [this] {
                       QStringList assignments;
                       for (size_t i = 0; i < m_info->columns.size(); ++i) {
                         if (m_dirty[i])
                           assignments
                               << quoteId(m_info->columns[i].column) + QStringLiteral(" = ?");
                       }
                       return QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                           .arg(quoteId(m_info->name), assignments.join(QStringLiteral(", ")));
                     }));
    update.bindAll(values);
    update.run();
    // SQLite counts a matched row even when its values stay the same, so zero means that no row
    // has this rowid any more.
    if (sqlite3_changes(connection().db()) == 0) recordDeleted();
    const int counter = m_info->counterColumn;
    // The counter holds the rowid itself, so changing it renumbers the row. Without this line, the
    // lookup below and later reads would ask for the old number.
    if (counter >= 0 && m_dirty[counter]) m_rowid = m_buffer[counter]->toLongLong();
  }
  // The edited row keeps its place; its keys may have moved it in the index.
  if (auto found = rowById(m_rowid)) m_keys = found->keys;
  m_lastModified = Bookmark{m_rowid, true};
}

// When a check or the statement throws, dropPending() is not reached, so the buffer and mode
// remain and the caller can correct a field and call update() again.
void TableRecordset::update() {
  if (m_mode == EditMode::None) nothingPending();
  if (m_mode == EditMode::AddNew) {
    insertPending();
  } else {
    updatePending();
  }
  dropPending();
  // The next field read loads the row again and so sees the values as SQLite stored them.
  m_rowLoaded = false;
  m_row.clear();
}

void TableRecordset::cancelUpdate() {
  if (m_mode == EditMode::None) nothingPending();
  dropPending();
}

void TableRecordset::deleteRow() {
  if (m_place == Place::Deleted) recordDeleted();
  if (m_place != Place::Row) noCurrentRecord();
  dropPending();
  Statement remove(
      connection(), sqlText(QStringLiteral("delete"), [this] {
        return QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(quoteId(m_info->name));
      }));
  remove.bind(1, m_rowid);
  remove.run();
  // Another connection may have removed the row first; the caller gets the same error as for a row
  // already deleted here.
  if (sqlite3_changes(connection().db()) == 0) recordDeleted();
  // The rowid, keys and the bof and eof flags stay as they are, which lets the next move start
  // from the gap.
  m_place = Place::Deleted;
  m_rowLoaded = false;
  m_row.clear();
}

}  // namespace platform::dao::detail
