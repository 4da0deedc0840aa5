// Copying rows of this library into another library: one subtree under new
// ids (pasting, merging), or both main tables whole under their own ids.

#include <QFile>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "store/open_libraries.h"
#include "store/private/copy_target.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::kPrimaryKey;
using store::detail::seekById;

using platform::dao::Database;
using platform::dao::Recordset;

using store::detail::addOrEdit;
using store::detail::cancelPending;

namespace {

// The highest id of `rs` in id order; 1 for an empty or unreadable table.
qint32 highestId(Recordset rs) {
  try {
    rs.setIndex(kPrimaryKey);
    rs.moveLast();
    return rs.eof() ? 1 : rs.field(QStringLiteral("id")).toInt();
  } catch (...) {
    return 1;
  }
}

}  // namespace

qint32 ctreebook::maxDesID(Recordset treeRS, Recordset nrRS) {
  return qMax(highestId(treeRS), highestId(nrRS));
}

bool ctreebook::rsHasField(const Recordset& rs, const QString& name) {
  try {
    return rs.isOpen() && rs.hasField(name);
  } catch (...) {
    // A table that cannot be asked is written without the field.
    return false;
  }
}

void ctreebook::deleteAllRows(Recordset rs) {
  for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rs.deleteRow();
  reportSteps(0);
}

qint32 ctreebook::saveToDBLX(qint32 srcID, Recordset desTreeRS, Recordset desNrRS,
                             Recordset desNoteRS, qint32 desid, qint32& maxid, Recordset desFileRS,
                             qint32 entype2) {
  const CopyTarget target{desTreeRS, desNrRS, desNoteRS, desFileRS, entype2};
  const qint32 written = copySubtree(srcID, target, desid, maxid);
  d->m_msg.clear();
  return written;
}

// One row and, unless it is a locked class, everything under it, numbered
// in pre-order from `maxid`: each row takes the next number, a row that
// cannot be copied too. The walk keeps its own stack, so a chain of any
// depth is copied, and copies each row once even where a damaged file's
// parents loop. A row that fails is left out with what lies under it.
qint32 ctreebook::copySubtree(qint32 srcID, const CopyTarget& to, qint32 desid, qint32& maxid) {
  struct Pending {
    qint32 src = 0;
    qint32 desParent = 0;
  };
  if (maxid == 0) maxid = maxDesID(to.tree, to.nr) + 1;
  std::vector<Pending> pending{{srcID, desid}};
  QSet<qint32> visited;
  const auto call = d->m_failure.call();
  qint32 result = 0;
  for (bool top = true; !pending.empty() && !d->m_stopRequested; top = false) {
    const Pending row = pending.back();
    pending.pop_back();
    if (!top) ++maxid;
    const qint32 a = maxid;
    try {
      if (visited.contains(row.src) || !getRecByID(row.src)) continue;
      visited.insert(row.src);
      const bool isClass = d->currPath;
      // Below the first row every parent was copied, so was not locked.
      if (top && isLocked(d->currPid)) {
        reportLockedLeftOut(isClass ? booksBelow(row.src) : 1, QStringLiteral("books"));
        continue;
      }
      raiseShowMsg(QStringLiteral("Exporting ") + BTByID(row.src) + QStringLiteral("......"));
      reportSteps(1);
      // A receiver may have read another row into the buffer, or deleted
      // this one.
      if (!getRecByID(row.src)) continue;
      if (!copyRow(row.src, to, a, row.desParent, isClass)) continue;
      ++result;
      if (isClass && (top ? isLocked(row.src) : lockedHere(row.src))) {
        reportLockedLeftOut(booksBelow(row.src), QStringLiteral("books"));
        continue;
      }
      IdArray dirs;
      IdArray files;
      qint32 dn = 0;
      qint32 fn = 0;
      getAllSubID(row.src, dirs, files, dn, fn, LockedSubtrees::Include);
      // Books are copied before classes, each list in id order.
      for (qint32 i = dn; i >= 1; --i) pending.push_back({dirs[i], a});
      for (qint32 i = fn; i >= 1; --i) pending.push_back({files[i], a});
    } catch (...) {
      // The row is left out; the walk goes on with the next.
      d->m_failure.trap(u"copySubtree");
    }
  }
  return result;
}

