// The record buffer: one tree row and one content row of this library,
// carried into tables of another library.

#include <QIODevice>

#include "foundation/spaces.h"
#include "platform/error.h"
#include "store/private/ctreebook_p.h"
#include "store/private/export_rows.h"
#include "store/private/row_edit.h"

using platform::dao::Recordset;

using store::detail::addOrEdit;
using store::detail::cancelPending;

namespace {

// A value the buffer cannot hold: a row with a null field is not loaded.
// Yes/No fields are the exception: they read as False when null, as the
// file format's Yes/No fields never hold Null.
QVariant required(const Recordset& rs, const QString& name) {
  QVariant value = rs.field(name);
  if (value.isNull()) throw platform::Error(QStringLiteral("Invalid use of Null"));
  return value;
}

// The ids of every row of `rs` in its current index order, collected before
// a walk raises events: a receiver may move the shared recordsets or delete
// rows, and the walk then goes on from its own list.
QList<qint32> idsOf(Recordset& rs) {
  QList<qint32> ids;
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) ids << rs.field(QStringLiteral("id")).toInt();
  return ids;
}

}  // namespace

QString ctreebook::fieldText(const QVariant& value) {
  return value.isNull() ? QString() : foundation::trimSpaces(value.toString());
}

void ctreebook::printLogLine(QIODevice* fd, const QString& text) {
  if (fd == nullptr) return;
  fd->write(text.toUtf8() + "\r\n");
}

bool ctreebook::getCurrRec() {
  const auto call = d->m_failure.call();
  if (!d->m_open) return false;
  try {
    if (!d->m_myRS.eof()) {
      d->currID = required(d->m_myRS, QStringLiteral("id")).toInt();
      d->currBT = required(d->m_myRS, QStringLiteral("bt")).toString();
      d->currAttr = required(d->m_myRS, QStringLiteral("attr")).toInt();
      d->currDT = required(d->m_myRS, QStringLiteral("dt")).toDateTime();
      d->currPath = d->m_myRS.field(QStringLiteral("path")).toBool();
      d->currPid = required(d->m_myRS, QStringLiteral("pid")).toInt();
      d->currReaded = d->m_myRS.field(QStringLiteral("readed")).toBool();
      d->currSize = required(d->m_myRS, QStringLiteral("size")).toInt();
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"getCurrRec");
    return false;
  }
}

bool ctreebook::getCurrRec2() {
  const auto call = d->m_failure.call();
  try {
    if (d->m_open && !d->m_nrRS.eof() && !d->m_nrRS.bof() &&
        refusedAsLocked(d->m_nrRS.field(QStringLiteral("id")).toInt(), u"getCurrRec2"))
      return false;
  } catch (...) {
    d->m_failure.trap(u"getCurrRec2");
    return false;
  }
  return readCurrRec2();
}

ctreebook::ContentFields ctreebook::contentFieldsOf(Recordset& rs) {
  ContentFields f;
  f.id = required(rs, QStringLiteral("id")).toInt();
  f.crc = required(rs, QStringLiteral("crc")).toInt();
  f.gs = required(rs, QStringLiteral("gs")).toString();
  f.size = required(rs, QStringLiteral("size")).toInt();
  f.zed = rs.field(QStringLiteral("zed")).toBool();
  f.nr = required(rs, QStringLiteral("nr")).toByteArray();
  return f;
}

// getCurrRec2 without the locked-class check, for the copies, which leave
// out locked classes themselves.
bool ctreebook::readCurrRec2() {
  const auto call = d->m_failure.call();
  if (!d->m_open) return false;
  try {
    d->currEncodeType = getEncodeType();
    if (!d->m_nrRS.eof()) {
      ContentFields f = contentFieldsOf(d->m_nrRS);
      d->currNRID = f.id;
      d->currCRC = f.crc;
      d->currGS = std::move(f.gs);
      d->currNRSize = f.size;
      d->currZed = f.zed;
      d->currNR = std::move(f.nr);
    }
    return true;
  } catch (...) {
    d->m_failure.trap(u"getCurrRec2");
    return false;
  }
}

