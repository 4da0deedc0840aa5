#include "platform/dao/private/log_folder.h"

namespace platform::dao::detail {

namespace {

// Log lengths in pages (4 KB each). The thread is woken for every few
// megabytes of log, so that it folds in small steps beside the writes.
constexpr int kWakePages = 1000;
// From here the writer starts the log over: once the thread has left at
// most kWakePages unfolded, the writer folds them on its own connection.
// The length the automatic checkpoint had (chosen for import speed): the log
// is started over about as often as before.
constexpr int kStartOverPages = 8000;
// The thread has fallen behind (its flushes take long on a busy disk): it is
// no longer woken, and the writer folds what is left once its fold ends.
constexpr int kBehindPages = 2 * kStartOverPages;
// The log never grows past this: the writer waits for the thread's fold.
constexpr int kLimitPages = 4 * kStartOverPages;

// A connection of the thread's own to the file the writer holds. Closing it
// never folds the log: the writer's connection, closed last, does that.
sqlite3* openOwnConnection(const QByteArray& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A checkpoint on a connection that has not read the file yet does
  // nothing: it learns that the file keeps a log only by reading it.
  if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

bool fileHasMoved(sqlite3* db) {
  int moved = 0;
  return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved != 0;
}

}  // namespace

LogFolder::LogFolder(sqlite3* writer, const QByteArray& path) : m_writer(writer), m_path(path) {
  // Replaces the automatic checkpoint.
  sqlite3_wal_hook(m_writer, &LogFolder::onCommit, this);
}

LogFolder::~LogFolder() {
  sqlite3_wal_hook(m_writer, nullptr, nullptr);
  m_stopping = true;
  m_woken = true;
  m_woken.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

int LogFolder::onCommit(void* self, sqlite3* db, const char* name, int pages) {
  static_cast<LogFolder*>(self)->afterCommit(db, name, pages);
  return SQLITE_OK;
}

// Runs on the writer's thread after each of its commits, `pages` being the
// length of the log with it.
void LogFolder::afterCommit(sqlite3* db, const char* name, int pages) {
  if (pages < m_lastPages) {  // the log was started over
    m_wokenAt = 0;
    m_folded = 0;
  }
  m_lastPages = pages;
  if (pages >= kLimitPages) {
    const std::lock_guard lock(m_folding);
    foldOnWriter(db, name);
    return;
  }
  const bool behind = pages >= kBehindPages;
  if (behind || (pages >= kStartOverPages && pages - m_folded <= kWakePages)) {
    // Refused while the thread folds: the next commit tries again.
    const std::unique_lock lock(m_folding, std::try_to_lock);
    if (lock.owns_lock()) {
      foldOnWriter(db, name);
      return;
    }
    if (behind) return;
  }
  if (pages >= kStartOverPages || pages - m_wokenAt >= kWakePages) {
    m_wokenAt = pages;
    wake();
  }
}

// With every frame folded, the writer's next transaction starts the log
// over (unless a reader still reads from it).
void LogFolder::foldOnWriter(sqlite3* db, const char* name) {
  int folded = -1;
  if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, &folded) ==
          SQLITE_OK &&
      folded >= 0) {
    m_folded = folded;
  }
}

void LogFolder::wake() {
  if (!m_thread.joinable()) {
    // A file that another one has replaced at its name since it was
    // opened is left to the writer.
    if (fileHasMoved(m_writer)) return;
    m_thread = std::thread([this] { run(); });
  }
  // Never waits, not even for a thread that the system has put aside.
  m_woken = true;
  m_woken.notify_one();
}

void LogFolder::run() {
  sqlite3* db = openOwnConnection(m_path);
  for (;;) {
    m_woken.wait(false);
    m_woken = false;
    if (m_stopping) break;
    if (db != nullptr) {
      const std::lock_guard folding(m_folding);
      fold(db);
    }
  }
  sqlite3_close_v2(db);
}

// Folds what the log holds now; the writer goes on committing meanwhile.
void LogFolder::fold(sqlite3* db) {
  int before = m_folded;
  int folded = -1;
  if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, &folded) !=
          SQLITE_OK ||
      folded < 0)
    return;
  // SQLite flushes the file only when no commit came while it folded. The
  // pages folded here would be flushed by the writer's fold that starts the
  // log over, while the caller waits.
  sqlite3_file* file = nullptr;
  if (folded > before &&
      sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
      file != nullptr && file->pMethods != nullptr) {
    file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
  }
  // Not when the writer found the log started over meanwhile: the count is
  // of the log before.
  m_folded.compare_exchange_strong(before, folded);
}

}  // namespace platform::dao::detail
