// The coding of stored content: zlib compression and the crypt mode's
// scrambler, applied in the order of the mode, and undone the other way.
// Modes 0 to 2 scramble the plain bytes and compress the result; modes 3 and 4
// compress first and scramble the compressed bytes. Every scrambler takes the
// plain length as its length input, whichever bytes it runs over.

#include <QCryptographicHash>
#include <QList>
#include <optional>
#include <vector>

#include "foundation/compress_zit.h"
#include "foundation/mod_crc32.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::kPrimaryKey;

namespace {

constexpr qint32 kMinCompressed = 256;

bool compressesFirst(qint32 mode) {
  return mode > 2;
}

bool compressContent(QByteArray& nr) {
  try {
    if (nr.size() < kMinCompressed) return false;
    CompressZIt zip;
    return zip.CompressData(nr) == 0;
  } catch (...) {
    return false;
  }
}

// Only a stream that inflates to exactly `n` bytes counts as decompressed.
qint32 inflateContent(QByteArray& b, qint32 n) {
  try {
    QByteArray work = b;
    CompressZIt zip;
    if (zip.DecompressData(work, n) != 0 || work.size() != n) return 0;
    b = work;
    return n;
  } catch (...) {
    return 0;
  }
}

}  // namespace

qint32 ctreebook::resolveMode(qint32 codetype) {
  return codetype == -1 ? getEncodeType() : codetype;
}

bool ctreebook::encodeData(QByteArray& b, qint32 sz, bool& zed, qint32 codetype) {
  const auto call = d->m_failure.call();
  try {
    return codeContent(b, sz, zed, resolveMode(codetype));
  } catch (...) {
    d->m_failure.trap(u"encodeData");
    return false;
  }
}

bool ctreebook::decodeData(QByteArray& b, qint32 sz, bool zed, qint32 codetype) {
  const auto call = d->m_failure.call();
  try {
    return uncodeContent(b, sz, zed, resolveMode(codetype));
  } catch (...) {
    d->m_failure.trap(u"decodeData");
    return false;
  }
}

bool ctreebook::codeContent(QByteArray& b, qint32 sz, bool& zed, qint32 mode) {
  if (compressesFirst(mode)) {
    zed = zed && compressContent(b);
    scrambleContent(b, sz, mode);
  } else {
    scrambleContent(b, sz, mode);
    zed = zed && compressContent(b);
  }
  return true;
}

// A content that does not come back to its stored length is damaged: the
// caller gets false and must not take the buffer for the content.
bool ctreebook::uncodeContent(QByteArray& b, qint32 sz, bool zed, qint32 mode) {
  if (compressesFirst(mode)) {
    unscrambleContent(b, sz, mode);
    if (zed && inflateContent(b, sz) == 0) return false;
    return b.size() == sz;
  }
  if (zed && inflateContent(b, sz) == 0) return false;
  if (b.size() != sz) return false;
  unscrambleContent(b, sz, mode);
  return true;
}

bool ctreebook::encodeData1(QByteArray& b, qint32 sz, bool& zed, qint32 codetype) {
  const qint32 mode = resolveMode(codetype);
  scrambleContent(b, sz, mode);
  zed = zed && compressContent(b);
  return true;
}

bool ctreebook::decodeData1(QByteArray& b, qint32 sz, bool zed, qint32 codetype) {
  if (zed && inflateContent(b, sz) == 0) return false;
  if (b.size() != sz) return false;
  unscrambleContent(b, sz, resolveMode(codetype));
  return true;
}

bool ctreebook::encodeData2(QByteArray& b, qint32 sz, bool& zed, qint32 codetype) {
  zed = zed && compressContent(b);
  scrambleContent(b, sz, resolveMode(codetype));
  return true;
}

bool ctreebook::decodeData2(QByteArray& b, qint32 sz, bool zed, qint32 codetype) {
  unscrambleContent(b, sz, resolveMode(codetype));
  if (zed && inflateContent(b, sz) == 0) return false;
  return b.size() == sz;
}

bool ctreebook::zipBin2bin(QByteArray& nr) {
  return compressContent(nr);
}

qint32 ctreebook::unZip2bin(QByteArray& b, qint32 n) {
  return inflateContent(b, n);
}

qint32 ctreebook::zipStr2bin(const QString& nr, QByteArray& b, qint32& CRC) {
  const auto call = d->m_failure.call();
  try {
    if (nr.isEmpty()) {
      CRC = 0;
      b = QByteArray(1, '\0');
      return 0;
    }
    b = platform::text::encodeAnsi(nr);
    const auto n = static_cast<qint32>(b.size());
    CRC = Modcrc32::getCRC32(b);
    CompressZIt zip;
    return zip.CompressData(b) == 0 ? n : -1;
  } catch (...) {
    d->m_failure.trap(u"zipStr2bin");
    return -1;
  }
}

QString ctreebook::unZip2Text(QByteArray& b, qint32 n) {
  if (unZip2bin(b, n) == 0) return QString();
  return platform::text::decodeAnsi(b);
}

