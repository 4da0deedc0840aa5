#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Compresses and decompresses a buffer in place and remembers the two sizes
// of its last operation. The output is the plain zlib format (written and read
// whole by libdeflate, readable by any zlib) with nothing of its own around it, so whoever
// decompresses must know the uncompressed length (the store keeps it beside the content).
class CompressZIt {
 public:
  // Returned when the class itself failed (no memory for the work buffer, a
  // size beyond 32 bits, a negative expected size); zlib's own codes are
  // handed back unchanged and never take this value.
  static constexpr std::int32_t kOwnError = -100;

  // Each returns zlib's result code, 0 on success; any thread may use its own
  // object at the same time as others. On any failure the data is
  // left as it was. Buffers of fewer than two bytes are left alone and give 0.
  std::int32_t CompressData(QByteArray& TheData);
  // OrigSize is the expected uncompressed length: a smaller one fails with
  // zlib's buffer error, a larger one with its data error.
  std::int32_t DecompressData(QByteArray& TheData, std::int32_t OrigSize);

  // The same on the ANSI bytes of a text. The compressed form is carried one
  // byte per character (U+0000 to U+00FF), so it survives the round trip; a
  // text with any other character is not compressed data (zlib's data error).
  std::int32_t CompressString(QString& TheString);
  std::int32_t DecompressString(QString& TheString, std::int32_t OrigSize);

  std::int32_t CompressedSize() const { return m_compressedSize; }
  std::int32_t OriginalSize() const { return m_originalSize; }

  // The system's message for an error code (strerror's text here).
  static QString WinAPIError(std::int32_t lLastDLLError);

  // The room offered to the compressor for n bytes: n + 1% + 12, rounded
  // half to even (1,000 bytes get 1,022), enough for any input.
  static qsizetype compressCapacity(qsizetype n);

 private:
  std::int32_t m_originalSize = 0;
  std::int32_t m_compressedSize = 0;
};
