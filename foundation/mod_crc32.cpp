#include "foundation/mod_crc32.h"

#include <libdeflate.h>

namespace Modcrc32 {

std::int32_t getCRC32(QByteArrayView b) {
  // libdeflate's CRC-32 is this very checksum, computed with the processor's
  // carry-less multiply where it has one (several times zlib's speed).
  const std::uint32_t crc = libdeflate_crc32(0, b.data(), static_cast<std::size_t>(b.size()));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

}  // namespace Modcrc32
