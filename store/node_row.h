#pragma once

#include <QString>

namespace store {

// One class or book as the library's tree lists it under its parent.
struct NodeRow {
  qint32 id = 0;
  // The class it is listed under.
  qint32 pid = 0;
  QString title;
  bool isClass = false;
  bool readed = false;
  // A book's format in lower case, as its content row keeps it; empty for a
  // class.
  QString format;
  // For a class whose parent is a book (made so by an older version of the
  // manager): that book's title. Such a class is listed under the book's
  // class.
  QString underBook;
};

}  // namespace store
