// Which rows lie under a class, as id arrays, and a path of titles to an id.
// Children are read on the tree recordset's "pid" index, so every list of
// direct children comes in ascending id.

#include "foundation/cls_file_path.h"
#include "store/ctreebook.h"

namespace {

constexpr qint32 kIdArrayStep = 200;

void allocateIds(IdArray& ids) {
  ids.assign(kIdArrayStep + 1, 0);
}

// Stores `id` at the next index; when the count reaches the upper bound the
// array grows by another step, keeping its contents.
void appendId(IdArray& ids, qint32& count, qint32 id) {
  ids[++count] = id;
  if (count >= static_cast<qint32>(ids.size()) - 1) ids.resize(ids.size() + kIdArrayStep, 0);
}

qint32 upperBound(const IdArray& ids) {
  return ids.empty() ? 0 : static_cast<qint32>(ids.size()) - 1;
}

}  // namespace

bool ctreebook::formatMatches(const QString& format, const QString& gs) const {
  return gs.isEmpty() || m_filePath->gsIsLiked(format, gs);
}

qint32 ctreebook::collectChildren(qint32 pid, ChildKind kind, IdArray& first, IdArray* second,
                                  qint32* secondCount, const QString& gs) {
  const auto call = m_failure.call();
  allocateIds(first);
  if (second) allocateIds(*second);
  if (secondCount) *secondCount = 0;
  qint32 count = 0;
  qint32 others = 0;
  try {
    if (!m_open) return 0;
    m_myRS.setIndex(QStringLiteral("pid"));
    m_myRS.seek(QStringLiteral("="), pid);
    if (m_myRS.noMatch()) return 0;
    while (!m_myRS.eof() && m_myRS.field(QStringLiteral("pid")).toInt() == pid) {
      const qint32 id = m_myRS.field(QStringLiteral("id")).toInt();
      const bool isClass = m_myRS.field(QStringLiteral("path")).toBool();
      switch (kind) {
        case ChildKind::All:
          appendId(first, count, id);
          break;
        case ChildKind::Classes:
          if (isClass && id > 0) appendId(first, count, id);
          break;
        case ChildKind::Books:
          // gsByid moves the content cursor only; the walk is on the tree's.
          // The format is looked up only when one is asked for.
          if (!isClass && (gs.isEmpty() || formatMatches(gsByid(id), gs)))
            appendId(first, count, id);
          break;
        case ChildKind::Split:
          if (isClass && id > 0) {
            appendId(first, count, id);
          } else {
            appendId(*second, others, id);
          }
          break;
      }
      m_myRS.moveNext();
    }
  } catch (...) {
    m_failure.trap(u"collectChildren");
    return 0;
  }
  if (secondCount) *secondCount = others;
  return count;
}

qint32 ctreebook::getSubID(qint32 pid, IdArray& dir_id) {
  return collectChildren(pid, ChildKind::All, dir_id, nullptr, nullptr, QString());
}

qint32 ctreebook::getLXSubID(qint32 pid, IdArray& dir_id) {
  return collectChildren(pid, ChildKind::Classes, dir_id, nullptr, nullptr, QString());
}

qint32 ctreebook::getNRSubID(qint32 pid, IdArray& dir_id, const QString& gs) {
  return collectChildren(pid, ChildKind::Books, dir_id, nullptr, nullptr, gs);
}

qint32 ctreebook::getAllSubID(qint32 pid, IdArray& dir_id, IdArray& file_id, qint32& dn,
                              qint32& fn) {
  dn = collectChildren(pid, ChildKind::Split, dir_id, &file_id, &fn, QString());
  return dn;
}

qint32 ctreebook::getAllNRSubID(qint32 pid, IdArray& fid, const QString& gs) {
  const auto call = m_failure.call();
  QSet<qint32> visited;
  try {
    collectBooksBelow(pid, fid, gs, visited);
    return upperBound(fid);
  } catch (...) {
    m_failure.trap(u"getAllNRSubID");
    return 0;
  }
}

// Depth first: the class's own books, then the whole list of each sub-class
// in id order. `visited` keeps a damaged file whose parent ids loop from
// sending the walk round the loop.
void ctreebook::collectBooksBelow(qint32 pid, IdArray& fid, const QString& gs,
                                  QSet<qint32>& visited) {
  visited.insert(pid);
  IdArray books;
  IdArray classes;
  const qint32 bookCount = getNRSubID(pid, books, gs);
  const qint32 classCount = getLXSubID(pid, classes);
  if (bookCount > 0) {
    const qint32 old = upperBound(fid);
    fid.resize(static_cast<size_t>(old) + bookCount + 1, 0);
    std::copy(books.begin() + 1, books.begin() + 1 + bookCount, fid.begin() + old + 1);
  }
  for (qint32 i = 1; i <= classCount; ++i) {
    if (!visited.contains(classes[i])) collectBooksBelow(classes[i], fid, gs, visited);
  }
}

qint32 ctreebook::getAllNRID(IdArray& dir_id, const QString& gs) {
  const auto call = m_failure.call();
  allocateIds(dir_id);
  qint32 count = 0;
  try {
    if (!m_open) return 0;
    m_nrRS.moveFirst();
    while (!m_nrRS.eof()) {
      const qint32 id = m_nrRS.field(QStringLiteral("id")).toInt();
      // The format is read from the row itself: a lookup would move the
      // cursor this walk stands on.
      const QString format = m_nrRS.field(QStringLiteral("gs")).toString().trimmed().toLower();
      if (id > 0 && formatMatches(format, gs)) appendId(dir_id, count, id);
      m_nrRS.moveNext();
    }
  } catch (...) {
    m_failure.trap(u"getAllNRID");
    return 0;
  }
  return count;
}

// Titles are separated by "/", the path separator of this platform. The
// first title names a class directly under the library root, each next one a
// row under the row matched before, so a path made by getPPathName leads back
// to its row. Titles compare exactly, case included.
qint32 ctreebook::getIDByPath(const QString& bt) {
  const auto call = m_failure.call();
  try {
    if (!m_open || bt.isEmpty()) return 0;
    qint32 current = 1;
    for (const QString& title : bt.split(QLatin1Char('/'))) {
      m_myRS.setIndex(QStringLiteral("pid"));
      m_myRS.seek(QStringLiteral("="), current);
      if (m_myRS.noMatch()) return 0;
      qint32 found = 0;
      while (!m_myRS.eof() && m_myRS.field(QStringLiteral("pid")).toInt() == current) {
        if (m_myRS.field(QStringLiteral("bt")).toString() == title) {
          found = m_myRS.field(QStringLiteral("id")).toInt();
          break;
        }
        m_myRS.moveNext();
      }
      if (found == 0) return 0;
      current = found;
    }
    return current;
  } catch (...) {
    m_failure.trap(u"getIDByPath");
    return 0;
  }
}
