// Reading a book's content for showing it. One query reads the columns the
// viewer needs and nothing else holds the bytes when they are decoded, so a
// large picture is read once over its overflow pages and decoded in place;
// a table recordset would read the row when it seeks it, keep the bytes and
// have them copied before each decode.

#include <limits>

#include "platform/dao/sql_name.h"
#include "store/book_to_show.h"
#include "store/content_reader.h"
#include "store/private/ctreebook_p.h"

namespace {

enum Column { kSize, kFormat, kCrc, kZed, kContent };

// The columns of `Column` of one content row; `%1` is the quoted table.
const QString kShowColumnsSql =
    QStringLiteral("SELECT size, gs, crc, zed, nr FROM %1 WHERE id = ?");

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
  const auto call = d->m_failure.call();
  if (refusedAsLocked(id, u"getNRtoShow")) return -1;
  try {
    if (!d->m_open) return -1;
    std::vector<QVariantList> rows =
        d->m_myDB.selectRows(kShowColumnsSql.arg(platform::dao::quoteId(d->m_myNRTabName)), {id});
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
    d->m_failure.trap(u"getNRtoShow");
    b.clear();
    return -1;
  }
}

// The title and path come from the one walk up the parents; the content is
// read last, so a failure met reading it stays the last error.
store::BookToShow ctreebook::bookToShow(qint32 id) {
  const auto call = d->m_failure.call();
  store::BookToShow book;
  const std::vector<AncestorRow> rows = ancestorRows(id);
  if (!rows.empty()) {
    book.title = rows.front().bt;
    book.pid = rows.front().pid;
    book.pathName = pathNameOf(rows, true);
  }
  book.media = bookISAMedia(id);
  if (book.media) {
    book.format = gsByid(id);
    book.size = sizeByidNR(id);
  } else {
    book.size = getNRtoShow(id, book.content, book.format);
  }
  return book;
}

QByteArray ctreebook::contentOf(qint32 id) {
  QByteArray bytes;
  getNR(id, bytes);
  return bytes;
}

std::shared_ptr<store::ContentReader> ctreebook::contentReader() {
  if (!d->m_open || d->m_myDBName.isEmpty() || d->m_myDB.transactionDepth() != 0) return nullptr;
  return std::make_shared<ContentReader>(d->m_myDBName, d->m_myNRTabName);
}

store::ContentReader::ContentReader(const QString& library, const QString& nrTable)
    : m_library(library),
      m_nrTable(nrTable),
      m_sql(kShowColumnsSql.arg(platform::dao::quoteId(nrTable))) {}

store::ContentReader::~ContentReader() {
  if (m_db) m_db->close();
}

store::ContentReader::Content store::ContentReader::read(qint32 id) {
  Stored stored = readStored(id);
  if (stored.outcome != Outcome::Read || stored.size <= 0) return {stored.outcome, {}};
  try {
    const bool decoded =
        ctreebook::uncodeContent(stored.bytes, stored.size, stored.zed, stored.mode);
    if (!ctreebook::checksumHolds(stored.bytes, decoded, stored.crc)) return {Outcome::Damaged, {}};
    if (!decoded) return {Outcome::Read, {}};
  } catch (const std::exception&) {
    return {};  // the store reads it and reports what fails
  }
  return {Outcome::Read, std::move(stored.bytes)};
}

platform::dao::Database* store::ContentReader::connection() {
  if (!m_db && !m_failed) {
    try {
      m_db = platform::dao::Database::open(
          m_library, platform::dao::OpenOptions{
                         .readOnly = true, .busyTimeoutMs = 1000, .oneThreadAtATime = true});
    } catch (const std::exception&) {
      m_failed = true;
    }
  }
  return m_db ? &*m_db : nullptr;
}

// The row and the crypt mode are read in one read transaction, so they come
// from one state of the library.
store::ContentReader::Stored store::ContentReader::readStored(qint32 id) {
  const std::lock_guard turn(m_turn);
  platform::dao::Database* db = connection();
  if (!db) return {};
  std::vector<QVariantList> rows;
  std::optional<qint32> mode;
  try {
    db->execute(QStringLiteral("BEGIN"));
    try {
      bool ok = false;
      const qint32 value = db->property(m_nrTable, QStringLiteral("VORNEncodeType")).toInt(&ok);
      mode = ok ? value : 0;
      rows = db->selectRows(m_sql, {id});
    } catch (const std::exception&) {
      mode.reset();
    }
    db->execute(QStringLiteral("COMMIT"));
  } catch (const std::exception&) {
    // A read transaction that cannot begin or end leaves the connection useless.
    m_db->close();
    m_db.reset();
    m_failed = true;
    return {};
  }
  if (!mode) return {};
  if (rows.empty()) return {.outcome = Outcome::Read, .bytes = {}};
  if (rows.size() != 1 || !isPlainRow(rows.front())) return {};
  QVariantList& row = rows.front();
  return {.outcome = Outcome::Read,
          .size = row.at(kSize).toInt(),
          .crc = static_cast<qint32>(row.at(kCrc).toLongLong()),
          .zed = row.at(kZed).toLongLong() != 0,
          .mode = *mode,
          .bytes = row[kContent].toByteArray()};
}
