// How much content and how many rows lie under a class, and the deletion of
// books, classes and subtrees with their rows in the other tables. The walks
// (classesBelow) keep a stack of their own and enter each class once, so
// neither a chain of any depth nor a damaged tree (a class that is its own
// ancestor) can make them fail.

#include <QHash>
#include <QSet>
#include <functional>
#include <limits>
#include <vector>

#include "platform/dao/sql_name.h"
#include "store/private/child_rows.h"
#include "store/private/class_sizes.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::isClassRow;
using store::detail::seekById;

namespace {

constexpr qint32 kRootId = 1;

// Seeks `id` on the "primaryKey" index of `rs` and deletes the row when it is
// there. The row is removed directly, not through the recordset steps, which
// sound a beep when they stop at the end of the table.
void deleteById(platform::dao::Recordset& rs, qint32 id) {
  if (seekById(rs, id)) rs.deleteRow();
}

// A book row's size as sizeByidNR gives it, from its content row's size
// joined to it; a media book's is that of its disk file, which sizeByidNR
// looks up.
qint64 bookSize(ctreebook& store, qint32 id, const QVariant& attr, const QVariant& contentSize) {
  const bool media = (attr.toInt() & ctreebook::attrMedia) != 0;
  return media ? store.sizeByidNR(id) : contentSize.toInt();
}

QString contentJoin(ctreebook& store) {
  return QStringLiteral("LEFT JOIN %1 AS n ON n.id = t.id")
      .arg(platform::dao::quoteId(store.myNRTabName()));
}

// The rows directly under class `pid`, split as getAllSubID splits them,
// with the books' sizes, from the tree and the contents joined instead of
// two lookups per book, read in slices with `between` run between two.
struct ClassContents {
  qint32 classes = 0;
  qint32 books = 0;
  qint64 size = 0;
};
ClassContents contentsOf(ctreebook& store, qint32 pid, const std::function<void()>& between) {
  ClassContents contents;
  const auto take = [&](const QVariantList& row) {
    const auto id = static_cast<qint32>(row.at(0).toLongLong());
    if (isClassRow(id, row.at(1))) {
      ++contents.classes;
    } else {
      ++contents.books;
      contents.size += bookSize(store, id, row.at(2), row.at(3));
    }
  };
  platform::dao::Database db = store.myDB();
  store::detail::forEachChildRow(db, store.myTabName(), pid,
                                 QStringLiteral("t.id, t.path, t.attr, n.size"), contentJoin(store),
                                 take, between);
  return contents;
}

// What lies directly under one class, as the sums need it.
struct RowsUnder {
  qint64 bookBytes = 0;
  qint32 rows = 0;
  QList<qint32> classes;
};

// What lies directly under every class from one pass over the whole tree in
// storage order, where the class walk reads class by class through the
// "pid" index: there a class whose books came in among other classes' costs
// a page read per book, here each page is read once. Worth it where the
// subtree is the whole library. `goOn` runs between two slices; its false
// ends the pass.
QHash<qint32, RowsUnder> rowsUnderEachClass(ctreebook& store, const std::function<bool()>& goOn) {
  QHash<qint32, RowsUnder> under;
  const auto take = [&](const QVariantList& row) {
    const auto id = static_cast<qint32>(row.at(1).toLongLong());
    RowsUnder& parent = under[static_cast<qint32>(row.at(2).toLongLong())];
    ++parent.rows;
    if (isClassRow(id, row.at(3))) {
      parent.classes.append(id);
    } else {
      parent.bookBytes += bookSize(store, id, row.at(4), row.at(5));
    }
  };
  platform::dao::Database db = store.myDB();
  store::detail::forEachTreeRow(db, store.myTabName(),
                                QStringLiteral("t.id, t.pid, t.path, t.attr, n.size"),
                                contentJoin(store), take, goOn);
  return under;
}

// A 64-bit sum as the 32-bit answer, capped so that it never turns negative.
qint32 capped(qint64 sum) {
  return static_cast<qint32>(qMin<qint64>(sum, std::numeric_limits<qint32>::max()));
}

}  // namespace

