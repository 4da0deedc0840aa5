/*
 * Describes the five-table library that the database tests share and writes it into a database.
 * Field helpers and primaryKey make the parts, each table function joins them with
 * libraryProperties into a TableDef, and createLibrary hands the five definitions to createTable.
 * Until then they are plain values, so a test can alter one first, as by dropping a field to get
 * an older table. Tests compare names, widths, defaults and order literally, so a change here must
 * be matched there. Rows come separately, through addTreeRow on a recordset the caller has opened.
 */
#pragma once

#include <QDate>

#include "platform/dao/database.h"
#include "tests/support/temp_dir.h"

namespace daotest {

using namespace platform::dao;

inline Field longField(const QString& name) {
  return Field{.name = name, .type = DataType::Long, .defaultValue = QStringLiteral("0")};
}
inline Field flagField(const QString& name) {
  return Field{.name = name, .type = DataType::Boolean};
}
// The default is present but empty, which is not the same as none: flagField leaves its default
// unset, and that reads back as std::nullopt.
inline Field textField(const QString& name, int size) {
  return Field{.name = name,
               .type = DataType::Text,
               .size = size,
               .allowZeroLength = true,
               .defaultValue = QString()};
}
inline Field memoField(const QString& name) {
  return Field{
      .name = name, .type = DataType::Memo, .allowZeroLength = true, .defaultValue = QString()};
}
inline Field bytesField(const QString& name) {
  return Field{.name = name, .type = DataType::LongBinary};
}

// The order counts, as a test reads the names back in it. The date goes in as a QDate and comes
// back as a QDateTime at midnight.
inline std::vector<Property> libraryProperties(int libId, int tableType) {
  return {{QStringLiteral("QuillmoorLibID"), DataType::Long, libId},
          {QStringLiteral("QuillmoorLibDT"), DataType::Date, QDate::currentDate()},
          {QStringLiteral("VORNuser"), DataType::Text, QStringLiteral("vornUser")},
          {QStringLiteral("VORNpassword"), DataType::Text, QStringLiteral("zyqhWrmtkebo")},
          {QStringLiteral("VORNtableType"), DataType::Long, tableType}};
}

inline Index primaryKey(const QString& fields = QStringLiteral("+id")) {
  return Index{
      .name = QStringLiteral("primaryKey"), .fields = fields, .primary = true, .unique = true};
}

// The five tables of a library file, as the store makes them.
inline TableDef treeTable(int titleWidth = 70) {
  return TableDef{
      QStringLiteral("tree"),
      {longField("id"), longField("pid"), textField("bt", titleWidth), flagField("path"),
       longField("size"), longField("attr"),
       Field{.name = "dt", .type = DataType::Date, .defaultValue = QStringLiteral("Now()")},
       flagField("readed")},
      {primaryKey(), Index{.name = "pid", .fields = "+pid;+id"}},
      libraryProperties(2018, 1)};
}

inline TableDef nrTable() {
  TableDef def{QStringLiteral("nr"),
               {longField("id"), flagField("zed"), longField("size"), bytesField("nr"),
                textField("gs", 6), longField("crc")},
               {primaryKey()},
               libraryProperties(3018, 2)};
  // Pushed after the shared five, so nr has six properties with this one last.
  def.properties.push_back({QStringLiteral("VORNEncodeType"), DataType::Long, 3});
  return def;
}

inline TableDef noteTable() {
  return TableDef{
      QStringLiteral("note"),
      {longField("id"), longField("link1"), longField("link2"), longField("link3"),
       bytesField("Note1"), textField("gs", 6), memoField("Note2"), textField("pycode", 10)},
      {primaryKey()},
      libraryProperties(4018, 3)};
}

inline TableDef bookmarkTable() {
  // longField leaves autoIncrement off, so a copy is changed before it goes into the definition.
  Field id = longField("id");
  id.autoIncrement = true;
  return TableDef{
      QStringLiteral("bookmark"),
      {id, textField("bookmarkName", 20), longField("bookID"), longField("bookPos")},
      {primaryKey(), Index{.name = "bookmarkName", .fields = "+bookmarkName", .unique = true}},
      libraryProperties(5018, 4)};
}

inline TableDef fileTable() {
  return TableDef{
      QStringLiteral("file"),
      {longField("id"), textField("bt", 40), memoField("fileName"), memoField("codedFileName"),
       longField("size"), longField("flag"), memoField("note")},
      {primaryKey()},
      libraryProperties(6018, 5)};
}

inline void createLibrary(Database& db) {
  for (const TableDef& def : {treeTable(), nrTable(), noteTable(), bookmarkTable(), fileTable()}) {
    db.createTable(def);
  }
}

// Adds a tree row through a table recordset, as the store does.
inline void addTreeRow(Recordset& rs, int id, int pid, const QString& title, bool isClass = false) {
  // The isClass flag goes into path; size, attr, dt and readed are not set here.
  rs.addNew();
  rs.setField("id", id);
  rs.setField("pid", pid);
  rs.setField("bt", title);
  rs.setField("path", isClass);
  rs.update();
}

}  // namespace daotest
