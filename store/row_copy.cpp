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
  const auto call = m_failure.call();
  if (!m_open) return false;
  try {
    if (!m_myRS.eof()) {
      currID = required(m_myRS, QStringLiteral("id")).toInt();
      currBT = required(m_myRS, QStringLiteral("bt")).toString();
      currAttr = required(m_myRS, QStringLiteral("attr")).toInt();
      currDT = required(m_myRS, QStringLiteral("dt")).toDateTime();
      currPath = m_myRS.field(QStringLiteral("path")).toBool();
      currPid = required(m_myRS, QStringLiteral("pid")).toInt();
      currReaded = m_myRS.field(QStringLiteral("readed")).toBool();
      currSize = required(m_myRS, QStringLiteral("size")).toInt();
    }
    return true;
  } catch (...) {
    m_failure.trap(u"getCurrRec");
    return false;
  }
}

bool ctreebook::getCurrRec2() {
  const auto call = m_failure.call();
  try {
    if (m_open && !m_nrRS.eof() && !m_nrRS.bof() &&
        refusedAsLocked(m_nrRS.field(QStringLiteral("id")).toInt(), u"getCurrRec2"))
      return false;
  } catch (...) {
    m_failure.trap(u"getCurrRec2");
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
  const auto call = m_failure.call();
  if (!m_open) return false;
  try {
    currEncodeType = getEncodeType();
    if (!m_nrRS.eof()) {
      ContentFields f = contentFieldsOf(m_nrRS);
      currNRID = f.id;
      currCRC = f.crc;
      currGS = std::move(f.gs);
      currNRSize = f.size;
      currZed = f.zed;
      currNR = std::move(f.nr);
    }
    return true;
  } catch (...) {
    m_failure.trap(u"getCurrRec2");
    return false;
  }
}

bool ctreebook::getRecByID(qint32 id) {
  const auto call = m_failure.call();
  try {
    return seekTree(id) && getCurrRec();
  } catch (...) {
    m_failure.trap(u"getRecByID");
    return false;
  }
}

// The content row of `id` into the record buffer, for callers that already
// left out what lies under a locked class.
bool ctreebook::readRecByID2(qint32 id) {
  return seekNr(id) && readCurrRec2();
}

bool ctreebook::getRecByID2(qint32 id) {
  const auto call = m_failure.call();
  if (refusedAsLocked(id, u"getRecByID2")) return false;
  try {
    return readRecByID2(id);
  } catch (...) {
    m_failure.trap(u"getRecByID2");
    return false;
  }
}

bool ctreebook::getRec(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = m_failure.call();
  try {
    const qint32 id = findPidBT(pid, bt, gs);
    return id != 0 && getRecByID(id);
  } catch (...) {
    m_failure.trap(u"getRec");
    return false;
  }
}

qint32 ctreebook::getSize(qint32 id) {
  const auto call = m_failure.call();
  try {
    return seekTree(id) ? m_myRS.field(QStringLiteral("size")).toInt() : 0;
  } catch (...) {
    m_failure.trap(u"getSize");
    return 0;
  }
}

QString ctreebook::getCurr格式() {
  const auto call = m_failure.call();
  try {
    return m_nrRS.eof() ? QString() : fieldText(m_nrRS.field(QStringLiteral("gs")));
  } catch (...) {
    m_failure.trap(u"getCurr格式");
    return QString();
  }
}

qint32 ctreebook::getCurrCRC() {
  const auto call = m_failure.call();
  try {
    return m_nrRS.eof() ? 0 : m_nrRS.field(QStringLiteral("crc")).toInt();
  } catch (...) {
    m_failure.trap(u"getCurrCRC");
    return 0;
  }
}

qint32 ctreebook::getCurr长度() {
  const auto call = m_failure.call();
  try {
    return m_nrRS.eof() ? 0 : m_nrRS.field(QStringLiteral("size")).toInt();
  } catch (...) {
    m_failure.trap(u"getCurr长度");
    return 0;
  }
}

bool ctreebook::saveRec(Recordset rs) {
  const auto call = m_failure.call();
  try {
    if (currID != 0) {
      addOrEdit(rs, currID);
    } else {
      rs.moveLast();
      if (rs.eof()) return false;
      currID = rs.field(QStringLiteral("id")).toInt() + 1;
      rs.addNew();
      rs.setField(QStringLiteral("id"), currID);
    }
    rs.setField(QStringLiteral("bt"), currBT);
    rs.setField(QStringLiteral("attr"), currAttr);
    rs.setField(QStringLiteral("readed"), currReaded);
    rs.setField(QStringLiteral("dt"), currDT);
    rs.setField(QStringLiteral("path"), currPath);
    rs.setField(QStringLiteral("pid"), currPid);
    rs.setField(QStringLiteral("size"), currSize);
    rs.update();
    return true;
  } catch (...) {
    m_failure.trap(u"saveRec");
    cancelPending(rs);
    return false;
  }
}

// Re-codes the buffer's bytes from `currEncodeType` into `entype`; `zed`
// comes in as the compression request and goes out as the state of the new
// bytes. False, buffer unchanged, when the stored bytes do not decode.
bool ctreebook::recodeBuffer(qint32 entype, bool& zed) {
  if (entype == -1 || entype == currEncodeType) return true;
  QByteArray bytes = currNR;
  if (!decodeData(bytes, currNRSize, currZed, currEncodeType)) return false;
  if (bytes.size() != currNRSize) return false;
  if (!encodeData(bytes, currNRSize, zed, entype)) return false;
  currNR = bytes;
  currZed = zed;
  currEncodeType = entype;
  return true;
}

bool ctreebook::saveRec2(Recordset rs, qint32 entype) {
  const auto call = m_failure.call();
  try {
    bool zed = currZed;
    // A row whose bytes cannot be decoded is not written at all: storing them
    // under another mode would leave content no library can read.
    if (!recodeBuffer(entype, zed)) return false;
    addOrEdit(rs, currNRID);
    rs.setField(QStringLiteral("crc"), currCRC);
    rs.setField(QStringLiteral("size"), currNRSize);
    rs.setField(QStringLiteral("gs"), currGS);
    rs.setField(QStringLiteral("nr"), currNR);
    rs.setField(QStringLiteral("zed"), zed);
    rs.update();
    return true;
  } catch (...) {
    m_failure.trap(u"saveRec2");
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
  const auto call = m_failure.call();
  if (!m_open) return false;
  try {
    // An empty table is copied completely by copying nothing.
    qint32 lockedBooks = 0;
    for (const qint32 id : idsOf(m_myRS)) {
      // A receiver may have closed the library or deleted the row.
      if (!m_open) return false;
      if (!seekTree(id)) continue;
      if (liesUnderLockedClass(m_myRS)) {
        if (!m_myRS.field(QStringLiteral("path")).toBool()) ++lockedBooks;
        continue;
      }
      raiseShowMsg(QStringLiteral("Saving main table: ") +
                   fieldText(m_myRS.field(QStringLiteral("bt"))));
      printLogLine(fd, QStringLiteral("   ") + QString::number(id));
      if (!m_open) return false;
      if (!seekTree(id)) continue;
      // A row that cannot be loaded or written ends the copy incomplete.
      if (!getCurrRec() || !saveRec(rs)) return false;
      reportSteps(0);
    }
    if (lockedBooks > 0) reportLockedLeftOut(lockedBooks, QStringLiteral("books"));
    return true;
  } catch (...) {
    m_failure.trap(u"saveAllRecToRS");
    return false;
  }
}

bool ctreebook::saveAllRecToRS2(Recordset rs, QIODevice* fd, qint32 entype) {
  const auto call = m_failure.call();
  if (!m_open) return false;
  bool complete = true;
  try {
    for (const qint32 id : idsOf(m_nrRS)) {
      // The books of a locked class stay behind, as their tree rows do.
      const qint32 pid = pidByID(id);
      if (pid > 0 && isLocked(pid)) continue;
      const QString title = BTByID(id);
      raiseShowMsg(QStringLiteral("Saving data table: ") + title);
      printLogLine(fd, QStringLiteral("    ") + QString::number(id));
      if (!m_open) return false;
      if (!seekNr(id)) continue;
      if (!readCurrRec2()) return false;
      bool zed = currZed;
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
      currNR.clear();
      reportSteps(0);
    }
    return complete;
  } catch (...) {
    m_failure.trap(u"saveAllRecToRS2");
    currNR.clear();
    return false;
  }
}