namespace {

const QString kRecodeTable = QStringLiteral("vorn_recode");

// A content row coded in the new crypt mode.
struct RecodedRow {
  QByteArray nr;
  bool zed = false;
};

// What a re-coded row was made from: a row whose stored bytes no longer match
// was changed after it was re-coded.
QByteArray fingerprint(const QByteArray& stored) {
  return QCryptographicHash::hash(stored, QCryptographicHash::Sha256);
}

// The rows re-coded so far, kept in the connection's own temporary database,
// never in the library file: made on construction, dropped on destruction.
class RecodeScratch {
 public:
  explicit RecodeScratch(platform::dao::Database& db) : m_db(db) {
    if (!db.openSql(QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"),
                    {kRecodeTable})
             .eof())
      throw platform::Error(QStringLiteral("The crypt mode is already being changed."));
    db.execute(QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, source BLOB, "
                              "nr BLOB, zed INTEGER)")
                   .arg(kRecodeTable));
  }
  ~RecodeScratch() {
    try {
      m_db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(kRecodeTable));
    } catch (...) {
      // The connection is closed, and its temporary database with it.
    }
  }
  RecodeScratch(const RecodeScratch&) = delete;
  RecodeScratch& operator=(const RecodeScratch&) = delete;

  void put(qint32 id, const QByteArray& stored, const RecodedRow& row) {
    m_db.execute(
        QStringLiteral("INSERT OR REPLACE INTO temp.%1 VALUES (?, ?, ?, ?)").arg(kRecodeTable),
        {id, fingerprint(stored), row.nr, row.zed ? 1 : 0});
  }

  // The row re-coded from `stored`, if `id` was re-coded from those bytes.
  std::optional<RecodedRow> take(qint32 id, const QByteArray& stored) {
    platform::dao::Recordset rs = m_db.openSql(
        QStringLiteral("SELECT source, nr, zed FROM temp.%1 WHERE id = ?").arg(kRecodeTable), {id});
    if (rs.eof() || rs.field(0).toByteArray() != fingerprint(stored)) return std::nullopt;
    return RecodedRow{rs.field(1).toByteArray(), rs.field(2).toInt() != 0};
  }

 private:
  platform::dao::Database& m_db;
};

}  // namespace

// The rows are re-coded one by one into a scratch table, window messages
// running between them while the library is neither written nor locked. One
// transaction, with no messages run, then writes the re-coded rows and the new
// mode; a row changed or added meanwhile is re-coded there from what it holds
// now. So at every moment, a crash or a stop included, every row is in the
// mode the library names. A class's content row holds its password, not
// content: it is left as it is.
bool ctreebook::changeALLEnCodeType(qint32 entype) {
  const auto call = d->m_failure.call();
  const qint32 oldMode = getEncodeType();
  if (oldMode == entype) {
    raiseShowMsg(QStringLiteral("New crypt mode is the same as old, no change."));
    return false;
  }
  try {
    if (!d->m_open) throw platform::Error(QStringLiteral("No library is open."));
    RecodeScratch scratch(d->m_myDB);
    for (const qint32 id : contentRowIds()) {
      if (isPath(id)) continue;
      raiseShowMsg(QStringLiteral("Changing content of ...") + BTByID(id));
      if (seekNr(id)) {
        const QByteArray stored = d->m_nrRS.field(QStringLiteral("nr")).toByteArray();
        RecodedRow row;
        recodeCurrentNr(id, oldMode, entype, row.nr, row.zed);
        scratch.put(id, stored, row);
      }
      reportSteps(0);
      if (!d->m_open) throw platform::Error(QStringLiteral("The library was closed."));
    }
    store::Transaction transaction(d->m_myDB);
    if (getEncodeType() != oldMode)
      throw platform::Error(QStringLiteral("The crypt mode was changed meanwhile."));
    for (const qint32 id : contentRowIds()) {
      if (isPath(id) || !seekNr(id)) continue;
      auto row = scratch.take(id, d->m_nrRS.field(QStringLiteral("nr")).toByteArray());
      if (!row) recodeCurrentNr(id, oldMode, entype, row.emplace().nr, row->zed);
      writeCurrentNr(row->nr, row->zed);
    }
    if (!setEncodeType(entype)) {
      throw platform::Error(QStringLiteral("The crypt mode cannot be stored."));
    }
    transaction.commit();
    raiseShowMsg(QStringLiteral("Crypt mode changed."));
    return true;
  } catch (const std::exception& e) {
    d->m_failure.trap(u"changeALLEnCodeType");
    cancelPendingRows();
    raiseShowMsg(platform::formatFailure(QStringLiteral("Crypt mode changing error"), e));
    return false;
  }
}

std::vector<qint32> ctreebook::contentRowIds() {
  std::vector<qint32> ids;
  d->m_nrRS.setIndex(kPrimaryKey);
  for (d->m_nrRS.moveFirst(); !d->m_nrRS.eof(); d->m_nrRS.moveNext())
    ids.push_back(d->m_nrRS.field(QStringLiteral("id")).toInt());
  return ids;
}

// The content row `id`, on which the content recordset stands, coded in
// `toMode`; its `size` and `crc` stay, the plain content does not change.
void ctreebook::recodeCurrentNr(qint32 id, qint32 fromMode, qint32 toMode, QByteArray& nr,
                                bool& zed) {
  nr = d->m_nrRS.field(QStringLiteral("nr")).toByteArray();
  zed = d->m_nrRS.field(QStringLiteral("zed")).toBool();
  const qint32 size = d->m_nrRS.field(QStringLiteral("size")).toInt();
  if (!decodeData(nr, size, zed, fromMode) || !encodeData(nr, size, zed, toMode))
    throw platform::Error(
        QStringLiteral("The content of \"%1\" cannot be decoded.").arg(BTByID(id)));
}

void ctreebook::writeCurrentNr(const QByteArray& nr, bool zed) {
  d->m_nrRS.edit();
  d->m_nrRS.setField(QStringLiteral("nr"), nr);
  d->m_nrRS.setField(QStringLiteral("zed"), zed);
  d->m_nrRS.update();
}
