#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <thread>

namespace platform::dao::detail {

// Folds the log of a shared (WAL) database into the file on a thread of its
// own, with a connection of its own, so that the commits of the connection
// that writes never wait for it. SQLite's automatic checkpoint runs inside
// the commit that lets the log grow past its limit: copying tens of megabytes
// and flushing the file there held the caller (often the window's thread)
// for a tenth of a second.
//
// The writer's commits wake the thread, which runs PASSIVE checkpoints: they
// never wait for a lock and never make the writer wait. SQLite starts the log
// over only in a write transaction that begins when every frame has been
// folded, which a writer that commits without pause never leaves room for;
// so once the log is long the writer folds what the thread has not reached
// yet itself, which is little. When the thread falls behind (or its
// connection cannot be opened), the writer folds what is left once the log
// is far longer, and waits for the thread only at a limit: the log stays
// bounded.
class LogFolder {
 public:
  // Watches the commits of `writer`, a connection to `path`, in place of
  // SQLite's automatic checkpoint.
  LogFolder(sqlite3* writer, const QByteArray& path);
  // Ends the thread (after the fold under way) and closes its connection;
  // the writer's commits are no longer watched.
  ~LogFolder();
  LogFolder(const LogFolder&) = delete;
  LogFolder& operator=(const LogFolder&) = delete;

 private:
  static int onCommit(void* self, sqlite3* db, const char* name, int pages);
  void afterCommit(sqlite3* db, const char* name, int pages);
  void foldOnWriter(sqlite3* db, const char* name);
  void wake();
  void run();
  void fold(sqlite3* db);

  sqlite3* m_writer;
  QByteArray m_path;
  // Kept by the writer's thread (its commits).
  int m_lastPages = 0;
  int m_wokenAt = 0;
  // Frames of the log already in the file, as the thread last found it.
  std::atomic<int> m_folded = 0;

  // Held by whoever folds: the writer waits for the thread only when the log
  // has grown too long.
  std::mutex m_folding;
  std::atomic<bool> m_woken = false;
  std::atomic<bool> m_stopping = false;
  std::thread m_thread;
};

}  // namespace platform::dao::detail
