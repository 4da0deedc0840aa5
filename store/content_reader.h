#pragma once

#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

#include "platform/dao/database.h"

// Books' content read through a second, read-only connection to the
// library, from whichever thread asks: a window hands the reading of a large
// book to a worker instead of holding its own thread for it. The reads take
// turns on the connection; the decoding and the checksum run outside the
// turn, so several workers decode at once. The connection is opened at the
// first read and closed with the reader.
namespace store {

class ContentReader {
 public:
  enum class Outcome {
    Read,     // `bytes` hold the plain content (empty without a content row)
    Damaged,  // the stored bytes do not decode to their checksum
    Unread,   // the row is not one this reader takes, or the connection
              // failed: the store reads the book on its own connection
  };
  struct Content {
    Outcome outcome = Outcome::Unread;
    QByteArray bytes;
  };

  ContentReader(const QString& library, const QString& nrTable);
  ~ContentReader();
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;

  Content read(qint32 id);

 private:
  // The stored row of book `id` and the crypt mode of the same state of the
  // library; the outcome alone when it cannot be had.
  struct Stored {
    Outcome outcome = Outcome::Unread;
    qint32 size = 0;
    qint32 crc = 0;
    bool zed = false;
    qint32 mode = 0;
    QByteArray bytes;
  };
  Stored readStored(qint32 id);
  // Opened at the first call; null once it failed.
  platform::dao::Database* connection();

  const QString m_library;
  const QString m_nrTable;
  const QString m_sql;
  std::mutex m_turn;
  std::optional<platform::dao::Database> m_db;
  bool m_failed = false;  // the connection could not be opened or broke
};

}  // namespace store
