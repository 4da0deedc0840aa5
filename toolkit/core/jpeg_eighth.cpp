#include "toolkit/core/jpeg_eighth.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/core/picture_canvas.h"

namespace toolkit::picture {
namespace {

// More scans that carry first coefficients than any encoder writes (one per
// component and refinement bit): each runs over every block, so a file of
// many empty ones would cost far more time than its size.
constexpr int kMostFirstCoefficientScans = 64;

std::uint16_t bigEndian16(const std::uint8_t* p) {
  return std::uint16_t(p[0] << 8 | p[1]);
}

// A Huffman table of the first coefficients' size categories.
class HuffmanTable {
 public:
  // From a DHT segment's 16 counts and the symbols after them; false when
  // the counts describe no valid code.
  bool define(const std::uint8_t* counts, const std::uint8_t* symbols, int symbolCount) {
    m_fast.fill(0);
    m_maxCode.fill(-1);
    std::copy(symbols, symbols + symbolCount, m_symbols.begin());
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
      const int count = counts[length - 1];
      m_offset[length] = index - code;
      for (int i = 0; i < count; ++i, ++code, ++index) {
        if (code >= (1 << length)) return false;
        if (length <= kFastBits) {
          const int spread = 1 << (kFastBits - length);
          const int first = code << (kFastBits - length);
          for (int j = 0; j < spread; ++j) {
            const int at = first + j;
            m_fast[size_t(at)] = std::uint16_t(length << 8 | m_symbols[size_t(index)]);
          }
        }
      }
      if (count > 0) m_maxCode[length] = code - 1;
      code <<= 1;
    }
    m_defined = true;
    return true;
  }

  bool defined() const { return m_defined; }

  static constexpr int kFastBits = 9;

  // The entry for the next kFastBits bits: the code's length in the high
  // byte and its symbol in the low one, 0 for a longer code.
  std::uint16_t fast(std::uint32_t bits) const { return m_fast[bits]; }
  // The symbol of `code` of `length` bits, -1 when no code of that length
  // reaches it.
  int symbol(std::int32_t code, int length) const {
    if (code > m_maxCode[length]) return -1;
    const std::int32_t at = code + m_offset[length];
    return m_symbols[size_t(at)];
  }

 private:
  std::array<std::uint16_t, 1 << kFastBits> m_fast{};
  std::array<std::int32_t, 17> m_maxCode{};
  std::array<std::int32_t, 17> m_offset{};
  std::array<std::uint8_t, 256> m_symbols{};
  bool m_defined = false;
};

// The bits of a scan's entropy-coded data. A marker ends the data: from
// there on zeros come, and once one of them is taken the data fell short,
// after which the JPEG library decodes no further unit of the scan.
class BitReader {
 public:
  BitReader(const std::uint8_t* at, const std::uint8_t* end) : m_at(at), m_end(end) {}

  std::uint32_t get(int n) {
    if (n == 0) return 0;
    fill();
    const auto value = std::uint32_t(m_bits >> (64 - n));
    consume(n);
    return value;
  }

  // The next Huffman symbol, -1 for a code the table does not hold.
  int decode(const HuffmanTable& table) {
    fill();
    const std::uint16_t entry = table.fast(std::uint32_t(m_bits >> (64 - HuffmanTable::kFastBits)));
    if (entry != 0) {
      consume(entry >> 8);
      return entry & 0xFF;
    }
    for (int length = HuffmanTable::kFastBits + 1; length <= 16; ++length) {
      const int symbol = table.symbol(std::int32_t(m_bits >> (64 - length)), length);
      if (symbol >= 0) {
        consume(length);
        return symbol;
      }
    }
    return -1;
  }

