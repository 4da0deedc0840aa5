#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dao/recordset.h"
#include "platform/dao/table_def.h"
#include "platform/error.h"

namespace platform::dao {

namespace detail {
class Connection;
}

// Where the content of a database file stood when contentMark() was asked.
struct ContentMark {
  qint64 schemaVersion = 0;
  qint64 dataVersion = 0;  // moved by the commits of other connections
  qint64 ownChanges = 0;   // rows written by this connection
  bool operator==(const ContentMark&) const = default;
};

// What Database::notice() tells the user about a library opened read-only,
// each short enough for one line of a status bar.
// Read from a private copy on a medium others may write: later changes are
// not seen.
inline const QString kShownAsOpened =
    QStringLiteral("Later changes are not shown: the library's folder cannot be written.");
// Opened without its log, where no copy of it could be made.
inline const QString kLogNotRead =
    QStringLiteral("Changes in the library's log could not be read: they are not shown.");
// Opened read-only because another user's lock files lie beside it.
inline const QString kOthersLockFiles =
    QStringLiteral("Read-only: the library's lock files belong to another user.");

struct OpenOptions {
  bool readOnly = false;
  // Opens read-only a file that this process cannot write, or whose folder
  // it cannot write (a disc, a write-protected medium, a read-only share or
  // folder), instead of failing: the shared journal needs files beside it.
  bool readOnlyWhenUnwritable = false;
  // How long a statement waits for another connection's lock before it
  // fails with ErrorKind::Busy.
  int busyTimeoutMs = 10000;
  // The longest one statement waits for a lock in all, however often the
  // holder commits meanwhile (-1: no bound beyond busyTimeoutMs). A window
  // thread bounds its waits so that another program's long write never
  // freezes it.
  int lockWaitLimitMs = -1;
  // Only one thread at a time uses the connection (and its copies): SQLite
  // then takes no lock of its own around each call, which a long read
  // would pay for every value.
  bool oneThreadAtATime = false;
};

// One connection to a database file (a library, the answer database, the
// word dictionary): an SQLite file whose tables carry DAO's field types,
// widths, index names and table properties in hidden metadata tables.
// Shared like a DAO object reference: copies refer to the same connection.
// Opening for writing is shared (WAL journal), so several connections in
// one or more programs may hold the file at once and each sees the others'
// committed writes; the last writer to close puts the file back in the
// rollback journal, which readers without write access read with locks.
//
// Failures throw platform::Error with a description and an ErrorKind.
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&);
  Database& operator=(const Database&);
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;

  // Creates a new, empty database file and opens it. Fails (Duplicate) when
  // the file exists; never overwrites. `pageSize` (a power of two from 512
  // to 65536 bytes; 0 for SQLite's default) is fixed for the file's life:
  // a WAL database cannot change it.
  static Database create(const QString& path, const QString& locale = kLocaleChineseSimplified,
                         int pageSize = 0);
  // Opens an existing file. Fails with NotFound when it is missing (never
  // creates one) and NotADatabase when it is not a database or is damaged;
  // a failed open changes nothing on disk.
  // A read-only open takes the file's locks and sees every later commit of
  // other connections. Where it cannot (a folder this user may not write
  // holds a log without its index, or the file in the shared journal without
  // its log), it reads a private copy of the file and its log; only a file
  // on a medium mounted read-only opens as immutable (no locks), and
  // notice() says what such an open leaves out.
  // An open that fails because another user's log or index cannot be opened
  // says so.
  static Database open(const QString& path, const OpenOptions& options = {});
  // Whether this process may write the file and its folder, and the log and
  // its index when they lie beside it, as a shared open for writing needs.
  static bool canWrite(const QString& path);

  bool isOpen() const;
  explicit operator bool() const { return isOpen(); }
  // Closes the connection and every recordset opened on it. Harmless when
  // already closed.
  void close();
  QString path() const;
  QString locale() const;
  bool isReadOnly() const;
  // Empty, or what the user should know about a read-only open: one of
  // kShownAsOpened, kLogNotRead, kOthersLockFiles.
  QString notice() const;
  // The bound of OpenOptions::lockWaitLimitMs, changed for the connection
  // and every copy of it.
  void setLockWaitLimit(int limitMs);
  int lockWaitLimit() const;

  // Runs one SQL statement with `params` bound to its "?" placeholders in
  // order. Table and field names in the text must be quoted identifiers
  // ("..." or [...]); values only ever go in as parameters. Text columns
  // compare without regard to case; foldcase(x) folds any text for searches.
  void execute(const QString& sql, const QVariantList& params = {});
  // Rows changed by the last execute (DAO's RecordsAffected).
  int recordsAffected() const;
  // Two equal marks mean that nothing was written to the file in between,
  // by this connection or any other, so what was read from it then still
  // holds. Empty while this connection is inside a transaction: what it
  // wrote there may yet be rolled back.
  std::optional<ContentMark> contentMark() const;

  // --- Table definitions (metadata tables are never listed) ---
  std::vector<TableDef> tableDefs() const;
  std::optional<TableDef> tableDef(const QString& name) const;  // name without case
  bool tableExists(const QString& name) const;
  // Creates a table with its fields, indexes and properties in one step.
  // Fails (Duplicate) when a table of that name exists.
  void createTable(const TableDef& def);
  // Deletes the table with its rows, indexes and properties (NotFound when
  // there is none).
  void deleteTable(const QString& name);
  // Appends a field to an existing table; existing rows get its default.
  void addField(const QString& table, const Field& field);

  // --- Table properties (TableDef.Properties) ---
  bool hasProperty(const QString& table, const QString& name) const;
  // The value (NotFound when the table or the property is missing).
  QVariant property(const QString& table, const QString& name) const;
  std::vector<Property> properties(const QString& table) const;
  // Appends a property (Duplicate when it exists).
  void createProperty(const QString& table, const Property& property);
  // Changes the value of an existing property, converted to its type.
  void setProperty(const QString& table, const QString& name, const QVariant& value);

  // --- Recordsets ---
  // A table-type recordset on `table`, positioned on its first row in
  // storage order; setIndex() picks the order and allows Seek.
  Recordset openRecordset(const QString& table);
  // A read-only snapshot of a SELECT with bound parameters.
  Recordset openSql(const QString& sql, const QVariantList& params = {});
  // The rows of a SELECT with bound parameters, each value as SQLite keeps
  // it (NULL as an invalid QVariant, whole numbers as qint64, text, bytes),
  // without a recordset's column types: for short lookups made for every
  // row of a bulk path, where typing the columns costs more than the query.
  std::vector<QVariantList> selectRows(const QString& sql, const QVariantList& params = {});
  // The rows of a SELECT with bound parameters handed to `take` one at a
  // time, each value as selectRows gives it, none kept: for reading many rows
  // straight into the caller's own records. `names` gets the column names
  // before the first row.
  void forEachRow(const QString& sql, const QVariantList& params, QStringList& names,
                  const std::function<void(const QVariantList& row)>& take);

  // --- Transactions (may nest) ---
  void beginTrans();
  void commitTrans();
  void rollback();
  int transactionDepth() const;

  // Writes a compacted copy of the closed database `source` to the new file
  // `destination` (it must not exist; same folder as `source` so that the
  // caller can rename it into place atomically). Refused (Busy) while any
  // connection holds `source`. `replace` runs once the copy is flushed to the
  // disk, while `source` is still locked against every other connection, so
  // the caller puts the copy in its place there: a connection that opened the
  // old file before that and waits for it is refused the old file afterwards
  // ("not a database") instead of writing into a file that is thrown away.
  // The copy has `pageSize` bytes to a page (as in create), or the source's
  // page size when 0.
  static void compact(const QString& source, const QString& destination,
                      const std::function<void()>& replace = {}, int pageSize = 0);

 private:
  explicit Database(std::shared_ptr<detail::Connection> connection);
  detail::Connection& connection() const;
  std::shared_ptr<detail::Connection> m_connection;
};

// Bounds the lock waits of `db` to `limitMs` while it lives (0: a locked
// file fails at once), then puts the bound it found back. A write that may be
// skipped (a cached value) takes it with 0, so it never waits for another
// program.
class LockWaitLimit {
 public:
  LockWaitLimit(Database db, int limitMs);
  ~LockWaitLimit();
  LockWaitLimit(const LockWaitLimit&) = delete;
  LockWaitLimit& operator=(const LockWaitLimit&) = delete;

 private:
  Database m_db;
  int m_previous = -1;
};

}  // namespace platform::dao