bool ctreebook::getRecByID(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) && getCurrRec();
  } catch (...) {
    d->m_failure.trap(u"getRecByID");
    return false;
  }
}

// The content row of `id` into the record buffer, for callers that already
// left out what lies under a locked class.
bool ctreebook::readRecByID2(qint32 id) {
  return seekNr(id) && readCurrRec2();
}

bool ctreebook::getRecByID2(qint32 id) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getRecByID2")) return false;
  try {
    return readRecByID2(id);
  } catch (...) {
    d->m_failure.trap(u"getRecByID2");
    return false;
  }
}

bool ctreebook::getRec(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = d->m_failure.call();
  try {
    const qint32 id = findPidBT(pid, bt, gs);
    return id != 0 && getRecByID(id);
  } catch (...) {
    d->m_failure.trap(u"getRec");
    return false;
  }
}

qint32 ctreebook::getSize(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) ? d->m_myRS.field(QStringLiteral("size")).toInt() : 0;
  } catch (...) {
    d->m_failure.trap(u"getSize");
    return 0;
  }
}

QString ctreebook::getCurr格式() {
  const auto call = d->m_failure.call();
  try {
    return d->m_nrRS.eof() ? QString() : fieldText(d->m_nrRS.field(QStringLiteral("gs")));
  } catch (...) {
    d->m_failure.trap(u"getCurr格式");
    return QString();
  }
}

qint32 ctreebook::getCurrCRC() {
  const auto call = d->m_failure.call();
  try {
    return d->m_nrRS.eof() ? 0 : d->m_nrRS.field(QStringLiteral("crc")).toInt();
  } catch (...) {
    d->m_failure.trap(u"getCurrCRC");
    return 0;
  }
}

qint32 ctreebook::getCurr长度() {
  const auto call = d->m_failure.call();
  try {
    return d->m_nrRS.eof() ? 0 : d->m_nrRS.field(QStringLiteral("size")).toInt();
  } catch (...) {
    d->m_failure.trap(u"getCurr长度");
    return 0;
  }
}

bool ctreebook::saveRec(Recordset rs) {
  const auto call = d->m_failure.call();
  try {
    if (d->currID != 0) {
      addOrEdit(rs, d->currID);
    } else {
      rs.moveLast();
      if (rs.eof()) return false;
      d->currID = rs.field(QStringLiteral("id")).toInt() + 1;
      rs.addNew();
      rs.setField(QStringLiteral("id"), d->currID);
    }
    rs.setField(QStringLiteral("bt"), d->currBT);
    rs.setField(QStringLiteral("attr"), d->currAttr);
    rs.setField(QStringLiteral("readed"), d->currReaded);
    rs.setField(QStringLiteral("dt"), d->currDT);
    rs.setField(QStringLiteral("path"), d->currPath);
    rs.setField(QStringLiteral("pid"), d->currPid);
    rs.setField(QStringLiteral("size"), d->currSize);
    rs.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"saveRec");
    cancelPending(rs);
    return false;
  }
}

// Re-codes the buffer's bytes from `currEncodeType` into `entype`; `zed`
// comes in as the compression request and goes out as the state of the new
// bytes. False, buffer unchanged, when the stored bytes do not decode.
bool ctreebook::recodeBuffer(qint32 entype, bool& zed) {
  if (entype == -1 || entype == d->currEncodeType) return true;
  QByteArray bytes = d->currNR;
  if (!decodeData(bytes, d->currNRSize, d->currZed, d->currEncodeType)) return false;
  if (bytes.size() != d->currNRSize) return false;
  if (!encodeData(bytes, d->currNRSize, zed, entype)) return false;
  d->currNR = bytes;
  d->currZed = zed;
  d->currEncodeType = entype;
  return true;
}