  // Past restart marker `number` (0 to 7), with the bits before it dropped;
  // false when another marker stands there.
  bool restart(int number) {
    m_bits = 0;
    m_count = 0;
    m_dataBits = 0;
    m_atMarker = false;
    while (m_at + 1 < m_end && !(m_at[0] == 0xFF && m_at[1] != 0 && m_at[1] != 0xFF)) ++m_at;
    if (m_at + 1 >= m_end || m_at[1] != 0xD0 + number) return false;
    m_at += 2;
    return true;
  }

  const std::uint8_t* position() const { return m_at; }
  bool fellShort() const { return m_dataBits < 0; }

 private:
  void consume(int n) {
    m_bits <<= n;
    m_count -= n;
    m_dataBits -= n;
  }

  void fill() {
    while (m_count <= 56) {
      const bool data = !m_atMarker && m_at < m_end;
      m_bits |= std::uint64_t(nextByte()) << (56 - m_count);
      m_count += 8;
      if (data && !m_atMarker) m_dataBits += 8;
    }
  }

  std::uint8_t nextByte() {
    if (m_atMarker || m_at >= m_end) return 0;
    const std::uint8_t byte = *m_at;
    if (byte != 0xFF) {
      ++m_at;
      return byte;
    }
    if (m_at + 1 < m_end && m_at[1] == 0) {
      m_at += 2;
      return 0xFF;
    }
    m_atMarker = true;
    return 0;
  }

  const std::uint8_t* m_at;
  const std::uint8_t* m_end;
  std::uint64_t m_bits = 0;
  int m_count = 0;
  // Bits held that came from the data, below 0 once fill was taken.
  int m_dataBits = 0;
  bool m_atMarker = false;
};

// The value of `bits` read after size category `size`.
int extend(std::uint32_t bits, int size) {
  const auto value = int(bits);
  return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

struct Component {
  int id = 0;
  int h = 1;
  int v = 1;
  int quantTable = 0;
  // The first coefficient's quantizer, taken when the first scan holding
  // the component begins, as the JPEG library does.
  int quant = 0;
  bool quantTaken = false;
  // Blocks of the component's own extent, and a row of `first` (whole
  // MCUs, so interleaved scans' padding blocks have a place).
  int blocksWide = 0;
  int blocksHigh = 0;
  int stride = 0;
  std::vector<std::int16_t> first;
  int dcTable = 0;
  int predictor = 0;
};

enum class ColourModel { YCbCr, Rgb };

class ProgressiveJpeg {
 public:
  explicit ProgressiveJpeg(const QByteArray& bytes)
      : m_data(reinterpret_cast<const std::uint8_t*>(bytes.constData())),
        m_end(m_data + bytes.size()) {}

  std::optional<QImage> decode();

 private:
  // The next marker's code from `at`, past fill bytes; 0 at the end of the
  // data, -1 where something else stands.
  int markerAt(const std::uint8_t*& at) const;
  bool readFrame(const std::uint8_t* p, int length);
  bool readQuantTables(const std::uint8_t* p, int length);
  bool readHuffmanTables(const std::uint8_t* p, int length);
  // Reads the scan whose header is at `p` and moves `next` past its data.
  bool readScan(const std::uint8_t* p, int length, const std::uint8_t*& next);
  bool decodeFirstCoefficients(const std::vector<Component*>& scan, int ah, int al,
                               const std::uint8_t*& next);
  bool decodeBlock(Component& c, int bx, int by, BitReader& bits, bool refine, int al);
  std::vector<std::uint8_t> samples(const Component& c) const;
  std::vector<std::uint8_t> upsampled(const Component& c) const;
  QImage image() const;

  const std::uint8_t* m_data;
  const std::uint8_t* m_end;
  int m_width = 0;
  int m_height = 0;
  int m_hMax = 1;
  int m_vMax = 1;
  int m_mcusWide = 0;
  int m_mcusHigh = 0;
  int m_restartInterval = 0;
  int m_scans = 0;
  bool m_progressive = false;
  bool m_jfif = false;
  int m_adobeTransform = -1;
  std::vector<Component> m_components;
  std::array<int, 4> m_quant0{};
  std::array<bool, 4> m_quantDefined{};
  std::array<HuffmanTable, 4> m_dcTables;
};

int ProgressiveJpeg::markerAt(const std::uint8_t*& at) const {
  while (at + 1 < m_end && at[0] == 0xFF && at[1] == 0xFF) ++at;
  if (at + 1 >= m_end) return 0;
  return at[0] == 0xFF ? at[1] : -1;
}

bool ProgressiveJpeg::readFrame(const std::uint8_t* p, int length) {
  if (length < 6 || p[0] != 8) return false;
  m_height = bigEndian16(p + 1);
  m_width = bigEndian16(p + 3);
  const int count = p[5];
  if (m_width == 0 || m_height == 0 || (count != 1 && count != 3) || length < 6 + 3 * count)
    return false;
  if (qint64(m_width) * m_height > kMaxPixels) return false;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* c = p + 6 + 3 * i;
    Component component;
    component.id = c[0];
    component.h = c[1] >> 4;
    component.v = c[1] & 15;
    component.quantTable = c[2];
    if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 ||
        component.quantTable > 3)
      return false;
    m_hMax = std::max(m_hMax, component.h);
    m_vMax = std::max(m_vMax, component.v);
    m_components.push_back(std::move(component));
  }
  m_mcusWide = (m_width + 8 * m_hMax - 1) / (8 * m_hMax);
  m_mcusHigh = (m_height + 8 * m_vMax - 1) / (8 * m_vMax);
  for (Component& c : m_components) {
    // Chroma is brought to the full grid by whole factors only.
    if (m_hMax % c.h != 0 || m_vMax % c.v != 0) return false;
    const int extentWide = (m_width * c.h + m_hMax - 1) / m_hMax;
    const int extentHigh = (m_height * c.v + m_vMax - 1) / m_vMax;
    c.blocksWide = (extentWide + 7) / 8;
    c.blocksHigh = (extentHigh + 7) / 8;
    c.stride = m_mcusWide * c.h;
    c.first.assign(size_t(c.stride) * size_t(m_mcusHigh * c.v), 0);
  }
  return true;
}

