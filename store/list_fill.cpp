// Listing one class's classes and books in a list control, through its
// widget-free interface.

#include <limits>

#include "foundation/cls_file_path.h"
#include "foundation/spaces.h"
#include "platform/dao/sql_name.h"
#include "platform/text/date_text.h"
#include "platform/window_services/list_control.h"
#include "store/list_control_fill.h"
#include "store/private/ctreebook_p.h"
#include "store/turn_points.h"

namespace {

// The date a row without one shows, as dateByid gives it.
const QDate kMissingDate(1899, 12, 30);

// "2010/8/23 9:5": no leading zeros anywhere but the four-digit year.
QString listDate(const QDate& date, const QTime& time) {
  return date.toString(QStringLiteral("yyyy/M/d")) + QLatin1Char(' ') +
         time.toString(QStringLiteral("H:m"));
}

// The list's date of a row's stored date text. The stored form "YYYY-MM-DD
// HH:MM:SS" is local time already and is read as its date and time alone:
// a local date-time looks the time zone up for each row, which costs more
// than the rest of the row's listing. Other stored forms are read as the
// database layer reads them.
QString listDateOfStored(const QVariant& stored) {
  const QString text = stored.toString().trimmed();
  constexpr qsizetype kStoredLength = 19;
  if (text.size() == kStoredLength && text.at(10) == QLatin1Char(' ')) {
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
    if (date.isValid() && time.isValid()) return listDate(date, time);
  }
  const QDateTime dt = platform::text::parseDate(text);
  return dt.isValid() ? listDate(dt.date(), dt.time()) : listDate(kMissingDate, QTime(0, 0));
}

// The columns of childRows.
const QString kChildColumns = QStringLiteral(
    "t.id AS id, t.bt AS bt, t.path AS path, t.attr AS attr, CAST(t.dt AS TEXT) AS dt, "
    "t.readed AS readed, t.size AS tsize, n.gs AS gs, n.size AS nsize, n.zed AS zed");

// A list fill reads a class's rows this many at a time.
constexpr qint32 kRowsPerRead = 1000;

}  // namespace

std::vector<store::ListRow> ctreebook::listRows(qint32 pid, bool withClasses) {
  const auto call = d->m_failure.call();
  std::vector<store::ListRow> rows;
  try {
    if (d->m_open) rows = readListRows(pid, withClasses);
  } catch (...) {
    d->m_failure.trap(u"listRows");
    rows.clear();
  }
  return rows;
}

qint32 ctreebook::btToListView(qint32 pid, platform::ui::ListControl& List1, bool keep) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return 0;
  try {
    List1.setEnabled(false);
    const qint32 added = store::listClassRows(*this, List1, pid, readListRows(pid, true), keep);
    List1.setEnabled(true);
    return added;
  } catch (...) {
    d->m_failure.trap(u"btToListView");
    try {
      List1.setEnabled(true);
    } catch (...) {
      // The list stays disabled; the failure is answered by the 0 below.
    }
    return 0;
  }
}

qint32 ctreebook::FilesToListView(qint32 pid, platform::ui::ListControl& List1, bool keep) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return 0;
  try {
    return store::listClassRows(*this, List1, pid, readListRows(pid, false), keep, false);
  } catch (...) {
    d->m_failure.trap(u"FilesToListView");
    return 0;
  }
}

// Each row's fields come from one query for a page of the class's rows
// rather than a lookup per field; a turn point passes every
// kRowsPerTurnPoint rows, so no read of a class of many thousands of rows
// holds the window alone.
std::vector<store::ListRow> ctreebook::readListRows(qint32 pid, bool withClasses) {
  std::vector<store::ListRow> rows;
  qint32 read = 0;
  qint32 lastId = std::numeric_limits<qint32>::min();
  for (bool more = true; more;) {
    platform::dao::Recordset page = childRowsAfter(pid, lastId, kRowsPerRead);
    qint32 inPage = 0;
    for (; !page.eof(); page.moveNext()) {
      ++inPage;
      if (++read % store::kRowsPerTurnPoint == 0) turnPoint();
      lastId = page.field(QStringLiteral("id")).toInt();
      if (withClasses || !page.field(QStringLiteral("path")).toBool())
        rows.push_back(listRowOf(page));
    }
    more = inPage == kRowsPerRead;
  }
  return rows;
}

