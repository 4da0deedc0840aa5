// Which rows lie under a class, as id arrays, and a path of titles to an id.
// Children are read in the order of the tree's "pid" index, so every list of
// direct children comes in ascending id.

#include "foundation/cls_file_path.h"
#include "platform/dao/sql_name.h"
#include "store/private/child_rows.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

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

// The empty lists of an enumeration that left everything out.
qint32 noChildren(IdArray& first, IdArray* second) {
  allocateIds(first);
  if (second) allocateIds(*second);
  return 0;
}

qint32 upperBound(const IdArray& ids) {
  return ids.empty() ? 0 : static_cast<qint32>(ids.size()) - 1;
}

}  // namespace

bool ctreebook::formatMatches(const QString& format, const QString& gs) const {
  return gs.isEmpty() || d->m_filePath->gsIsLiked(format, gs);
}

qint32 ctreebook::collectChildren(qint32 pid, ChildKind kind, IdArray& first, IdArray* second,
                                  qint32* secondCount, const QString& gs) {
  const auto call = d->m_failure.call();
  allocateIds(first);
  if (second) allocateIds(*second);
  if (secondCount) *secondCount = 0;
  qint32 count = 0;
  qint32 others = 0;
  try {
    if (!d->m_open) return 0;
    // Plain rows in the order of the "pid" index (pid, then id), read in
    // slices: a large class gives a progress sink its turns in between, and
    // every class gives one after it, so a walk over many small classes
    // turns as often as one over a large class.
    const auto take = [&](const QVariantList& row) {
      const auto id = static_cast<qint32>(row.at(0).toLongLong());
      const bool isClass = store::detail::storedFlag(row.at(1));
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
    };
    store::detail::forEachChildRow(d->m_myDB, d->m_myTabName, pid, QStringLiteral("t.id, t.path"),
                                   QString(), take, [this] { countSteps(0); });
    countSteps(0);
  } catch (...) {
    d->m_failure.trap(u"collectChildren");
    return 0;
  }
  if (secondCount) *secondCount = others;
  return count;
}

// Whether what lies under class `pid` is left out of an enumeration; the
// books left out are counted for lockedLeftOut().
bool ctreebook::leavesOut(qint32 pid, LockedSubtrees locked) {
  d->m_lockedLeftOut = 0;
  if (locked == LockedSubtrees::Include || !isLocked(pid)) return false;
  d->m_lockedLeftOut = booksBelow(pid);
  return true;
}

qint32 ctreebook::getSubID(qint32 pid, IdArray& dir_id, LockedSubtrees locked) {
  if (leavesOut(pid, locked)) return noChildren(dir_id, nullptr);
  return collectChildren(pid, ChildKind::All, dir_id, nullptr, nullptr, QString());
}

qint32 ctreebook::getLXSubID(qint32 pid, IdArray& dir_id, LockedSubtrees locked) {
  if (leavesOut(pid, locked)) return noChildren(dir_id, nullptr);
  return collectChildren(pid, ChildKind::Classes, dir_id, nullptr, nullptr, QString());
}

qint32 ctreebook::getNRSubID(qint32 pid, IdArray& dir_id, const QString& gs,
                             LockedSubtrees locked) {
  if (leavesOut(pid, locked)) return noChildren(dir_id, nullptr);
  return collectChildren(pid, ChildKind::Books, dir_id, nullptr, nullptr, gs);
}

qint32 ctreebook::getAllSubID(qint32 pid, IdArray& dir_id, IdArray& file_id, qint32& dn, qint32& fn,
                              LockedSubtrees locked) {
  if (leavesOut(pid, locked)) {
    fn = 0;
    dn = noChildren(dir_id, &file_id);
    return dn;
  }
  dn = collectChildren(pid, ChildKind::Split, dir_id, &file_id, &fn, QString());
  return dn;
}

bool ctreebook::lockedHere(qint32 id) {
  return (attrByid(id) & attrPasswd) != 0 && !isPasswdChecked(id);
}

// Depth first with a stack of its own, so that a chain of any depth cannot
// exhaust the call stack; `entered` keeps a damaged file whose parent ids
// loop from sending the walk round the loop.
std::vector<ctreebook::ClassInWalk> ctreebook::classesBelow(qint32 pid, LockedSubtrees locked) {
  std::vector<ClassInWalk> order;
  walkClassesBelow(pid, locked, [&order](const ClassInWalk& c) {
    order.push_back(c);
    return true;
  });
  return order;
}

void ctreebook::walkClassesBelow(qint32 pid, LockedSubtrees locked,
                                 const std::function<bool(const ClassInWalk&)>& visit) {
  const auto classesUnder = [this](qint32 id) {
    IdArray classes;
    const qint32 n = collectChildren(id, ChildKind::Classes, classes, nullptr, nullptr, {});
    return QList<qint32>(classes.begin() + 1, classes.begin() + 1 + n);
  };
  walkClassesBelow(pid, locked, classesUnder, visit);
}