// Summed in 64 bits and capped at the 32-bit answer, so a large library
// cannot overflow into a negative size.
// Each class summed reports a step with the rows directly under it; a
// stop requested meanwhile ends the walk with the sum so far. The root's
// whole subtree is summed from the rows in storage order.
qint32 ctreebook::sizePid(qint32 pid, bool dosubs) {
  const auto call = d->m_failure.call();
  d->m_stopRequested = false;
  qint64 total = 0;
  try {
    if (pid <= 0) return 0;
    if (!isPath(pid)) return sizeByidNR(pid);
    if (pid == kRootId && dosubs) return capped(sizeOfWholeSubtree(pid));
    // Each class is summed as the walk reaches it, so the first report
    // comes after one class, not after the whole tree is looked up.
    walkClassesBelow(pid, LockedSubtrees::Include, [&](const ClassInWalk& c) {
      if ((!dosubs && c.depth > 0) || d->m_stopRequested) return false;
      const ClassContents here = contentsOf(*this, c.id, [this] { countSteps(0); });
      total += here.size;
      countSteps(here.classes + here.books);
      return true;
    });
  } catch (...) {
    d->m_failure.trap(u"sizePid");
  }
  return capped(total);
}

// The classes reached from `pid` are walked in memory over what one pass in
// storage order read, so a damaged tree whose parent ids loop sums as the
// class walk sums it, and rows no class reached holds count not at all. The
// sink hears a turn between two slices of the pass and then the rows under
// each class summed, as from the class walk.
qint64 ctreebook::sizeOfWholeSubtree(qint32 pid) {
  const QHash<qint32, RowsUnder> under = rowsUnderEachClass(*this, [this] {
    countSteps(0);
    return !d->m_stopRequested;
  });
  qint64 total = 0;
  const auto classesUnder = [&under](qint32 id) { return under.value(id).classes; };
  walkClassesBelow(pid, LockedSubtrees::Include, classesUnder, [&](const ClassInWalk& c) {
    if (d->m_stopRequested) return false;
    const RowsUnder& here = under.value(c.id);
    total += here.bookBytes;
    countSteps(here.rows);
    return true;
  });
  return total;
}

// Each class of the subtree of `pid` (`pid` alone unless `dosubs`), locked
// ones included, with the counts of its direct sub-classes and books and the
// ids of the books, as sizes and counts need them.
void ctreebook::visitClassRows(qint32 pid, bool dosubs,
                               const std::function<void(const ClassInWalk&, qint32 dn,
                                                        const IdArray& books, qint32 fn)>& visit) {
  for (const ClassInWalk& c : classesBelow(pid, LockedSubtrees::Include)) {
    if (!dosubs && c.depth > 0) break;
    IdArray classes;
    IdArray books;
    qint32 dn = 0;
    qint32 fn = 0;
    getAllSubID(c.id, classes, books, dn, fn, LockedSubtrees::Include);
    visit(c, dn, books, fn);
  }
}

qint32 ctreebook::treeRecCount() {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    return capped(store::detail::countRows(d->m_myDB, d->m_myTabName, QStringLiteral("1"), {},
                                           [this] { countSteps(0); }));
  } catch (...) {
    d->m_failure.trap(u"treeRecCount");
    return 0;
  }
}

// Below the first level every row counts, whatever `onlynr` asked.
qint32 ctreebook::countPid(qint32 pid, bool dosubs, bool onlynr) {
  const auto call = d->m_failure.call();
  try {
    if (pid <= 0 || !isPath(pid)) return 0;
    qint64 count = 0;
    visitClassRows(pid, dosubs, [&](const ClassInWalk& c, qint32 dn, const IdArray&, qint32 fn) {
      count += (onlynr && c.depth == 0) ? fn : dn + fn;
    });
    return capped(count);
  } catch (...) {
    d->m_failure.trap(u"countPid");
    return -1;
  }
}

ctreebook::SubtreeTotals ctreebook::subtreeTotals(qint32 pid) {
  const auto call = d->m_failure.call();
  try {
    if (pid <= 0) return {};
    if (!isPath(pid)) return {sizeByidNR(pid), 0};
    qint64 size = 0;
    qint64 count = 0;
    for (const ClassInWalk& c : classesBelow(pid, LockedSubtrees::Include)) {
      const ClassContents here = contentsOf(*this, c.id, [this] { countSteps(0); });
      size += here.size;
      count += here.classes + here.books;
      countSteps(0);
    }
    return {capped(size), capped(count)};
  } catch (...) {
    d->m_failure.trap(u"subtreeTotals");
    return {0, -1};
  }
}

