#include "platform/dao/private/connection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <thread>

#include "platform/dao/private/log_folder.h"
#include "platform/text/encoding.h"

namespace platform::dao::detail {

namespace {

// Names this layer gives its CHECK constraints; SQLite repeats the name in
// the failure message, which tells which rule a value broke.
const QString kTooLongMark = QStringLiteral("vorn_width_");
const QString kZeroLengthMark = QStringLiteral("vorn_nonempty_");

platform::Error constraintError(int rc, const QString& message) {
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return platform::Error(
          QStringLiteral("The change would create duplicate values in a unique index (%1).")
              .arg(message),
          code::kDuplicate, ErrorKind::Duplicate);
    case SQLITE_CONSTRAINT_NOTNULL:
      return platform::Error(QStringLiteral("A required field cannot hold Null (%1).").arg(message),
                             code::kRequired, ErrorKind::General);
    case SQLITE_CONSTRAINT_CHECK:
      if (message.contains(kTooLongMark)) {
        return platform::Error(
            QStringLiteral("The field is too small to accept the amount of data (%1).")
                .arg(message),
            code::kFieldTooSmall, ErrorKind::TooLong);
      }
      if (message.contains(kZeroLengthMark)) {
        return platform::Error(
            QStringLiteral("The field cannot hold a zero-length text (%1).").arg(message),
            code::kZeroLength, ErrorKind::ZeroLength);
      }
      break;
    default:
      break;
  }
  return platform::Error(message, rc, ErrorKind::General);
}

}  // namespace

platform::Error sqliteError(int rc, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return platform::Error(
          QStringLiteral("The database is locked by another user or program (%1).").arg(message),
          code::kLocked, ErrorKind::Busy);
    case SQLITE_READONLY:
      return platform::Error(
          QStringLiteral("The database cannot be written: it is open read-only (%1).").arg(message),
          rc, ErrorKind::ReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return platform::Error(
          QStringLiteral("The file is not a database or is damaged (%1).").arg(message),
          code::kNotADatabase, ErrorKind::NotADatabase);
    case SQLITE_CONSTRAINT:
      return constraintError(rc, message);
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
      return platform::Error(message, rc, ErrorKind::Io);
    default:
      return platform::Error(message, rc, ErrorKind::General);
  }
}

QString quoteLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// --- Connection ---

Connection::Connection(sqlite3* db, QString path, bool readOnly)
    : m_db(db), m_path(std::move(path)), m_readOnly(readOnly) {}

Connection::~Connection() {
  close();
}

