#include "toolkit/core/png_rows.h"

#include <png.h>

#include <cstring>
#include <functional>
#include <vector>

#include "toolkit/core/block_averager.h"
#include "toolkit/core/png_idat_rows.h"

namespace toolkit::picture {
namespace {

// The most blocks an interlaced picture is reduced to: their sums take up to
// 128 MB.
constexpr qint64 kMostInterlacedBlocks = 4 * 1024 * 1024;

struct Source {
  const png_byte* data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

void ignoreWarning(png_structp, png_const_charp) {}

// A PNG being read.
struct Stream {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source;
  int width = 0;
  int height = 0;
  bool alpha = false;
  bool interlaced = false;
  // 8-bit RGB or RGBA samples, read as stored.
  bool plainSamples = false;

  explicit Stream(const QByteArray& bytes) {
    source.data = reinterpret_cast<const png_byte*>(bytes.constData());
    source.size = static_cast<size_t>(bytes.size());
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (png) info = png_create_info_struct(png);
  }
  ~Stream() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  int channels() const { return alpha ? 4 : 3; }
};

// The rows a Stream gives: 8-bit B, G, R, A (the memory order of QImage's
// 32-bit formats on this platform), or the 8-bit R, G, B and, with alpha, A
// samples as the file holds them, which spares libpng two passes over every
// pixel where the rows are only summed.
enum class Rows { QImageOrder, Samples };

enum class Opened { Yes, NotByRows, Damaged };

// libpng reports errors by a long jump: nothing with a destructor lives in
// the frames it jumps over.
Opened openRows(Stream& s, Rows rows) {
  if (!s.png || !s.info) return Opened::Damaged;
  if (setjmp(png_jmpbuf(s.png))) return Opened::Damaged;
  png_set_read_fn(s.png, &s.source, readFromMemory);
  // The chunks' own checksums still guard the data; zlib's second checksum
  // of the inflated rows would cost a pass over every byte.
  png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // Interlaced rows come pass by pass, which only summing can take.
  s.interlaced = interlace != PNG_INTERLACE_NONE;
  if (s.interlaced && rows == Rows::QImageOrder) return Opened::NotByRows;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  const bool keyed = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  s.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || keyed;
  s.plainSamples =
      depth == 8 && !keyed && (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA);
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  if (rows == Rows::QImageOrder) {
    png_set_bgr(s.png);
    if (!s.alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_read_update_info(s.png, s.info);
  const size_t channels = rows == Rows::QImageOrder ? 4 : size_t(s.channels());
  if (png_get_rowbytes(s.png, s.info) != size_t(width) * channels) return Opened::Damaged;
  return Opened::Yes;
}

// Reads `count` rows into `row`, handing each to `take`; false on an error.
bool readRows(Stream& s, int count, png_bytep row,
              const std::function<void(int, png_bytep)>& take) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  for (int y = 0; y < count; ++y) {
    png_read_row(s.png, row, nullptr);
    take(y, row);
  }
  return true;
}

// Averages an interlaced picture into blocks: its rows come pass by pass,
// each pass a sparse grid of the picture's pixels, so the sums of every
// block are kept until the last pass.
template <int Channels>
class PassAverager {
 public:
  PassAverager(QImage& out, int width, int height, int factor)
      : m_out(out),
        m_width(width),
        m_height(height),
        m_factor(factor),
        m_sums(size_t(out.width()) * size_t(out.height()) * Channels, 0) {
    skipEmptyPasses();
  }

  // The rows of all passes.
  int rowCount() const {
    int rows = 0;
    for (int pass = 0; pass < 7; ++pass) {
      if (PNG_PASS_COLS(m_width, pass) > 0) rows += int(PNG_PASS_ROWS(m_height, pass));
    }
    return rows;
  }

  void add(const png_byte* row) {
    const int y = int(PNG_ROW_FROM_PASS_ROW(m_row, m_pass));
    std::uint64_t* band = &m_sums[size_t(y / m_factor) * size_t(m_out.width()) * Channels];
    const int columns = int(PNG_PASS_COLS(m_width, m_pass));
    for (int j = 0; j < columns; ++j, row += Channels) {
      const int x = int(PNG_COL_FROM_PASS_COL(j, m_pass));
      addPixel<Channels, AlphaSamples::Straight>(band + size_t(x / m_factor) * Channels, row);
    }
    if (++m_row == int(PNG_PASS_ROWS(m_height, m_pass))) {
      m_row = 0;
      ++m_pass;
      skipEmptyPasses();
    }
  }

  void finish() {
    const std::uint64_t* sum = m_sums.data();
    for (int ty = 0; ty < m_out.height(); ++ty) {
      auto* out = reinterpret_cast<QRgb*>(m_out.scanLine(ty));
      const std::uint64_t rows = blockExtent(ty, m_factor, m_height);
      for (int tx = 0; tx < m_out.width(); ++tx, sum += Channels)
        out[tx] = blockPixel<Channels, AlphaSamples::Straight>(
            sum, blockExtent(tx, m_factor, m_width) * rows);
    }
  }

 private:
  void skipEmptyPasses() {
    while (m_pass < 7 &&
           (PNG_PASS_COLS(m_width, m_pass) == 0 || PNG_PASS_ROWS(m_height, m_pass) == 0))
      ++m_pass;
  }

  QImage& m_out;
  int m_width;
  int m_height;
  int m_factor;
  std::vector<std::uint64_t> m_sums;
  int m_pass = 0;
  int m_row = 0;
};

template <int Channels>
bool readReduced(const QByteArray& bytes, Stream& s, QImage& out, int factor) {
  if (!s.interlaced && s.plainSamples) {
    BlockAverager<Channels> blocks(out, s.width, s.height, factor);
    return IdatRows(bytes, s.width, Channels).read(s.height, [&](int y, const std::uint8_t* row) {
      blocks.add(y, row);
    });
  }
  std::vector<png_byte> row(size_t(s.width) * Channels);
  if (!s.interlaced) {
    BlockAverager<Channels> blocks(out, s.width, s.height, factor);
    return readRows(s, s.height, row.data(),
                    [&](int y, png_bytep bytesOfRow) { blocks.add(y, bytesOfRow); });
  }
  PassAverager<Channels> blocks(out, s.width, s.height, factor);
  if (!readRows(s, blocks.rowCount(), row.data(),
                [&](int, png_bytep bytesOfRow) { blocks.add(bytesOfRow); }))
    return false;
  blocks.finish();
  return true;
}

}  // namespace

bool isPng(const QByteArray& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) == 0;
}

std::optional<QImage> decodePngPart(const QByteArray& bytes, const QRect& part) {
  if (!isPng(bytes)) return std::nullopt;
  Stream s(bytes);
  const Opened opened = openRows(s, Rows::QImageOrder);
  if (opened == Opened::NotByRows) return std::nullopt;
  if (opened == Opened::Damaged) return QImage();
  const QRect kept = part & QRect(0, 0, s.width, s.height);
  if (kept.isEmpty()) return QImage();
  QImage out(kept.size(), s.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) return QImage();
  std::vector<png_byte> row(size_t(s.width) * 4);
  const size_t from = size_t(kept.left()) * 4;
  const size_t copied = size_t(kept.width()) * 4;
  const bool read = readRows(s, kept.bottom() + 1, row.data(), [&](int y, png_bytep bytesOfRow) {
    if (y >= kept.top()) std::memcpy(out.scanLine(y - kept.top()), bytesOfRow + from, copied);
  });
  return read ? out : QImage();
}

std::optional<QImage> decodePngReduced(const QByteArray& bytes, int factor) {
  if (!isPng(bytes)) return std::nullopt;
  Stream s(bytes);
  if (openRows(s, Rows::Samples) == Opened::Damaged || factor < 1) return QImage();
  const QSize reduced((s.width + factor - 1) / factor, (s.height + factor - 1) / factor);
  // The sums of an interlaced picture are kept whole, 8 bytes a sample.
  if (s.interlaced && qint64(reduced.width()) * reduced.height() > kMostInterlacedBlocks)
    return std::nullopt;
  QImage out(reduced, s.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (out.isNull()) return QImage();
  const bool read =
      s.alpha ? readReduced<4>(bytes, s, out, factor) : readReduced<3>(bytes, s, out, factor);
  return read ? out : QImage();
}

}  // namespace toolkit::picture