bool ProgressiveJpeg::readQuantTables(const std::uint8_t* p, int length) {
  for (int at = 0; at < length;) {
    const int precision = p[at] >> 4;
    const int table = p[at] & 15;
    const int size = 1 + (precision ? 128 : 64);
    if (table > 3 || at + size > length) return false;
    m_quant0[size_t(table)] = precision ? bigEndian16(p + at + 1) : p[at + 1];
    m_quantDefined[size_t(table)] = true;
    at += size;
  }
  return true;
}

bool ProgressiveJpeg::readHuffmanTables(const std::uint8_t* p, int length) {
  for (int at = 0; at < length;) {
    if (at + 17 > length) return false;
    const int tableClass = p[at] >> 4;
    const int table = p[at] & 15;
    int symbols = 0;
    for (int i = 1; i <= 16; ++i) symbols += p[at + i];
    if (table > 3 || tableClass > 1 || symbols > 256 || at + 17 + symbols > length) return false;
    // The other coefficients' tables serve scans that are passed over.
    if (tableClass == 0 && !m_dcTables[size_t(table)].define(p + at + 1, p + at + 17, symbols))
      return false;
    at += 17 + symbols;
  }
  return true;
}

bool ProgressiveJpeg::readScan(const std::uint8_t* p, int length, const std::uint8_t*& next) {
  if (m_components.empty() || length < 1) return false;
  const int count = p[0];
  if (count < 1 || count > int(m_components.size()) || length < 4 + 2 * count) return false;
  std::vector<Component*> scan;
  for (int i = 0; i < count; ++i) {
    const auto found = std::find_if(m_components.begin(), m_components.end(),
                                    [id = p[1 + 2 * i]](const Component& c) { return c.id == id; });
    if (found == m_components.end()) return false;
    found->dcTable = p[2 + 2 * i] >> 4;
    scan.push_back(&*found);
  }
  const std::uint8_t* spectral = p + 1 + 2 * count;
  const int ss = spectral[0];
  const int se = spectral[1];
  const int ah = spectral[2] >> 4;
  const int al = spectral[2] & 15;
  next = p + length;
  if (ss != 0) return true;  // a scan of the other coefficients, passed over
  if (se != 0 || ah > 13 || al > 13 || ++m_scans > kMostFirstCoefficientScans) return false;
  for (Component* c : scan) {
    if (c->dcTable > 3 || (ah == 0 && !m_dcTables[size_t(c->dcTable)].defined())) return false;
    if (!c->quantTaken) {
      if (!m_quantDefined[size_t(c->quantTable)]) return false;
      c->quant = m_quant0[size_t(c->quantTable)];
      c->quantTaken = true;
    }
  }
  return decodeFirstCoefficients(scan, ah, al, next);
}

