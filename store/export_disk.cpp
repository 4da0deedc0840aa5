// Export to disk: a class as a tree of folders, one book into a folder, one
// book into a file. Every name made from a title or a format is one safe name
// component, and every path is checked to lie inside the folder it was made
// for, whatever the titles hold.

#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"

namespace {

// A folder given with a closing "/" means the same folder; the root stays "/".
void dropClosingSlash(QString& path) {
  if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
}

bool folderReady(clsFilePath& fp, const QString& path) {
  return fp.pathExist(path) || fp.createPath(path);
}

}  // namespace

QString ctreebook::getBTByID(qint32 id) {
  try {
    return seekTree(id) ? m_myRS.field(QStringLiteral("bt")).toString() : QString();
  } catch (...) {
    return QString();
  }
}

qint32 ctreebook::saveToFileLX(qint32 pid, QString& path) {
  if (path.isEmpty()) return 0;
  dropClosingSlash(path);
  QSet<qint32> visited;
  return exportClass(pid, path, visited);
}

qint32 ctreebook::exportClass(qint32 pid, const QString& path, QSet<qint32>& visited) {
  qint32 result = 0;
  try {
    if (!folderReady(*m_filePath, path) || visited.contains(pid)) return 0;
    visited.insert(pid);
    if (isLocked(pid)) {
      reportLockedLeftOut(booksBelow(pid));
      return 0;
    }
    IdArray books;
    const qint32 n = getNRSubID(pid, books, QString());
    const QString classFolder = path + u'/' + foundation::safeNameComponent(getBTByID(pid));
    if (!m_filePath->pathExist(classFolder)) m_filePath->createPath(classFolder);
    if (!foundation::pathLiesInside(path, classFolder))
      throw platform::Error(classFolder + QStringLiteral(" lies outside ") + path);
    for (qint32 i = 1; i <= n; ++i) {
      QString title;
      bool media = false;
      titleAndMediaByid(books[i], title, media);
      if (!getRecByID2(books[i])) {
        raiseShowMsg(QStringLiteral("export <") + title + QStringLiteral("> failure. "));
        continue;
      }
      raiseShowMsg(QStringLiteral("Exporting <") + title + QStringLiteral(">"));
      exportBufferedBook(books[i], classFolder, title, media);
    }
    result = n;
    IdArray classes;
    const qint32 dn = getLXSubID(pid, classes);
    for (qint32 i = 1; i <= dn; ++i) result += exportClass(classes[i], classFolder, visited);
    raiseShowMsg(QStringLiteral("export finished."));
    return result;
  } catch (const platform::Error& e) {
    raiseShowMsg(QStringLiteral("export error: ") + e.description());
    return result;
  } catch (const std::exception& e) {
    raiseShowMsg(QStringLiteral("export error: ") + QString::fromLocal8Bit(e.what()));
    return result;
  }
}

// Writes the content row in the buffer (book `id`) as a file in `folder`.
// A media book is written as its whole disk file; false when nothing was
// written.
bool ctreebook::exportBufferedBook(qint32 id, const QString& folder, const QString& title,
                                   bool media) {
  const QString fname = folder + u'/' + foundation::safeNameComponent(title + u'.' + currGS);
  if (!foundation::pathLiesInside(folder, fname)) return false;
  QByteArray content;
  if (media) {
    if (!mediaBookBytes(id, content)) {
      raiseShowMsg(QStringLiteral("export <") + title + QStringLiteral("> failure. "));
      return false;
    }
  } else {
    content = currNR;
    if (!decodeData(content, currNRSize, currZed, currEncodeType) || content.size() != currNRSize) {
      raiseShowMsg(QStringLiteral("export <") + title + QStringLiteral("> failure. "));
      return false;
    }
  }
  return exportBookFile(fname, currGS.trimmed().toLower(), content);
}

// Link books become shortcut files; others are written only when they hold
// bytes (an empty book writes no file).
bool ctreebook::exportBookFile(const QString& fname, const QString& gs, const QByteArray& content) {
  if (!gs.isEmpty() && m_filePath->isLinked(gs))
    return m_filePath->createPathLink(fname, gs, platform::text::decodeAnsi(content));
  if (content.isEmpty()) return false;
  return m_filePath->saveBinFile(fname, content) == 1;
}

// The whole disk file of media book `id` as it really is: the stored head put
// back over the protected one in memory, the file on disk left untouched.
bool ctreebook::mediaBookBytes(qint32 id, QByteArray& whole) {
  const QString path = mediaFileByid(id);
  if (path.isEmpty()) return false;
  QByteArray file;
  if (m_filePath->loadBinFile(path, file) <= 0) return false;
  QByteArray head;
  const qint32 n = getNR(id, head);
  if (n <= 0 || head.size() != n || n > file.size()) return false;
  file.replace(0, n, head);
  whole = file;
  return true;
}

bool ctreebook::saveToFile(qint32 id, QString& path) {
  try {
    dropClosingSlash(path);
    if (!folderReady(*m_filePath, path)) return false;
    QString title;
    bool media = false;
    titleAndMediaByid(id, title, media);
    if (isLocked(id)) {
      reportLockedLeftOut(1);
      return false;
    }
    // True only when a file was written: a size-0 book or a failed write is
    // reported as a failure.
    if (getRecByID2(id) && exportBufferedBook(id, path, title, media)) {
      raiseShowMsg(u'<' + title + QStringLiteral("> exported. "));
      return true;
    }
    raiseShowMsg(u'<' + title + QStringLiteral("> export failure! "));
    return false;
  } catch (...) {
    return false;
  }
}

bool ctreebook::saveToFileByID(qint32 id, const QString& fname) {
  try {
    if (isLocked(id)) return false;
    const QString gs = gsByid(id);
    QByteArray content;
    if (bookISAMedia(id)) {
      if (!mediaBookBytes(id, content)) return false;
    } else if (getNR(id, content) <= 0) {
      return false;
    }
    return exportBookFile(fname, gs, content);
  } catch (...) {
    return false;
  }
}
