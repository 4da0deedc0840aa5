#pragma once

#include <QString>

namespace platform::dao {

// A table or field name, whatever it holds, as a quoted SQL identifier ("..."
// with inner quotes doubled), for SQL text given to Database::execute and
// openSql, where names must be quoted.
QString quoteId(const QString& name);

}  // namespace platform::dao
