#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform::dao {

// Field and property types by their DAO codes, so stored codes and callers
// that still think in those numbers keep their meaning.
enum class DataType : int {
  Boolean = 1,      // flag, stored 0/1
  Byte = 2,         // 0..255
  Long = 4,         // 32-bit signed
  Date = 8,         // local date and time, stored "YYYY-MM-DD HH:MM:SS"
  Text = 10,        // text with a width in UTF-16 units
  LongBinary = 11,  // bytes of any length
  Memo = 12,        // text of any length
};

// The locale new library files are created with (Simplified Chinese order).
inline const QString kLocaleChineseSimplified = QStringLiteral(";LANGID=0x0804;CP=936;COUNTRY=0");

// Width a Text field gets when none is given.
inline constexpr int kDefaultTextSize = 255;

// One field of a table. `size` is the width of a Text field; for the other
// types it is ignored on creation and read back as the type's fixed size
// (Long 4, Date 8, Boolean 1, Byte 1; 0 for Memo and LongBinary).
// `defaultValue` is a DAO default expression: a number ("0"), a text
// ("" or "\"abc\"", quotes optional), "Now()" or "Date()", "True"/"False";
// no value means no default, so a new row holds Null there.
struct Field {
  QString name{};
  DataType type = DataType::Text;
  int size = 0;
  bool autoIncrement = false;  // Long only: a counter given by the engine
  bool allowZeroLength = false;
  bool required = false;
  std::optional<QString> defaultValue{};
};

// A table index by its DAO name (unique per table, not per database).
// `fields` is DAO's field string, e.g. "+pid;+id"; only ascending keys exist.
// Text keys compare without regard to case.
struct Index {
  QString name{};
  QString fields{};
  bool primary = false;
  bool unique = false;  // primary implies unique

  // The field names of `fields`, in key order, without their signs.
  QStringList fieldNames() const;
};

// A user-defined table property (DAO's TableDef.Properties).
struct Property {
  QString name{};
  DataType type = DataType::Long;  // Long, Date, Text, Boolean, Byte or Memo
  QVariant value{};
};

// A table definition: fields in order, indexes and the table's properties.
// Handed to Database::createTable, and read back from Database::tableDefs.
struct TableDef {
  QString name{};
  std::vector<Field> fields{};
  std::vector<Index> indexes{};
  std::vector<Property> properties{};

  // Look-ups by name without regard to case; nullptr when there is none.
  const Field* field(const QString& name) const;
  const Index* index(const QString& name) const;
  const Property* property(const QString& name) const;
};

// A value is Null when the QVariant is invalid (default-constructed);
// an empty text, an empty byte array and 0 are values, not Null.
inline bool isNull(const QVariant& value) {
  return !value.isValid();
}

}  // namespace platform::dao
