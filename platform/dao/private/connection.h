#pragma once

#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <memory>

#include "platform/dao/sql_name.h"
#include "platform/error.h"

namespace platform::dao::detail {

// Error numbers of the engine the callers were written against, kept as the
// Error's code where one exists.
namespace code {
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kDuplicate = 3022;
inline constexpr int kFileNotFound = 3024;
inline constexpr int kTableExists = 3010;
inline constexpr int kObjectNotFound = 3011;
inline constexpr int kInvalidBookmark = 3159;
inline constexpr int kFieldTooSmall = 3163;
inline constexpr int kRecordDeleted = 3167;
inline constexpr int kDatabaseExists = 3204;
inline constexpr int kLocked = 3260;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kNotSupported = 3251;
inline constexpr int kRequired = 3314;
inline constexpr int kZeroLength = 3315;
inline constexpr int kNotADatabase = 3343;
inline constexpr int kObjectClosed = 3420;
inline constexpr int kConversion = 3421;
inline constexpr int kNoIndex = 3019;
inline constexpr int kOverflow = 6;
}  // namespace code

// Values as SQLite stores them: invalid QVariant = NULL, qint64, double,
// QString (TEXT) or QByteArray (BLOB).
using StoredValue = QVariant;

class Connection;
class LogFolder;
struct TableInfo;

// Table definitions and properties as read from the file, kept while neither
// the schema nor, through another connection, the data has changed since, so
// that opening a recordset does not read the metadata tables again.
struct SchemaCache {
  qint64 schemaVersion = -1;
  qint64 dataVersion = -1;
  QHash<QString, std::shared_ptr<const TableInfo>> tables;  // by case-folded name
};

// A prepared statement borrowed from the connection's cache. Destruction
// resets it and clears its bindings, so no statement stays open or holds a
// read transaction between calls.
class Statement {
 public:
  Statement(Connection& connection, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const StoredValue& value);  // 1-based
  void bindAll(const QVariantList& values);        // storage-form values in order
  // Binds a file name as text holding the bytes the system knows the file by,
  // which need not be UTF-8; SQLite hands them on to the system unchanged.
  void bindFileName(int index, const QString& path);
  // Steps once: true when a row is available.
  bool step();
  // Steps to the end (for statements that return no rows).
  void run();
  StoredValue column(int index) const;  // 0-based
  int columnCount() const;
  QString columnName(int index) const;
  sqlite3_stmt* handle() const { return m_stmt; }

 private:
  int bindText(int index, const QByteArray& text);

  Connection& m_connection;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_owned = false;  // a private copy because the cached one is in use
};

// One open SQLite connection and its statement cache.
class Connection {
 public:
  Connection(sqlite3* db, QString path, bool readOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool isOpen() const { return m_db != nullptr; }
  void close();
  // Throws "object closed" when the connection was closed.
  sqlite3* db() const;
  const QString& path() const { return m_path; }
  bool readOnly() const { return m_readOnly; }

  int transactionDepth = 0;
  int recordsAffected = 0;
  // Emptied whenever this connection changes metadata or rolls back, since
  // neither moves the versions the cache is checked against.
  SchemaCache schemaCache;
  void forgetSchema() { schemaCache = SchemaCache{}; }

  // Throws the Error for a failed SQLite call on this connection.
  [[noreturn]] void fail(int rc) const;

  // The log of this connection's commits is folded into the file on a
  // thread of its own (see LogFolder), which ends when the connection closes.
  // When this connection closes as the last one to the file, the file goes
  // back to the rollback journal (see close()).
  void foldLogAside();

  // The connection reads a private copy of the file (and its log), removed
  // when it closes.
  void readsPrivateCopy(const QString& copy) { m_privateCopy = copy; }
  // What the user should know about what this connection shows (see
  // Database::notice()).
  const QString& notice() const { return m_notice; }
  void setNotice(const QString& notice) { m_notice = notice; }

  // A statement that meets another connection's lock waits while that
  // connection keeps committing, and fails as busy once the file and its log
  // stayed unchanged for `timeoutMs` (at once for 0).
  void setLockWait(int timeoutMs);
  // Bounds one statement's whole wait for a lock, however often the holder
  // commits meanwhile: busy after `limitMs` (at once for 0); -1 for no bound.
  void setLockWaitLimit(int limitMs) { m_lockLimitMs = limitMs; }
  int lockWaitLimit() const { return m_lockLimitMs; }

 private:
  // What the file and its log looked like at the last look: any commit of
  // another connection moves one of them.
  struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    qint64 logSize = -1;
    qint64 logModifiedNs = -1;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp fileStamp() const;
  static int waitForLock(void* connection, int tries);
  void leaveSharedJournal();

  friend class Statement;
  sqlite3_stmt* acquire(const QString& sql, bool& owned);
  void release(sqlite3_stmt* stmt, bool owned);

  sqlite3* m_db;
  QString m_path;
  bool m_readOnly;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  QHash<QString, Cached> m_cache;
  std::unique_ptr<LogFolder> m_logFolder;
  QString m_privateCopy;
  QString m_notice;
  int m_lockTimeoutMs = 0;
  int m_lockLimitMs = -1;
  FileStamp m_lockStamp;
  std::chrono::steady_clock::time_point m_lockProgress;
  std::chrono::steady_clock::time_point m_lockWaitStart;
};

// The Error for SQLite result `rc` with the message `message`.
platform::Error sqliteError(int rc, const QString& message);

// Runs SQL without parameters or rows (pragmas, schema changes).
void exec(Connection& connection, const QString& sql);

using platform::dao::quoteId;
// 'text' quoted as an SQL literal (only for SQL written by this layer,
// e.g. default clauses; values from callers are always bound).
QString quoteLiteral(const QString& text);

}  // namespace platform::dao::detail
