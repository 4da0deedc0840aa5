#include "platform/dao/database.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dao/private/read_ahead_vfs.h"
#include "platform/dao/private/schema.h"
#include "platform/dao/private/snapshot_recordset.h"
#include "platform/dao/private/table_recordset.h"
#include "platform/dao/private/values.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"

namespace platform::dao {

using detail::Connection;
using detail::exec;
using detail::Statement;
namespace code = detail::code;

namespace {

quint32 bigEndian32(const QByteArray& bytes, int offset) {
  return (quint32(uchar(bytes[offset])) << 24) | (quint32(uchar(bytes[offset + 1])) << 16) |
         (quint32(uchar(bytes[offset + 2])) << 8) | quint32(uchar(bytes[offset + 3]));
}

[[noreturn]] void notADatabase(const QString& path, const QString& why) {
  throw Error(QStringLiteral("'%1' is not a database or is damaged: %2.").arg(path, why),
              code::kNotADatabase, ErrorKind::NotADatabase);
}

// The bytes the file system knows a name by. A name read from the file
// system may hold bytes that are no UTF-8 (decodeFileName keeps them), which
// QFile::encodeName would turn into other bytes: every call that hands a
// name to the system goes through here.
QByteArray fileBytes(const QString& path) {
  return platform::text::encodeFileName(path);
}

bool fileExists(const QString& path) {
  struct stat info {};
  return ::stat(fileBytes(path).constData(), &info) == 0;
}

bool isRegularFile(const QString& path) {
  struct stat info {};
  return ::stat(fileBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void removeFile(const QString& path) {
  ::unlink(fileBytes(path).constData());
}

// `path` from the root, made from the working folder's bytes as they are.
QString absoluteName(const QString& path) {
  if (path.startsWith(QLatin1Char('/'))) return path;
  std::unique_ptr<char, decltype(&::free)> folder(::getcwd(nullptr, 0), &::free);
  if (!folder) return path;
  return platform::text::decodeFileName(folder.get()) + QLatin1Char('/') + path;
}

// The folder that holds `path` ("/" for a file in the root).
QString folderOf(const QString& absolute) {
  const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

void requireExistingFile(const QString& path) {
  if (!isRegularFile(path)) {
    throw Error(QStringLiteral("Could not find file '%1'.").arg(path), code::kFileNotFound,
                ErrorKind::NotFound);
  }
}

// Looks at the file before SQLite does: SQLite takes an empty file for an
// empty database and would write to it, and it notices a truncated file only
// when it reads a missing page. A refused file is left untouched.
void checkDatabaseFile(const QString& path) {
  const int handle = ::open(fileBytes(path).constData(), O_RDONLY | O_CLOEXEC);
  QFile file;
  if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const QString why = handle < 0 ? qt_error_string(errno) : file.errorString();
    if (handle >= 0) ::close(handle);
    throw Error(QStringLiteral("Cannot read '%1': %2").arg(path, why), 0, ErrorKind::Io);
  }
  const QByteArray header = file.read(100);
  if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16))) {
    notADatabase(path, QStringLiteral("unknown file format"));
  }
  const quint32 rawPageSize = (quint32(uchar(header[16])) << 8) | quint32(uchar(header[17]));
  const quint32 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
    notADatabase(path, QStringLiteral("bad page size"));
  }
  // The page count in the header is trusted only when it was written with
  // the current change counter; a WAL file may still hold pages to come.
  const quint32 pageCount = bigEndian32(header, 28);
  const bool countValid = bigEndian32(header, 24) == bigEndian32(header, 92);
  if (countValid && pageCount > 0 && !fileExists(path + QStringLiteral("-wal")) &&
      file.size() < qint64(pageCount) * pageSize) {
    notADatabase(path, QStringLiteral("the file is truncated"));
  }
}

