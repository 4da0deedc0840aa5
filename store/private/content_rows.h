#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The rows the store reads and writes when it inserts, changes and imports books.
namespace store::detail {

struct ChildRow {
  qint32 id = 0;
  QString bt;
  bool isClass = false;
};

struct TreeRowValues {
  qint32 pid = 0;
  QString bt;
  qint32 attr = 0;
  bool isClass = false;
  qint32 size = 0;
  QDateTime dt;
};

struct PreparedContent {
  qint32 n = 0;
  qint32 crc = 0;
  bool zed = false;
};

// A file to be read into a book, as the store's thread decides it: the
// format it is stored under and whether it is stored as its link string.
struct FileToRead {
  QString fname;
  QString gs;
  bool linkFormat = false;
  bool aslink = false;
};

struct FileBook {
  QString fname;
  QString title;
  QString gs;
  QByteArray coded;
  PreparedContent c;
  qint32 attr = 0;
  bool ready = false;  // false: nothing to store
  QString tooLarge;    // the file, when it was left out as too large
  QString failure;     // why the file could not be read
};

}  // namespace store::detail
