#pragma once

#include <QByteArrayView>
#include <cstdint>

// The checksum the store keeps beside every book's content.
namespace Modcrc32 {

// The standard CRC-32 (ISO-HDLC, IEEE 802.3: reflected, initial value and
// final XOR 0xFFFFFFFF) of all bytes, as stored: a signed 32-bit value,
// negative when the top bit is set. No bytes give 0.
std::int32_t getCRC32(QByteArrayView b);

}  // namespace Modcrc32