void Connection::close() {
  if (!m_db) return;
  // Before the connection closes, so that closing it, the last connection to
  // the file, folds what is left of the log.
  const bool shared = m_logFolder != nullptr;
  m_logFolder.reset();
  for (auto& cached : m_cache) sqlite3_finalize(cached.stmt);
  m_cache.clear();
  if (transactionDepth > 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  transactionDepth = 0;
  forgetSchema();
  if (shared) leaveSharedJournal();
  sqlite3_close_v2(m_db);
  m_db = nullptr;
  if (!m_privateCopy.isEmpty()) {
    const QByteArray copy = platform::text::encodeFileName(m_privateCopy);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      ::unlink((copy + suffix).constData());
    m_privateCopy.clear();
  }
}

// The last writer to close a library puts it back in the rollback journal,
// whose locks lie on the file itself: a user who may read the library but
// not write its folder, where the log and its index would have to be made,
// then reads it with locks and sees every later commit. While any other
// connection is open the lock this needs is refused at once (no wait), and
// the file stays in the shared journal, its log and index beside it, which
// such a reader can open as they are.
void Connection::leaveSharedJournal() {
  sqlite3_busy_handler(m_db, nullptr, nullptr);
  sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

void Connection::setLockWait(int timeoutMs) {
  m_lockTimeoutMs = std::max(0, timeoutMs);
  if (m_lockTimeoutMs == 0)
    sqlite3_busy_handler(db(), nullptr, nullptr);
  else
    sqlite3_busy_handler(db(), &Connection::waitForLock, this);
}

Connection::FileStamp Connection::fileStamp() const {
  FileStamp stamp;
  const QByteArray file = platform::text::encodeFileName(m_path);
  struct stat info {};
  if (::stat(file.constData(), &info) == 0) {
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  if (::stat((file + "-wal").constData(), &info) == 0) {
    stamp.logSize = info.st_size;
    stamp.logModifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  return stamp;
}

// SQLite's own timeout counts the whole wait, so a writer that commits a
// batch every few milliseconds and begins the next at once (an import) could
// keep another program waiting until it gave up, storing nothing. Here the
// timeout counts from the holder's last commit instead, and the lock is
// looked at often enough to be caught between two of its batches.
int Connection::waitForLock(void* connection, int tries) {
  auto& self = *static_cast<Connection*>(connection);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) self.m_lockWaitStart = now;
  if (self.m_lockLimitMs >= 0 &&
      now - self.m_lockWaitStart >= std::chrono::milliseconds(self.m_lockLimitMs))
    return 0;
  const FileStamp stamp = self.fileStamp();
  if (tries == 0 || !(stamp == self.m_lockStamp)) {
    self.m_lockStamp = stamp;
    self.m_lockProgress = now;
  } else if (now - self.m_lockProgress >= std::chrono::milliseconds(self.m_lockTimeoutMs)) {
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(tries + 1, 5)));
  return 1;
}

void Connection::foldLogAside() {
  m_logFolder = std::make_unique<LogFolder>(db(), platform::text::encodeFileName(m_path));
}

sqlite3* Connection::db() const {
  if (!m_db) {
    throw platform::Error(QStringLiteral("The database is closed."), code::kObjectClosed);
  }
  return m_db;
}

void Connection::fail(int rc) const {
  const QString message =
      m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
  throw sqliteError(m_db ? sqlite3_extended_errcode(m_db) : rc, message);
}

sqlite3_stmt* Connection::acquire(const QString& sql, bool& owned) {
  sqlite3* handle = db();
  auto it = m_cache.find(sql);
  if (it != m_cache.end() && !it->inUse) {
    it->inUse = true;
    owned = false;
    return it->stmt;
  }
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(handle, text.constData(), int(text.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) fail(rc);
  // One statement per call: text after it would silently be dropped.
  const QByteArray rest = QByteArray(tail).trimmed();
  if (!stmt || !(rest.isEmpty() || rest == ";")) {
    sqlite3_finalize(stmt);
    throw platform::Error(QStringLiteral("Exactly one SQL statement is expected: %1").arg(sql));
  }
  if (it == m_cache.end()) {
    m_cache.insert(sql, Cached{stmt, true});
    owned = false;
  } else {
    owned = true;  // the cached copy is busy in an enclosing call
  }
  return stmt;
}

void Connection::release(sqlite3_stmt* stmt, bool owned) {
  if (owned) {
    sqlite3_finalize(stmt);
    return;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (auto& cached : m_cache) {
    if (cached.stmt == stmt) {
      cached.inUse = false;
      break;
    }
  }
}

// --- Statement ---

Statement::Statement(Connection& connection, const QString& sql) : m_connection(connection) {
  m_stmt = connection.acquire(sql, m_owned);
}

Statement::~Statement() {
  if (m_connection.isOpen()) {
    m_connection.release(m_stmt, m_owned);
  }
}

void Statement::bind(int index, const StoredValue& value) {
  int rc = SQLITE_OK;
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      rc = sqlite3_bind_null(m_stmt, index);
      break;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
      rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
      break;
    case QMetaType::Double:
      rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
      break;
    case QMetaType::QByteArray: {
      // An empty byte array is a zero-length value, not Null.
      const QByteArray bytes = value.toByteArray();
      rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                           : sqlite3_bind_blob64(m_stmt, index, bytes.constData(),
                                                 sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      rc = bindText(index, value.toString().toUtf8());
      break;
  }
  if (rc != SQLITE_OK) m_connection.fail(rc);
}

void Statement::bindFileName(int index, const QString& path) {
  const int rc = bindText(index, platform::text::encodeFileName(path));
  if (rc != SQLITE_OK) m_connection.fail(rc);
}

int Statement::bindText(int index, const QByteArray& text) {
  return sqlite3_bind_text64(m_stmt, index, text.isEmpty() ? "" : text.constData(),
                             sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindAll(const QVariantList& values) {
  for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

bool Statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  m_connection.fail(rc);
}

void Statement::run() {
  while (step()) {
  }
}

StoredValue Statement::column(int index) const {
  switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
      return qint64(sqlite3_column_int64(m_stmt, index));
    case SQLITE_FLOAT:
      return sqlite3_column_double(m_stmt, index);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
      return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
      const int size = sqlite3_column_bytes(m_stmt, index);
      // A zero-length blob stays a (non-null) empty byte array.
      return size > 0 ? QByteArray(data, size) : QByteArray("");
    }
    default:
      return {};
  }
}

int Statement::columnCount() const {
  return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const {
  return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

void exec(Connection& connection, const QString& sql) {
  char* message = nullptr;
  const int rc =
      sqlite3_exec(connection.db(), sql.toUtf8().constData(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    throw sqliteError(sqlite3_extended_errcode(connection.db()), text);
  }
}

}  // namespace platform::dao::detail

QString platform::dao::quoteId(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}
