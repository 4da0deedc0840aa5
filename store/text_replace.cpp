// Find-and-replace definitions applied to the text of the books of format
// "txt": one book, the books of a class, or those of a whole subtree.

#include "platform/text/encoding.h"
#include "platform/ui/pump.h"
#include "store/ctreebook.h"

void ctreebook::setSrcRep(const QString& rstr) {
  m_strOP.srcRep(rstr);
}

bool ctreebook::s_replaceStrNR(qint32 id, const QString& rstr) {
  const auto call = m_failure.call();
  try {
    if (!rstr.isEmpty()) setSrcRep(rstr);
    // Bytes that are not text would not survive the trip through text.
    if (gsByid(id) != QLatin1String("txt") || isLocked(id)) return false;
    QByteArray bytes;
    if (getNR(id, bytes) <= 0) return false;
    const QString replaced = m_strOP.replaceStrings(platform::text::decodeAnsi(bytes));
    if (replaced.isEmpty()) return false;
    // A text of the older double-byte code page is written back in it.
    const QByteArray out = platform::text::isValidUtf8(bytes)
                               ? platform::text::encodeAnsi(replaced)
                               : platform::text::encodeGb18030(replaced);
    return putNR(id, out);
  } catch (...) {
    m_failure.trap(u"s_replaceStrNR");
    return false;
  }
}

void ctreebook::reportReplaced(const QString& title, bool stored) {
  raiseShowMsg(title +
               (stored ? QStringLiteral(" replaced.") : QStringLiteral(" replace failure!")));
}

// The rows of the class are read first, so that handlers run during the
// yields cannot move the walk.
bool ctreebook::replaceInClass(qint32 pid) {
  const auto call = m_failure.call();
  bool r = false;
  try {
    if (isLocked(pid)) {
      reportLockedLeftOut(booksBelow(pid), QStringLiteral("books"));
      return false;
    }
    IdArray rows;
    const qint32 n = getSubID(pid, rows);
    for (qint32 i = 1; i <= n; ++i) {
      const qint32 id = rows[i];
      if (!isPath(id) && gsByid(id) == QLatin1String("txt")) {
        const QString title = getBTByID(id);
        raiseShowMsg(QStringLiteral("Processing ") + title + QStringLiteral(" ......"));
        r = s_replaceStrNR(id);
        reportReplaced(title, r);
      }
      if (i < n) platform::ui::pumpMessages();
    }
    return r;
  } catch (...) {
    m_failure.trap(u"replaceInClass");
    return r;
  }
}

bool ctreebook::replaceInSubtree(qint32 pid, QSet<qint32>& visited) {
  const auto call = m_failure.call();
  if (visited.contains(pid)) return false;
  visited.insert(pid);
  bool r = replaceInClass(pid);
  try {
    if (isLocked(pid)) return r;
    IdArray classes;
    const qint32 dn = getLXSubID(pid, classes);
    for (qint32 i = 1; i <= dn; ++i) {
      r = replaceInSubtree(classes[i], visited);
      platform::ui::pumpMessages();
    }
    return r;
  } catch (...) {
    m_failure.trap(u"replaceInSubtree");
    return r;
  }
}

bool ctreebook::replaceStrLX(qint32 pid, const QString& rstr) {
  const auto call = m_failure.call();
  try {
    if (!m_open) return false;
    setSrcRep(rstr);
    if (isPath(pid)) return replaceInClass(pid);
    const bool r = s_replaceStrNR(pid);
    reportReplaced(BTByID(pid), r);
    return r;
  } catch (...) {
    m_failure.trap(u"replaceStrLX");
    return false;
  }
}

bool ctreebook::replaceStrLXsub(qint32 pid, const QString& rstr) {
  const auto call = m_failure.call();
  try {
    if (!m_open) return false;
    setSrcRep(rstr);
    if (isPath(pid)) {
      QSet<qint32> visited;
      return replaceInSubtree(pid, visited);
    }
    const bool r = s_replaceStrNR(pid);
    reportReplaced(BTByID(pid), r);
    return r;
  } catch (...) {
    m_failure.trap(u"replaceStrLXsub");
    return false;
  }
}
