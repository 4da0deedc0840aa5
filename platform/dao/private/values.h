#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/dao/private/connection.h"
#include "platform/dao/table_def.h"
#include "platform/text/date_text.h"

namespace platform::dao::detail {

using text::formatDate;
using text::kZeroDate;
using text::parseDate;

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
