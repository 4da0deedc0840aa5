#pragma once

#include <QString>

namespace store {

// One hit of a title, pinyin or content search of a library.
struct SearchHit {
  qint32 id = 0;
  QString title;
  // The titles of the classes above the hit, from below the library root
  // down to its parent, joined by "/".
  QString path;
  bool isClass = false;
  // A book's format in lower case; empty for a class.
  QString format;
};

}  // namespace store
