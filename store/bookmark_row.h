#pragma once

#include <QString>

namespace store {

// One bookmark as the bookmark list shows it.
struct BookmarkRow {
  qint32 id = 0;
  QString name;
  // The marked row and the reading position in it.
  qint32 bookId = 0;
  qint32 pos = 0;
  // The marked row's class path (getPPathName); empty under a locked class.
  QString path;
  bool bookIsClass = false;
  // The marked book's format in lower case.
  QString format;
};

}  // namespace store
