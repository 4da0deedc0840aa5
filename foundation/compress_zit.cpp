#include "foundation/compress_zit.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <new>

#include "platform/text/encoding.h"
#include "platform/vb_numbers.h"

namespace {

constexpr qsizetype kMaxSize = std::numeric_limits<std::int32_t>::max();

Bytef* bytes(QByteArray& data) {
  return reinterpret_cast<Bytef*>(data.data());
}
// Read through constData(), so a shared source is not copied first.
const Bytef* sourceBytes(const QByteArray& data) {
  return reinterpret_cast<const Bytef*>(data.constData());
}

bool carriesBytesOnly(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0xFF) return false;
  return true;
}

}  // namespace

qsizetype CompressZIt::compressCapacity(qsizetype n) {
  const double n64 = static_cast<double>(n);
  return static_cast<qsizetype>(platform::vb::roundHalfEven(n64 + n64 * 0.01 + 12));
}

std::int32_t CompressZIt::CompressData(QByteArray& data) {
  m_originalSize = 0;
  m_compressedSize = 0;
  const qsizetype n = data.size();
  if (n < 2) return Z_OK;
  if (n > kMaxSize) return kOwnError;
  m_originalSize = static_cast<std::int32_t>(n);
  try {
    QByteArray out(compressCapacity(n), Qt::Uninitialized);
    uLongf outLen = static_cast<uLongf>(out.size());
    const int rc = compress(bytes(out), &outLen, sourceBytes(data), static_cast<uLong>(n));
    if (rc != Z_OK) return rc;
    m_compressedSize = static_cast<std::int32_t>(outLen);
    // A copy of the exact length, so the spare room is not kept alive.
    data = QByteArray(out.constData(), static_cast<qsizetype>(outLen));
    return Z_OK;
  } catch (const std::bad_alloc&) {
    return kOwnError;
  }
}

std::int32_t CompressZIt::DecompressData(QByteArray& data, std::int32_t origSize) {
  m_originalSize = 0;
  m_compressedSize = 0;
  const qsizetype n = data.size();
  if (n < 2) return Z_OK;
  if (n > kMaxSize || origSize < 0) return kOwnError;
  try {
    // The room is one byte more than expected; a longer stream fails with
    // zlib's buffer error, a shorter one gives its real length.
    QByteArray out(qsizetype{origSize} + 1, Qt::Uninitialized);
    uLongf outLen = static_cast<uLongf>(out.size());
    const int rc = uncompress(bytes(out), &outLen, sourceBytes(data), static_cast<uLong>(n));
    if (rc != Z_OK) return rc;
    m_compressedSize = static_cast<std::int32_t>(n);
    m_originalSize = static_cast<std::int32_t>(outLen);
    out.truncate(static_cast<qsizetype>(outLen));
    data = std::move(out);
    return Z_OK;
  } catch (const std::bad_alloc&) {
    return kOwnError;
  }
}

std::int32_t CompressZIt::CompressString(QString& TheString) {
  QByteArray data = platform::text::encodeAnsi(TheString);
  const std::int32_t rc = CompressData(data);
  if (rc != Z_OK) {
    m_originalSize = 0;
    return rc;
  }
  if (m_compressedSize > 0) TheString = QString::fromLatin1(data);
  return rc;
}

std::int32_t CompressZIt::DecompressString(QString& TheString, std::int32_t OrigSize) {
  if (!carriesBytesOnly(TheString)) {
    m_originalSize = 0;
    m_compressedSize = 0;
    return Z_DATA_ERROR;
  }
  QByteArray data = TheString.toLatin1();
  const std::int32_t rc = DecompressData(data, OrigSize);
  if (rc == Z_OK && m_compressedSize > 0) TheString = platform::text::decodeAnsi(data);
  return rc;
}

QString CompressZIt::WinAPIError(std::int32_t lLastDLLError) {
  char buffer[256];
  return QString::fromLocal8Bit(strerror_r(lLastDLLError, buffer, sizeof buffer));
}
