/*
 * Converts between callers' QVariants and the values kept in SQLite, and turns a field's default
 * expression into a value or an SQL clause. Writing is strict: toStored() sends each type through
 * a helper that throws on a value that cannot be converted or does not fit. Reading is lenient:
 * fromStored() mostly hands back what it cannot interpret. Defaults pass through toStored() too,
 * except for text and the current date or time, so they take the same stored form as values set by
 * a caller.
 */
#include "platform/dao/private/values.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace platform::dao::detail {

namespace {

[[noreturn]] void conversionError(const QString& fieldName, const QVariant& value) {
  throw platform::Error(QStringLiteral("Data type conversion error: field '%1' cannot take '%2'.")
                            .arg(fieldName, value.toString()),
                        code::kConversion, ErrorKind::General);
}

[[noreturn]] void overflowError(const QString& fieldName) {
  throw platform::Error(
      QStringLiteral("Overflow: the value does not fit field '%1'.").arg(fieldName),
      code::kOverflow, ErrorKind::General);
}

// A whole number from a caller's value, rounding halves to even as the
// callers' conversion functions do.
qint64 toWholeNumber(const QVariant& value, const QString& fieldName) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      // True counts as -1 in a whole number field, whereas toStored() writes a Boolean field as 1.
      return value.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
      return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong n = value.toULongLong();
      // A value above the signed 64-bit maximum would turn negative in the cast.
      if (n > qulonglong(std::numeric_limits<qint64>::max())) overflowError(fieldName);
      return qint64(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
      const double d = std::nearbyint(value.toDouble());
      // The limit lies just below 2^63, about 9.22e18, so the cast that follows cannot overflow.
      // NaN and infinity are refused as well.
      if (!std::isfinite(d) || std::fabs(d) > 9.0e18) overflowError(fieldName);
      return qint64(d);
    }
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      bool ok = false;
      // Whole numbers are tried first because a double would lose digits beyond 2^53. Text such as
      // "2.5" fails here, is read as a double and rounds to 2.
      const qint64 n = text.toLongLong(&ok);
      if (ok) return n;
      const double d = QLocale::c().toDouble(text, &ok);
      if (ok) return toWholeNumber(d, fieldName);
      break;
    }
    default:
      break;
  }
  conversionError(fieldName, value);
}

// Throws instead of wrapping round: 300 for a Byte field is an overflow and does not become 44.
qint64 inRange(qint64 n, qint64 low, qint64 high, const QString& fieldName) {
  if (n < low || n > high) overflowError(fieldName);
  return n;
}

bool toFlag(const QVariant& value, const QString& fieldName) {
  // The words are accepted in any letter case. Other text must be a number, so "0" is false, "2"
  // is true and "maybe" is a conversion error.
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"on") return true;
    if (text == u"false" || text == u"no" || text == u"off") return false;
  }
  return toWholeNumber(value, fieldName) != 0;
}

QDateTime toDateTime(const QVariant& value, const QString& fieldName) {
  QDateTime result;
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      result = value.toDateTime().toLocalTime();
      break;
    case QMetaType::QDate:
      result = QDateTime(value.toDate(), QTime(0, 0));
      break;
    case QMetaType::QTime:
      // A time alone is placed on the zero date, where fromStored() also puts values without a
      // date.
      result = QDateTime(kZeroDate, value.toTime());
      break;
    case QMetaType::QString:
      result = parseDate(value.toString().trimmed());
      break;
    default:
      break;
  }
  // Catches unsupported types, which leave the result unset, as well as text that does not parse.
  if (!result.isValid()) conversionError(fieldName, value);
  return result;
}

QString toText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    case QMetaType::QDateTime:
      return formatDate(value.toDateTime().toLocalTime());
    default:
      return value.toString();
  }
}

// The text of a DAO default expression without its surrounding quotes.
QString unquoted(const QString& expression) {
  const QString text = expression.trimmed();
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  // Inside the quotes, a doubled quote stands for one: "say ""hi""" gives say "hi". Text without
  // quotes is returned untrimmed.
  if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
    return text.mid(1, text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return expression;
}

bool isNowExpression(const QString& expression) {
  return expression.trimmed().compare(u"Now()", Qt::CaseInsensitive) == 0;
}

bool isDateExpression(const QString& expression) {
  return expression.trimmed().compare(u"Date()", Qt::CaseInsensitive) == 0;
}

}  // namespace

StoredValue toStored(DataType type, const QVariant& value, const QString& fieldName) {
  // Null stays Null for every type. Whether the field may hold it is decided later, when the row
  // is written.
  if (isNull(value)) return {};
  switch (type) {
    case DataType::Boolean:
      return qint64(toFlag(value, fieldName) ? 1 : 0);
    case DataType::Byte:
      // Numbers are returned as qint64, and defaultClause() recognises them by that type.
      return inRange(toWholeNumber(value, fieldName), 0, 255, fieldName);
    case DataType::Long:
      return inRange(toWholeNumber(value, fieldName), std::numeric_limits<qint32>::min(),
                     std::numeric_limits<qint32>::max(), fieldName);
    case DataType::Date:
      return formatDate(toDateTime(value, fieldName));
    case DataType::Text:
    case DataType::Memo:
      return toText(value);
    case DataType::LongBinary:
      if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
      if (value.typeId() == QMetaType::QString) return value.toString().toUtf8();
      conversionError(fieldName, value);
  }
  conversionError(fieldName, value);
}

