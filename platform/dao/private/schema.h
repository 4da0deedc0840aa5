#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/dao/private/connection.h"
#include "platform/dao/table_def.h"

namespace platform::dao::detail {

// A field of a table as stored: its DAO definition and how SQLite holds it.
struct ColumnInfo {
  Field def;
  QString column;     // the column's name as SQLite spells it
  QString collation;  // "NOCASE" for text columns made by this layer
};

// A DAO index and the SQLite index behind it. An empty sqlName means the
// key is the table's rowid (a counter field), which needs no index.
struct IndexInfo {
  Index def;
  QString sqlName;
  std::vector<int> columns;  // positions in TableInfo::columns, key order
};

// Everything a recordset needs to know about its table, read once when it
// is opened (as a DAO TableDef is).
struct TableInfo {
  QString name;
  std::vector<ColumnInfo> columns;
  QHash<QString, int> byName;  // case-folded name -> position
  std::vector<IndexInfo> indexes;
  std::vector<Property> properties;
  int counterColumn = -1;  // the auto-increment field, the rowid's alias

  int columnIndex(const QString& fieldName) const;  // -1 when missing
  int indexNumber(const QString& indexName) const;  // -1 when missing
  TableDef toTableDef() const;
};

// True for the layer's metadata tables and SQLite's own.
bool isHiddenTable(const QString& name);

// Creates the metadata tables when missing and records the locale.
void ensureMetadata(Connection& connection, const QString& locale = {});
QString storedLocale(Connection& connection);

// The table's name as stored, found without regard to case; "" when none.
QString findTable(Connection& connection, const QString& name);
QStringList tableNames(Connection& connection);
// Throws when a column of a table names a collation other than SQLite's own
// (BINARY, NOCASE, RTRIM).
void checkCollations(Connection& connection);
// Throws NotFound when there is no such table.
std::shared_ptr<const TableInfo> loadTable(Connection& connection, const QString& name);

void createTable(Connection& connection, const TableDef& def);
void dropTable(Connection& connection, const QString& name);
void addColumn(Connection& connection, const QString& table, const Field& field);

// Table properties; `table` must exist (NotFound otherwise).
std::vector<Property> loadProperties(Connection& connection, const QString& table);
void insertProperty(Connection& connection, const QString& table, const Property& property);
void updateProperty(Connection& connection, const QString& table, const QString& name,
                    const QVariant& value);

}  // namespace platform::dao::detail
