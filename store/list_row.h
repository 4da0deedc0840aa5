#pragma once

#include <QString>

namespace store {

// One class or book as a class's list shows it.
struct ListRow {
  qint32 id = 0;
  QString title;
  bool isClass = false;
  // Bytes: a class's size with everything under it, a book's stored length
  // (a media book's: its disk file's).
  qint32 size = 0;
  // A book's format in lower case; empty for a class.
  QString format;
  // The row's date as the list shows it ("2010/8/23 9:5").
  QString date;
  bool compressed = false;
};

}  // namespace store
