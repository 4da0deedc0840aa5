#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace store {

// What one show of a stored book needs, read by the store in one call.
struct BookToShow {
  QString title;  // trimmed; empty when the book is not in the library
  qint32 pid = 0;
  QString pathName;  // the titles from the top class down to the book, "/" between
  bool media = false;
  // The format as stored (a media book's as `gsByid` answers it).
  QString format;
  // The stored size with the content read: the file's length for a media
  // book, -1 when the content cannot be read (no row, locked, damaged).
  qint32 size = -1;
  QByteArray content;  // the plain bytes; a media book's are not read
};

}  // namespace store
