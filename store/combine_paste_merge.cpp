// Reading books as text, combining books into one, removing empty classes,
// and pasting or merging rows into another open library.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "foundation/cls_file_path.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "platform/window_services/prompter.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"

namespace {

bool isWebPage(const QString& gs) {
  return gs == QLatin1String("html") || gs == QLatin1String("htm");
}

QString partHeader(qint32 number, const QString& title) {
  return QStringLiteral("~~~\u300A  ") + QString::number(number) + QStringLiteral("  \u300B") +
         title + QStringLiteral("\r\n\r\n");
}

bool sameLibraryFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

std::optional<QString> ctreebook::readPageBook(qint32 id) {
  QByteArray bytes;
  qint32 size = 0;
  if (!seekNr(id) || !readCurrentContent(bytes, size)) return std::nullopt;
  // The page is read through a file of its own in the private temporary
  // folder, removed as soon as its text is taken.
  QTemporaryFile page(
      QDir(platform::locations::tempFolder()).filePath(QStringLiteral("pageXXXXXX.html")));
  if (!page.open() || page.write(bytes) != bytes.size()) return std::nullopt;
  page.close();
  return d->m_filePath->loadHtmToTxt(page.fileName());
}

std::optional<QString> ctreebook::readTxtBook(qint32 id) {
  QByteArray bytes;
  if (bookISAMedia(id)) {
    // The text is taken from the disk file with its head put back in
    // memory; the protected file is left as it is.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !writeMediaBook(id, buffer)) return std::nullopt;
  } else {
    qint32 size = 0;
    if (!seekNr(id) || !readCurrentContent(bytes, size)) return std::nullopt;
  }
  return platform::text::decodeAnsi(bytes);
}

QString ctreebook::getHtmNR(qint32 id) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getHtmNR")) return QString();
  try {
    if (!isWebPage(gsByid(id))) return QString();
    return readPageBook(id).value_or(QString());
  } catch (...) {
    d->m_failure.trap(u"getHtmNR");
    return QString();
  }
}

QString ctreebook::getTextNR(qint32 id) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getTextNR")) return QString();
  try {
    if (gsByid(id) != QLatin1String("txt")) return QString();
    return readTxtBook(id).value_or(QString());
  } catch (...) {
    d->m_failure.trap(u"getTextNR");
    return QString();
  }
}

bool ctreebook::HtmToTxt(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    const QString text = getHtmNR(id);
    if (text.isEmpty()) return false;
    const QByteArray bytes = platform::text::encodeAnsi(text);
    if (!updateTxtNR(id, bytes, static_cast<qint32>(bytes.size()))) return false;
    return changeGS(id, QStringLiteral("txt"));
  } catch (...) {
    d->m_failure.trap(u"HtmToTxt");
    return false;
  }
}

bool ctreebook::btExist(qint32 pid, const QString& bt, const QString& gs) {
  const auto call = d->m_failure.call();
  try {
    return findPidBT(pid, bt, gs) != 0;
  } catch (...) {
    d->m_failure.trap(u"btExist");
    return false;
  }
}

bool ctreebook::pathExist(qint32 pid, const QString& bt) {
  const auto call = d->m_failure.call();
  try {
    return findPidPath(pid, bt) != 0;
  } catch (...) {
    d->m_failure.trap(u"pathExist");
    return false;
  }
}