bool ProgressiveJpeg::decodeBlock(Component& c, int bx, int by, BitReader& bits, bool refine,
                                  int al) {
  std::int16_t& coefficient = c.first[size_t(by) * size_t(c.stride) + size_t(bx)];
  if (refine) {
    if (bits.get(1)) coefficient = std::int16_t(coefficient | (1 << al));
    return true;
  }
  const int size = bits.decode(m_dcTables[size_t(c.dcTable)]);
  if (size < 0 || size > 15) return false;
  // Kept to the coefficients' 16 bits, so nonsense data cannot overflow it.
  c.predictor = std::int16_t(c.predictor + (size ? extend(bits.get(size), size) : 0));
  coefficient = std::int16_t(c.predictor * (1 << al));
  return true;
}

bool ProgressiveJpeg::decodeFirstCoefficients(const std::vector<Component*>& scan, int ah, int al,
                                              const std::uint8_t*& next) {
  BitReader bits(next, m_end);
  const bool refine = ah != 0;
  // A scan of one component codes its own blocks in rows; one of several
  // codes whole MCUs, each holding h x v blocks of every component.
  const bool interleaved = scan.size() > 1;
  const Component& only = *scan.front();
  const qint64 units =
      interleaved ? qint64(m_mcusWide) * m_mcusHigh : qint64(only.blocksWide) * only.blocksHigh;
  for (Component* c : scan) c->predictor = 0;
  int restart = 0;
  for (qint64 unit = 0; unit < units && !bits.fellShort(); ++unit) {
    if (m_restartInterval > 0 && unit > 0 && unit % m_restartInterval == 0) {
      if (!bits.restart(restart)) return false;
      restart = (restart + 1) % 8;
      for (Component* c : scan) c->predictor = 0;
    }
    if (!interleaved) {
      if (!decodeBlock(*scan.front(), int(unit % only.blocksWide), int(unit / only.blocksWide),
                       bits, refine, al))
        return false;
      continue;
    }
    const int mx = int(unit % m_mcusWide);
    const int my = int(unit / m_mcusWide);
    for (Component* c : scan) {
      for (int y = 0; y < c->v; ++y) {
        for (int x = 0; x < c->h; ++x) {
          if (!decodeBlock(*c, mx * c->h + x, my * c->v + y, bits, refine, al)) return false;
        }
      }
    }
  }
  next = bits.position();
  return true;
}

// The component's samples at an eighth: each block's mean, as the JPEG
// library's 1 x 1 inverse transform gives it.
std::vector<std::uint8_t> ProgressiveJpeg::samples(const Component& c) const {
  std::vector<std::uint8_t> out(size_t(c.blocksWide) * size_t(c.blocksHigh));
  for (int y = 0; y < c.blocksHigh; ++y) {
    const std::int16_t* row = c.first.data() + size_t(y) * size_t(c.stride);
    std::uint8_t* target = out.data() + size_t(y) * size_t(c.blocksWide);
    for (int x = 0; x < c.blocksWide; ++x) {
      const int value = ((row[x] * c.quant + 4) >> 3) + 128;
      target[x] = std::uint8_t(std::clamp(value, 0, 255));
    }
  }
  return out;
}