bool ctreebook::saveRec2(Recordset rs, qint32 entype) {
  const auto call = d->m_failure.call();
  try {
    bool zed = d->currZed;
    // A row whose bytes cannot be decoded is not written at all: storing them
    // under another mode would leave content no library can read.
    if (!recodeBuffer(entype, zed)) return false;
    addOrEdit(rs, d->currNRID);
    rs.setField(QStringLiteral("crc"), d->currCRC);
    rs.setField(QStringLiteral("size"), d->currNRSize);
    rs.setField(QStringLiteral("gs"), d->currGS);
    rs.setField(QStringLiteral("nr"), d->currNR);
    rs.setField(QStringLiteral("zed"), zed);
    rs.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"saveRec2");
    cancelPending(rs);
    return false;
  }
}

// True when the current row of `walk` (a walk over the tree table) lies
// under a class whose password was not accepted. The guard moves the tree
// recordset, so the walk's position is put back afterwards.
bool ctreebook::liesUnderLockedClass(Recordset& walk) {
  const qint32 pid = walk.field(QStringLiteral("pid")).toInt();
  if (pid <= 0) return false;
  const auto position = walk.bookmark();
  const bool locked = isLocked(pid);
  walk.setBookmark(position);
  return locked;
}

bool ctreebook::saveAllRecToRS(Recordset rs, QIODevice* fd) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return false;
  try {
    // An empty table is copied completely by copying nothing.
    qint32 lockedBooks = 0;
    for (const qint32 id : idsOf(d->m_myRS)) {
      // A receiver may have closed the library or deleted the row.
      if (!d->m_open) return false;
      if (!seekTree(id)) continue;
      if (liesUnderLockedClass(d->m_myRS)) {
        if (!d->m_myRS.field(QStringLiteral("path")).toBool()) ++lockedBooks;
        continue;
      }
      raiseShowMsg(QStringLiteral("Saving main table: ") +
                   fieldText(d->m_myRS.field(QStringLiteral("bt"))));
      printLogLine(fd, QStringLiteral("   ") + QString::number(id));
      if (!d->m_open) return false;
      if (!seekTree(id)) continue;
      // A row that cannot be loaded or written ends the copy incomplete.
      if (!getCurrRec() || !saveRec(rs)) return false;
      reportSteps(0);
    }
    if (lockedBooks > 0) reportLockedLeftOut(lockedBooks, QStringLiteral("books"));
    return true;
  } catch (...) {
    d->m_failure.trap(u"saveAllRecToRS");
    return false;
  }
}

bool ctreebook::saveAllRecToRS2(Recordset rs, QIODevice* fd, qint32 entype) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return false;
  bool complete = true;
  try {
    for (const qint32 id : idsOf(d->m_nrRS)) {
      // The books of a locked class stay behind, as their tree rows do.
      const qint32 pid = pidByID(id);
      if (pid > 0 && isLocked(pid)) continue;
      const QString title = BTByID(id);
      raiseShowMsg(QStringLiteral("Saving data table: ") + title);
      printLogLine(fd, QStringLiteral("    ") + QString::number(id));
      if (!d->m_open) return false;
      if (!seekNr(id)) continue;
      if (!readCurrRec2()) return false;
      bool zed = d->currZed;
      // A class's content row is its password verifier, not content: it is
      // copied as it is, whatever the two crypt modes.
      const qint32 mode = isPath(id) ? -1 : entype;
      if (!recodeBuffer(mode, zed)) {
        // The rest is still copied; the copy as a whole is not complete.
        raiseShowMsg(QStringLiteral("export ") + title + QStringLiteral(" failure!"));
        complete = false;
      } else if (!saveRec2(rs, -1)) {
        return false;
      }
      d->currNR.clear();
      reportSteps(0);
    }
    return complete;
  } catch (...) {
    d->m_failure.trap(u"saveAllRecToRS2");
    d->currNR.clear();
    return false;
  }
}
