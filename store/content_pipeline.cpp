// The coding of stored content: zlib compression and the crypt mode's
// scrambler, applied in the order of the mode, and undone the other way.
// Modes 0 to 2 scramble the plain bytes and compress the result; modes 3 and 4
// compress first and scramble the compressed bytes. Every scrambler takes the
// plain length as its length input, whichever bytes it runs over.

#include <QList>

#include "foundation/compress_zit.h"
#include "foundation/mod_crc32.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "platform/ui/pump.h"
#include "store/ctreebook.h"
#include "store/store_transaction.h"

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
  const auto call = m_failure.call();
  try {
    return codeContent(b, sz, zed, resolveMode(codetype));
  } catch (...) {
    m_failure.trap(u"encodeData");
    return false;
  }
}

bool ctreebook::decodeData(QByteArray& b, qint32 sz, bool zed, qint32 codetype) {
  const auto call = m_failure.call();
  try {
    return uncodeContent(b, sz, zed, resolveMode(codetype));
  } catch (...) {
    m_failure.trap(u"decodeData");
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
  const auto call = m_failure.call();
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
    m_failure.trap(u"zipStr2bin");
    return -1;
  }
}

QString ctreebook::unZip2Text(QByteArray& b, qint32 n) {
  if (unZip2bin(b, n) == 0) return QString();
  return platform::text::decodeAnsi(b);
}

// The library's rows are re-coded and the new mode stored in one
// transaction, so a failure part-way leaves every row in the mode the library
// names. A class's content row holds its password, not content: it is left as
// it is.
bool ctreebook::changeALLEnCodeType(qint32 entype) {
  const auto call = m_failure.call();
  const qint32 oldMode = getEncodeType();
  if (oldMode == entype) {
    raiseShowMsg(QStringLiteral("New crypt mode is the same as old, no change."));
    return false;
  }
  try {
    if (!m_open) throw platform::Error(QStringLiteral("No library is open."));
    QList<qint32> ids;
    m_nrRS.setIndex(QStringLiteral("primaryKey"));
    for (m_nrRS.moveFirst(); !m_nrRS.eof(); m_nrRS.moveNext()) {
      ids << m_nrRS.field(QStringLiteral("id")).toInt();
    }
    store::Transaction transaction(m_myDB);
    for (const qint32 id : ids) {
      if (isPath(id)) continue;
      raiseShowMsg(QStringLiteral("Changing content of ...") + BTByID(id));
      if (!recodeContentRow(id, oldMode, entype)) {
        throw platform::Error(
            QStringLiteral("The content of \"%1\" cannot be decoded.").arg(BTByID(id)));
      }
      platform::ui::pumpMessages();
    }
    if (!setEncodeType(entype)) {
      throw platform::Error(QStringLiteral("The crypt mode cannot be stored."));
    }
    transaction.commit();
    raiseShowMsg(QStringLiteral("Crypt mode changed."));
    return true;
  } catch (const std::exception& e) {
    m_failure.trap(u"changeALLEnCodeType");
    raiseShowMsg(platform::formatFailure(QStringLiteral("Crypt mode changing error"), e));
    return false;
  }
}

// `size` and `crc` stay: the plain content does not change.
bool ctreebook::recodeContentRow(qint32 id, qint32 fromMode, qint32 toMode) {
  if (!seekNr(id)) return true;
  QByteArray b = m_nrRS.field(QStringLiteral("nr")).toByteArray();
  const qint32 size = m_nrRS.field(QStringLiteral("size")).toInt();
  bool zed = m_nrRS.field(QStringLiteral("zed")).toBool();
  if (!decodeData(b, size, zed, fromMode)) return false;
  if (!encodeData(b, size, zed, toMode)) return false;
  if (!seekNr(id)) return false;
  m_nrRS.edit();
  m_nrRS.setField(QStringLiteral("nr"), b);
  m_nrRS.setField(QStringLiteral("zed"), zed);
  m_nrRS.update();
  return true;
}