// Every row enters the count from the class above it, so each is counted
// once, and `pid` itself never, even where a damaged tree leads back to it.
qint32 ctreebook::rowsBelow(qint32 pid) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open || pid <= 0) return 0;
    qint64 rows = 0;
    walkClassesBelow(pid, LockedSubtrees::Include, [&](const ClassInWalk& c) {
      rows += store::detail::countRows(d->m_myDB, d->m_myTabName,
                                       QStringLiteral("t.pid = ? AND t.id > 0 AND t.id <> ?"),
                                       {c.id, pid}, [this] { countSteps(0); });
      return true;
    });
    return capped(rows);
  } catch (...) {
    d->m_failure.trap(u"rowsBelow");
    return 0;
  }
}

bool ctreebook::deleteNRRow(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    deleteById(d->m_nrRS, id);
    return true;
  } catch (...) {
    d->m_failure.trap(u"deleteNRRow");
    return false;
  }
}

bool ctreebook::deleteNoteRow(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (d->noteOK) deleteById(d->m_noteRS, id);
    return true;
  } catch (...) {
    d->m_failure.trap(u"deleteNoteRow");
    return false;
  }
}

bool ctreebook::deleteFileRow(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!d->fileOK) return false;
    deleteById(d->m_fileRS, id);
    return true;
  } catch (...) {
    d->m_failure.trap(u"deleteFileRow");
    return false;
  }
}

// The content, file and note rows go with the tree row in one transaction,
// so a failure leaves the book whole. A media book gives its head back to its
// file first: deleted, it would take the only copy with it.
bool ctreebook::deleteRowsOf(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return false;
    if (!giveMediaHeadBack(id)) {
      d->m_failure.note(u"deleteRowsOf", QStringLiteral("The stored head of media book ") +
                                             QString::number(id) +
                                             QStringLiteral(" could not be written back."));
      return false;
    }
    store::Transaction transaction(d->m_myDB);
    // Only a book changes the sizes above it: an emptied class deleted
    // adds nothing, and a deep chain of them is deleted without a walk up
    // for each.
    const qint32 bookParent = seekTree(id) && !d->m_myRS.field(QStringLiteral("path")).toBool()
                                  ? d->m_myRS.field(QStringLiteral("pid")).toInt()
                                  : 0;
    deleteById(d->m_nrRS, id);
    if (d->fileOK) deleteById(d->m_fileRS, id);
    if (d->noteOK) deleteById(d->m_noteRS, id);
    deleteById(d->m_myRS, id);
    store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, bookParent);
    transaction.commit();
    return true;
  } catch (...) {
    d->m_failure.trap(u"deleteRowsOf");
    return false;
  }
}

bool ctreebook::deleteNRRecWithBT(qint32 id) {
  return deleteRowsOf(id);
}

bool ctreebook::deleteRecPid(qint32 id) {
  if (countPid(id, true, false) != 0) return false;
  return deleteRowsOf(id);
}

// The deepest rows go first; a class goes only when nothing is left under
// it. Everything is deleted, what lies under a locked class included: the
// caller asked the user first. The root row stays with its password: new
// classes need it as their parent. False when a row below stayed.
//
// Each row goes in a transaction of its own and reports a step; a stop
// requested meanwhile ends the walk before the next row, so every book is
// either deleted or whole, and answers false.
bool ctreebook::deletePath(qint32 id) {
  const auto call = d->m_failure.call();
  d->m_stopRequested = false;
  try {
    const std::vector<ClassInWalk> classes = classesBelow(id, LockedSubtrees::Include);
    bool all = true;
    const auto deleteRow = [&](qint32 row) {
      if (d->m_stopRequested) return false;
      all = deleteRecPid(row) && all;
      countSteps(1);
      return true;
    };
    for (auto c = classes.rbegin(); c != classes.rend(); ++c) {
      IdArray children;
      const qint32 n = getSubID(c->id, children, LockedSubtrees::Include);
      for (qint32 i = 1; i <= n; ++i) {
        if (!isPath(children[i]) && !deleteRow(children[i])) return false;
      }
      if (c->id != kRootId && !deleteRow(c->id)) return false;
    }
    return all;
  } catch (...) {
    d->m_failure.trap(u"deletePath");
    return false;
  }
}

// The child goes with all its rows, and a class only when nothing lies under
// it, so no row is left without its parent.
bool ctreebook::deleteRec(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(pid, u"deleteRec")) return false;
  try {
    const qint32 id = findPidBT(pid, bt, gs);
    return id != 0 && deleteRecPid(id);
  } catch (...) {
    d->m_failure.trap(u"deleteRec");
    return false;
  }
}
