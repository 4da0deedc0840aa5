// Reading a book's content for showing it. One query reads the columns the
// viewer needs and nothing else holds the bytes when they are decoded, so a
// large picture is read once over its overflow pages and decoded in place;
// a table recordset would read the row when it seeks it, keep the bytes and
// have them copied before each decode.

#include <limits>

#include "platform/dao/sql_name.h"
#include "store/ctreebook.h"

namespace {

enum Column { kSize, kFormat, kCrc, kZed, kContent };

// The row as this library writes it; anything else (a missing content, a
// value stored as another type) is read through the recordset, whose
// conversions it needs.
bool isPlainRow(const QVariantList& row) {
  const auto is = [&](int column, QMetaType::Type type) { return row.at(column).typeId() == type; };
  const auto fits = [&](int column) {
    const qint64 n = row.at(column).toLongLong();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
  };
  return row.size() == kContent + 1 && is(kSize, QMetaType::LongLong) && fits(kSize) &&
         is(kFormat, QMetaType::QString) && is(kCrc, QMetaType::LongLong) && fits(kCrc) &&
         (!row.at(kZed).isValid() || is(kZed, QMetaType::LongLong)) &&
         is(kContent, QMetaType::QByteArray);
}

}  // namespace

qint32 ctreebook::getNRtoShow(qint32 id, QByteArray& b, QString& gs) {
  const auto call = m_failure.call();
  if (refusedAsLocked(id, u"getNRtoShow")) return -1;
  try {
    if (!m_open) return -1;
    std::vector<QVariantList> rows =
        m_myDB.selectRows(QStringLiteral("SELECT size, gs, crc, zed, nr FROM %1 WHERE id = ?")
                              .arg(platform::dao::quoteId(m_myNRTabName)),
                          {id});
    if (rows.size() != 1 || !isPlainRow(rows.front())) {
      rows.clear();
      bool readed = false;
      QDateTime dt;
      qint32 pid = 0;
      qint32 crc = 0;
      return getNRfull(id, b, gs, readed, dt, pid, crc);
    }
    const QVariantList& row = rows.front();
    const qint32 size = row.at(kSize).toInt();
    gs = row.at(kFormat).toString();
    if (size <= 0) return size;
    const qint32 crc = static_cast<qint32>(row.at(kCrc).toLongLong());
    const bool zed = row.at(kZed).toLongLong() != 0;
    QByteArray stored = row.at(kContent).toByteArray();
    rows.clear();
    if (!decodeChecked(id, stored, size, zed, crc)) {
      b.clear();
      return -1;
    }
    b = std::move(stored);
    return size;
  } catch (...) {
    m_failure.trap(u"getNRtoShow");
    b.clear();
    return -1;
  }
}
