#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <cstdint>

// A general checksum object: CRC-16/XMODEM or the standard CRC-32 over byte
// arrays, texts and files, continued over several pieces until cleared, and a
// separate CRC-16/CCITT-FALSE. A new object computes CRC-32.
class clsCRC {
 public:
  // 0 for CRC-16, -1 for CRC-32.
  std::int32_t Algorithm() const { return m_useCrc32 ? -1 : 0; }
  // 0 chooses CRC-16, any other value CRC-32; both registers start afresh.
  void setAlgorithm(std::int32_t value);

  // CRC-16 register 0, CRC-32 register 0xFFFFFFFF.
  void Clear();

  // Continue the current CRC over the bytes; each returns Value().
  std::int32_t AddBytes(QByteArrayView ByteArray);
  std::int32_t AddString(const QString& Text);  // over the text's ANSI bytes
  // Start afresh, then continue over the bytes.
  std::int32_t CalculateBytes(QByteArrayView ByteArray);
  std::int32_t CalculateString(const QString& Text);
  // The CRC of a whole file as an integer; no value (an invalid QVariant) for
  // an empty file, the text "00000000" when the file cannot be read.
  QVariant CalculateFile(const QString& FileName);

  // CRC-32: the register inverted; CRC-16: the register's 16 bits.
  std::int32_t Value() const;
  // Sets the current algorithm's register as given, not inverted.
  void setValue(std::int64_t value);

  // The CRC-16/CCITT-FALSE of the bytes, high byte first.
  static QByteArray CRC_CCITT(QByteArrayView Data);

 private:
  bool m_useCrc32 = true;
  std::uint16_t m_crc16 = 0;
  std::uint32_t m_crc32 = 0xFFFFFFFFu;
};
