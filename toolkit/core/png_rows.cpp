#include "toolkit/core/png_rows.h"

#include <png.h>

#include <cstring>
#include <functional>
#include <vector>

namespace toolkit::picture {
namespace {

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

// A PNG being read, with the transforms that give 8-bit B, G, R, A rows: the
// memory order of QImage's 32-bit formats on this platform.
struct Stream {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source;
  int width = 0;
  int height = 0;
  bool alpha = false;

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

  QImage::Format format() const { return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32; }
};

enum class Opened { Yes, NotByRows, Damaged };

// libpng reports errors by a long jump: nothing with a destructor lives in
// the frames it jumps over.
Opened openRows(Stream& s) {
  if (!s.png || !s.info) return Opened::Damaged;
  if (setjmp(png_jmpbuf(s.png))) return Opened::Damaged;
  png_set_read_fn(s.png, &s.source, readFromMemory);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (interlace != PNG_INTERLACE_NONE) return Opened::NotByRows;
  s.width = static_cast<int>(width);
  s.height = static_cast<int>(height);
  s.alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_bgr(s.png);
  if (!s.alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != size_t(width) * 4) return Opened::Damaged;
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

// Averages whole rows into blocks of `factor` x `factor` pixels.
class BlockAverager {
 public:
  BlockAverager(QImage& out, int width, int factor)
      : m_out(out), m_width(width), m_factor(factor), m_sums(size_t(out.width()) * 4, 0) {}

  void add(int y, const png_byte* row) {
    for (int tx = 0, x = 0; tx < m_out.width(); ++tx) {
      std::uint32_t* sum = &m_sums[size_t(tx) * 4];
      const int end = std::min(x + m_factor, m_width);
      for (; x < end; ++x) {
        const png_byte* p = row + size_t(x) * 4;
        sum[0] += p[0], sum[1] += p[1], sum[2] += p[2], sum[3] += p[3];
      }
    }
    ++m_rows;
    if (m_rows == m_factor || y == m_lastRow) flush(y / m_factor);
  }
  void setLastRow(int y) { m_lastRow = y; }

 private:
  void flush(int ty) {
    auto* out = m_out.scanLine(ty);
    for (int tx = 0; tx < m_out.width(); ++tx) {
      const int columns = std::min(m_factor, m_width - tx * m_factor);
      const std::uint32_t count = std::uint32_t(columns) * std::uint32_t(m_rows);
      std::uint32_t* sum = &m_sums[size_t(tx) * 4];
      for (int c = 0; c < 4; ++c) {
        out[tx * 4 + c] = static_cast<uchar>((sum[c] + count / 2) / count);
        sum[c] = 0;
      }
    }
    m_rows = 0;
  }

  QImage& m_out;
  int m_width;
  int m_factor;
  int m_rows = 0;
  int m_lastRow = -1;
  std::vector<std::uint32_t> m_sums;
};

}  // namespace

bool isPng(const QByteArray& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) == 0;
}

std::optional<QImage> decodePngTopLeft(const QByteArray& bytes, QSize part) {
  if (!isPng(bytes)) return std::nullopt;
  Stream s(bytes);
  const Opened opened = openRows(s);
  if (opened == Opened::NotByRows) return std::nullopt;
  if (opened == Opened::Damaged) return QImage();
  const QSize size = part.boundedTo(QSize(s.width, s.height));
  QImage out(size, s.format());
  if (out.isNull()) return QImage();
  std::vector<png_byte> row(size_t(s.width) * 4);
  const size_t copied = size_t(size.width()) * 4;
  const bool read = readRows(s, size.height(), row.data(), [&](int y, png_bytep bytesOfRow) {
    std::memcpy(out.scanLine(y), bytesOfRow, copied);
  });
  return read ? out : QImage();
}

std::optional<QImage> decodePngReduced(const QByteArray& bytes, int factor) {
  if (!isPng(bytes)) return std::nullopt;
  Stream s(bytes);
  const Opened opened = openRows(s);
  if (opened == Opened::NotByRows) return std::nullopt;
  if (opened == Opened::Damaged || factor < 1) return QImage();
  QImage out((s.width + factor - 1) / factor, (s.height + factor - 1) / factor, s.format());
  if (out.isNull()) return QImage();
  std::vector<png_byte> row(size_t(s.width) * 4);
  BlockAverager blocks(out, s.width, factor);
  blocks.setLastRow(s.height - 1);
  const bool read = readRows(s, s.height, row.data(),
                             [&](int y, png_bytep bytesOfRow) { blocks.add(y, bytesOfRow); });
  return read ? out : QImage();
}

}  // namespace toolkit::picture