void foldCase(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const QByteArray folded =
      QString::fromUtf8(text, sqlite3_value_bytes(args[0])).toCaseFolded().toUtf8();
  sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// A page size SQLite can use (a power of two from 512 to 65536), or 0 for
// SQLite's choice.
void requirePageSize(int bytes) {
  if (bytes == 0 || (bytes >= 512 && bytes <= 65536 && (bytes & (bytes - 1)) == 0)) return;
  throw Error(QStringLiteral("%1 bytes is no page size.").arg(bytes), code::kNotSupported);
}

// Sets the page size of a file that has no page yet (create), or of the
// copy the next VACUUM INTO writes; 0 leaves SQLite's choice.
void choosePageSize(Connection& connection, int pageSize) {
  requirePageSize(pageSize);
  if (pageSize != 0) exec(connection, QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
}

// Opens the SQLite handle with the settings every connection shares:
// extended error codes, the wait for other connections' locks and the
// case-folding function.
std::shared_ptr<Connection> openHandle(const QString& path, int flags, bool readOnly,
                                       int busyTimeoutMs, const QByteArray& uri = {}) {
  sqlite3* db = nullptr;
  const QByteArray name = uri.isEmpty() ? fileBytes(path) : uri;
  const int rc = sqlite3_open_v2(name.constData(), &db, flags, detail::readAheadVfsName());
  if (rc != SQLITE_OK) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw detail::sqliteError(rc, QStringLiteral("Cannot open '%1': %2").arg(path, message));
  }
  auto connection = std::make_shared<Connection>(db, path, readOnly);
  sqlite3_extended_result_codes(db, 1);
  connection->setLockWait(busyTimeoutMs);
  // Until an open has checked the file, closing never folds a log into it,
  // not even one that lies beside the file by mistake; a read-only
  // connection never does.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_create_function_v2(db, "foldcase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             foldCase, nullptr, nullptr, nullptr);
  return connection;
}

// The file lies on a medium mounted read-only (a disc, a write-protected
// stick, a read-only share): nothing can change it while it is open.
bool onReadOnlyMedium(const QString& path) {
  struct statvfs medium {};
  return ::statvfs(fileBytes(path).constData(), &medium) == 0 && (medium.f_flag & ST_RDONLY) != 0;
}

bool isNonEmptyFile(const QString& path) {
  struct stat info {};
  return ::stat(fileBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_size > 0;
}

// The log and its index beside `path` that this user may not open as the
// shared journal needs (read and write), with their owners' names.
QStringList othersLockFiles(const QString& path) {
  QStringList found;
  for (const char* suffix : {"-wal", "-shm"}) {
    const QString file = path + QLatin1String(suffix);
    struct stat info {};
    // On a medium mounted read-only nobody may write them: the medium, not
    // their owner, keeps this user out.
    if (::stat(fileBytes(file).constData(), &info) != 0 ||
        ::access(fileBytes(file).constData(), R_OK | W_OK) == 0 || errno == EROFS)
      continue;
    const struct passwd* owner = ::getpwuid(info.st_uid);
    found << QStringLiteral("'%1' (of %2)")
                 .arg(file, owner ? QString::fromLocal8Bit(owner->pw_name)
                                  : QStringLiteral("user %1").arg(info.st_uid));
  }
  return found;
}

// An open that cannot have the log or its index because they belong to
// another user says so, instead of SQLite's "unable to open database file"
// or a refusal of the first write.
[[noreturn]] void refuseOthersLockFiles(const QString& path, const QStringList& files) {
  throw Error(QStringLiteral("Cannot open '%1': its lock files %2 belong to another user, and "
                             "this user may not open them.")
                  .arg(path, files.join(QStringLiteral(", "))),
              code::kLocked, ErrorKind::ReadOnly);
}

bool mayWriteFileAndFolder(const QString& path) {
  const QString file = absoluteName(path);
  return ::access(fileBytes(file).constData(), W_OK) == 0 &&
         ::access(fileBytes(folderOf(file)).constData(), W_OK) == 0;
}

std::shared_ptr<Connection> openImmutable(const QString& path, int flags, int busyTimeoutMs) {
  const QByteArray uri =
      "file:" + fileBytes(absoluteName(path)).toPercentEncoding("/") + "?immutable=1";
  auto connection = openHandle(path, flags | SQLITE_OPEN_URI, true, busyTimeoutMs, uri);
  exec(*connection, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  return connection;
}

// Copies `from` to the new file `to`, readable by this user only.
void copyPrivately(const QString& from, const QString& to) {
  const int source = ::open(fileBytes(from).constData(), O_RDONLY | O_CLOEXEC);
  const int target =
      ::open(fileBytes(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool copied = source >= 0 && target >= 0;
  char buffer[64 * 1024];
  while (copied) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = ::write(target, buffer, size_t(n)) == n;
  }
  if (source >= 0) ::close(source);
  if (target >= 0) ::close(target);
  if (!copied) {
    removeFile(to);
    throw Error(QStringLiteral("Cannot copy '%1' to '%2'.").arg(from, to), 0, ErrorKind::Io);
  }
}

// Reads the file with its log (and a journal left by a writer that stopped)
// from a copy in this program's private folder, where SQLite can make the
// log's index: the log's commits are shown, as they stood at the open.
std::shared_ptr<Connection> openPrivateCopy(const QString& path, int flags, int busyTimeoutMs) {
  static std::atomic<int> copies = 0;
  const QString copy = platform::locations::tempFolder() +
                       QStringLiteral("library-%1.ebl").arg(copies.fetch_add(1) + 1);
  std::shared_ptr<Connection> connection;
  try {
    for (const char* suffix : {"", "-wal", "-journal"}) {
      const QString file = path + QLatin1String(suffix);
      if (*suffix == 0 || fileExists(file)) copyPrivately(file, copy + QLatin1String(suffix));
    }
    // Writable, so that a journal left in the copy is rolled back; nothing
    // is written through it.
    const int readWrite = (flags & ~SQLITE_OPEN_READONLY) | SQLITE_OPEN_READWRITE;
    connection = openHandle(path, readWrite, true, busyTimeoutMs, fileBytes(copy));
    connection->readsPrivateCopy(copy);
    exec(*connection, QStringLiteral("PRAGMA query_only=1"));
    exec(*connection, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  } catch (...) {
    if (connection) connection->close();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      removeFile(copy + QLatin1String(suffix));
    throw;
  }
  return connection;
}

// A read-only open takes the file's locks and sees every commit of other
// connections, as a writer does; that needs the rollback journal, or the
// log and its index beside the file. Where this user can neither open them
// nor make them (a folder it may not write, a disc):
// - on a medium mounted read-only, a file without a log is opened as
//   immutable: it cannot change, so no lock is needed;
// - a log without its index, or a file in the shared journal without its
//   log, is read from a private copy (see openPrivateCopy); on a medium
//   others may write, that copy shows the library as it stood at the open,
//   and the connection's notice says so;
// - where no copy can be made, a file on a read-only medium is opened as
//   immutable without its log, and the notice says so.
std::shared_ptr<Connection> openReadOnly(const QString& path, int flags, int busyTimeoutMs) {
  std::optional<Error> failure;
  for (int attempt = 0;; ++attempt) {
    try {
      auto connection = openHandle(path, flags, true, busyTimeoutMs);
      exec(*connection, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
      return connection;
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::Io && e.kind() != ErrorKind::ReadOnly) throw;
      failure = e;
    }
    // A writer that is opening the file puts it in the shared journal just
    // before it makes the log: a moment later the log is there to be read.
    if (attempt == 2 || onReadOnlyMedium(path) || fileExists(path + QStringLiteral("-wal"))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool readOnlyMedium = onReadOnlyMedium(path);
  const bool logLeft = isNonEmptyFile(path + QStringLiteral("-wal"));
  if (readOnlyMedium && !logLeft) return openImmutable(path, flags, busyTimeoutMs);
  if (const QStringList others = othersLockFiles(path); !others.isEmpty())
    refuseOthersLockFiles(path, others);
  try {
    auto connection = openPrivateCopy(path, flags, busyTimeoutMs);
    if (!readOnlyMedium) connection->setNotice(kShownAsOpened);
    return connection;
  } catch (const Error&) {
    if (!readOnlyMedium) throw *failure;
  }
  auto connection = openImmutable(path, flags, busyTimeoutMs);
  connection->setNotice(kLogNotRead);
  return connection;
}

// Once an open has accepted the file, the last connection to close folds
// the log into it again, as SQLite does by default.
void foldLogOnClose(Connection& connection) {
  sqlite3_db_config(connection.db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Shared opening: the WAL journal lets readers and one writer work at once
// across connections and processes, and a killed writer loses nothing that
// was committed; NORMAL synchronisation is safe with WAL.
void setSharedMode(Connection& connection) {
  exec(connection, QStringLiteral("PRAGMA journal_mode=WAL"));
  exec(connection, QStringLiteral("PRAGMA synchronous=NORMAL"));
  // Folding the log into the file inside a commit held the caller for up to
  // a tenth of a second.
  connection.foldLogAside();
}

// Once another file has taken the name of the file `connection` holds
// locked, the old file is marked as no database (a write format version
// SQLite refuses to open): a connection that opened it before the swap and
// waits for the lock reports an error instead of writing into it.
void refuseIfReplaced(Connection& connection) {
  int moved = 0;
  if (sqlite3_file_control(connection.db(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
      moved == 0)
    return;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(connection.db(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
          SQLITE_OK ||
      file == nullptr || file->pMethods == nullptr)
    return;
  constexpr int kWriteVersionOffset = 19;
  const unsigned char refused = 0xFF;
  file->pMethods->xWrite(file, &refused, 1, kWriteVersionOffset);
}

// Sends the pages of a file that is being written to the disk while it is
// written, from a thread of its own, so that the flush at its end (`finish`)
// has little left to do instead of writing the whole file then.
class WritebackWhileWritten {
 public:
  explicit WritebackWhileWritten(const QString& path)
      : m_path(fileBytes(path)), m_thread([this] { run(); }) {}
  ~WritebackWhileWritten() { stop(); }
  WritebackWhileWritten(const WritebackWhileWritten&) = delete;
  WritebackWhileWritten& operator=(const WritebackWhileWritten&) = delete;

  // Flushes the whole file to the disk.
  void finish() {
    stop();
    const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool flushed = fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!flushed) {
      throw Error(QStringLiteral("Cannot flush '%1' to the disk.")
                      .arg(platform::text::decodeFileName(m_path)),
                  0, ErrorKind::Io);
    }
  }

 private:
  void stop() {
    {
      const std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }

  void run() {
    using namespace std::chrono_literals;
    int fd = -1;
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, 50ms, [this] { return m_stopping; })) {
      if (fd < 0) fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      // Starts the writing of what is dirty now, without waiting for it.
      if (fd >= 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    if (fd >= 0) ::close(fd);
  }

  QByteArray m_path;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::thread m_thread;
};

// A caller's parameter in the form the table columns store.
detail::StoredValue toParameter(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
      return {};
    case QMetaType::Bool:
      return qint64(value.toBool() ? 1 : 0);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
      return detail::toStored(DataType::Date, value, {});
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
      return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QByteArray:
      return value.toByteArray();
    default:
      return value.toString();
  }
}

QVariantList toParameters(const QVariantList& values) {
  QVariantList parameters;
  for (const QVariant& value : values) parameters << toParameter(value);
  return parameters;
}

QString requireTable(Connection& connection, const QString& table) {
  const QString name = detail::findTable(connection, table);
  if (name.isEmpty()) {
    throw Error(QStringLiteral("Could not find the table '%1'.").arg(table), code::kObjectNotFound,
                ErrorKind::NotFound);
  }
  return name;
}

}  // namespace

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

Connection& Database::connection() const {
  if (!m_connection || !m_connection->isOpen()) {
    throw Error(QStringLiteral("The database is not open."), code::kObjectClosed);
  }
  return *m_connection;
}

Database Database::create(const QString& path, const QString& locale, int pageSize) {
  if (fileExists(path)) {
    throw Error(QStringLiteral("Database '%1' already exists.").arg(path), code::kDatabaseExists,
                ErrorKind::Duplicate);
  }
  // Made here, as any new file of the user's is, with the permissions the
  // user's umask allows (SQLite would take 0644 whatever the umask): in a
  // folder a group shares, a umask of 002 lets the group write the library.
  const int made =
      ::open(fileBytes(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (made < 0) {
    if (errno == EEXIST) {
      throw Error(QStringLiteral("Database '%1' already exists.").arg(path), code::kDatabaseExists,
                  ErrorKind::Duplicate);
    }
    throw Error(QStringLiteral("Cannot create '%1': %2").arg(path, qt_error_string(errno)), 0,
                ErrorKind::Io);
  }
  ::close(made);
  std::shared_ptr<Connection> connection;
  try {
    connection = openHandle(path, SQLITE_OPEN_READWRITE, false, 10000);
  } catch (...) {
    removeFile(path);
    throw;
  }
  try {
    // Before WAL mode and the first table: after either the size is fixed.
    choosePageSize(*connection, pageSize);
    setSharedMode(*connection);
    foldLogOnClose(*connection);
    detail::ensureMetadata(*connection, locale);
  } catch (...) {
    connection->close();
    for (const char* suffix : {"", "-wal", "-shm"}) removeFile(path + QLatin1String(suffix));
    throw;
  }
  return Database(connection);
}

Database Database::open(const QString& path, const OpenOptions& options) {
  requireExistingFile(path);
  checkDatabaseFile(path);
  const bool readOnly = options.readOnly || (options.readOnlyWhenUnwritable && !canWrite(path));
  const int threads = options.oneThreadAtATime ? SQLITE_OPEN_NOMUTEX : 0;
  std::shared_ptr<Connection> connection;
  if (readOnly) {
    connection = openReadOnly(path, SQLITE_OPEN_READONLY | threads, options.busyTimeoutMs);
    if (!options.readOnly && connection->notice().isEmpty() && mayWriteFileAndFolder(path))
      connection->setNotice(kOthersLockFiles);
  } else {
    if (const QStringList others = othersLockFiles(path); !others.isEmpty())
      refuseOthersLockFiles(path, others);
    connection = openHandle(path, SQLITE_OPEN_READWRITE | threads, false, options.busyTimeoutMs);
    exec(*connection, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
  }
  connection->setLockWaitLimit(options.lockWaitLimitMs);
  detail::checkCollations(*connection);
  if (!readOnly) {
    setSharedMode(*connection);
    foldLogOnClose(*connection);
  }
  return Database(connection);
}

// Writing takes the file, its folder (where the log and its index are made)
// and the log and index another program may have made already.
bool Database::canWrite(const QString& path) {
  return mayWriteFileAndFolder(path) && othersLockFiles(absoluteName(path)).isEmpty();
}

QString Database::notice() const {
  return connection().notice();
}

bool Database::isOpen() const {
  return m_connection && m_connection->isOpen();
}

void Database::close() {
  if (m_connection) m_connection->close();
}

QString Database::path() const {
  return connection().path();
}

QString Database::locale() const {
  return detail::storedLocale(connection());
}

bool Database::isReadOnly() const {
  return connection().readOnly();
}

void Database::setLockWaitLimit(int limitMs) {
  connection().setLockWaitLimit(limitMs);
}

int Database::lockWaitLimit() const {
  return connection().lockWaitLimit();
}

LockWaitLimit::LockWaitLimit(Database db, int limitMs) : m_db(std::move(db)) {
  if (!m_db.isOpen()) return;
  m_previous = m_db.lockWaitLimit();
  m_db.setLockWaitLimit(limitMs);
}

LockWaitLimit::~LockWaitLimit() {
  if (m_db.isOpen()) m_db.setLockWaitLimit(m_previous);
}

void Database::execute(const QString& sql, const QVariantList& params) {
  Connection& db = connection();
  {
    Statement statement(db, sql);
    statement.bindAll(toParameters(params));
    statement.run();
  }
  db.recordsAffected = sqlite3_changes(db.db());
}

int Database::recordsAffected() const {
  return connection().recordsAffected;
}

// The versions are read in a read transaction of their own, so a commit of
// another connection made before this call always moves the mark.
std::optional<ContentMark> Database::contentMark() const {
  Connection& db = connection();
  if (sqlite3_get_autocommit(db.db()) == 0) return std::nullopt;
  Statement query(db, QStringLiteral("SELECT * FROM pragma_schema_version, pragma_data_version"));
  query.step();
  return ContentMark{query.column(0).toLongLong(), query.column(1).toLongLong(),
                     sqlite3_total_changes64(db.db())};
}

std::vector<TableDef> Database::tableDefs() const {
  std::vector<TableDef> defs;
  for (const QString& name : detail::tableNames(connection())) {
    defs.push_back(detail::loadTable(connection(), name)->toTableDef());
  }
  return defs;
}

std::optional<TableDef> Database::tableDef(const QString& name) const {
  if (detail::findTable(connection(), name).isEmpty()) return std::nullopt;
  return detail::loadTable(connection(), name)->toTableDef();
}

bool Database::tableExists(const QString& name) const {
  return !detail::findTable(connection(), name).isEmpty();
}

void Database::createTable(const TableDef& def) {
  detail::createTable(connection(), def);
}

void Database::deleteTable(const QString& name) {
  detail::dropTable(connection(), name);
}

void Database::addField(const QString& table, const Field& field) {
  detail::addColumn(connection(), table, field);
}

bool Database::hasProperty(const QString& table, const QString& name) const {
  const QString actual = detail::findTable(connection(), table);
  if (actual.isEmpty()) return false;
  for (const Property& property : detail::loadProperties(connection(), actual)) {
    if (property.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QVariant Database::property(const QString& table, const QString& name) const {
  for (const Property& property : properties(table)) {
    if (property.name.compare(name, Qt::CaseInsensitive) == 0) return property.value;
  }
  throw Error(QStringLiteral("Property '%1' of table '%2' not found.").arg(name, table),
              code::kItemNotFound, ErrorKind::NotFound);
}

std::vector<Property> Database::properties(const QString& table) const {
  return detail::loadTable(connection(), table)->properties;
}

void Database::createProperty(const QString& table, const Property& property) {
  detail::insertProperty(connection(), requireTable(connection(), table), property);
}

void Database::setProperty(const QString& table, const QString& name, const QVariant& value) {
  detail::updateProperty(connection(), requireTable(connection(), table), name, value);
}

Recordset Database::openRecordset(const QString& table) {
  auto info = detail::loadTable(connection(), table);
  return Recordset(std::make_shared<detail::TableRecordset>(m_connection, std::move(info)));
}

Recordset Database::openSql(const QString& sql, const QVariantList& params) {
  connection();
  return Recordset(
      std::make_shared<detail::SnapshotRecordset>(m_connection, sql, toParameters(params)));
}

std::vector<QVariantList> Database::selectRows(const QString& sql, const QVariantList& params) {
  Statement query(connection(), sql);
  query.bindAll(toParameters(params));
  if (sqlite3_stmt_readonly(query.handle()) == 0) {
    throw Error(QStringLiteral("A snapshot needs a SELECT statement."), code::kNotSupported);
  }
  std::vector<QVariantList> rows;
  const int columns = query.columnCount();
  while (query.step()) {
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) row << query.column(i);
    rows.push_back(std::move(row));
  }
  return rows;
}

void Database::forEachRow(const QString& sql, const QVariantList& params, QStringList& names,
                          const std::function<void(const QVariantList& row)>& take) {
  Statement query(connection(), sql);
  query.bindAll(toParameters(params));
  if (sqlite3_stmt_readonly(query.handle()) == 0) {
    throw Error(QStringLiteral("A snapshot needs a SELECT statement."), code::kNotSupported);
  }
  const int columns = query.columnCount();
  names.clear();
  for (int i = 0; i < columns; ++i) names << query.columnName(i);
  QVariantList row(columns);
  while (query.step()) {
    for (int i = 0; i < columns; ++i) row[i] = query.column(i);
    take(row);
  }
}

void Database::beginTrans() {
  Connection& db = connection();
  // IMMEDIATE takes the write lock at once (waiting up to the busy
  // timeout), so a transaction never fails half-way for want of it.
  exec(db, db.transactionDepth == 0
               ? QStringLiteral("BEGIN IMMEDIATE")
               : QStringLiteral("SAVEPOINT vorn_trans_%1").arg(db.transactionDepth));
  ++db.transactionDepth;
}

void Database::commitTrans() {
  Connection& db = connection();
  if (db.transactionDepth == 0) {
    throw Error(QStringLiteral("Commit without a transaction."), 3034);
  }
  exec(db, db.transactionDepth == 1
               ? QStringLiteral("COMMIT")
               : QStringLiteral("RELEASE vorn_trans_%1").arg(db.transactionDepth - 1));
  --db.transactionDepth;
}

void Database::rollback() {
  Connection& db = connection();
  if (db.transactionDepth == 0) {
    throw Error(QStringLiteral("Rollback without a transaction."), 3034);
  }
  if (db.transactionDepth == 1) {
    exec(db, QStringLiteral("ROLLBACK"));
  } else {
    const QString savepoint = QStringLiteral("vorn_trans_%1").arg(db.transactionDepth - 1);
    exec(db, QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint));
  }
  --db.transactionDepth;
  db.forgetSchema();
}

int Database::transactionDepth() const {
  return connection().transactionDepth;
}

void Database::compact(const QString& source, const QString& destination,
                       const std::function<void()>& replace, int pageSize) {
  requirePageSize(pageSize);
  requireExistingFile(source);
  if (fileExists(destination)) {
    throw Error(QStringLiteral("Database '%1' already exists.").arg(destination),
                code::kDatabaseExists, ErrorKind::Duplicate);
  }
  checkDatabaseFile(source);
  auto connection = openHandle(source, SQLITE_OPEN_READWRITE, false, 0);
  foldLogOnClose(*connection);
  // Every other connection holds a shared lock on a WAL database for as long
  // as it is open, so an exclusive lock is granted only when none is left.
  exec(*connection, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
  try {
    exec(*connection, QStringLiteral("BEGIN EXCLUSIVE"));
  } catch (const Error& e) {
    if (e.kind() != ErrorKind::Busy) throw;
    throw Error(QStringLiteral("'%1' is in use by another connection or program.").arg(source),
                code::kLocked, ErrorKind::Busy);
  }
  exec(*connection, QStringLiteral("COMMIT"));
  // Folds the log into the file and removes it, under the lock: a log left
  // beside the file would be taken for the copy's once the copy is in its
  // place. The copy is written in this journal mode anyway.
  exec(*connection, QStringLiteral("PRAGMA journal_mode=DELETE"));
  // The copy takes this connection's flushing. SQLite would flush the whole
  // copy once at its end; instead its pages go to the disk while it is
  // written, and it is flushed when complete, before `replace` runs.
  exec(*connection, QStringLiteral("PRAGMA synchronous=OFF"));
  // Out of WAL mode, the page size asked for is the one VACUUM INTO writes.
  choosePageSize(*connection, pageSize);
  {
    WritebackWhileWritten writeback(destination);
    Statement vacuum(*connection, QStringLiteral("VACUUM INTO ?"));
    vacuum.bindFileName(1, destination);
    vacuum.run();
    writeback.finish();
  }
  const auto release = qScopeGuard([&] {
    refuseIfReplaced(*connection);
    connection->close();
  });
  if (replace) replace();
}

}  // namespace platform::dao
