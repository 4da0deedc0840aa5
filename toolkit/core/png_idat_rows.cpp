/*
 * Walks the chunks of a PNG held in memory, inflates the image data into one of two row buffers
 * and undoes that row's filter in place, with the other buffer as the row above. read drives it:
 * whenever the inflater has used up its input, feedChunk supplies the next chunk, so a row may
 * straddle chunks. The position and the inflater's state carry over between calls and are not
 * reset, so an object serves one read.
 */
#include "toolkit/core/png_idat_rows.h"

#include <isa-l/igzip_lib.h>

#include <cstdlib>
#include <cstring>

namespace toolkit::picture {
namespace {

constexpr size_t kChunkFrame = 12;  // length, type and checksum
constexpr size_t kMostChunkLength = 0x7FFFFFFF;

size_t bigEndian32(const std::uint8_t* p) {
  return size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | size_t(p[3]);
}

// The predictor is a + b - c, and the distances to it are worked out directly: for a = 10, b = 20,
// c = 12 it is 18, the distances are 8, 2 and 6, and b is returned. Ties go to a, then b, an order
// the PNG format fixes.
std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return std::uint8_t(a);
  return std::uint8_t(pb <= pc ? b : c);
}

// Undoes filter `type` on a row of `size` bytes of `Bpp`-byte pixels, given
// the row above it (zeros above the first); false for an unknown filter.
template <size_t Bpp>
bool unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* above, size_t size) {
  switch (type) {
    case 0:
      return true;
    case 1:
      // Runs forwards because each byte adds the already restored one a pixel to its left; the
      // first pixel has none and stays.
      for (size_t i = Bpp; i < size; ++i) row[i] = std::uint8_t(row[i] + row[i - Bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < size; ++i) row[i] = std::uint8_t(row[i] + above[i]);
      return true;
    case 3:
      for (size_t i = 0; i < Bpp; ++i) row[i] = std::uint8_t(row[i] + above[i] / 2);
      for (size_t i = Bpp; i < size; ++i)
        row[i] = std::uint8_t(row[i] + (row[i - Bpp] + above[i]) / 2);
      return true;
    case 4:
      for (size_t i = 0; i < Bpp; ++i) row[i] = std::uint8_t(row[i] + above[i]);
      for (size_t i = Bpp; i < size; ++i)
        row[i] = std::uint8_t(row[i] + paeth(row[i - Bpp], above[i], above[i - Bpp]));
      return true;
    default:
      return false;
  }
}

}  // namespace

IdatRows::IdatRows(const QByteArray& bytes, int width, int pixelBytes)
    : m_data(reinterpret_cast<const std::uint8_t*>(bytes.constData())),
      m_size(size_t(bytes.size())),
      m_rowBytes(size_t(width) * size_t(pixelBytes)),
      m_pixelBytes(pixelBytes),
      m_inflater(std::make_unique<inflate_state>()) {
  isal_inflate_init(m_inflater.get());
  m_inflater->crc_flag = ISAL_ZLIB;
}

IdatRows::~IdatRows() = default;

bool IdatRows::feedChunk() {
  // The subtraction is unsigned, so m_at must not pass m_size: `bytes` needs at least the 8
  // signature bytes, and the length test below keeps later steps inside.
  while (m_size - m_at >= kChunkFrame) {
    const size_t length = bigEndian32(m_data + m_at);
    if (length > kMostChunkLength || length > m_size - m_at - kChunkFrame) return false;
    const bool imageData = std::memcmp(m_data + m_at + 4, "IDAT", 4) == 0;
    const std::uint8_t* chunk = m_data + m_at + 8;
    m_at += kChunkFrame + length;
    if (imageData) {
      m_inImageData = true;
      m_inflater->next_in = const_cast<std::uint8_t*>(chunk);
      m_inflater->avail_in = std::uint32_t(length);
      return true;
    }
    // The image data's chunks follow one another.
    if (m_inImageData) return false;
  }
  return false;
}

bool IdatRows::inflateInto(std::uint8_t* out, size_t size) {
  inflate_state& s = *m_inflater;
  s.next_out = out;
  s.avail_out = std::uint32_t(size);
  for (;;) {
    const std::uint32_t inBefore = s.avail_in;
    const std::uint32_t outBefore = s.avail_out;
    if (isal_inflate(&s) < 0) return false;
    // Tested first, since the last row can fill up in the same call that ends the stream or drains
    // the input.
    if (s.avail_out == 0) return true;
    // The stream ends before the rows do.
    if (s.block_state == ISAL_BLOCK_FINISH) return false;
    if (s.avail_in == 0) {
      if (!feedChunk()) return false;
    } else if (s.avail_in == inBefore && s.avail_out == outBefore) {
      // No progress with input left would repeat for ever.
      return false;
    }
  }
}

// Inflates what follows the rows into a scratch buffer, since the checksum sits at the stream's
// very end; ISA-L answers a mismatch with a negative code.
bool IdatRows::checksumHolds() {
  std::uint8_t rest[4096];
  inflate_state& s = *m_inflater;
  while (s.block_state != ISAL_BLOCK_FINISH) {
    s.next_out = rest;
    s.avail_out = sizeof rest;
    const std::uint32_t inBefore = s.avail_in;
    if (isal_inflate(&s) < 0) return false;
    if (s.block_state == ISAL_BLOCK_FINISH || s.avail_out < sizeof rest) continue;
    if (s.avail_in == 0) {
      if (!feedChunk()) return false;
    } else if (s.avail_in == inBefore) {
      return false;
    }
  }
  return true;
}

bool IdatRows::read(int height, const std::function<void(int, const std::uint8_t*)>& take) {
  if (m_pixelBytes != 3 && m_pixelBytes != 4) return false;
  // Each row has its filter type first; the row above starts as zeros.
  std::vector<std::uint8_t> first(m_rowBytes + 1, 0);
  std::vector<std::uint8_t> second(m_rowBytes + 1, 0);
  std::uint8_t* row = first.data();
  std::uint8_t* above = second.data();
  for (int y = 0; y < height; ++y) {
    if (!inflateInto(row, m_rowBytes + 1)) return false;
    const bool unfiltered = m_pixelBytes == 3 ? unfilter<3>(row[0], row + 1, above + 1, m_rowBytes)
                                              : unfilter<4>(row[0], row + 1, above + 1, m_rowBytes);
    if (!unfiltered) return false;
    // The buffer is reused, so `take` must copy what it keeps; rows handed over before a later
    // failure are for the caller to discard.
    take(y, row + 1);
    std::swap(row, above);
  }
  return checksumHolds();
}

}  // namespace toolkit::picture
