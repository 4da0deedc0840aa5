#pragma once

#include <QString>

namespace platform::dao {
class Database;
}

namespace store::detail {

// Empties the cached size of class `id` and of every class above it up to
// the root, so that the next showing of each adds its books up anew. Called
// by every writer that adds, removes, moves or resizes a book, inside its
// write transaction. A cache that is 0 already is not written; a loop in a
// damaged file's parents ends the walk.
void forgetClassSizes(platform::dao::Database& db, const QString& treeTable, qint32 id);

}  // namespace store::detail
