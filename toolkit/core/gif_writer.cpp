#include "toolkit/core/gif_writer.h"

#include <QHash>

namespace toolkit::gif {
namespace {

constexpr int kMaxCode = 4095;  // codes are at most 12 bits wide

void putShort(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Codes packed from the lowest bit up, handed out in blocks of at most 255
// bytes, each led by its length.
class CodeStream {
 public:
  explicit CodeStream(QByteArray& out) : m_out(out) {}
  void put(int code, int width) {
    m_bits |= static_cast<quint32>(code) << m_count;
    m_count += width;
    while (m_count >= 8) {
      pushByte(static_cast<char>(m_bits & 0xFF));
      m_bits >>= 8;
      m_count -= 8;
    }
  }
  // Writes what is left and the empty block that ends the data.
  void finish() {
    if (m_count > 0) pushByte(static_cast<char>(m_bits & 0xFF));
    flushBlock();
    m_out.append('\0');
  }

 private:
  void pushByte(char byte) {
    m_block.append(byte);
    if (m_block.size() == 255) flushBlock();
  }
  void flushBlock() {
    if (m_block.isEmpty()) return;
    m_out.append(static_cast<char>(m_block.size()));
    m_out.append(m_block);
    m_block.clear();
  }

  QByteArray& m_out;
  QByteArray m_block;
  quint32 m_bits = 0;
  int m_count = 0;
};

// The pixels' palette indexes compressed with GIF's variable-width LZW: the
// table starts over with a clear code when its 4,096 codes are used up.
void writeLzw(QByteArray& out, const QImage& indexed, int minCodeSize) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  CodeStream codes(out);
  QHash<quint32, int> table;  // (prefix code << 8 | next index) -> code
  int width = minCodeSize + 1, last = end;
  codes.put(clear, width);
  int prefix = -1;
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* line = indexed.constScanLine(y);
    for (int x = 0; x < indexed.width(); ++x) {
      const int index = line[x];
      if (prefix < 0) {
        prefix = index;
        continue;
      }
      const quint32 key = static_cast<quint32>(prefix) << 8 | static_cast<quint32>(index);
      const auto found = table.constFind(key);
      if (found != table.cend()) {
        prefix = *found;
        continue;
      }
      codes.put(prefix, width);
      table.insert(key, ++last);
      if (last >= (1 << width)) ++width;
      if (last == kMaxCode) {
        codes.put(clear, width);
        table.clear();
        width = minCodeSize + 1;
        last = end;
      }
      prefix = index;
    }
  }
  codes.put(prefix, width);
  codes.put(end, width);
  codes.finish();
}

}  // namespace

QByteArray encode(const QImage& image) {
  if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF) return {};
  const QImage indexed =
      image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  // The palette takes a power of two entries, at least 4 (LZW codes start
  // at 2 bits).
  int bits = 2;
  while ((1 << bits) < indexed.colorCount()) ++bits;

  QByteArray out("GIF89a");
  putShort(out, indexed.width());
  putShort(out, indexed.height());
  out.append(static_cast<char>(0x80 | (bits - 1) << 4 | (bits - 1)));  // global palette
  out.append('\0');                                                    // background colour index
  out.append('\0');                                                    // square pixels
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : 0;
    out.append(static_cast<char>(qRed(colour)));
    out.append(static_cast<char>(qGreen(colour)));
    out.append(static_cast<char>(qBlue(colour)));
  }
  out.append(',');  // the one image, over the whole screen, without a palette of its own
  putShort(out, 0);
  putShort(out, 0);
  putShort(out, indexed.width());
  putShort(out, indexed.height());
  out.append('\0');
  out.append(static_cast<char>(bits));
  writeLzw(out, indexed, bits);
  out.append(';');
  return out;
}

}  // namespace toolkit::gif
