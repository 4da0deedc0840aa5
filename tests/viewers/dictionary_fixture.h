/*
 * Builds a small word dictionary database for tests. For each table asked for, buildDictionary
 * creates the layout that dictionaryTable describes, then fills it through addRow, which matches
 * values to fields by position, key first. Several rows hold awkward content on purpose, such as
 * Null fields, control characters and outer spaces.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/dao/database.h"

namespace viewertest {

using platform::dao::DataType;
using platform::dao::Field;
using platform::dao::Index;
using platform::dao::TableDef;

// The key is a text field of size 60 with an ascending index, which the plus sign asks for. The
// other fields are memos that may hold an empty string, so empty and Null stay distinct.
inline TableDef dictionaryTable(const QString& name, const QString& key,
                                const QStringList& fields) {
  TableDef def{.name = name};
  def.fields.push_back(Field{.name = key, .type = DataType::Text, .size = 60});
  for (const QString& field : fields) {
    def.fields.push_back(Field{.name = field, .type = DataType::Memo, .allowZeroLength = true});
  }
  def.indexes.push_back(Index{.name = QStringLiteral("primaryKey"), .fields = "+" + key});
  return def;
}

// One row; an invalid QVariant leaves the field Null.
inline void addRow(platform::dao::Database& db, const QString& table, const QVariantList& values) {
  platform::dao::Recordset rs = db.openRecordset(table);
  rs.addNew();
  const QStringList names = rs.fieldNames();
  for (int i = 0; i < values.size(); ++i) {
    // Fields go by table order, so values must not be longer than the field list.
    if (values[i].isValid()) rs.setField(names[i], values[i]);
  }
  rs.update();
}

// A small word dictionary at `file` with `tables` of its four.
inline void buildDictionary(const QString& file,
                            const QStringList& tables = {"ci", "word", "hz", "english"}) {
  auto db = platform::dao::Database::create(file);
  if (tables.contains("english")) {
    db.createTable(dictionaryTable("english", "word", {"内容"}));
    addRow(db, "english", {"walk", QStringLiteral("to go\r\non foot\x01")});
    addRow(db, "english", {"sing", "to make music"});
    addRow(db, "english", {"blank", QVariant()});
  }
  if (tables.contains("word")) {
    db.createTable(dictionaryTable("word", "key", {"拼音", "解释"}));
    // This key and the next also stand in ci with other texts, so a result shows which table it
    // came from.
    addRow(db, "word", {"一心一意", " yi xin ", QStringLiteral("\x01专心")});
    addRow(db, "word", {"中文", "zhong wen", "word layout"});
    addRow(db, "word", {"汉字", QVariant(), "characters"});
  }
  if (tables.contains("ci")) {
    db.createTable(dictionaryTable("ci", "key", {"spell", "content"}));
    addRow(db, "ci", {"一心一意", "yixinyiyi", "ci layout"});
    // The explicit length keeps the two trailing zero characters: 7 letters plus 2 make 9.
    addRow(db, "ci", {"中文", "zhongwen", QString::fromLatin1("Chinese\0\0", 9)});
    addRow(db, "ci", {"文字", "wenzi", QVariant()});
  }
  if (tables.contains("hz")) {
    db.createTable(
        dictionaryTable("hz", "key", {"spell", "part", "strokes", "oldname", "content"}));
    addRow(db, "hz", {"字", "zi", "子", "6", QVariant(), "letter"});
    addRow(db, "hz", {"无", QVariant(), "一", "4", "無", "none"});
  }
  db.close();
}

}  // namespace viewertest