// Where output sample `i` falls between two input samples at `ratio`
// inputs to an output, centres aligned: the nearer-left input, the right
// one (edges repeated) and the right one's weight in 256ths. At a ratio of
// 2 these are the JPEG library's smooth upsampling weights, 3/4 and 1/4.
struct Tap {
  int left;
  int right;
  int weight;
};

std::vector<Tap> taps(int outputs, int inputs, int ratio) {
  std::vector<Tap> out(static_cast<size_t>(outputs));
  for (int i = 0; i < outputs; ++i) {
    // (i + 1/2) / ratio - 1/2, in 512ths of an input sample.
    const int at = ((2 * i + 1) * 256) / ratio - 256;
    const int left = at < 0 ? -1 : at / 512;
    const int weight = (at - left * 512) / 2;
    out[size_t(i)] = {std::clamp(left, 0, inputs - 1), std::clamp(left + 1, 0, inputs - 1), weight};
  }
  return out;
}

std::vector<std::uint8_t> ProgressiveJpeg::upsampled(const Component& c) const {
  std::vector<std::uint8_t> in = samples(c);
  const int rx = m_hMax / c.h;
  const int ry = m_vMax / c.v;
  const int wide = (m_width + 7) / 8;
  const int high = (m_height + 7) / 8;
  if (rx == 1 && ry == 1) return in;
  const std::vector<Tap> columns = taps(wide, c.blocksWide, rx);
  const std::vector<Tap> rows = taps(high, c.blocksHigh, ry);
  std::vector<std::uint8_t> out(size_t(wide) * size_t(high));
  std::vector<int> mixed(size_t(c.blocksWide));
  for (int y = 0; y < high; ++y) {
    const Tap row = rows[size_t(y)];
    const std::uint8_t* upper = in.data() + size_t(row.left) * size_t(c.blocksWide);
    const std::uint8_t* lower = in.data() + size_t(row.right) * size_t(c.blocksWide);
    for (int x = 0; x < c.blocksWide; ++x)
      mixed[size_t(x)] = upper[x] * (256 - row.weight) + lower[x] * row.weight;
    std::uint8_t* target = out.data() + size_t(y) * size_t(wide);
    for (int x = 0; x < wide; ++x) {
      const Tap column = columns[size_t(x)];
      const int value = mixed[size_t(column.left)] * (256 - column.weight) +
                        mixed[size_t(column.right)] * column.weight;
      target[x] = std::uint8_t((value + 32768) >> 16);
    }
  }
  return out;
}

std::uint8_t clampByte(int value) {
  return std::uint8_t(std::clamp(value, 0, 255));
}

