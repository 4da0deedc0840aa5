#pragma once

#include <QString>

namespace store::detail {

// A folder given with a closing "/" means the same folder; the root stays "/".
inline void dropClosingSlash(QString& path) {
  if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
}

}  // namespace store::detail
