#include "store/private/export_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "foundation/spaces.h"
#include "platform/dao/recordset.h"
#include "platform/dao/sql_name.h"
#include "store/private/row_edit.h"

namespace {

// Rows read before a waiting taker is woken, unless the reader pauses first.
constexpr std::size_t kRowsPerWake = 8;

}  // namespace

using platform::dao::Database;
using platform::dao::Recordset;

ctreebook::ExportReader::ExportReader(const QString& library, const QString& treeTable,
                                      const QString& nrTable, int rowsAhead, qint64 bytesAhead)
    : m_rowsAhead(std::max(1, rowsAhead)),
      m_bytesAhead(bytesAhead),
      m_joinedSql(
          QStringLiteral("SELECT n.id, n.crc, n.gs, n.size, n.zed, n.nr, t.bt, t.attr FROM %1 n "
                         "LEFT JOIN %2 t ON t.id = n.id WHERE n.id = ?")
              .arg(platform::dao::quoteId(nrTable), platform::dao::quoteId(treeTable))) {
  m_thread = std::thread([this, library, treeTable, nrTable] { run(library, treeTable, nrTable); });
}

ctreebook::ExportReader::~ExportReader() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_readerWake.notify_one();
  m_thread.join();
}

void ctreebook::ExportReader::give(const std::vector<qint32>& ids) {
  if (ids.empty()) return;
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    m_ids.insert(m_ids.end(), ids.begin(), ids.end());
    wake = m_readerWaits && mayRead() && (m_ids.size() >= kRowsPerWake || rowsRunLow());
  }
  if (wake) m_readerWake.notify_one();
}

ctreebook::ExportRows ctreebook::ExportReader::take() {
  ExportRows rows;
  bool wake = false;
  {
    std::unique_lock lock(m_mutex);
    if (m_readerWaits && mayRead() && rowsRunLow()) m_readerWake.notify_one();
    m_takerWaits = true;
    m_rowReady.wait(lock, [&] { return rowsForTaker(); });
    m_takerWaits = false;
    rows = std::move(m_rows.front());
    m_rows.pop_front();
    m_bytes -= rows.nr.size();
    if (m_full && int(m_rows.size()) <= m_rowsAhead / 2 && m_bytes <= m_bytesAhead / 2) {
      m_full = false;
      wake = m_readerWaits && mayRead();
    }
  }
  if (wake) m_readerWake.notify_one();
  return rows;
}

bool ctreebook::ExportReader::mayRead() const {
  return !m_ids.empty() && !m_full;
}

bool ctreebook::ExportReader::rowsRunLow() const {
  return m_rows.size() <= kRowsPerWake;
}

bool ctreebook::ExportReader::rowsForTaker() const {
  return !m_rows.empty() && (m_rows.size() >= kRowsPerWake || !m_inBurst);
}

// The connection is opened, used and closed on this thread only. Once it
// fails to open, every book comes back unread at once.
void ctreebook::ExportReader::run(const QString& library, const QString& treeTable,
                                  const QString& nrTable) {
  std::optional<Database> db;
  Recordset tree;
  Recordset nr;
  try {
    db = Database::open(library,
                        platform::dao::OpenOptions{
                            .readOnly = true, .busyTimeoutMs = 1000, .oneThreadAtATime = true});
    tree = db->openRecordset(treeTable);
    nr = db->openRecordset(nrTable);
  } catch (const std::exception&) {
    db.reset();  // the store reads every book itself
  }
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      m_readerWaits = true;
      m_readerWake.wait(lock, [&] { return m_stopping || mayRead(); });
      m_readerWaits = false;
      if (m_stopping) break;
    }
    readBurst(db ? &*db : nullptr, tree, nr, nrTable);
  }
  tree = Recordset();
  nr = Recordset();
  if (db) db->close();
}

