/*
 * Computes CRC-16/XMODEM from a table built at compile time and CRC-32 through zlib, each
 * continued in its own register. Texts and files both end up in AddBytes, which picks the register
 * by m_useCrc32. CRC_CCITT stands apart: it works bit by bit and touches no object state.
 */
#include "foundation/cls_crc.h"

#include <zlib.h>

#include <QFile>
#include <array>

#include "foundation/read_in_pieces.h"
#include "platform/regular_file.h"
#include "platform/text/encoding.h"
#include "platform/window_services/pump.h"

namespace {

constexpr std::uint16_t kXmodemPolynomial = 0x1021;

// CRC-16/XMODEM of each byte, most significant bit first.
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i << 8;
    // For i = 1, seven shifts take 0x0100 to 0x8000 and the eighth step gives 0x11021; the cast
    // below keeps 0x1021.
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ kXmodemPolynomial : c << 1;
    table[i] = static_cast<std::uint16_t>(c);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = makeCrc16Table();

}  // namespace

void clsCRC::setAlgorithm(std::int32_t value) {
  m_useCrc32 = value != 0;
  // Runs even when the algorithm stays the same, so a CRC in progress is lost.
  Clear();
}

void clsCRC::Clear() {
  m_crc16 = 0;
  m_crc32 = 0xFFFFFFFFu;
}

std::int32_t clsCRC::AddBytes(QByteArrayView ByteArray) {
  // zlib answers a null buffer with its initial value instead of the CRC so far.
  if (ByteArray.isEmpty()) return Value();
  if (m_useCrc32) {
    // zlib takes and gives the finished (inverted) value.
    const std::uint32_t seed = ~m_crc32;
    // After Clear the seed is 0, zlib's own start value.
    const uLong finished = crc32_z(seed, reinterpret_cast<const Bytef*>(ByteArray.data()),
                                   static_cast<z_size_t>(ByteArray.size()));
    m_crc32 = ~static_cast<std::uint32_t>(finished);
  } else {
    unsigned crc = m_crc16;
    // Bits above 16 pile up in crc, but the index mask ignores them and the final cast drops them.
    for (char byte : ByteArray)
      crc = (crc << 8) ^ kCrc16Table[((crc >> 8) ^ static_cast<unsigned char>(byte)) & 0xFF];
    m_crc16 = static_cast<std::uint16_t>(crc);
  }
  return Value();
}

std::int32_t clsCRC::AddString(const QString& Text) {
  return AddBytes(platform::text::encodeAnsi(Text));
}

std::int32_t clsCRC::CalculateBytes(QByteArrayView ByteArray) {
  Clear();
  return AddBytes(ByteArray);
}

std::int32_t clsCRC::CalculateString(const QString& Text) {
  return CalculateBytes(platform::text::encodeAnsi(Text));
}

QVariant clsCRC::CalculateFile(const QString& FileName) {
  const QVariant failed(QStringLiteral("00000000"));
  QFile file;
  if (!platform::openRegularFile(file, FileName)) return failed;
  // Answered before Clear, so an empty file leaves the CRC in progress unchanged.
  if (file.size() == 0) return QVariant();
  // Comes before Clear, so a message handler that uses this object cannot alter the register the
  // file starts from.
  platform::ui::pumpMessages();
  Clear();
  // The CRC over the pieces is the one over the whole file at once.
  const bool read = foundation::readInPieces(file, [this](QByteArrayView piece) {
    AddBytes(piece);
    return true;
  });
  return read ? QVariant(Value()) : failed;
}

std::int32_t clsCRC::Value() const {
  // A CRC-32 of 0x80000000 or more comes out negative.
  if (m_useCrc32) return static_cast<std::int32_t>(~m_crc32);
  return m_crc16;
}

// To resume from an earlier CRC-32 Value(), pass it inverted; the cast keeps the low 32 bits, so
// negative numbers work.
void clsCRC::setValue(std::int64_t value) {
  if (m_useCrc32)
    m_crc32 = static_cast<std::uint32_t>(value);
  else
    m_crc16 = static_cast<std::uint16_t>(value);
}

QByteArray clsCRC::CRC_CCITT(QByteArrayView Data) {
  // Empty data returns this start value, the bytes FF FF.
  unsigned crc = 0xFFFF;
  for (char byte : Data) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(byte)) << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? ((crc << 1) ^ kXmodemPolynomial) : crc << 1;
    crc &= 0xFFFF;
  }
  QByteArray result(2, Qt::Uninitialized);
  result[0] = static_cast<char>(crc >> 8);
  result[1] = static_cast<char>(crc & 0xFF);
  return result;
}
