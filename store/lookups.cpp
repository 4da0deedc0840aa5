// Single answers about one row of the open library. Each lookup seeks its row
// by id on the table's "primaryKey" index and leaves the cursor there; with no
// row, no library or any error it gives its "missing" value.

#include <QFileInfo>

#include "foundation/spaces.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::seekById;

using platform::dao::Recordset;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A number field; Null (or a value that is no number) gives `missing`.
qint32 numberOr(const QVariant& value, qint32 missing) {
  bool ok = false;
  const qint32 n = value.toInt(&ok);
  return ok ? n : missing;
}

QDateTime zeroDate() {
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

}  // namespace

bool ctreebook::seekTree(qint32 id) {
  return d->m_open && seekById(d->m_myRS, id);
}
bool ctreebook::seekNr(qint32 id) {
  return d->m_open && seekById(d->m_nrRS, id);
}
bool ctreebook::seekFile(qint32 id) {
  return d->m_open && d->fileOK && seekById(d->m_fileRS, id);
}

QString ctreebook::BTByID(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) ? foundation::trimSpaces(d->m_myRS.field(QStringLiteral("bt")).toString())
                        : QString();
  } catch (...) {
    d->m_failure.trap(u"BTByID");
    return QString();
  }
}

void ctreebook::titleAndMediaOf(platform::dao::Recordset& tree, QString& title, bool& media) {
  title = foundation::trimSpaces(tree.field(QStringLiteral("bt")).toString());
  media = (numberOr(tree.field(QStringLiteral("attr")), 0) & attrMedia) != 0;
}

bool ctreebook::titleAndMediaByid(qint32 id, QString& title, bool& media) {
  const auto call = d->m_failure.call();
  title.clear();
  media = false;
  try {
    if (!seekTree(id)) return false;
    titleAndMediaOf(d->m_myRS, title, media);
    return true;
  } catch (...) {
    d->m_failure.trap(u"titleAndMediaByid");
    return false;
  }
}

bool ctreebook::titleAndParentByid(qint32 id, QString& title, qint32& pid) {
  const auto call = d->m_failure.call();
  title.clear();
  pid = 0;
  try {
    if (!seekTree(id)) return false;
    title = foundation::trimSpaces(d->m_myRS.field(QStringLiteral("bt")).toString());
    pid = numberOr(d->m_myRS.field(QStringLiteral("pid")), 0);
    return true;
  } catch (...) {
    d->m_failure.trap(u"titleAndParentByid");
    title.clear();
    pid = 0;
    return false;
  }
}

qint32 ctreebook::pidByID(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) ? numberOr(d->m_myRS.field(QStringLiteral("pid")), 0) : 0;
  } catch (...) {
    d->m_failure.trap(u"pidByID");
    return 0;
  }
}

QDateTime ctreebook::dateByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!seekTree(id)) return zeroDate();
    const QDateTime dt = d->m_myRS.field(QStringLiteral("dt")).toDateTime();
    return dt.isValid() ? dt : zeroDate();
  } catch (...) {
    d->m_failure.trap(u"dateByid");
    return zeroDate();
  }
}

QString ctreebook::gsByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekNr(id) ? d->m_nrRS.field(QStringLiteral("gs")).toString().trimmed().toLower()
                      : QString();
  } catch (...) {
    d->m_failure.trap(u"gsByid");
    return QString();
  }
}

qint32 ctreebook::sizeByidNR(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!bookISAMedia(id)) {
      return seekNr(id) ? numberOr(d->m_nrRS.field(QStringLiteral("size")), 0) : 0;
    }
    // A media book's length is that of its disk file, read once and kept in
    // its file row.
    if (!seekFile(id)) return 0;
    const qint32 cached = numberOr(d->m_fileRS.field(QStringLiteral("size")), 0);
    if (cached != 0) return cached;
    const QFileInfo disk(d->m_fileRS.field(QStringLiteral("fileName")).toString());
    if (!disk.isFile() || !disk.isReadable()) return 0;
    const auto length = static_cast<qint32>(qMin<qint64>(disk.size(), 0x7FFFFFFF));
    d->m_fileRS.edit();
    d->m_fileRS.setField(QStringLiteral("size"), length);
    d->m_fileRS.update();
    return length;
  } catch (...) {
    d->m_failure.trap(u"sizeByidNR");
    return 0;
  }
}

