/*
 * Creates, changes and reads back table definitions, keeping each DAO definition in metadata
 * tables beside the real SQLite table. Changes to tables run inside a savepoint that covers both
 * the SQL and the metadata rows. Reading goes the other way: SQLite's own column list leads,
 * metadata rows add the DAO details where they exist, and the rest is inferred from declared types
 * and SQLite's indexes. The result is an immutable snapshot kept in the connection's schema cache
 * under its case-folded name. Code that changes metadata has to empty that cache through
 * forgetSchema(), since the version check does not notice the connection's own row writes.
 */
#include "platform/dao/private/schema.h"

#include <QSet>

#include "platform/dao/private/values.h"

namespace platform::dao::detail {

namespace {

const QString kDatabaseTable = QStringLiteral("vorn_dao_database");
const QString kFieldsTable = QStringLiteral("vorn_dao_fields");
const QString kIndexesTable = QStringLiteral("vorn_dao_indexes");
const QString kPropertiesTable = QStringLiteral("vorn_dao_properties");

// Keys of the hashes and sets here pass through this, so "Title" and "TITLE" land on the same
// entry. A lookup with an unfolded name would miss.
QString folded(const QString& name) {
  return name.toCaseFolded();
}

[[noreturn]] void notFound(const QString& what) {
  throw platform::Error(QStringLiteral("Item not found in this collection: %1.").arg(what),
                        code::kItemNotFound, ErrorKind::NotFound);
}

[[noreturn]] void invalidDefinition(const QString& why) {
  throw platform::Error(QStringLiteral("Invalid table definition: %1.").arg(why), 0,
                        ErrorKind::General);
}

// The fields table stands for all four metadata tables, because ensureMetadata() creates them
// together. Files made by other tools normally lack it, so each reader of metadata asks here
// first; a SELECT on a missing table would be an error.
bool hasMetadata(Connection& connection) {
  Statement query(connection,
                  QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?"));
  query.bind(1, kFieldsTable);
  return query.step();
}

// Runs `work` inside a savepoint, so a schema change and its metadata land
// together or not at all.
template <typename Work>
void atomically(Connection& connection, Work work) {
  // A savepoint nests inside a transaction the caller may already have open, where BEGIN would
  // fail. With none open it starts one itself, and RELEASE then commits.
  exec(connection, QStringLiteral("SAVEPOINT vorn_dao_schema"));
  try {
    work();
  } catch (...) {
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE has to follow.
    // The result is ignored on purpose of the rethrow below: a second failure here must not
    // replace the error that caused the rollback.
    sqlite3_exec(connection.db(), "ROLLBACK TO vorn_dao_schema; RELEASE vorn_dao_schema", nullptr,
                 nullptr, nullptr);
    // The work may have cached a table as it looked inside the savepoint, which no longer exists
    // after the rollback.
    connection.forgetSchema();
    throw;
  }
  exec(connection, QStringLiteral("RELEASE vorn_dao_schema"));
  connection.forgetSchema();
}

// The cache, emptied first when the schema or another connection's data
// moved on since it was filled. The versions are read before any table is,
// so a change that lands in between only costs one more read later.
SchemaCache& currentSchemaCache(Connection& connection) {
  // schema_version moves when the schema changes, data_version when another connection commits.
  // Neither moves for rows this connection writes itself, such as a changed property, so those
  // writers call forgetSchema().
  Statement query(connection, QStringLiteral("SELECT * FROM pragma_schema_version, "
                                             "pragma_data_version"));
  query.step();
  const qint64 schemaVersion = query.column(0).toLongLong();
  const qint64 dataVersion = query.column(1).toLongLong();
  SchemaCache& cache = connection.schemaCache;
  // Either number is enough to empty the cache. If it was filled at 12 and 3 and the query now
  // gives 12 and 4, the schema is the same but another connection committed, perhaps to the
  // metadata rows.
  if (cache.schemaVersion != schemaVersion || cache.dataVersion != dataVersion) {
    cache = SchemaCache{schemaVersion, dataVersion, {}};
  }
  return cache;
}

QString declaredType(const Field& field) {
  switch (field.type) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Long:
      return QStringLiteral("INTEGER");
    case DataType::Date:
      return QStringLiteral("TEXT");  // never DATETIME: that is NUMERIC affinity
    case DataType::Text:
      // SQLite gives VARCHAR text affinity but does not enforce the width. The CHECK in
      // columnSql() does that, and the number lets inferredType() recover the size when metadata
      // is missing.
      return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case DataType::Memo:
      return QStringLiteral("TEXT");
    case DataType::LongBinary:
      return QStringLiteral("BLOB");
  }
  return QStringLiteral("BLOB");
}

// The column definition, with CHECK rules that let SQL written by callers
// meet the same width and zero-length rules as recordsets.
QString columnSql(const Field& field, bool constantDefaultOnly) {
  const QString name = quoteId(field.name);
  QString sql = name + QLatin1Char(' ') + declaredType(field);
  // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY. normalized() admits only Long
  // counters, and declaredType() gives those INTEGER.
  if (field.autoIncrement) {
    sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
  }
  if (field.required) sql += QStringLiteral(" NOT NULL");
  const QString dflt = defaultClause(field, constantDefaultOnly);
  if (!dflt.isEmpty()) sql += QStringLiteral(" DEFAULT ") + dflt;
  // The column's collation also becomes that of indexes on it, so a unique index treats "abc" and
  // "ABC" as the same key.
  if (isTextType(field.type)) sql += QStringLiteral(" COLLATE NOCASE");
  if (field.type == DataType::Text) {
    sql += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
               .arg(quoteId(QStringLiteral("vorn_width_") + field.name), name)
               .arg(field.size);
  }
  // NULL passes this check, because NULL <> '' is NULL and a CHECK fails only on false. Refusing
  // NULL is left to NOT NULL above.
  if (isTextType(field.type) && !field.allowZeroLength) {
    sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')")
               .arg(quoteId(QStringLiteral("vorn_nonempty_") + field.name), name);
  }
  return sql;
}

// Returns the field with its size settled, or throws when it cannot be stored. Callers must use
// the returned copy for both the SQL and the metadata, or the two would disagree on the size.
Field normalized(Field field) {
  if (field.name.trimmed().isEmpty()) invalidDefinition(QStringLiteral("a field has no name"));
  const QString lower = field.name.toLower();
  // These are SQLite's names for the row number; a column called one of them would take that name
  // over and hide the row number behind it.
  if (lower == u"rowid" || lower == u"oid" || lower == u"_rowid_") {
    invalidDefinition(QStringLiteral("'%1' is a reserved field name").arg(field.name));
  }
  if (field.autoIncrement && field.type != DataType::Long) {
    invalidDefinition(QStringLiteral("only a Long field can count up"));
  }
  if (field.type == DataType::Text) {
    // A size of zero or less asks for the default width, which is also the largest one allowed.
    if (field.size <= 0) field.size = kDefaultTextSize;
    if (field.size > kDefaultTextSize) {
      invalidDefinition(QStringLiteral("text field '%1' is wider than 255").arg(field.name));
    }
  } else {
    // A size given for another type is overwritten rather than refused.
    field.size = fixedSize(field.type);
  }
  return field;
}

void insertFieldMetadata(Connection& connection, const QString& table, const Field& field,
                         int position) {
  Statement insert(connection, QStringLiteral("INSERT INTO vorn_dao_fields"
                                              "(tbl,name,pos,type,size,counter,zerolen,required,"
                                              "dflt) VALUES(?,?,?,?,?,?,?,?,?)"));
  // The order follows the column list above. Without a default an empty QVariant is passed, which
  // stays distinct from a default that is the empty text; loadColumns() relies on that difference.
  insert.bindAll({table, field.name, position, int(field.type), field.size,
                  field.autoIncrement ? 1 : 0, field.allowZeroLength ? 1 : 0,
                  field.required ? 1 : 0,
                  field.defaultValue ? QVariant(*field.defaultValue) : QVariant()});
  insert.run();
}

// A name for the SQLite index behind a DAO index: DAO names are per table,
// SQLite's per database.
QString freeIndexName(Connection& connection, const QString& table, const QString& index) {
  const QString base = QStringLiteral("vorn_%1_%2").arg(table, index);
  QString name = base;
  // Index "b_c" of table "a" and index "c" of table "a_b" both start from vorn_a_b_c, so the
  // second gets vorn_a_b_c_2. The query does not filter by type, because tables and indexes share
  // one set of names in SQLite.
  for (int n = 2;; ++n) {
    Statement query(connection, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name=?"));
    query.bind(1, name);
    if (!query.step()) return name;
    name = base + QLatin1Char('_') + QString::number(n);
  }
}

// Guesses a DAO type from the declared type of a column that has no metadata. The tests run in
// order and the first match wins: BIGINT gives Long, DATETIME gives Date, and REAL or an empty
// type falls through to Memo. `size` is set above zero only for Text.
DataType inferredType(const QString& declared, int& size) {
  const QString upper = declared.toUpper();
  size = 0;
  if (upper.contains(u"BOOL")) return DataType::Boolean;
  if (upper.contains(u"INT")) return DataType::Long;
  if (upper.contains(u"DATE") || upper.contains(u"TIME")) return DataType::Date;
  if (upper.contains(u"CHAR")) {
    const int open = upper.indexOf(QLatin1Char('('));
    bool ok = false;
    // For VARCHAR(40) the bracket is at 7 and its partner at 10, so two characters from position 8
    // are read, giving 40. With no brackets the whole name is read, toInt() fails, and the column
    // goes on to become Memo.
    const int width = upper.mid(open + 1, upper.indexOf(QLatin1Char(')')) - open - 1).toInt(&ok);
    if (open > 0 && ok && width > 0) {
      size = width;
      return DataType::Text;
    }
  }
  if (upper.contains(u"BLOB")) return DataType::LongBinary;
  return DataType::Memo;
}

// The collation of a column. Recordsets spell it out in ORDER BY, so a name
// read from the file is taken only when it is one SQLite defines itself; any
// other (an unknown name, or text crafted to change the statement) refuses
// the table.
QString columnCollation(Connection& connection, const QString& table, const QString& column,
                        int* primary, int* autoIncrement) {
  const char* collation = nullptr;
  // The out pointers may be null, as checkCollations() passes them. The UTF-8 temporaries live
  // until the call returns, and the collation text, which belongs to SQLite, is copied into a
  // QString right after.
  const int rc = sqlite3_table_column_metadata(connection.db(), "main", table.toUtf8().constData(),
                                               column.toUtf8().constData(), nullptr, &collation,
                                               nullptr, primary, autoIncrement);
  if (rc != SQLITE_OK) connection.fail(rc);
  const QString name = QString::fromUtf8(collation ? collation : "BINARY");
  for (const char* known : {"BINARY", "NOCASE", "RTRIM"}) {
    if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return name;
  }
  throw platform::Error(QStringLiteral("Field '%1' of table '%2' uses the unknown collation '%3'.")
                            .arg(column, table, name),
                        code::kNotADatabase, ErrorKind::NotADatabase);
}

// Fills columns, byName and counterColumn in SQLite's own column order. Metadata rows are first
// gathered by folded name and then matched to the real columns, so a row with no real column
// behind it has no effect.
void loadColumns(Connection& connection, TableInfo& info) {
  QHash<QString, Field> stored;
  if (hasMetadata(connection)) {
    Statement query(connection,
                    QStringLiteral("SELECT name,type,size,counter,zerolen,required,dflt "
                                   "FROM vorn_dao_fields WHERE tbl=?"));
    query.bind(1, info.name);
    while (query.step()) {
      Field field;
      field.name = query.column(0).toString();
      field.type = DataType(query.column(1).toInt());
      field.size = query.column(2).toInt();
      field.autoIncrement = query.column(3).toInt() != 0;
      field.allowZeroLength = query.column(4).toInt() != 0;
      field.required = query.column(5).toInt() != 0;
      const StoredValue dflt = query.column(6);
      // Set only when the stored value is not NULL, so "no default" and "empty text as default"
      // survive the round trip.
      if (!isNull(dflt)) field.defaultValue = dflt.toString();
      stored.insert(folded(field.name), field);
    }
  }
  Statement columns(connection, QStringLiteral("SELECT name,type,pk FROM pragma_table_info(?)"));
  columns.bind(1, info.name);
  while (columns.step()) {
    ColumnInfo column;
    column.column = columns.column(0).toString();
    const QString declared = columns.column(1).toString();
    auto it = stored.find(folded(column.column));
    if (it != stored.end()) {
      column.def = *it;
      // SQLite's spelling wins over the metadata's, so the definition and the SQL built from it
      // use one name.
      column.def.name = column.column;
    } else {
      column.def.name = column.column;
      column.def.type = inferredType(declared, column.def.size);
      // Nothing in the declared type says that empty text is refused, so an inferred column allows
      // it.
      column.def.allowZeroLength = true;
      if (column.def.type != DataType::Text) column.def.size = fixedSize(column.def.type);
    }
    int autoIncrement = 0;
    int primary = 0;
    column.collation =
        columnCollation(connection, info.name, column.column, &primary, &autoIncrement);
    // SQLite makes a primary key column the rowid's alias only when its type is spelled exactly
    // INTEGER, in either case; INT or BIGINT gets an index of its own. The first match is kept.
    if (primary && declared.compare(u"INTEGER", Qt::CaseInsensitive) == 0 &&
        info.counterColumn < 0) {
      info.counterColumn = int(info.columns.size());  // the rowid's alias
      if (autoIncrement) column.def.autoIncrement = true;
    }
    // The size before push_back is the new column's position, so this must come first.
    info.byName.insert(folded(column.column), int(info.columns.size()));
    info.columns.push_back(column);
  }
}

// Turns an index's field names into positions in info.columns, in key order. The columns must be
// loaded already, and a name with no column throws NotFound.
std::vector<int> keyColumns(const TableInfo& info, const Index& index) {
  std::vector<int> columns;
  for (const QString& name : index.fieldNames()) {
    const int position = info.columnIndex(name);
    if (position < 0) notFound(QStringLiteral("field '%1' of index '%2'").arg(name, index.name));
    columns.push_back(position);
  }
  return columns;
}

// Indexes of a file made by another tool: SQLite's own, under their own
// names, and the rowid's alias as "primaryKey".
void inferIndexes(Connection& connection, TableInfo& info) {
  // SQLite lists no index for the rowid's alias, so its entry is made by hand. Its sqlName stays
  // empty, the mark for a key that the rowid itself serves.
  if (info.counterColumn >= 0) {
    IndexInfo key;
    key.def = Index{QStringLiteral("primaryKey"),
                    QLatin1Char('+') + info.columns[info.counterColumn].column, true, true};
    key.columns = {info.counterColumn};
    info.indexes.push_back(key);
  }
  Statement list(connection,
                 QStringLiteral("SELECT name,\"unique\",origin FROM pragma_index_list(?)"));
  list.bind(1, info.name);
  std::vector<IndexInfo> found;
  while (list.step()) {
    IndexInfo index;
    index.sqlName = list.column(0).toString();
    // Origin "pk" marks the index SQLite built for a PRIMARY KEY clause, as for a text key. Its
    // generated name is kept in sqlName while the DAO side sees "primaryKey".
    const bool primary = list.column(2).toString() == u"pk";
    index.def.name = primary ? QStringLiteral("primaryKey") : index.sqlName;
    index.def.unique = list.column(1).toInt() != 0;
    index.def.primary = primary;
    found.push_back(index);
  }
  for (IndexInfo& index : found) {
    Statement columns(connection, QStringLiteral("SELECT name FROM pragma_index_info(?)"));
    columns.bind(1, index.sqlName);
    QStringList names;
    while (columns.step()) names << QLatin1Char('+') + columns.column(0).toString();
    // A key on Artist and Title becomes "+Artist;+Title", the form that keyColumns() takes apart
    // again through fieldNames().
    index.def.fields = names.join(QLatin1Char(';'));
    index.columns = keyColumns(info, index.def);
    if (!index.columns.empty()) info.indexes.push_back(index);
  }
}

void loadIndexes(Connection& connection, TableInfo& info) {
  bool any = false;
  if (hasMetadata(connection)) {
    Statement query(connection, QStringLiteral("SELECT name,fields,is_primary,is_unique,sqlname "
                                               "FROM vorn_dao_indexes WHERE tbl=? ORDER BY pos"));
    query.bind(1, info.name);
    while (query.step()) {
      IndexInfo index;
      index.def.name = query.column(0).toString();
      index.def.fields = query.column(1).toString();
      index.def.primary = query.column(2).toInt() != 0;
      index.def.unique = query.column(3).toInt() != 0;
      index.sqlName = query.column(4).toString();
      index.columns = keyColumns(info, index.def);
      info.indexes.push_back(index);
      any = true;
    }
    // One field row ends the load here even when no index rows were found. Otherwise a table
    // created with a counter and no indexes would come back with an inferred "primaryKey".
    Statement fields(connection, QStringLiteral("SELECT 1 FROM vorn_dao_fields WHERE tbl=?"));
    fields.bind(1, info.name);
    if (fields.step()) return;  // a table of this layer: its metadata is complete
  }
  if (!any) inferIndexes(connection, info);
}

// Checks what concerns the definition as a whole, before any SQL runs; rules for a single field
// are in normalized(). Names are compared folded, since SQLite also ignores the case of column
// names and would refuse "Title" beside "TITLE".
void validate(const TableDef& def) {
  if (def.name.trimmed().isEmpty()) invalidDefinition(QStringLiteral("the table has no name"));
  // A table with such a name would be hidden from findTable() and tableNames() once made.
  if (isHiddenTable(def.name)) invalidDefinition(QStringLiteral("reserved table name"));
  if (def.fields.empty()) invalidDefinition(QStringLiteral("the table has no fields"));
  QSet<QString> names;
  int counters = 0;
  for (const Field& field : def.fields) {
    if (names.contains(folded(field.name))) {
      invalidDefinition(QStringLiteral("field '%1' appears twice").arg(field.name));
    }
    names.insert(folded(field.name));
    if (field.autoIncrement) ++counters;
  }
  if (counters > 1) invalidDefinition(QStringLiteral("more than one counter field"));
  QSet<QString> indexNames;
  int primaries = 0;
  for (const Index& index : def.indexes) {
    if (index.name.isEmpty() || indexNames.contains(folded(index.name))) {
      invalidDefinition(QStringLiteral("index name '%1' is empty or repeated").arg(index.name));
    }
    indexNames.insert(folded(index.name));
    if (index.primary) ++primaries;
    const QStringList fields = index.fieldNames();
    if (fields.isEmpty())
      invalidDefinition(QStringLiteral("index '%1' has no fields").arg(index.name));
    for (const QString& field : fields) {
      if (!names.contains(folded(field))) {
        invalidDefinition(QStringLiteral("index '%1' names no field '%2'").arg(index.name, field));
      }
    }
  }
  if (primaries > 1) invalidDefinition(QStringLiteral("more than one primary index"));
}

// Creates the SQLite index if one is needed and records the DAO index either way. `info` needs
// only its name, columns, byName and counterColumn, which is what createTable() fills in.
void createIndex(Connection& connection, const TableInfo& info, const Index& index, int position) {
  std::vector<int> columns = keyColumns(info, index);
  QString sqlName;
  // A key made of the counter alone is already the rowid, so no index is created and sqlName is
  // stored empty. A counter combined with other fields still gets an index.
  if (!(columns.size() == 1 && columns.front() == info.counterColumn)) {
    sqlName = freeIndexName(connection, info.name, index.name);
    QStringList quoted;
    for (int column : columns) quoted << quoteId(info.columns[column].column);
    // A primary key other than the counter exists only as this index, as the CREATE TABLE text has
    // no clause for it. It therefore has to be UNIQUE, and is recorded as unique below.
    exec(connection, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                         .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                              quoteId(sqlName), quoteId(info.name), quoted.join(QLatin1Char(','))));
  }
  Statement insert(connection, QStringLiteral("INSERT INTO vorn_dao_indexes"
                                              "(tbl,name,pos,fields,is_primary,is_unique,sqlname)"
                                              " VALUES(?,?,?,?,?,?,?)"));
  insert.bindAll({info.name, index.name, position, index.fields, index.primary ? 1 : 0,
                  index.unique || index.primary ? 1 : 0, sqlName});
  insert.run();
}

Property checkedProperty(const Property& property) {
  if (property.name.trimmed().isEmpty())
    invalidDefinition(QStringLiteral("a property has no name"));
  return property;
}

// Needs the metadata tables to exist; readTable() checks that first. The type is read before the
// value because it decides how fromStored() converts it.
std::vector<Property> readProperties(Connection& connection, const QString& table) {
  std::vector<Property> properties;
  Statement query(connection, QStringLiteral("SELECT name,type,value FROM vorn_dao_properties "
                                             "WHERE tbl=? ORDER BY pos"));
  query.bind(1, table);
  while (query.step()) {
    Property property;
    property.name = query.column(0).toString();
    property.type = DataType(query.column(1).toInt());
    property.value = fromStored(property.type, query.column(2));
    properties.push_back(property);
  }
  return properties;
}

std::shared_ptr<const TableInfo> readTable(Connection& connection, const QString& name) {
  auto info = std::make_shared<TableInfo>();
  // From here on the name is as SQLite spells it, whatever case the caller used. Hidden tables
  // come back empty and so count as not found.
  info->name = findTable(connection, name);
  if (info->name.isEmpty()) {
    throw platform::Error(QStringLiteral("Could not find the table '%1'.").arg(name),
                          code::kObjectNotFound, ErrorKind::NotFound);
  }
  // Columns come first: the indexes are resolved through byName, and an inferred primary key
  // depends on counterColumn.
  loadColumns(connection, *info);
  loadIndexes(connection, *info);
  if (hasMetadata(connection)) info->properties = readProperties(connection, info->name);
  return info;
}

}  // namespace

int TableInfo::columnIndex(const QString& fieldName) const {
  return byName.value(folded(fieldName), -1);
}

int TableInfo::indexNumber(const QString& indexName) const {
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (indexes[i].def.name.compare(indexName, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

// Gives back only the DAO side; collations, SQLite index names and key positions are left out.
TableDef TableInfo::toTableDef() const {
  TableDef def;
  def.name = name;
  for (const ColumnInfo& column : columns) def.fields.push_back(column.def);
  for (const IndexInfo& index : indexes) def.indexes.push_back(index.def);
  def.properties = properties;
  return def;
}

bool isHiddenTable(const QString& name) {
  return name.startsWith(u"sqlite_", Qt::CaseInsensitive) ||
         name.startsWith(u"vorn_dao_", Qt::CaseInsensitive);
}

void ensureMetadata(Connection& connection, const QString& locale) {
  if (!hasMetadata(connection)) {
    // Names are NOCASE, so lookups by table ignore case and the primary keys refuse "Title" beside
    // "title" in one table. The value columns have no type, so SQLite keeps numbers, text and
    // blobs as they were bound.
    exec(connection,
         QStringLiteral(
             "CREATE TABLE IF NOT EXISTS vorn_dao_database("
             "key TEXT PRIMARY KEY COLLATE NOCASE, value);"
             "CREATE TABLE IF NOT EXISTS vorn_dao_fields("
             "tbl TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, pos INTEGER,"
             " type INTEGER, size INTEGER, counter INTEGER, zerolen INTEGER, required INTEGER,"
             " dflt TEXT, PRIMARY KEY(tbl,name));"
             "CREATE TABLE IF NOT EXISTS vorn_dao_indexes("
             "tbl TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, pos INTEGER,"
             " fields TEXT, is_primary INTEGER, is_unique INTEGER, sqlname TEXT,"
             " PRIMARY KEY(tbl,name));"
             "CREATE TABLE IF NOT EXISTS vorn_dao_properties("
             "tbl TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, pos INTEGER,"
             " type INTEGER, value, PRIMARY KEY(tbl,name));"));
  }
  // An empty locale leaves a stored one alone. Otherwise the key is the primary key, so REPLACE
  // keeps a single row for it.
  if (!locale.isEmpty()) {
    Statement insert(connection,
                     QStringLiteral("INSERT OR REPLACE INTO vorn_dao_database(key,value)"
                                    " VALUES('locale',?)"));
    insert.bind(1, locale);
    insert.run();
  }
}

QString storedLocale(Connection& connection) {
  if (!hasMetadata(connection)) return {};
  Statement query(connection,
                  QStringLiteral("SELECT value FROM vorn_dao_database WHERE key='locale'"));
  return query.step() ? query.column(0).toString() : QString();
}

QString findTable(Connection& connection, const QString& name) {
  // Keeps the metadata tables and SQLite's own out of reach of loading, dropping and adding
  // columns, which look up their table through here.
  if (isHiddenTable(name)) return {};
  Statement query(connection, QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' "
                                             "AND name=? COLLATE NOCASE"));
  query.bind(1, name);
  return query.step() ? query.column(0).toString() : QString();
}

QStringList tableNames(Connection& connection) {
  Statement query(
      connection,
      QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' ORDER BY rowid"));
  QStringList names;
  while (query.step()) {
    const QString name = query.column(0).toString();
    if (!isHiddenTable(name)) names << name;
  }
  return names;
}

// Runs columnCollation() only for the Error it throws on an unknown name; the returned collation
// is dropped.
void checkCollations(Connection& connection) {
  for (const QString& table : tableNames(connection)) {
    Statement columns(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    columns.bind(1, table);
    while (columns.step())
      columnCollation(connection, table, columns.column(0).toString(), nullptr, nullptr);
  }
}

// Callers share one read-only snapshot per table. It stays valid for whoever holds it after the
// cache is emptied, but no longer follows the table, so it should be loaded again after a change.
std::shared_ptr<const TableInfo> loadTable(Connection& connection, const QString& name) {
  SchemaCache& cache = currentSchemaCache(connection);
  const QString key = folded(name);
  if (const auto it = cache.tables.constFind(key); it != cache.tables.cend()) return *it;
  // Throws when the table is missing, before anything is inserted, so a failed lookup is not
  // remembered and a table created later is found.
  auto info = readTable(connection, name);
  cache.tables.insert(key, info);
  return info;
}

std::vector<Property> loadProperties(Connection& connection, const QString& table) {
  return loadTable(connection, table)->properties;
}

void createTable(Connection& connection, const TableDef& def) {
  validate(def);
  if (!findTable(connection, def.name).isEmpty()) {
    throw platform::Error(QStringLiteral("Table '%1' already exists.").arg(def.name),
                          code::kTableExists, ErrorKind::Duplicate);
  }
  atomically(connection, [&] {
    // Inside the savepoint, so a failed first table leaves no metadata tables behind either.
    ensureMetadata(connection);
    QStringList columns;
    std::vector<Field> fields;
    for (const Field& field : def.fields) fields.push_back(normalized(field));
    for (const Field& field : fields) columns << columnSql(field, false);
    exec(connection, QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(quoteId(def.name), columns.join(QStringLiteral(", "))));
    for (size_t i = 0; i < fields.size(); ++i) {
      insertFieldMetadata(connection, def.name, fields[i], int(i));
    }
    // A partial TableInfo with just what createIndex() reads. Collations stay empty, and later
    // readers get the full picture from loadTable().
    TableInfo info;
    info.name = def.name;
    for (const Field& field : fields) {
      info.byName.insert(folded(field.name), int(info.columns.size()));
      if (field.autoIncrement) info.counterColumn = int(info.columns.size());
      info.columns.push_back(ColumnInfo{field, field.name, {}});
    }
    for (size_t i = 0; i < def.indexes.size(); ++i) {
      createIndex(connection, info, def.indexes[i], int(i));
    }
    // Each insert takes the next free position, so the order in the definition is the order read
    // back.
    for (const Property& property : def.properties) {
      insertProperty(connection, def.name, property);
    }
  });
}

void dropTable(Connection& connection, const QString& name) {
  const QString table = findTable(connection, name);
  if (table.isEmpty()) {
    throw platform::Error(QStringLiteral("Could not find the table '%1'.").arg(name),
                          code::kObjectNotFound, ErrorKind::NotFound);
  }
  atomically(connection, [&] {
    exec(connection, QStringLiteral("DROP TABLE %1").arg(quoteId(table)));
    // Leaves only the lambda; atomically() still releases the savepoint, so the drop stands.
    if (!hasMetadata(connection)) return;
    // SQLite removes the table's indexes with it but knows nothing of these rows. Left behind,
    // they would clash with the primary keys of the metadata when a table of the same name is
    // created again.
    for (const QString& metadata : {kFieldsTable, kIndexesTable, kPropertiesTable}) {
      Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE tbl=?").arg(metadata));
      remove.bind(1, table);
      remove.run();
    }
  });
}

void addColumn(Connection& connection, const QString& tableName, const Field& given) {
  const auto info = loadTable(connection, tableName);
  const Field field = normalized(given);
  if (info->columnIndex(field.name) >= 0) {
    throw platform::Error(QStringLiteral("Field '%1' already exists.").arg(field.name),
                          code::kTableExists, ErrorKind::Duplicate);
  }
  // SQLite's ADD COLUMN does not accept a PRIMARY KEY, which a counter needs.
  if (field.autoIncrement) invalidDefinition(QStringLiteral("a counter cannot be added later"));
  atomically(connection, [&] {
    ensureMetadata(connection);
    // Passing true asks for a constant default, because ADD COLUMN refuses ones such as
    // CURRENT_TIMESTAMP.
    exec(connection, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                         .arg(quoteId(info->name), columnSql(field, true)));
    // `info` is the snapshot from before the change, so a table that had three columns gives the
    // new one position 3, counted from 0.
    insertFieldMetadata(connection, info->name, field, int(info->columns.size()));
  });
}

void insertProperty(Connection& connection, const QString& table, const Property& given) {
  const Property property = checkedProperty(given);
  ensureMetadata(connection);
  const StoredValue value = toStored(property.type, property.value, property.name);
  // The position is the number of properties the table already has: with two stored at 0 and 1,
  // the new one gets 2. ?1 appears twice but is bound once, so four values fill the statement.
  Statement insert(connection,
                   QStringLiteral("INSERT INTO vorn_dao_properties(tbl,name,pos,type,value) "
                                  "VALUES(?1,?2,(SELECT count(*) FROM vorn_dao_properties "
                                  "WHERE tbl=?1),?3,?4)"));
  insert.bindAll({table, property.name, int(property.type), value});
  // The cached table holds its properties, and this connection's own insert moves neither version
  // number, so the cache would go on serving the old list.
  connection.forgetSchema();
  try {
    insert.run();
  } catch (const platform::Error& e) {
    // The primary key on table and name raises this, also for names that differ only in case.
    // Other errors pass through unchanged.
    if (e.kind() != ErrorKind::Duplicate) throw;
    throw platform::Error(
        QStringLiteral("Property '%1' of table '%2' already exists.").arg(property.name, table),
        code::kDuplicate, ErrorKind::Duplicate);
  }
}

void updateProperty(Connection& connection, const QString& table, const QString& name,
                    const QVariant& value) {
  // loadProperties() returns a copy, so `property` stays valid when the cache is emptied inside
  // the loop. A missing table throws NotFound from there.
  for (const Property& property : loadProperties(connection, table)) {
    if (property.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    Statement update(connection, QStringLiteral("UPDATE vorn_dao_properties SET value=? "
                                                "WHERE tbl=? AND name=?"));
    // The property keeps its stored type; the new value is converted to it, and the type column is
    // not touched.
    update.bindAll({toStored(property.type, value, name), table, name});
    connection.forgetSchema();
    update.run();
    return;
  }
  notFound(QStringLiteral("property '%1' of table '%2'").arg(name, table));
}

}  // namespace platform::dao::detail
