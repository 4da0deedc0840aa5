#include "toolkit/core/tiff_reduced.h"

#include <tiffio.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include "toolkit/core/block_averager.h"
#include "toolkit/core/picture_canvas.h"

namespace toolkit::picture {
namespace {

// The most bytes one band of rows takes as colour: a TIFF written as one
// strip of millions of compressed rows is not read by bands.
constexpr qint64 kMostBandBytes = 32 * 1024 * 1024;

// The TIFF library reads the bytes through these, with a position per open
// picture, so several threads read the same bytes at once.
struct Source {
  const char* data;
  toff_t size;
  toff_t at = 0;
};

tmsize_t readSource(thandle_t handle, void* out, tmsize_t length) {
  auto* source = static_cast<Source*>(handle);
  if (length < 0 || source->at > source->size) return 0;
  const auto count = std::min<toff_t>(toff_t(length), source->size - source->at);
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
  return tmsize_t(count);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) {
  return 0;
}

toff_t seekSource(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<Source*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = source->at;
  if (whence == SEEK_END) base = source->size;
  source->at = base + offset;
  return source->at;
}

int closeNothing(thandle_t) {
  return 0;
}

toff_t sourceSize(thandle_t handle) {
  return static_cast<Source*>(handle)->size;
}

// Errors and warnings are answered by the result; nothing is printed.
int quiet(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// The first picture of a TIFF, opened for colour rows.
class ColourRows {
 public:
  explicit ColourRows(const QByteArray& bytes) : m_source{bytes.constData(), toff_t(bytes.size())} {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // "m": the bytes are read, never mapped.
    m_tiff = TIFFClientOpenExt("picture", "rm", &m_source, readSource, writeNothing, seekSource,
                               closeNothing, sourceSize, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    char message[1024];
    m_open = m_tiff && TIFFRGBAImageOK(m_tiff, message) &&
             TIFFRGBAImageBegin(&m_rows, m_tiff, 1, message);
    if (m_open) m_rows.req_orientation = ORIENTATION_TOPLEFT;
  }
  ~ColourRows() {
    if (m_open) TIFFRGBAImageEnd(&m_rows);
    if (m_tiff) TIFFClose(m_tiff);
  }
  ColourRows(const ColourRows&) = delete;
  ColourRows& operator=(const ColourRows&) = delete;

  bool isOpen() const { return m_open; }
  int width() const { return int(m_rows.width); }
  int height() const { return int(m_rows.height); }
  bool hasAlpha() const { return m_rows.alpha != 0; }
  bool upright() const { return m_rows.orientation == ORIENTATION_TOPLEFT; }
  // The rows one strip, or one row of tiles, holds.
  int rowsPerBand() const {
    std::uint32_t rows = 0;
    if (TIFFIsTiled(m_tiff)) {
      TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &rows);
    } else {
      TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    }
    return int(std::clamp<std::uint32_t>(rows, 1, m_rows.height));
  }

  // Rows `first` to `first + count - 1` as 8-bit R, G, B, A samples,
  // premultiplied.
  bool read(int first, int count, std::uint32_t* out) {
    m_rows.row_offset = first;
    return TIFFRGBAImageGet(&m_rows, out, m_rows.width, std::uint32_t(count)) != 0;
  }

 private:
  Source m_source;
  TIFF* m_tiff = nullptr;
  TIFFRGBAImage m_rows{};
  bool m_open = false;
};

// Reads the picture's rows by bands on several threads, each thread with a
// picture of its own open over the same bytes; ranges of rows begin where
// both a band and a block of the reduction begin, so no band is read twice
// and no block is summed by two threads.
class ParallelReduction {
 public:
  ParallelReduction(const QByteArray& bytes, int factor, int width, int height, int band)
      : m_bytes(bytes), m_factor(factor), m_width(width), m_height(height), m_band(band) {
    const qint64 step = std::lcm(qint64(band), qint64(factor));
    m_rangeRows = int(std::min<qint64>(step * std::max<qint64>(1, 64 / step), height));
    m_ranges = (height + m_rangeRows - 1) / m_rangeRows;
  }

  bool run(QImage& out) {
    const int threads = std::clamp(QThread::idealThreadCount(), 1, m_ranges);
    const auto work = [&] {
      if (!readRanges(out)) m_failed = true;
    };
    std::vector<std::thread> helpers;
    try {
      for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads read the same ranges.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return !m_failed;
  }

 private:
  bool readRanges(QImage& out) {
    ColourRows rows(m_bytes);
    if (!rows.isOpen()) return false;
    std::vector<std::uint32_t> band(size_t(m_band) * size_t(m_width));
    for (int range = m_next++; range < m_ranges && !m_failed; range = m_next++) {
      if (!readRange(rows, range, band, out)) return false;
    }
    return true;
  }

  // The colour comes premultiplied; opaque pixels carry an alpha of 255, so
  // their sums are plain sums too.
  bool readRange(ColourRows& rows, int range, std::vector<std::uint32_t>& band, QImage& out) {
    BlockAverager<4, AlphaSamples::Premultiplied> blocks(out, m_width, m_height, m_factor);
    const int first = range * m_rangeRows;
    const int end = std::min(first + m_rangeRows, m_height);
    for (int y = first; y < end; y += m_band) {
      const int count = std::min(m_band, end - y);
      if (!rows.read(y, count, band.data())) return false;
      for (int i = 0; i < count; ++i) {
        blocks.add(y + i, reinterpret_cast<const std::uint8_t*>(band.data() +
                                                                size_t(i) * size_t(m_width)));
      }
    }
    return true;
  }

  const QByteArray& m_bytes;
  int m_factor;
  int m_width;
  int m_height;
  int m_band;
  int m_rangeRows = 0;
  int m_ranges = 0;
  std::atomic<int> m_next{0};
  std::atomic<bool> m_failed{false};
};

}  // namespace

std::optional<QImage> decodeTiffReduced(const QByteArray& bytes, int factor) {
  if (factor < 1) return std::nullopt;
  ColourRows first(bytes);
  if (!first.isOpen() || !first.upright()) return std::nullopt;
  const int width = first.width();
  const int height = first.height();
  if (width < 1 || height < 1 || qint64(width) * height > kMaxPixels) return std::nullopt;
  const int band = first.rowsPerBand();
  if (qint64(band) * width * 4 > kMostBandBytes) return std::nullopt;
  QImage out((width + factor - 1) / factor, (height + factor - 1) / factor,
             first.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (out.isNull()) return std::nullopt;
  if (!ParallelReduction(bytes, factor, width, height, band).run(out)) return std::nullopt;
  return out;
}

}  // namespace toolkit::picture
