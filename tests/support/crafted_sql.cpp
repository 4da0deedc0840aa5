/*
 * Opens an existing database file, runs the statements through sqlite3_exec and hands back the
 * error text.
 */
#include "tests/support/crafted_sql.h"

#include <sqlite3.h>

#include <QFile>

namespace testsupport {

QString craftSql(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  QString failure;
  // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new, empty database.
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    failure = QString::fromUtf8(sqlite3_errmsg(db));
  } else {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
      failure = QString::fromUtf8(message ? message : "failed");
    sqlite3_free(message);
  }
  // SQLite can hand out a handle even when opening fails, so both paths close it.
  sqlite3_close_v2(db);
  return failure;
}

}  // namespace testsupport
