// How much content and how many rows lie under a class, and the deletion of
// books, classes and subtrees with their rows in the other tables. The walks
// remember the classes they entered, so a damaged tree (a class that is its
// own ancestor) cannot make them recurse for ever.

#include <QSet>

#include "store/ctreebook.h"
#include "store/store_transaction.h"

namespace {

const QString kPrimaryKey = QStringLiteral("primaryKey");

// Seeks `id` on the "primaryKey" index of `rs` and deletes the row when it is
// there. The row is removed directly, not through the recordset steps, which
// sound a beep when they stop at the end of the table.
void deleteById(platform::dao::Recordset& rs, qint32 id) {
  rs.setIndex(kPrimaryKey);
  rs.seek(QStringLiteral("="), id);
  if (!rs.noMatch()) rs.deleteRow();
}

}  // namespace

qint32 ctreebook::sizePid(qint32 pid, bool dosubs) {
  const auto call = m_failure.call();
  QSet<qint32> visited;
  qint32 total = 0;
  try {
    addSizeBelow(pid, dosubs, visited, total);
  } catch (...) {
    m_failure.trap(u"sizePid");
  }
  return total;
}

void ctreebook::addSizeBelow(qint32 pid, bool dosubs, QSet<qint32>& visited, qint32& total) {
  if (pid <= 0) return;
  if (!isPath(pid)) {
    total += sizeByidNR(pid);
    return;
  }
  visited.insert(pid);
  IdArray classes;
  IdArray books;
  qint32 dn = 0;
  qint32 fn = 0;
  getAllSubID(pid, classes, books, dn, fn);
  for (qint32 i = 1; i <= fn; ++i) total += sizeByidNR(books[i]);
  if (!dosubs) return;
  for (qint32 i = 1; i <= dn; ++i) {
    if (!visited.contains(classes[i])) addSizeBelow(classes[i], true, visited, total);
  }
}

qint32 ctreebook::treeRecCount() {
  const auto call = m_failure.call();
  try {
    return m_open ? m_myRS.recordCount() : 0;
  } catch (...) {
    m_failure.trap(u"treeRecCount");
    return 0;
  }
}

qint32 ctreebook::countPid(qint32 pid, bool dosubs, bool onlynr) {
  const auto call = m_failure.call();
  try {
    QSet<qint32> visited;
    return countBelow(pid, dosubs, onlynr, visited);
  } catch (...) {
    m_failure.trap(u"countPid");
    return -1;
  }
}

// Below the first level every row counts, whatever `onlynr` asked.
qint32 ctreebook::countBelow(qint32 pid, bool dosubs, bool onlynr, QSet<qint32>& visited) {
  if (pid <= 0 || !isPath(pid)) return 0;
  visited.insert(pid);
  IdArray classes;
  IdArray books;
  qint32 dn = 0;
  qint32 fn = 0;
  getAllSubID(pid, classes, books, dn, fn);
  qint32 count = onlynr ? fn : dn + fn;
  if (!dosubs) return count;
  for (qint32 i = 1; i <= dn; ++i) {
    if (!visited.contains(classes[i])) count += countBelow(classes[i], true, false, visited);
  }
  return count;
}

bool ctreebook::deleteNRRow(qint32 id) {
  const auto call = m_failure.call();
  try {
    deleteById(m_nrRS, id);
    return true;
  } catch (...) {
    m_failure.trap(u"deleteNRRow");
    return false;
  }
}

bool ctreebook::deleteNoteRow(qint32 id) {
  const auto call = m_failure.call();
  try {
    if (noteOK) deleteById(m_noteRS, id);
    return true;
  } catch (...) {
    m_failure.trap(u"deleteNoteRow");
    return false;
  }
}

bool ctreebook::deleteFileRow(qint32 id) {
  const auto call = m_failure.call();
  try {
    if (!fileOK) return false;
    deleteById(m_fileRS, id);
    return true;
  } catch (...) {
    m_failure.trap(u"deleteFileRow");
    return false;
  }
}

// The content, file and note rows go with the tree row in one transaction,
// so a failure leaves the book whole.
bool ctreebook::deleteRowsOf(qint32 id) {
  const auto call = m_failure.call();
  try {
    if (!m_open) return false;
    store::Transaction transaction(m_myDB);
    deleteById(m_nrRS, id);
    if (fileOK) deleteById(m_fileRS, id);
    if (noteOK) deleteById(m_noteRS, id);
    deleteById(m_myRS, id);
    transaction.commit();
    return true;
  } catch (...) {
    m_failure.trap(u"deleteRowsOf");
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

bool ctreebook::deletePath(qint32 id) {
  const auto call = m_failure.call();
  try {
    QSet<qint32> visited;
    deleteBelow(id, visited);
    return true;
  } catch (...) {
    m_failure.trap(u"deletePath");
    return false;
  }
}

// The deepest rows go first; a class goes only when nothing is left under it.
void ctreebook::deleteBelow(qint32 id, QSet<qint32>& visited) {
  visited.insert(id);
  IdArray children;
  const qint32 n = getSubID(id, children);
  for (qint32 i = 1; i <= n; ++i) {
    if (isPath(children[i])) {
      if (!visited.contains(children[i])) deleteBelow(children[i], visited);
    } else {
      deleteRecPid(children[i]);
    }
  }
  deleteRecPid(id);
}

// The child goes with all its rows, and a class only when nothing lies under
// it, so no row is left without its parent.
bool ctreebook::deleteRec(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = m_failure.call();
  if (refusedAsLocked(pid, u"deleteRec")) return false;
  try {
    const qint32 id = findPidBT(pid, bt, gs);
    return id != 0 && deleteRecPid(id);
  } catch (...) {
    m_failure.trap(u"deleteRec");
    return false;
  }
}
