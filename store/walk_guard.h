#pragma once

#include <QSet>
#include <QtGlobal>

namespace store {

// Bounds a walk up the parent chain of the class tree. The tree is meant to be
// acyclic, but a damaged file can hold a row that is its own ancestor; a walk
// asks `visit` before it takes each id and stops when the answer is false: the
// id was seen before in this walk. Every id a walk takes comes from the table,
// so the ids seen end every walk; a bound from the table's row count would
// cost a count of the whole table per walk, more than the walk itself on a
// large library.
class WalkGuard {
 public:
  bool visit(qint32 id) {
    if (m_seen.contains(id)) return false;
    m_seen.insert(id);
    return true;
  }

 private:
  QSet<qint32> m_seen;
};

}  // namespace store
