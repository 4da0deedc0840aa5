#pragma once

#include <QString>

namespace testsupport {

// Runs `sql` (one or more statements) on the SQLite file `file` through a
// plain sqlite3 connection, the way a library crafted by hand is made.
// Answers "" on success, else SQLite's message.
QString craftSql(const QString& file, const QString& sql);

}  // namespace testsupport