void ctreebook::walkClassesBelow(qint32 pid, LockedSubtrees locked,
                                 const std::function<QList<qint32>(qint32 id)>& classesUnder,
                                 const std::function<bool(const ClassInWalk&)>& visit) {
  const bool leaveOut = locked == LockedSubtrees::LeaveOut;
  QSet<qint32> entered;
  std::vector<ClassInWalk> pending{{pid, 0, leaveOut && isLocked(pid)}};
  while (!pending.empty()) {
    const ClassInWalk current = pending.back();
    pending.pop_back();
    if (entered.contains(current.id)) continue;
    entered.insert(current.id);
    if (!visit(current)) return;
    if (current.locked) continue;
    const QList<qint32> classes = classesUnder(current.id);
    for (auto c = classes.crbegin(); c != classes.crend(); ++c)
      pending.push_back({*c, current.depth + 1, leaveOut && lockedHere(*c)});
  }
}

// Every book under `pid` at any depth, locked or not.
qint32 ctreebook::booksBelow(qint32 pid) {
  qint32 books = 0;
  for (const ClassInWalk& c : classesBelow(pid, LockedSubtrees::Include)) {
    IdArray ids;
    books += collectChildren(c.id, ChildKind::Books, ids, nullptr, nullptr, {});
  }
  return books;
}

// The class's own books, then the whole list of each sub-class in id order;
// the books are added after those `fid` already holds.
qint32 ctreebook::getAllNRSubID(qint32 pid, IdArray& fid, const QString& gs,
                                LockedSubtrees locked) {
  const auto call = d->m_failure.call();
  try {
    qint32 leftOut = 0;
    for (const ClassInWalk& c : classesBelow(pid, locked)) {
      if (c.locked) {
        leftOut += booksBelow(c.id);
        continue;
      }
      IdArray books;
      const qint32 bookCount = collectChildren(c.id, ChildKind::Books, books, nullptr, nullptr, gs);
      if (bookCount == 0) continue;
      const qint32 old = upperBound(fid);
      fid.resize(static_cast<size_t>(old) + bookCount + 1, 0);
      std::copy(books.begin() + 1, books.begin() + 1 + bookCount, fid.begin() + old + 1);
    }
    d->m_lockedLeftOut = leftOut;
    return upperBound(fid);
  } catch (...) {
    d->m_failure.trap(u"getAllNRSubID");
    return 0;
  }
}

// Every class under a locked class, found from the rows that carry the
// password bit; empty when nothing is locked, which is the usual case.
QSet<qint32> ctreebook::classesUnderLock() {
  QSet<qint32> hidden;
  platform::dao::Recordset marked =
      d->m_myDB.openSql(QStringLiteral("SELECT id FROM %1 WHERE (attr & ?) <> 0")
                            .arg(platform::dao::quoteId(d->m_myTabName)),
                        {attrPasswd});
  QList<qint32> locked;
  for (; !marked.eof(); marked.moveNext()) locked << marked.field(QStringLiteral("id")).toInt();
  marked.close();
  for (const qint32 id : locked) {
    if (hidden.contains(id) || !isLocked(id)) continue;
    for (const ClassInWalk& c : classesBelow(id, LockedSubtrees::Include)) hidden.insert(c.id);
  }
  return hidden;
}

qint32 ctreebook::getAllNRID(IdArray& dir_id, const QString& gs, LockedSubtrees locked) {
  const auto call = d->m_failure.call();
  allocateIds(dir_id);
  d->m_lockedLeftOut = 0;
  qint32 count = 0;
  try {
    if (!d->m_open) return 0;
    const QSet<qint32> hidden =
        locked == LockedSubtrees::LeaveOut ? classesUnderLock() : QSet<qint32>();
    d->m_nrRS.moveFirst();
    while (!d->m_nrRS.eof()) {
      const qint32 id = d->m_nrRS.field(QStringLiteral("id")).toInt();
      // The format is read from the row itself: a lookup would move the
      // cursor this walk stands on. pidByID moves the tree's only.
      const QString format = d->m_nrRS.field(QStringLiteral("gs")).toString().trimmed().toLower();
      if (!hidden.isEmpty() && hidden.contains(pidByID(id))) {
        ++d->m_lockedLeftOut;
      } else if (id > 0 && formatMatches(format, gs)) {
        appendId(dir_id, count, id);
      }
      d->m_nrRS.moveNext();
    }
  } catch (...) {
    d->m_failure.trap(u"getAllNRID");
    return 0;
  }
  return count;
}

// Titles are separated by "/", the path separator of this platform. The
// first title names a class directly under the library root, each next one a
// row under the row matched before, so a path made by getPPathName leads back
// to its row. Titles compare exactly, case included.
qint32 ctreebook::getIDByPath(const QString& bt) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open || bt.isEmpty()) return 0;
    qint32 current = 1;
    for (const QString& title : bt.split(QLatin1Char('/'))) {
      d->m_myRS.setIndex(QStringLiteral("pid"));
      d->m_myRS.seek(QStringLiteral("="), current);
      if (d->m_myRS.noMatch()) return 0;
      qint32 found = 0;
      while (!d->m_myRS.eof() && d->m_myRS.field(QStringLiteral("pid")).toInt() == current) {
        if (d->m_myRS.field(QStringLiteral("bt")).toString() == title) {
          found = d->m_myRS.field(QStringLiteral("id")).toInt();
          break;
        }
        d->m_myRS.moveNext();
      }
      if (found == 0) return 0;
      current = found;
    }
    return current;
  } catch (...) {
    d->m_failure.trap(u"getIDByPath");
    return 0;
  }
}
