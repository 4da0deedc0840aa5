#pragma once

#include <QString>

// The rows a title, pinyin or content search of the store works on.
namespace store::detail {

struct TitleHit {
  qint32 id = 0;
  qint32 pid = 0;
  QString title;
  bool isClass = false;
  QString gs;
};

struct ClassPlace {
  bool locked = false;
  QString path;
};

struct BookInClass {
  qint32 id = 0;
  QString title;
};

}  // namespace store::detail
