// Note rows (text note, file note, three links, pinyin code) and the random
// pick of a book.

#include "platform/text/encoding.h"
#include "platform/window_services/random.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::addOrEdit;
using store::detail::cancelPending;
using store::detail::kPrimaryKey;
using store::detail::seekById;

using platform::dao::Recordset;

namespace {

constexpr qint32 kPycodeWidth = 10;
// A pick by format gives up after this many drawn rows.
constexpr int kMaxFormatDraws = 300;

QString linkField(qint32 idIndex) {
  return QStringLiteral("link%1").arg(idIndex);
}

bool isLinkIndex(qint32 idIndex) {
  return idIndex >= 1 && idIndex <= 3;
}

}  // namespace

// The frame of every write to this library's own note rows: the row of `id`,
// or a new one, gets the fields `setFields` sets and is stored; any failure
// stores nothing.
bool ctreebook::writeOwnNoteRow(qint32 id, const std::function<void(Recordset&)>& setFields) {
  const auto call = d->m_failure.call();
  if (!d->m_open || !d->noteOK) return false;
  try {
    addOrEdit(d->m_noteRS, id);
    setFields(d->m_noteRS);
    d->m_noteRS.update();
    return true;
  } catch (...) {
    d->m_failure.trap(u"writeOwnNoteRow");
    cancelPending(d->m_noteRS);
    return false;
  }
}

// The note row of `id` when there is one; any failure reads as none.
bool ctreebook::seekNoteRow(qint32 id) {
  const auto call = d->m_failure.call();
  if (!d->m_open || !d->noteOK) return false;
  try {
    return seekById(d->m_noteRS, id);
  } catch (...) {
    d->m_failure.trap(u"seekNoteRow");
    return false;
  }
}

bool ctreebook::insertNode1(qint32 id, const QByteArray& note1, const QString& gs) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"insertNode1")) return false;
  return writeOwnNoteRow(id, [&](Recordset& rs) {
    rs.setField(QStringLiteral("gs"), gs);
    rs.setField(QStringLiteral("Note1"), note1);
  });
}

bool ctreebook::insertNode2(qint32 id, const QString& note2) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"insertNode2")) return false;
  return writeOwnNoteRow(id, [&](Recordset& rs) { rs.setField(QStringLiteral("Note2"), note2); });
}

bool ctreebook::insertPYCode(qint32 id, const QString& pycode) {
  return writeOwnNoteRow(id, [&](Recordset& rs) {
    rs.setField(QStringLiteral("pycode"),
                platform::text::leftWhole(pycode.toLower(), kPycodeWidth));
  });
}

bool ctreebook::insertBookLink(qint32 id, qint32 linkid, qint16 idIndex) {
  const auto call = d->m_failure.call();
  if (!isLinkIndex(idIndex) || refusedAsLocked(id, u"insertBookLink")) return false;
  return writeOwnNoteRow(id, [&](Recordset& rs) { rs.setField(linkField(idIndex), linkid); });
}

qint32 ctreebook::getBookLink(qint32 id, qint16 idIndex) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getBookLink")) return 0;
  if (!isLinkIndex(idIndex) || !seekNoteRow(id)) return 0;
  try {
    return d->m_noteRS.field(linkField(idIndex)).toInt();
  } catch (...) {
    d->m_failure.trap(u"getBookLink");
    return 0;
  }
}

QString ctreebook::getNode2(qint32 id) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getNode2")) return QString();
  if (!seekNoteRow(id)) return QString();
  try {
    return d->m_noteRS.field(QStringLiteral("Note2")).toString();
  } catch (...) {
    d->m_failure.trap(u"getNode2");
    return QString();
  }
}

qint32 ctreebook::getNode1(qint32 id, QByteArray& b, QString& gs) {
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getNode1")) return 0;
  if (!seekNoteRow(id)) return 0;
  try {
    gs = d->m_noteRS.field(QStringLiteral("gs")).toString();
    const QByteArray note1 = d->m_noteRS.field(QStringLiteral("Note1")).toByteArray();
    if (note1.isEmpty()) return 0;
    b = note1;
    return static_cast<qint32>(note1.size());
  } catch (...) {
    d->m_failure.trap(u"getNode1");
    return 0;
  }
}

// Each draw counts from the first content row as it is now, so deleting the
// row that was first when the library was opened costs nothing. Books under a
// locked class are never picked: such a draw counts as a miss.
qint32 ctreebook::randomIdx(const QString& gs) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return 0;
  try {
    for (int draws = 1; draws <= kMaxFormatDraws; ++draws) {
      const qint32 id = drawContentRow();
      if (id == 0) return 0;
      if (isLocked(id)) continue;
      if (gs.isEmpty()) return id;
      if (seekNr(id) && d->m_nrRS.field(QStringLiteral("gs")).toString() == gs) return id;
    }
  } catch (...) {
    d->m_failure.trap(u"randomIdx");
  }
  return 0;
}

// The id of a content row drawn uniformly; 0 when the table is empty.
qint32 ctreebook::drawContentRow() {
  if (d->m_nrRS.index().compare(kPrimaryKey, Qt::CaseInsensitive) != 0)
    d->m_nrRS.setIndex(kPrimaryKey);
  const int rows = d->m_nrRS.recordCount();
  if (rows <= 0) return 0;
  const auto position = static_cast<int>(platform::ui::Random::next() * rows);
  d->m_nrRS.moveFirst();
  d->m_nrRS.move(position);
  if (d->m_nrRS.eof()) return 0;
  return d->m_nrRS.field(QStringLiteral("id")).toInt();
}