// Up to a bound's worth of rows in one read transaction: they come from one
// state of the library, with the crypt mode of that state, and the locks are
// taken once for all of them.
void ctreebook::ExportReader::readBurst(Database* db, Recordset& tree, Recordset& nr,
                                        const QString& nrTable) {
  {
    std::lock_guard lock(m_mutex);
    m_inBurst = true;
  }
  bool inRead = false;
  std::optional<qint32> mode;
  if (db) {
    try {
      db->execute(QStringLiteral("BEGIN"));
      inRead = true;
      bool ok = false;
      const qint32 value = db->property(nrTable, QStringLiteral("VORNEncodeType")).toInt(&ok);
      mode = ok ? value : 0;
    } catch (const std::exception&) {
      // No mode: every book of the burst is read by the store.
    }
  }
  for (int n = 0; n < m_rowsAhead; ++n) {
    qint32 id = 0;
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping || !mayRead()) break;
      id = m_ids.front();
      m_ids.pop_front();
    }
    ExportRows rows;
    if (mode) {
      try {
        std::optional<ExportRows> joined;
        if (m_joinedWorks) joined = readJoined(*db, id, *mode);
        rows = joined ? std::move(*joined) : readExportRows(tree, nr, id, *mode);
      } catch (const std::exception&) {
        rows = ExportRows();  // read again by the store, which reports what fails
      }
    }
    bool wake = false;
    {
      std::lock_guard lock(m_mutex);
      m_bytes += rows.nr.size();
      m_rows.push_back(std::move(rows));
      if (int(m_rows.size()) >= m_rowsAhead || m_bytes >= m_bytesAhead) m_full = true;
      wake = m_takerWaits && m_rows.size() >= kRowsPerWake;
    }
    if (wake) m_rowReady.notify_one();
  }
  if (inRead) {
    try {
      db->execute(QStringLiteral("COMMIT"));
    } catch (const std::exception&) {
      // A read transaction that cannot end leaves the connection useless.
      db->close();
    }
  }
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    m_inBurst = false;
    wake = m_takerWaits && !m_rows.empty();
  }
  if (wake) m_rowReady.notify_one();
}

// On the reader's connection: everything the store's own reading of the
// book gives, or nothing when any of it fails.
ctreebook::ExportRows ctreebook::readExportRows(Recordset& tree, Recordset& nr, qint32 id,
                                                qint32 mode) {
  ExportRows rows;
  if (store::detail::seekById(tree, id)) titleAndMediaOf(tree, rows.title, rows.media);
  if (!store::detail::seekById(nr, id)) return {};
  ContentFields f = contentFieldsOf(nr);
  rows.mode = mode;
  rows.gs = std::move(f.gs);
  rows.nr = std::move(f.nr);
  rows.size = f.size;
  rows.zed = f.zed;
  rows.content = true;
  rows.read = true;
  return rows;
}

// One query reads a book's tree row and its content row together, instead of
// a seek through each recordset that reads the row and then the content's
// bytes by themselves.
std::optional<ctreebook::ExportRows> ctreebook::ExportReader::readJoined(Database& db, qint32 id,
                                                                         qint32 mode) {
  std::vector<QVariantList> found;
  try {
    found = db.selectRows(m_joinedSql, {id});
  } catch (const std::exception&) {
    m_joinedWorks = false;
    return std::nullopt;
  }
  if (found.size() != 1) return std::nullopt;
  const QVariantList& row = found.front();
  const auto is = [&](int column, QMetaType::Type type) { return row.at(column).typeId() == type; };
  const auto isOrNull = [&](int column, QMetaType::Type type) {
    return !row.at(column).isValid() || is(column, type);
  };
  if (!is(0, QMetaType::LongLong) || !is(1, QMetaType::LongLong) || !is(2, QMetaType::QString) ||
      !is(3, QMetaType::LongLong) || !isOrNull(4, QMetaType::LongLong) ||
      !is(5, QMetaType::QByteArray) || !isOrNull(6, QMetaType::QString) ||
      !isOrNull(7, QMetaType::LongLong))
    return std::nullopt;
  const auto fits = [&](int column) {
    const qint64 n = row.at(column).toLongLong();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
  };
  if (!fits(1) || !fits(3) || (row.at(7).isValid() && !fits(7))) return std::nullopt;
  ExportRows rows;
  rows.title = foundation::trimSpaces(row.at(6).toString());
  rows.media = (row.at(7).toInt() & attrMedia) != 0;
  rows.gs = row.at(2).toString();
  rows.nr = row.at(5).toByteArray();
  rows.size = row.at(3).toInt();
  rows.zed = row.at(4).toLongLong() != 0;
  rows.mode = mode;
  rows.content = true;
  rows.read = true;
  return rows;
}
