// Class and library passwords. A class's content row holds a salted verifier
// of its password (store/passwd_verifier.h), never the password or anything
// that gives it back: the prompts check what the user typed with
// verifyPasswd, the change dialog with verifyOldPasswd. Removing a password
// deletes its row with SQLite's secure delete on, so nothing of it stays in
// the file.

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <optional>

#include "platform/dao/sql_name.h"
#include "store/passwd_verifier.h"
#include "store/private/child_rows.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::addOrEdit;
using store::detail::kPrimaryKey;

using store::PasswdVerifier;

namespace {

const QString kOk = QStringLiteral("ok");

}  // namespace

QString ctreebook::getPasswd(qint32& id, bool forceGet) {
  const auto call = d->m_failure.call();
  if (id == 0) id = 1;
  try {
    if ((attrByid(id) & attrPasswd) == 0) return kOk;
    if (!forceGet && isPasswdChecked(id)) return kOk;
  } catch (...) {
    d->m_failure.trap(u"getPasswd");
  }
  return QString();
}

bool ctreebook::verifyPasswd(qint32 id, const QString& typed) {
  const auto call = d->m_failure.call();
  if (id == 0) id = 1;
  try {
    if (typed.isEmpty() || (attrByid(id) & attrPasswd) == 0) return false;
    const auto verifier = classVerifier(id);
    return verifier && PasswdVerifier::matches(*verifier, typed);
  } catch (...) {
    d->m_failure.trap(u"verifyPasswd");
    return false;
  }
}

bool ctreebook::verifyOldPasswd(qint32 id, const QString& typed) {
  const auto call = d->m_failure.call();
  if (id == 0) id = 1;
  try {
    if (!pathByid(id)) return false;
    // Without the bit, or with the bit but no verifier to check against, the
    // class's password is the empty text: the user leaves the old box empty.
    if ((attrByid(id) & attrPasswd) == 0) return typed.isEmpty();
    const auto verifier = classVerifier(id);
    if (!verifier) return typed.isEmpty();
    return PasswdVerifier::matches(*verifier, typed);
  } catch (...) {
    d->m_failure.trap(u"verifyOldPasswd");
    return false;
  }
}

void ctreebook::setPasswdCheckOK(qint32 id) {
  if (d->passwdOKList) d->passwdOKList->insert(KeyById(id));
}

bool ctreebook::isPasswdChecked(qint32 id) {
  return d->passwdOKList && d->passwdOKList->contains(KeyById(id));
}

bool ctreebook::putPasswd(const QString& pwd) {
  qint32 root = 0;
  return putPasswd(pwd, root);
}

bool ctreebook::putPasswd(const QString& pwd, qint32& id) {
  const auto call = d->m_failure.call();
  if (id == 0) id = 1;
  try {
    if (!pathByid(id)) return false;
    if (pwd == kOk) {
      removeClassPasswd(id);
    } else {
      // Derived before the transaction: it takes a noticeable moment and
      // needs no lock on the file.
      const QByteArray verifier = PasswdVerifier::make(pwd);
      useSecureDelete();
      // The verifier and the bit change together: a failure leaves neither.
      store::Transaction transaction(d->m_myDB);
      writeVerifier(id, verifier);
      writePasswdBit(id, true);
      transaction.commit();
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"putPasswd");
    cancelPendingRows();
    return false;
  }
}

bool ctreebook::unpasswordedAllPath() {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return false;
    for (const qint32 id : classesHoldingPasswd()) removeClassPasswd(id);
    return true;
  } catch (...) {
    d->m_failure.trap(u"unpasswordedAllPath");
    return false;
  }
}

// Members that return or change the content, notes or links of a book ask
// this first: true, with the reason kept as the last error under `label`,
// while the book (or class) lies under a class whose password was not
// accepted on this store.
bool ctreebook::refusedAsLocked(qint32 id, QStringView label) {
  if (!isLocked(id)) return false;
  d->m_failure.note(label,
                    QStringLiteral("It lies under a locked class; its password was not given."));
  return true;
}