// Writes the tree row in the buffer under id `a` and parent `desid` with its
// note, media-file and content rows. A protected class takes its verifier
// along; without one it arrives unprotected rather than unopenable.
bool ctreebook::copyRow(qint32 srcID, const CopyTarget& to, qint32 a, qint32 desid, bool isClass) {
  const QString title = BTByID(srcID);
  const bool hasContent = seekNr(srcID);
  if (isClass && (d->currAttr & attrPasswd) != 0) {
    if (!hasContent) {
      d->currAttr &= ~attrPasswd;
    } else if (!copyContentRow(srcID, to.nr, a, -1)) {
      raiseShowMsg(QStringLiteral("export ") + title + QStringLiteral(" failure."));
      return false;
    }
  }
  d->currID = a;
  d->currPid = desid;
  if (!saveRec(to.tree)) {
    raiseShowMsg(QStringLiteral("export ") + title + QStringLiteral(" failure."));
    return false;
  }
  if (d->noteOK) saveToDBNote(srcID, to.note, a);
  if (d->fileOK) saveToDBFileTab(srcID, to.file, a);
  if (!isClass && hasContent && !copyContentRow(srcID, to.nr, a, to.entype))
    raiseShowMsg(QStringLiteral("export ") + title + QStringLiteral(" failure!"));
  return true;
}

bool ctreebook::copyContentRow(qint32 srcID, Recordset desNrRS, qint32 a, qint32 entype) {
  if (!readRecByID2(srcID)) return false;
  d->currNRID = a;
  return saveRec2(desNrRS, entype);
}

bool ctreebook::saveToDBNote(qint32 srcID, Recordset desNoteRS, qint32 desid) {
  const auto call = d->m_failure.call();
  try {
    if (!d->noteOK || !desNoteRS.isOpen()) return false;
    const bool hasPycode = rsHasField(d->m_noteRS, QStringLiteral("pycode"));
    if (!seekById(d->m_noteRS, srcID)) return false;
    const QByteArray note1 = d->m_noteRS.field(QStringLiteral("Note1")).toByteArray();
    const QString pycode =
        hasPycode ? d->m_filePath->convTx(d->m_noteRS.field(QStringLiteral("pycode"))) : QString();
    const QString gs = d->m_filePath->convTx(d->m_noteRS.field(QStringLiteral("gs")));
    const QString note2 = d->m_filePath->convTx(d->m_noteRS.field(QStringLiteral("Note2")));
    return writeCopiedNoteRow(desNoteRS, desid, note1, gs, note2, pycode);
  } catch (...) {
    d->m_failure.trap(u"saveToDBNote");
    return false;
  }
}

// The links name ids of the source library, which mean nothing in the
// destination, so they arrive as 0. The file note replaces what an existing
// row held; it is never appended to it.
bool ctreebook::writeCopiedNoteRow(Recordset rs, qint32 id, const QByteArray& note1,
                                   const QString& gs, const QString& note2, const QString& pycode) {
  const auto call = d->m_failure.call();
  try {
    addOrEdit(rs, id);
    rs.setField(QStringLiteral("link1"), 0);
    rs.setField(QStringLiteral("link2"), 0);
    rs.setField(QStringLiteral("link3"), 0);
    if (!note1.isEmpty()) rs.setField(QStringLiteral("Note1"), note1);
    rs.setField(QStringLiteral("Note2"), note2);
    rs.setField(QStringLiteral("gs"), gs);
    if (!pycode.isEmpty() && rsHasField(rs, QStringLiteral("pycode")))
      rs.setField(QStringLiteral("pycode"), pycode);
    rs.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"writeCopiedNoteRow");
    cancelPending(rs);
    return false;
  }
}

