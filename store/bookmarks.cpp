// Named reading positions. Names are found on the unique index
// "bookmarkName", whose comparison ignores letter case, so two names that
// differ only in case name one bookmark.

#include "platform/text/encoding.h"
#include "store/list_control_fill.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/private/try_step.h"

using store::detail::cancelPending;
using store::detail::tryStep;

using platform::dao::Recordset;

namespace {

const QString kNameIndex = QStringLiteral("bookmarkName");
const QString kName = QStringLiteral("bookmarkName");
const QString kBookId = QStringLiteral("bookID");
const QString kBookPos = QStringLiteral("bookPos");
constexpr qint32 kNameWidth = 20;

}  // namespace

// The bookmark named `bname` becomes current; false when there is none or no
// bookmark table.
bool ctreebook::seekBookmark(const QString& bname) {
  if (!d->m_open || !d->bookmarkOK) return false;
  if (d->m_bookmarkRS.index().compare(kNameIndex, Qt::CaseInsensitive) != 0)
    d->m_bookmarkRS.setIndex(kNameIndex);
  d->m_bookmarkRS.seek(QStringLiteral("="), bname);
  return !d->m_bookmarkRS.noMatch();
}

// The lookup uses the name as given; only a new bookmark's name is cut, so a
// long name that was cut once is not found again and its second add fails on
// the unique index.
bool ctreebook::addBookmark(qint32 bid, qint32 pos, const QString& bname, bool updateit) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open || !d->bookmarkOK) return false;
    if (seekBookmark(bname)) {
      if (!updateit) return false;
      d->m_bookmarkRS.edit();
    } else {
      d->m_bookmarkRS.addNew();
      d->m_bookmarkRS.setField(kName, platform::text::leftWhole(bname, kNameWidth));
    }
    d->m_bookmarkRS.setField(kBookId, bid);
    d->m_bookmarkRS.setField(kBookPos, pos);
    d->m_bookmarkRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"addBookmark");
    cancelPending(d->m_bookmarkRS);
    return false;
  }
}

bool ctreebook::renameBookmark(const QString& oldbname, const QString& newbname) {
  const auto call = d->m_failure.call();
  try {
    if (!seekBookmark(oldbname)) return false;
    d->m_bookmarkRS.edit();
    d->m_bookmarkRS.setField(kName, newbname);
    d->m_bookmarkRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"renameBookmark");
    cancelPending(d->m_bookmarkRS);
    return false;
  }
}

bool ctreebook::delBookmark(const QString& bname) {
  const auto call = d->m_failure.call();
  try {
    if (!seekBookmark(bname)) return false;
    d->m_bookmarkRS.deleteRow();
    return true;
  } catch (...) {
    d->m_failure.trap(u"delBookmark");
    return false;
  }
}

qint32 ctreebook::IDByBookmark(const QString& bname) {
  const auto call = d->m_failure.call();
  try {
    return seekBookmark(bname) ? d->m_bookmarkRS.field(kBookId).toInt() : 0;
  } catch (...) {
    d->m_failure.trap(u"IDByBookmark");
    return 0;
  }
}

qint32 ctreebook::posByBookmark(const QString& bname) {
  const auto call = d->m_failure.call();
  try {
    return seekBookmark(bname) ? d->m_bookmarkRS.field(kBookPos).toInt() : 0;
  } catch (...) {
    d->m_failure.trap(u"posByBookmark");
    return 0;
  }
}

std::vector<store::BookmarkRow> ctreebook::bookmarkRows() {
  const auto call = d->m_failure.call();
  std::vector<store::BookmarkRow> rows;
  if (!d->m_open || !d->bookmarkOK) return rows;
  try {
    if (d->m_bookmarkRS.index().compare(kNameIndex, Qt::CaseInsensitive) != 0)
      d->m_bookmarkRS.setIndex(kNameIndex);
    d->m_bookmarkRS.moveFirst();
  } catch (...) {
    d->m_failure.trap(u"bookmarkToLVW");
    return rows;
  }
  while (!d->m_bookmarkRS.eof()) {
    rows.push_back(currentBookmarkRow());
    try {
      d->m_bookmarkRS.moveNext();
    } catch (...) {
      d->m_failure.trap(u"bookmarkToLVW");
      break;
    }
  }
  return rows;
}

// Each field stands on its own, so that a damaged bookmark (one whose book
// is gone) still lists and never stops the listing.
store::BookmarkRow ctreebook::currentBookmarkRow() {
  store::BookmarkRow row;
  tryStep([&] { row.bookId = d->m_bookmarkRS.field(kBookId).toInt(); });
  tryStep([&] { row.pos = d->m_bookmarkRS.field(kBookPos).toInt(); });
  tryStep([&] { row.id = d->m_bookmarkRS.field(QStringLiteral("id")).toInt(); });
  tryStep([&] { row.name = d->m_bookmarkRS.field(kName).toString().trimmed(); });
  // The titles under a locked class stay hidden until its password is given.
  tryStep([&] { row.path = isLocked(row.bookId) ? QString() : getPPathName(row.bookId); });
  tryStep([&] { row.bookIsClass = isPath(row.bookId); });
  tryStep([&] {
    if (!row.bookIsClass) row.format = gsByid(row.bookId);
  });
  return row;
}

qint32 ctreebook::bookmarkToLVW(platform::ui::ListControl& lvw) {
  const auto call = d->m_failure.call();
  return store::listBookmarks(*this, lvw, bookmarkRows());
}
