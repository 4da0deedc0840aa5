#include "foundation/mod_crc32.h"

#include <zlib.h>

namespace Modcrc32 {

std::int32_t getCRC32(QByteArrayView b) {
  // zlib's table-driven CRC-32 is this very checksum and processes several
  // bytes per step; its tables are built once and never change.
  const uLong crc =
      crc32_z(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<z_size_t>(b.size()));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(crc));
}

}  // namespace Modcrc32