bool ctreebook::saveToDBFileTab(qint32 srcID, Recordset desFileRS, qint32 desid) {
  const auto call = d->m_failure.call();
  try {
    if (!d->fileOK || !desFileRS.isOpen() || !seekFile(srcID)) return false;
    const auto text = [this](const char* name) {
      return d->m_filePath->convTx(d->m_fileRS.field(QString::fromLatin1(name)));
    };
    const qint32 flag = d->m_fileRS.field(QStringLiteral("flag")).toInt();
    const qint32 size = d->m_fileRS.field(QStringLiteral("size")).toInt();
    return writeFileRow(desFileRS, desid, text("bt"), text("fileName"), text("codedFileName"), flag,
                        size, text("note"));
  } catch (...) {
    d->m_failure.trap(u"saveToDBFileTab");
    return false;
  }
}

bool ctreebook::writeFileRow(Recordset rs, qint32 id, const QString& bt, const QString& fileName,
                             const QString& codedFileName, qint32 flag, qint32 size,
                             const QString& note) {
  const auto call = d->m_failure.call();
  try {
    addOrEdit(rs, id);
    rs.setField(QStringLiteral("bt"), bt);
    rs.setField(QStringLiteral("fileName"), fileName);
    rs.setField(QStringLiteral("codedFileName"), codedFileName);
    rs.setField(QStringLiteral("flag"), flag);
    rs.setField(QStringLiteral("size"), size);
    rs.setField(QStringLiteral("note"), note);
    rs.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"writeFileRow");
    cancelPending(rs);
    return false;
  }
}

bool ctreebook::dupicateDB(const QString& dbName, const QString& treetab, const QString& nrtab) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return false;
  // Erasing the target's tables would erase a library this program holds
  // open, this one included, before anything was copied from it.
  if (store::isLibraryOpen(dbName)) {
    raiseShowMsg(dbName + QStringLiteral(" is open; it cannot be the target of a copy."));
    return false;
  }
  if (!d->m_filePath->fileExist(dbName) && !createBookMDB(dbName, treetab, nrtab)) return false;
  Database target;
  Recordset treeRS;
  Recordset nrRS;
  QFile log(d->m_filePath->getFilePathName(dbName) + d->m_filePath->getFileTitleName(dbName) +
            QStringLiteral(".txt"));
  const auto closeAll = [&] {
    treeRS.close();
    nrRS.close();
    target.close();
    log.close();
  };
  try {
    target = Database::open(dbName);
    if (QFileInfo(log.fileName()).canonicalFilePath() != QFileInfo(dbName).canonicalFilePath() &&
        !log.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw platform::Error(QStringLiteral("Cannot write the log ") + log.fileName());
    treeRS = target.openRecordset(treetab);
    nrRS = target.openRecordset(nrtab);
    const qint32 targetMode = target.hasProperty(nrtab, QStringLiteral("VORNEncodeType"))
                                  ? target.property(nrtab, QStringLiteral("VORNEncodeType")).toInt()
                                  : 0;
    QIODevice* fd = log.isOpen() ? &log : nullptr;
    raiseShowMsg(QStringLiteral("Erasing ") + treetab);
    deleteAllRows(treeRS);
    printLogLine(fd, QString());
    raiseShowMsg(QStringLiteral("Erasing  ") + nrtab);
    deleteAllRows(nrRS);
    printLogLine(fd, QString());
    const bool copied = saveAllRecToRS(treeRS, fd) && saveAllRecToRS2(nrRS, fd, targetMode);
    closeAll();
    return copied;
  } catch (...) {
    d->m_failure.trap(u"dupicateDB");
    closeAll();
    return false;
  }
}
