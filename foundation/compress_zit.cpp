#include "foundation/compress_zit.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/text/encoding.h"
#include "platform/vb_numbers.h"

namespace {

constexpr qsizetype kMaxSize = std::numeric_limits<std::int32_t>::max();

// Measured against zlib's default level 6 on generated text and on a real
// documentation folder: libdeflate's level 7 gives slightly smaller streams
// than zlib's level 6 on both, in about 70% of the time; its level 6 is faster
// still but up to 5% larger on text.
constexpr int kLevel = 7;

// Data that deflate cannot shrink (already compressed, or random) is written
// as stored blocks straight away: searching it for matches at the working
// level costs about as much as compressing text and gains nothing. Slices
// spread evenly over it are tried at the fastest level first; only when none
// of them shrinks at all is the whole taken as incompressible (a real folder
// of documents then loses about 0.01% against compressing everything).
// Smaller buffers are simply compressed.
constexpr qsizetype kProbeFrom = 64 << 10;
constexpr qsizetype kProbeSlice = 4 << 10;
constexpr int kProbeSlices = 8;
constexpr int kProbeLevel = 1;
constexpr int kStoredLevel = 0;

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One compressor per level and one decompressor per thread: libdeflate's
// objects may not be shared between threads at once, and making one costs
// more than compressing a small book.
template <int level>
libdeflate_compressor* threadCompressor() {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
      libdeflate_alloc_compressor(level));
  if (!c) throw std::bad_alloc();
  return c.get();
}
libdeflate_decompressor* threadDecompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(
      libdeflate_alloc_decompressor());
  if (!d) throw std::bad_alloc();
  return d.get();
}

// zlib's code for a libdeflate result, so callers keep reading zlib's codes.
std::int32_t zlibCode(libdeflate_result r) {
  switch (r) {
    case LIBDEFLATE_SUCCESS:
    case LIBDEFLATE_SHORT_OUTPUT:
      return Z_OK;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      return Z_BUF_ERROR;
    case LIBDEFLATE_BAD_DATA:
      break;
  }
  return Z_DATA_ERROR;
}

bool sliceShrinks(const char* data, qsizetype n) {
  char out[kProbeSlice + 64];
  const std::size_t outLen = libdeflate_deflate_compress(threadCompressor<kProbeLevel>(), data,
                                                         std::size_t(n), out, sizeof out);
  return outLen != 0 && qsizetype(outLen) < n;
}

bool incompressible(const QByteArray& data) {
  const qsizetype n = data.size();
  if (n < kProbeFrom) return false;
  for (int i = 0; i < kProbeSlices; ++i) {
    const qsizetype at = (n - kProbeSlice) * i / (kProbeSlices - 1);
    if (sliceShrinks(data.constData() + at, kProbeSlice)) return false;
  }
  return true;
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
    // libdeflate wants a few bytes of slack beyond the stream it writes, so it
    // works in its own bound; the stream must still fit the offered room.
    libdeflate_compressor* compressor =
        incompressible(data) ? threadCompressor<kStoredLevel>() : threadCompressor<kLevel>();
    const qsizetype room = compressCapacity(n);
    const auto bound = static_cast<qsizetype>(
        libdeflate_zlib_compress_bound(compressor, static_cast<std::size_t>(n)));
    QByteArray out(std::max(room, bound), Qt::Uninitialized);
    // A whole-buffer zlib stream, which zlib's inflate reads like its own.
    const std::size_t outLen =
        libdeflate_zlib_compress(compressor, data.constData(), static_cast<std::size_t>(n),
                                 out.data(), static_cast<std::size_t>(out.size()));
    if (outLen == 0 || static_cast<qsizetype>(outLen) > room) return Z_BUF_ERROR;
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
    // The room is exactly what is expected: a longer stream fails with
    // zlib's buffer error, a shorter one as damaged data.
    QByteArray out(qsizetype{origSize}, Qt::Uninitialized);
    std::size_t outLen = 0;
    const std::int32_t rc = zlibCode(libdeflate_zlib_decompress(
        threadDecompressor(), data.constData(), static_cast<std::size_t>(n), out.data(),
        static_cast<std::size_t>(out.size()), &outLen));
    if (rc != Z_OK) return rc;
    if (outLen != static_cast<std::size_t>(origSize)) return Z_DATA_ERROR;
    m_compressedSize = static_cast<std::int32_t>(n);
    m_originalSize = static_cast<std::int32_t>(outLen);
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