QVariant fromStored(DataType type, const StoredValue& value) {
  if (isNull(value)) return {};
  switch (type) {
    case DataType::Boolean:
      // SQLite columns can hold text whatever their declared type, so words such as "yes" are
      // understood here; other text that is not a number throws. For numbers, anything but 0 is
      // true, so both 1 and -1 read as true.
      return value.typeId() == QMetaType::QString ? QVariant(toFlag(value, {}))
                                                  : QVariant(value.toLongLong() != 0);
    case DataType::Byte:
    case DataType::Long:
      // Text or bytes in a number column are passed on unchanged; converting them could turn
      // unreadable content into 0.
      return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
                 ? value
                 : QVariant(int(value.toLongLong()));
    case DataType::Date: {
      // A value without a date part lies on the zero date, at midnight when
      // it has no time either.
      const QString text = value.toString().trimmed();
      if (text.isEmpty()) return QDateTime(kZeroDate, QTime(0, 0));
      const QDateTime date = parseDate(text);
      // Text that is no date is returned as it stands, so one odd value does not stop a row from
      // being read.
      return date.isValid() ? QVariant(date) : value;
    }
    case DataType::Text:
    case DataType::Memo:
      return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                     : value.toString();
    case DataType::LongBinary:
      return value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                     : value.toString().toUtf8();
  }
  return value;
}

QVariant fromStoredUntyped(const StoredValue& value) {
  // Numbers that fit come back as int, the type a Long field gives, so a computed count compares
  // like a table column. 3000000000 does not fit and stays 64-bit.
  if (value.typeId() == QMetaType::LongLong) {
    const qint64 n = value.toLongLong();
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
      return int(n);
    }
  }
  return value;
}

namespace {

// The local time of the current second, and as a Date is stored. Turning the
// clock into local time looks up the time zone, which cost as much as writing
// a small row: rows added in a burst share the conversion of their second.
struct LocalSecond {
  QDateTime time;
  QString stored;
};

const LocalSecond& localNow() {
  // Each thread has its own copy, so no lock is needed. The -1 makes the first call convert. The
  // returned reference may change its content on the same thread's next call.
  thread_local qint64 second = -1;
  thread_local LocalSecond local;
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  if (now != second) {
    local.time = QDateTime::fromSecsSinceEpoch(now);
    local.stored = formatDate(local.time);
    second = now;
  }
  return local;
}

}  // namespace

StoredValue newRowDefault(const Field& field) {
  // A counter gets Null even if it has a default expression, because its number comes from SQLite.
  if (!field.defaultValue || field.autoIncrement) return {};
  const QString& expression = *field.defaultValue;
  if (field.type == DataType::Date) {
    if (isNowExpression(expression)) return localNow().stored;
    if (isDateExpression(expression))
      return formatDate(QDateTime(localNow().time.date(), QTime(0, 0)));
  }
  // Text is handled before the empty check below: an empty expression is a valid empty text, but
  // for a number or date it means no default.
  if (isTextType(field.type)) return unquoted(expression);
  if (expression.trimmed().isEmpty()) return {};
  return toStored(field.type, unquoted(expression), field.name);
}

QString defaultClause(const Field& field, bool constantOnly) {
  if (!field.defaultValue || field.autoIncrement) return {};
  const QString& expression = *field.defaultValue;
  // This must come before newRowDefault(), which would turn Now() into the present moment and fix
  // that in the table definition for all later rows.
  if (field.type == DataType::Date &&
      (isNowExpression(expression) || isDateExpression(expression))) {
    // SQLite takes no expression as a default in some statements, such as ALTER TABLE ADD COLUMN,
    // so the column then gets no default clause.
    if (constantOnly) return {};
    // SQLite requires parentheses around a default that is an expression. The added midnight gives
    // the Date() form the same layout as the Now() form.
    return isNowExpression(expression)
               ? QStringLiteral("(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))")
               : QStringLiteral("(date('now','localtime') || ' 00:00:00')");
  }
  const StoredValue value = newRowDefault(field);
  if (isNull(value)) return {};
  // Numbers, including a Boolean's 0 or 1, go in bare. Text and dates are quoted below, and a
  // bytes default yields no clause.
  if (value.typeId() == QMetaType::LongLong) return QString::number(value.toLongLong());
  if (value.typeId() == QMetaType::QByteArray) return {};
  return quoteLiteral(value.toString());
}

int fixedSize(DataType type) {
  switch (type) {
    case DataType::Boolean:
    case DataType::Byte:
      return 1;
    case DataType::Long:
      return 4;
    case DataType::Date:
      return 8;
    // Text, Memo and LongBinary have no fixed size and give 0.
    default:
      return 0;
  }
}

bool isTextType(DataType type) {
  return type == DataType::Text || type == DataType::Memo;
}

}  // namespace platform::dao::detail
