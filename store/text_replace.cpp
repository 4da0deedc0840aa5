// Find-and-replace definitions applied to the text of the books of format
// "txt": one book, the books of a class, or those of a whole subtree.

#include <utility>

#include "platform/text/text_reading.h"
#include "store/private/class_walk.h"
#include "store/private/ctreebook_p.h"
#include "store/text_rewrite.h"

void ctreebook::setSrcRep(const QString& rstr) {
  d->m_strOP.srcRep(rstr);
}

// A text in which nothing matched holds its replacements already: that is
// no failure, though nothing is written. A text in no known encoding is
// left as it was and said.
bool ctreebook::s_replaceStrNR(qint32 id, const QString& rstr) {
  const auto call = d->m_failure.call();
  try {
    if (!rstr.isEmpty()) setSrcRep(rstr);
    const store::TextRewrite done = store::replaceInStoredText(*this, id, d->m_strOP);
    if (done == store::TextRewrite::NotKnownText) {
      raiseShowMsg(platform::text::notKnownTextMessage(BTByID(id)));
    }
    return store::holdsChange(done);
  } catch (...) {
    d->m_failure.trap(u"s_replaceStrNR");
    return false;
  }
}

void ctreebook::reportReplaced(const QString& title, bool stored) {
  raiseShowMsg(title +
               (stored ? QStringLiteral(" replaced.") : QStringLiteral(" replace failure!")));
  reportSteps(1);
}

// The rows of the class are read first, so that handlers run during the
// yields cannot move the walk.
bool ctreebook::replaceInClass(qint32 pid) {
  const auto call = d->m_failure.call();
  try {
    if (isLocked(pid)) {
      reportLockedLeftOut(booksBelow(pid), QStringLiteral("books"));
      return false;
    }
    return replaceBooksOf(pid);
  } catch (...) {
    d->m_failure.trap(u"replaceInClass");
    return false;
  }
}

// The books directly in class `pid`, which the caller found not locked.
bool ctreebook::replaceBooksOf(qint32 pid) {
  bool r = false;
  try {
    IdArray rows;
    const qint32 n = getSubID(pid, rows, LockedSubtrees::Include);
    for (qint32 i = 1; i <= n && !d->m_stopRequested; ++i) {
      const qint32 id = rows[i];
      if (!isPath(id) && gsByid(id) == QLatin1String("txt")) {
        const QString title = getBTByID(id);
        raiseShowMsg(QStringLiteral("Processing ") + title + QStringLiteral(" ......"));
        r = s_replaceStrNR(id);
        reportReplaced(title, r);
      }
      if (i < n) reportSteps(0);
    }
    return r;
  } catch (...) {
    d->m_failure.trap(u"replaceInClass");
    return r;
  }
}

// The class's books, then each sub-class's subtree in id order; the result
// is that of the last class. A locked class is reported and not entered.
bool ctreebook::replaceInSubtree(qint32 pid) {
  const auto call = d->m_failure.call();
  bool r = false;
  bool first = true;
  for (const ClassInWalk& c : classesBelow(pid, LockedSubtrees::LeaveOut)) {
    if (!std::exchange(first, false)) reportSteps(0);
    if (d->m_stopRequested) break;
    if (c.locked) {
      reportLockedLeftOut(booksBelow(c.id), QStringLiteral("books"));
      r = false;
    } else {
      r = replaceBooksOf(c.id);
    }
  }
  return r;
}

bool ctreebook::replaceStrLX(qint32 pid, const QString& rstr) {
  d->m_stopRequested = false;
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return false;
    setSrcRep(rstr);
    if (isPath(pid)) return replaceInClass(pid);
    const bool r = s_replaceStrNR(pid);
    reportReplaced(BTByID(pid), r);
    return r;
  } catch (...) {
    d->m_failure.trap(u"replaceStrLX");
    return false;
  }
}

bool ctreebook::replaceStrLXsub(qint32 pid, const QString& rstr) {
  d->m_stopRequested = false;
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return false;
    setSrcRep(rstr);
    if (isPath(pid)) return replaceInSubtree(pid);
    const bool r = s_replaceStrNR(pid);
    reportReplaced(BTByID(pid), r);
    return r;
  } catch (...) {
    d->m_failure.trap(u"replaceStrLXsub");
    return false;
  }
}