// Asked before every read of a book, so the common answer is cheap: when
// every class that carries a password had it accepted here (or none does),
// nothing is locked, whatever lies where.
bool ctreebook::isLocked(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open || id <= 0) return false;
    return !everyPasswdGiven() && lockedAbove(id);
  } catch (...) {
    d->m_failure.trap(u"isLocked");
    // A guard that cannot read the tree keeps what lies under it hidden.
    return true;
  }
}

bool ctreebook::classesLockedBelow(qint32 id, QList<qint32>& locked) {
  const auto call = d->m_failure.call();
  locked.clear();
  try {
    if (!d->m_open || id <= 0 || everyPasswdGiven()) return d->m_open;
    for (const ClassInWalk& c : classesBelow(id, LockedSubtrees::Include)) {
      if (pathByid(c.id) && (attrByid(c.id) & attrPasswd) != 0 && !isPasswdChecked(c.id))
        locked.append(c.id);
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"classesLockedBelow");
    return false;
  }
}

// The rows with the password bit are read once the library's content mark
// has held still for two checks and the chains walked since the last read
// took long enough (see PasswdRows), and kept until it moves: a write of this
// store, or a commit of any other connection or program, moves it. Inside a
// transaction there is no mark and the answer is false, so the chain is
// asked.
bool ctreebook::everyPasswdGiven() {
  const auto mark = d->m_myDB.contentMark();
  if (!mark) return false;
  Private::PasswdRows& rows = d->m_passwdRows;
  if (rows.mark != mark) {
    const bool stillSince = rows.seen == mark;
    rows.seen = mark;
    if (!stillSince || rows.walkNsSinceRead < Private::kPasswdWalkToReadTime * rows.readNs)
      return false;
    if (!readPasswdRows(*mark)) return false;
  }
  return std::all_of(rows.ids.cbegin(), rows.ids.cend(),
                     [this](qint32 id) { return isPasswdChecked(id); });
}

// Under a command, whose progress sink lets messages run between two
// slices, the read goes on to the tree's last row. Outside one there are no
// turns to give, so a check reads one slice and the next check allowed
// goes on from there while the mark holds: a large library's read holds no
// one check longer than a slice.
bool ctreebook::readPasswdRows(const platform::dao::ContentMark& mark) {
  for (;;) {
    const std::optional<bool> read = readPasswdSlice(mark);
    if (read) return *read;
    if (!d->m_progress) return false;
    countSteps(0);
  }
}

// The next slice of the read of the rows with the password bit: true when
// it was the last and the rows are taken, none when slices are left, false
// when the mark moved since the read began, which drops what it read: a
// commit between two slices may have changed rows already passed. Each
// slice's time counts against the walks until the read ends, so a read that
// commits keep breaking off costs no more than its share of them.
std::optional<bool> ctreebook::readPasswdSlice(const platform::dao::ContentMark& mark) {
  constexpr qint64 kRowsPerSlice = 20000;
  Private::PasswdRows& rows = d->m_passwdRows;
  Private::PasswdScan& scan = rows.scan;
  if (scan.mark != mark) {
    scan = {};
    scan.mark = mark;
  }
  QElapsedTimer read;
  read.start();
  const std::optional<qint64> end =
      store::detail::rowidSliceEnd(d->m_myDB, d->m_myTabName, kRowsPerSlice, scan.from);
  const QString sql =
      QStringLiteral("SELECT id FROM %1 WHERE rowid >= ? AND rowid <= ? AND attr & ? <> 0")
          .arg(platform::dao::quoteId(d->m_myTabName));
  const qint64 to = end.value_or(std::numeric_limits<qint64>::max());
  for (const QVariantList& row : d->m_myDB.selectRows(sql, {scan.from, to, attrPasswd}))
    scan.ids.append(row.at(0).toInt());
  const qint64 sliceNs = read.nsecsElapsed();
  scan.readNs += sliceNs;
  rows.readNs += sliceNs;
  if (d->m_myDB.contentMark() != mark) {
    scan = {};
    return false;
  }
  if (end) {
    scan.from = *end + 1;
    return std::nullopt;
  }
  rows.ids = std::move(scan.ids);
  rows.mark = mark;
  rows.readNs = scan.readNs;
  rows.walkNsSinceRead = 0;
  scan = {};
  return true;
}

