#pragma once

#include <QSet>
#include <QtGlobal>

namespace store {

// Bounds a walk up the parent chain of the class tree. The tree is meant to be
// acyclic, but a damaged file can hold a row that is its own ancestor; a walk
// asks `visit` before it takes each id and stops when the answer is false: the
// id was seen before in this walk, or the walk already took more steps than
// the table has rows (no sound chain can be longer).
class WalkGuard {
 public:
  explicit WalkGuard(qint64 rowCount) : m_maxSteps(qMax<qint64>(rowCount, 0) + 1) {}

  bool visit(qint32 id) {
    if (m_steps >= m_maxSteps) return false;
    ++m_steps;
    if (m_seen.contains(id)) return false;
    m_seen.insert(id);
    return true;
  }

 private:
  qint64 m_maxSteps;
  qint64 m_steps = 0;
  QSet<qint32> m_seen;
};

}  // namespace store
