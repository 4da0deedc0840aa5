#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/private/ctreebook_p.h"
#include "store/private/export_rows.h"

// The rows of the books an export writes, read in the walk's order on a
// thread of its own through a second, read-only connection to the library,
// so that the store's thread only names, checks and reports the books. The
// rows read and not yet taken are bounded in number and in bytes. A book the
// reader could not read (its connection failed, the row was missing or
// incomplete) comes back unread, and the store reads it on its own connection.
class ctreebook::ExportReader {
 public:
  ExportReader(const QString& library, const QString& treeTable, const QString& nrTable,
               int rowsAhead, qint64 bytesAhead);
  ~ExportReader();
  ExportReader(const ExportReader&) = delete;
  ExportReader& operator=(const ExportReader&) = delete;

  // Books to read, after those given before.
  void give(const std::vector<qint32>& ids);
  // The rows of the oldest book given and not taken yet; there must be one.
  ExportRows take();

 private:
  void run(const QString& library, const QString& treeTable, const QString& nrTable);
  void readBurst(platform::dao::Database* db, platform::dao::Recordset& tree,
                 platform::dao::Recordset& nr, const QString& nrTable);
  // Both rows of a book in one query; nothing when a value is not of the type
  // the file format gives it (the recordsets then read and convert it).
  std::optional<ExportRows> readJoined(platform::dao::Database& db, qint32 id, qint32 mode);
  // Called with the lock held.
  bool mayRead() const;
  bool rowsForTaker() const;
  // A reader that waits is woken once a few books are given, or when the
  // rows read run low: waking it for each class, of a few books each, cost
  // the store's thread more than the reading.
  bool rowsRunLow() const;

  const int m_rowsAhead;
  const qint64 m_bytesAhead;
  // Used on the reader's thread only; once the query fails (a library of
  // another shape), the recordsets read every book.
  const QString m_joinedSql;
  bool m_joinedWorks = true;
  std::mutex m_mutex;
  std::condition_variable m_readerWake;
  std::condition_variable m_rowReady;
  std::deque<qint32> m_ids;
  std::deque<ExportRows> m_rows;
  qint64 m_bytes = 0;
  // Once the rows ahead reached a bound, reading goes on only when half of
  // them were taken: the reader is woken once for many rows.
  bool m_full = false;
  bool m_readerWaits = false;
  bool m_takerWaits = false;
  // A taker that found no row is woken once several rows are there or the
  // reader pauses, not for each row: waking it per row kept both threads
  // handing the lock back and forth, each waiting for the other.
  bool m_inBurst = false;
  bool m_stopping = false;
  std::thread m_thread;
};