// The chain above `id`, read as every walk up reads it: a parent cycle ends
// the walk, a missing row ends the chain.
bool ctreebook::lockedAbove(qint32 id) {
  QElapsedTimer walk;
  walk.start();
  const auto counted = qScopeGuard([&] { d->m_passwdRows.walkNsSinceRead += walk.nsecsElapsed(); });
  std::vector<AncestorRow> rows;
  readAncestors(id, rows);
  return std::any_of(rows.cbegin(), rows.cend(), [this](const AncestorRow& row) {
    return (row.attr & attrPasswd) != 0 && !isPasswdChecked(row.id);
  });
}

std::optional<QByteArray> ctreebook::classVerifier(qint32 id) {
  if (!seekNr(id)) return std::nullopt;
  const QByteArray stored = d->m_nrRS.field(QStringLiteral("nr")).toByteArray();
  if (!PasswdVerifier::isWellFormed(stored)) return std::nullopt;
  return stored;
}

void ctreebook::writeVerifier(qint32 id, const QByteArray& verifier) {
  addOrEdit(d->m_nrRS, id);
  d->m_nrRS.setField(QStringLiteral("nr"), verifier);
  store::detail::writeNo(d->m_nrRS, QStringLiteral("zed"));
  d->m_nrRS.update();
}

void ctreebook::writePasswdBit(qint32 id, bool set) {
  if (!seekTree(id)) return;
  const qint32 attr = d->m_myRS.field(QStringLiteral("attr")).toInt();
  const qint32 changed = set ? (attr | attrPasswd) : (attr & ~attrPasswd);
  if (changed == attr) return;
  d->m_myRS.edit();
  d->m_myRS.setField(QStringLiteral("attr"), changed);
  d->m_myRS.update();
}

// Clears the bit of row `id` and, for a class, deletes its content row, which
// serves only the password; a book (a damaged row with the bit) keeps its
// content.
void ctreebook::removeClassPasswd(qint32 id) {
  useSecureDelete();
  try {
    store::Transaction transaction(d->m_myDB);
    writePasswdBit(id, false);
    if (pathByid(id) && seekNr(id)) d->m_nrRS.deleteRow();
    transaction.commit();
  } catch (...) {
    cancelPendingRows();
    throw;
  }
  flushJournal();
}

// Every row that carries the bit, and every class that still has a content
// row (a verifier left behind by an older file), in id order.
QList<qint32> ctreebook::classesHoldingPasswd() {
  QSet<qint32> ids;
  platform::dao::Recordset tree = d->m_myRS;
  tree.setIndex(kPrimaryKey);
  for (tree.moveFirst(); !tree.eof(); tree.moveNext()) {
    if ((tree.field(QStringLiteral("attr")).toInt() & attrPasswd) != 0)
      ids.insert(tree.field(QStringLiteral("id")).toInt());
  }
  QList<qint32> withRows;
  platform::dao::Recordset content = d->m_nrRS;
  content.setIndex(kPrimaryKey);
  for (content.moveFirst(); !content.eof(); content.moveNext())
    withRows.append(content.field(QStringLiteral("id")).toInt());
  for (const qint32 id : withRows)
    if (pathByid(id)) ids.insert(id);
  QList<qint32> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Deleted and overwritten rows are zeroed in the file instead of lingering in
// free space, where a verifier could still be read.
void ctreebook::useSecureDelete() {
  d->m_myDB.execute(QStringLiteral("PRAGMA secure_delete=ON"));
}

// Copies the change into the library file and empties the write-ahead log,
// which still holds the pages as they were. Another program reading the file
// at that moment keeps the log; it is emptied when the file is last closed.
void ctreebook::flushJournal() {
  const auto call = d->m_failure.call();
  try {
    d->m_myDB.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  } catch (...) {
    d->m_failure.trap(u"flushJournal");
  }
}
