#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct inflate_state;

// The rows of a PNG's image data read without libpng: the IDAT chunks'
// stream is inflated by ISA-L's inflater, several times faster than zlib's,
// and each row's filter undone here. For 8-bit pictures that are not
// interlaced, of 3 or 4 bytes a pixel, the samples as stored: the form of
// nearly every huge PNG.
namespace toolkit::picture {

class IdatRows {
 public:
  // The picture in `bytes` (which must outlive this), `width` pixels of
  // `pixelBytes` (3 or 4) each a row.
  IdatRows(const QByteArray& bytes, int width, int pixelBytes);
  ~IdatRows();
  IdatRows(const IdatRows&) = delete;
  IdatRows& operator=(const IdatRows&) = delete;

  // Hands rows 0 to height - 1 to `take` in turn, then checks the stream's
  // checksum; false when the data is damaged or ends early.
  bool read(int height, const std::function<void(int, const std::uint8_t*)>& take);

 private:
  // The next IDAT chunk's data for the inflater; false when there is none.
  bool feedChunk();
  // Inflates the next `size` bytes into `out`; false on an error.
  bool inflateInto(std::uint8_t* out, size_t size);
  bool checksumHolds();

  const std::uint8_t* m_data;
  size_t m_size;
  size_t m_at = 8;  // past the signature
  bool m_inImageData = false;
  size_t m_rowBytes;
  int m_pixelBytes;
  std::unique_ptr<inflate_state> m_inflater;
};

}  // namespace toolkit::picture
