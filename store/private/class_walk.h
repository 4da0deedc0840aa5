#pragma once

#include <QtGlobal>

// One class met by a walk of the classes below a class.
namespace store::detail {

struct ClassInWalk {
  qint32 id = 0;
  qint32 depth = 0;     // 0 for the class the walk began at
  bool locked = false;  // left out: listed, not entered
};

}  // namespace store::detail