QImage ProgressiveJpeg::image() const {
  const int wide = (m_width + 7) / 8;
  const int high = (m_height + 7) / 8;
  if (m_components.size() == 1) {
    QImage grey(wide, high, QImage::Format_Grayscale8);
    if (grey.isNull()) return {};
    const std::vector<std::uint8_t> plane = upsampled(m_components[0]);
    for (int y = 0; y < high; ++y)
      std::memcpy(grey.scanLine(y), plane.data() + size_t(y) * size_t(wide), size_t(wide));
    return grey;
  }
  // The JPEG library's guess of the colour model: an Adobe marker says it,
  // a JFIF marker means YCbCr, and otherwise component ids "R", "G", "B".
  ColourModel model = ColourModel::YCbCr;
  if (m_adobeTransform == 0 || (m_adobeTransform < 0 && !m_jfif && m_components[0].id == 'R' &&
                                m_components[1].id == 'G' && m_components[2].id == 'B'))
    model = ColourModel::Rgb;
  QImage out(wide, high, QImage::Format_RGB32);
  if (out.isNull()) return {};
  const std::vector<std::uint8_t> a = upsampled(m_components[0]);
  const std::vector<std::uint8_t> b = upsampled(m_components[1]);
  const std::vector<std::uint8_t> c = upsampled(m_components[2]);
  for (int y = 0; y < high; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    const size_t row = size_t(y) * size_t(wide);
    for (int x = 0; x < wide; ++x) {
      const int first = a[row + size_t(x)];
      const int second = b[row + size_t(x)];
      const int third = c[row + size_t(x)];
      if (model == ColourModel::Rgb) {
        line[x] = qRgb(first, second, third);
        continue;
      }
      // JFIF's conversion in 16-bit fixed point, rounded as the library does.
      const int cb = second - 128;
      const int cr = third - 128;
      const int red = first + ((91881 * cr + 32768) >> 16);
      const int green = first + ((-22554 * cb - 46802 * cr + 32768) >> 16);
      const int blue = first + ((116130 * cb + 32768) >> 16);
      line[x] = qRgb(clampByte(red), clampByte(green), clampByte(blue));
    }
  }
  return out;
}

std::optional<QImage> ProgressiveJpeg::decode() {
  if (m_end - m_data < 4 || m_data[0] != 0xFF || m_data[1] != 0xD8) return std::nullopt;
  const std::uint8_t* at = m_data + 2;
  bool scanned = false;
  for (;;) {
    const int marker = markerAt(at);
    // A picture that ends early shows what its scans brought; bytes between
    // segments, which the JPEG library reads past with a warning, go to it.
    if (marker < 0) return std::nullopt;
    if (marker == 0 || marker == 0xD9) break;
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    if (m_end - at < 4) break;
    const int length = bigEndian16(at + 2);
    if (length < 2 || m_end - at - 2 < length) return std::nullopt;
    const std::uint8_t* p = at + 4;
    const int size = length - 2;
    at += 2 + length;
    bool read = true;
    switch (marker) {
      case 0xC2:
        m_progressive = true;
        read = m_components.empty() && readFrame(p, size);
        break;
      case 0xC4:
        read = readHuffmanTables(p, size);
        break;
      case 0xDB:
        read = readQuantTables(p, size);
        break;
      case 0xDD:
        read = size >= 2;
        if (read) m_restartInterval = bigEndian16(p);
        break;
      case 0xDA:
        read = m_progressive && readScan(p, size, at);
        scanned = scanned || read;
        break;
      case 0xE0:
        m_jfif = m_jfif || (size >= 5 && std::memcmp(p, "JFIF\0", 5) == 0);
        break;
      case 0xEE:
        if (size >= 12 && std::memcmp(p, "Adobe", 5) == 0) m_adobeTransform = p[11];
        break;
      default:
        // Every other frame kind (baseline, lossless, arithmetic coding,
        // hierarchical) goes to the JPEG library.
        read = marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC;
        break;
    }
    if (!read) return std::nullopt;
    if (marker == 0xDA) {
      // Past the scan's data to the marker after it: the data of a scan that
      // was passed over, or what the decoder left unread.
      while (at + 1 < m_end &&
             !(at[0] == 0xFF && at[1] != 0 && at[1] != 0xFF && (at[1] < 0xD0 || at[1] > 0xD7))) {
        at = static_cast<const std::uint8_t*>(std::memchr(at + 1, 0xFF, size_t(m_end - at - 1)));
        if (!at) at = m_end;
      }
    }
  }
  if (!scanned) return std::nullopt;
  QImage out = image();
  if (out.isNull()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<QImage> decodeProgressiveJpegEighth(const QByteArray& bytes) {
  return ProgressiveJpeg(bytes).decode();
}

}  // namespace toolkit::picture