qint32 ctreebook::combineNR(const IdArray& ids, qint32 n, qint32 newpid, const QString& newbt,
                            bool btasMark, bool delSrc) {
  const auto call = d->m_failure.call();
  try {
    if (btExist(newpid, newbt, QStringLiteral("txt")) &&
        platform::ui::prompter().msgBox(QStringLiteral("Doc exist, overwrite it?"),
                                        platform::ui::vbYesNo,
                                        QStringLiteral("Note")) != platform::ui::vbYes)
      return 0;
    n = qBound<qint32>(0, n, static_cast<qint32>(ids.size()) - 1);
    QString text;
    qint32 leftOut = 0;
    // The books whose text went into the combined one: only they may go.
    std::vector<qint32> joined;
    for (qint32 i = 1; i <= n; ++i) {
      const qint32 id = ids[i];
      if (isLocked(id)) {
        ++leftOut;
        continue;
      }
      const QString gs = gsByid(id);
      const QString title = BTByID(id);
      raiseShowMsg(QStringLiteral("Processing ") + title + QStringLiteral(" ......"));
      std::optional<QString> part;
      if (isWebPage(gs) || gs == QLatin1String("shtml")) {
        part = readPageBook(id);
      } else if (gs == QLatin1String("txt")) {
        part = readTxtBook(id);
      }
      if (part) joined.push_back(id);
      if (btasMark) text += partHeader(i, title);
      text += part.value_or(QString()) + QStringLiteral("\r\n\r\n");
    }
    if (leftOut > 0) reportLockedLeftOut(leftOut, QStringLiteral("books"));
    const QByteArray bytes = platform::text::encodeAnsi(text);
    const qint32 newId =
        bytes.isEmpty() ? 0
                        : insertOrUpdateBin(newpid, newbt, bytes, static_cast<qint32>(bytes.size()),
                                            QStringLiteral("txt"), 32);
    raiseShowMsg(QString::number(n) + QStringLiteral(" items are combined to ") + newbt +
                 QStringLiteral(" ."));
    if (newId == 0) {
      d->m_failure.note(u"combineNR", QStringLiteral("the combined book was not stored"));
      return 0;
    }
    if (delSrc) {
      // The combined book may have replaced one of its own sources: it stays.
      for (const qint32 id : joined) {
        if (id != newId) deleteNRRecWithBT(id);
      }
    }
    return newId;
  } catch (...) {
    d->m_failure.trap(u"combineNR");
    return 0;
  }
}

// The deepest classes go first, so a class whose sub-classes were all empty
// goes too. A locked class is never deleted, empty or not, nor a class that
// holds one: what it holds cannot be looked at. Each is counted as left out.
bool ctreebook::delNullPath(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    const std::vector<ClassInWalk> classes = classesBelow(id, LockedSubtrees::LeaveOut);
    qint32 keptLocked = 0;
    for (auto c = classes.rbegin(); c != classes.rend(); ++c) {
      if (c->locked) {
        ++keptLocked;
        continue;
      }
      IdArray rows;
      if (getSubID(c->id, rows, LockedSubtrees::Include) != 0) continue;
      raiseShowMsg(BTByID(c->id) + QStringLiteral(" deleted!"));
      deletePath(c->id);
    }
    if (keptLocked > 0)
      raiseShowMsg(QString::number(keptLocked) + QStringLiteral(" locked classes were left out."));
    return true;
  } catch (...) {
    d->m_failure.trap(u"removeEmptyClasses");
    return false;
  }
}

bool ctreebook::isMyBrother(qint32 myid, qint32 desid) {
  const auto call = d->m_failure.call();
  try {
    return pidByID(myid) == pidByID(desid);
  } catch (...) {
    d->m_failure.trap(u"isMyBrother");
    return false;
  }
}

qint32 ctreebook::pasteLXTo(qint32 srcID, qint32 desid, store::LibraryFile& desCB) {
  d->m_stopRequested = false;
  const auto call = d->m_failure.call();
  try {
    // Pasting a class into its own subtree of the same file would copy its
    // own copies for ever.
    if (sameLibraryFile(myDBName(), desCB.myDBName()) && isMyChild(srcID, desid)) {
      raiseShowMsg(QStringLiteral("A class cannot be pasted inside itself."));
      return 0;
    }
    qint32 maxid = 0;
    const qint32 n = saveToDBLX(srcID, desCB.myRS(), desCB.nrRS(), desCB.noteRS(), desid, maxid,
                                desCB.fileRS(), desCB.getEncodeType());
    raiseShowMsg(QString::number(n) + QStringLiteral(" records pasted."));
    return n;
  } catch (...) {
    d->m_failure.trap(u"pasteLXTo");
    return 0;
  }
}

qint32 ctreebook::mergeBookTo(store::LibraryFile& desCB) {
  d->m_stopRequested = false;
  const auto call = d->m_failure.call();
  qint32 total = 0;
  try {
    const qint32 entype = desCB.getEncodeType();
    IdArray tops;
    // Each top row's copy reports what it leaves out under a locked class.
    const qint32 n = getSubID(1, tops, LockedSubtrees::Include);
    for (qint32 i = 1; i <= n && !d->m_stopRequested; ++i) {
      qint32 maxid = 0;
      total += saveToDBLX(tops[i], desCB.myRS(), desCB.nrRS(), desCB.noteRS(), 1, maxid,
                          desCB.fileRS(), entype);
    }
    raiseShowMsg(QString::number(total) + QStringLiteral(" records imported."));
    return total;
  } catch (...) {
    d->m_failure.trap(u"mergeBookTo");
    return total;
  }
}
