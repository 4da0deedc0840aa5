// Named reading positions. Names are found on the unique index
// "bookmarkName", whose comparison ignores letter case, so two names that
// differ only in case name one bookmark.

#include "platform/text/encoding.h"
#include "platform/window_services/list_control.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::cancelPending;

using platform::dao::Recordset;

namespace {

const QString kNameIndex = QStringLiteral("bookmarkName");
const QString kName = QStringLiteral("bookmarkName");
const QString kBookId = QStringLiteral("bookID");
const QString kBookPos = QStringLiteral("bookPos");
constexpr qint32 kNameWidth = 20;

// Runs one step of a listing; a step that fails is skipped.
template <typename Step>
void tryStep(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// The bookmark named `bname` becomes current; false when there is none or no
// bookmark table.
bool ctreebook::seekBookmark(const QString& bname) {
  if (!m_open || !bookmarkOK) return false;
  if (m_bookmarkRS.index().compare(kNameIndex, Qt::CaseInsensitive) != 0)
    m_bookmarkRS.setIndex(kNameIndex);
  m_bookmarkRS.seek(QStringLiteral("="), bname);
  return !m_bookmarkRS.noMatch();
}

// The lookup uses the name as given; only a new bookmark's name is cut, so a
// long name that was cut once is not found again and its second add fails on
// the unique index.
bool ctreebook::addBookmark(qint32 bid, qint32 pos, const QString& bname, bool updateit) {
  const auto call = m_failure.call();
  try {
    if (!m_open || !bookmarkOK) return false;
    if (seekBookmark(bname)) {
      if (!updateit) return false;
      m_bookmarkRS.edit();
    } else {
      m_bookmarkRS.addNew();
      m_bookmarkRS.setField(kName, platform::text::leftWhole(bname, kNameWidth));
    }
    m_bookmarkRS.setField(kBookId, bid);
    m_bookmarkRS.setField(kBookPos, pos);
    m_bookmarkRS.update();
    return true;
  } catch (...) {
    m_failure.trap(u"addBookmark");
    cancelPending(m_bookmarkRS);
    return false;
  }
}

bool ctreebook::renameBookmark(const QString& oldbname, const QString& newbname) {
  const auto call = m_failure.call();
  try {
    if (!seekBookmark(oldbname)) return false;
    m_bookmarkRS.edit();
    m_bookmarkRS.setField(kName, newbname);
    m_bookmarkRS.update();
    return true;
  } catch (...) {
    m_failure.trap(u"renameBookmark");
    cancelPending(m_bookmarkRS);
    return false;
  }
}

bool ctreebook::delBookmark(const QString& bname) {
  const auto call = m_failure.call();
  try {
    if (!seekBookmark(bname)) return false;
    m_bookmarkRS.deleteRow();
    return true;
  } catch (...) {
    m_failure.trap(u"delBookmark");
    return false;
  }
}

qint32 ctreebook::IDByBookmark(const QString& bname) {
  const auto call = m_failure.call();
  try {
    return seekBookmark(bname) ? m_bookmarkRS.field(kBookId).toInt() : 0;
  } catch (...) {
    m_failure.trap(u"IDByBookmark");
    return 0;
  }
}

qint32 ctreebook::posByBookmark(const QString& bname) {
  const auto call = m_failure.call();
  try {
    return seekBookmark(bname) ? m_bookmarkRS.field(kBookPos).toInt() : 0;
  } catch (...) {
    m_failure.trap(u"posByBookmark");
    return 0;
  }
}

// Each step of an item stands on its own, so that a damaged bookmark (one
// whose book is gone) still lists and never stops the listing.
qint32 ctreebook::bookmarkToLVW(platform::ui::ListControl& lvw) {
  const auto call = m_failure.call();
  tryStep([&] { lvw.clear(); });
  tryStep([&] { lvw.setTag(QStringLiteral("bookmark")); });
  if (!m_open || !bookmarkOK) return 0;
  try {
    if (m_bookmarkRS.index().compare(kNameIndex, Qt::CaseInsensitive) != 0)
      m_bookmarkRS.setIndex(kNameIndex);
    m_bookmarkRS.moveFirst();
  } catch (...) {
    m_failure.trap(u"bookmarkToLVW");
    return 0;
  }
  qint32 count = 0;
  while (!m_bookmarkRS.eof()) {
    ++count;
    qint32 bookID = 0, bookPos = 0, id = 0;
    QString name;
    tryStep([&] { bookID = m_bookmarkRS.field(kBookId).toInt(); });
    tryStep([&] { bookPos = m_bookmarkRS.field(kBookPos).toInt(); });
    tryStep([&] { id = m_bookmarkRS.field(QStringLiteral("id")).toInt(); });
    tryStep([&] { name = m_bookmarkRS.field(kName).toString().trimmed(); });
    platform::ui::ListItem* item = nullptr;
    // An item that could not be added must not push the later ones out of
    // the list's range.
    tryStep([&] { item = &lvw.add(qMin(count, lvw.count() + 1), nodeKey(id), name); });
    if (item != nullptr) {
      tryStep([&] { item->setTag(QString::number(bookID)); });
      // The titles under a locked class stay hidden until its password is given.
      tryStep([&] { item->setSubItem(1, isLocked(bookID) ? QString() : getPPathName(bookID)); });
      tryStep([&] { item->setSubItem(2, QString::number(bookPos)); });
      tryStep([&] { item->setToolTipText(name); });
      tryStep([&] { setRowIcons(*item, bookID); });
    }
    try {
      m_bookmarkRS.moveNext();
    } catch (...) {
      m_failure.trap(u"bookmarkToLVW");
      break;
    }
  }
  return count;
}
