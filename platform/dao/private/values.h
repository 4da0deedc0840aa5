#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/dao/private/connection.h"
#include "platform/dao/table_def.h"

namespace platform::dao::detail {

// The date a time-only value lies on, as in the engine the callers expect.
inline const QDate kZeroDate{1899, 12, 30};

// "YYYY-MM-DD HH:MM:SS" in local time.
QString formatDate(const QDateTime& value);
// Reads the stored date forms: full, date only (midnight), time only (on
// kZeroDate); ISO 8601 with "T" or fractions from other writers too.
// An invalid QDateTime when the text is none of these.
QDateTime parseDate(const QString& text);

// Converts a caller's value to the stored form of a field of `type`.
// Throws a conversion or overflow Error when it does not fit.
StoredValue toStored(DataType type, const QVariant& value, const QString& fieldName);
// The caller's form of a stored value of a field of `type`.
QVariant fromStored(DataType type, const StoredValue& value);
// The caller's form of a value whose field type is unknown (SQL results).
QVariant fromStoredUntyped(const StoredValue& value);

// The stored value a new row gets for `field` (Null when it has no default).
StoredValue newRowDefault(const Field& field);
// The SQL DEFAULT expression for `field`, or "" when it has none. Constant
// defaults only when `constantOnly` (ALTER TABLE ADD COLUMN refuses others).
QString defaultClause(const Field& field, bool constantOnly);

// Fixed sizes DAO reports for the non-text types.
int fixedSize(DataType type);

bool isTextType(DataType type);

}  // namespace platform::dao::detail