qint32 ctreebook::sizeByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!seekTree(id)) return 0;
    if (d->m_myRS.field(QStringLiteral("path")).toBool()) {
      return numberOr(d->m_myRS.field(QStringLiteral("size")), 0);
    }
    return sizeByidNR(id);
  } catch (...) {
    d->m_failure.trap(u"sizeByid");
    return 0;
  }
}

bool ctreebook::crcByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekNr(id) && numberOr(d->m_nrRS.field(QStringLiteral("crc")), 0) != 0;
  } catch (...) {
    d->m_failure.trap(u"crcByid");
    return false;
  }
}

bool ctreebook::pathByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) && d->m_myRS.field(QStringLiteral("path")).toBool();
  } catch (...) {
    d->m_failure.trap(u"pathByid");
    return false;
  }
}

bool ctreebook::isPath(qint32 id) {
  return pathByid(id);
}

qint32 ctreebook::attrByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) ? numberOr(d->m_myRS.field(QStringLiteral("attr")), 0) : 0;
  } catch (...) {
    d->m_failure.trap(u"attrByid");
    return 0;
  }
}

bool ctreebook::bookISAMedia(qint32 id) {
  return (attrByid(id) & attrMedia) != 0;
}

QString store::BookReading::KeyById(qint32 id) {
  return QStringLiteral("k") + QString::number(id);
}

bool ctreebook::isTestPaperLibrary() {
  return getTabProperty(d->m_myTabName, QStringLiteral("bookType")) == bookTypeTestPaper;
}

bool ctreebook::isDictionaryLibrary() {
  return getTabProperty(d->m_myTabName, QStringLiteral("bookType")) == bookTypeDictionary;
}

bool ctreebook::dictionaryOpen() noexcept {
  try {
    return isDictionaryLibrary();
  } catch (...) {
    return false;
  }
}

bool ctreebook::setLibraryType(qint32 tp) {
  return setTabProperty(d->m_myTabName, QStringLiteral("bookType"), tp);
}

// The outline of a class: for each class, its title, then a line per row
// directly under it, then the outline of each sub-class, indented 8 more.
// Nothing under a locked class is listed: its title stands without its
// rows, and the books left out are reported.
//
// Each row listed reports a step; a stop requested meanwhile ends the
// walk with the text so far.
QString ctreebook::listLX(qint32 id, qint32 skipn) {
  const auto call = d->m_failure.call();
  d->m_stopRequested = false;
  QString text;
  qint32 leftOut = 0;
  try {
    if (!d->m_open) return QString();
    for (const ClassInWalk& c : classesBelow(id, LockedSubtrees::LeaveOut)) {
      if (d->m_stopRequested) break;
      const qint32 indent = qMax(skipn + 8 * c.depth, 0);
      text += QString(indent, QLatin1Char(' ')) + BTByID(c.id) + kCrLf;
      if (c.locked) {
        leftOut += booksBelow(c.id);
        continue;
      }
      const QString rowIndent(indent + 8, QLatin1Char(' '));
      d->m_myRS.setIndex(QStringLiteral("pid"));
      d->m_myRS.seek(QStringLiteral("="), c.id);
      if (d->m_myRS.noMatch()) continue;
      while (!d->m_myRS.eof() && numberOr(d->m_myRS.field(QStringLiteral("pid")), 0) == c.id &&
             !d->m_stopRequested) {
        text += rowIndent + d->m_myRS.field(QStringLiteral("bt")).toString() + kCrLf;
        d->m_myRS.moveNext();
        countSteps(1);
      }
    }
  } catch (...) {
    d->m_failure.trap(u"listClassOutline");
    return QString();
  }
  if (leftOut > 0) reportLockedLeftOut(leftOut, QStringLiteral("books"));
  return text;
}