store::ListRow ctreebook::listRowOf(const platform::dao::Recordset& rows) {
  store::ListRow row;
  row.id = rows.field(QStringLiteral("id")).toInt();
  row.isClass = rows.field(QStringLiteral("path")).toBool();
  row.title = foundation::trimSpaces(rows.field(QStringLiteral("bt")).toString());
  if (row.isClass) {
    row.size = rows.field(QStringLiteral("tsize")).toInt();
    if (row.size == 0) {
      // Computed once and kept in the class's row for later listings.
      row.size = sizePid(row.id, true);
      cacheSize(row.id, row.size);
    }
  } else {
    // A media book's length is that of its disk file.
    const bool media = (rows.field(QStringLiteral("attr")).toInt() & attrMedia) != 0;
    row.size = media ? sizeByidNR(row.id) : rows.field(QStringLiteral("nsize")).toInt();
    row.format = rows.field(QStringLiteral("gs")).toString().trimmed().toLower();
  }
  row.date = listDateOfStored(rows.field(QStringLiteral("dt")));
  row.compressed = rows.field(QStringLiteral("zed")).toBool();
  return row;
}

platform::dao::Recordset ctreebook::childRows(qint32 pid) {
  return childRows(pid, kChildColumns);
}

platform::dao::Recordset ctreebook::childRowsAfter(qint32 pid, qint32 afterId, qint32 count) {
  return d->m_myDB.openSql(QStringLiteral("SELECT %1 FROM %2 AS t LEFT JOIN %3 AS n ON n.id = t.id "
                                          "WHERE t.pid = ? AND t.id > ? ORDER BY t.id LIMIT ?")
                               .arg(kChildColumns, platform::dao::quoteId(d->m_myTabName),
                                    platform::dao::quoteId(d->m_myNRTabName)),
                           {pid, afterId, count});
}

platform::dao::Recordset ctreebook::childRows(qint32 pid, const QString& columns) {
  return d->m_myDB.openSql(QStringLiteral("SELECT %1 FROM %2 AS t LEFT JOIN %3 AS n ON n.id = t.id "
                                          "WHERE t.pid = ? ORDER BY t.id")
                               .arg(columns, platform::dao::quoteId(d->m_myTabName),
                                    platform::dao::quoteId(d->m_myNRTabName)),
                           {pid});
}

std::vector<ctreebook::BookSummary> ctreebook::bookSummaries(qint32 pid) {
  const auto call = d->m_failure.call();
  std::vector<BookSummary> books;
  try {
    if (!d->m_open || leavesOut(pid, LockedSubtrees::LeaveOut)) return books;
    readBookSummaries(pid, books);
  } catch (...) {
    d->m_failure.trap(u"bookSummaries");
    books.clear();
  }
  return books;
}

void ctreebook::readBookSummaries(qint32 pid, std::vector<BookSummary>& books) {
  platform::dao::Recordset rows = childRows(pid);
  for (; !rows.eof(); rows.moveNext()) {
    if (rows.field(QStringLiteral("path")).toBool()) continue;
    BookSummary book;
    book.id = rows.field(QStringLiteral("id")).toInt();
    book.bt = foundation::trimSpaces(rows.field(QStringLiteral("bt")).toString());
    book.gs = rows.field(QStringLiteral("gs")).toString().trimmed().toLower();
    const bool media = (rows.field(QStringLiteral("attr")).toInt() & attrMedia) != 0;
    // A media book's length lives in its file row (read from disk once).
    book.size = media ? sizeByidNR(book.id) : rows.field(QStringLiteral("nsize")).toInt();
    books.push_back(std::move(book));
  }
}

bool ctreebook::zedByID(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekNr(id) && d->m_nrRS.field(QStringLiteral("zed")).toBool();
  } catch (...) {
    d->m_failure.trap(u"zedByID");
    return false;
  }
}
