// The content scramblers of the five crypt modes. Every mode is an exclusive-or
// with a key stream that depends only on the length input `n` and the position,
// so each scrambler is its own inverse. The constants below are part of the
// library file format: content written with them can only be read with them.
// Never change them (a test holds a stored byte image of every mode).

#include <algorithm>

#include "foundation/cls_file_path.h"
#include "store/private/ctreebook_p.h"

namespace {

// Mode 0: one key byte over the bytes after the first.
constexpr qint32 kMode0Modulus = 97;
constexpr qint32 kMode0Offset = 31;  // (n mod 97) + 31 stays below 128: fits a byte
constexpr qint32 kMode0LastByte = 4095;

// Mode 2: one 32-bit key word over whole words.
constexpr quint32 kMode2Mask = 0x5A3C96E1u;
constexpr qint32 kMode2LastWord = 1023;

// Mode 3: a running key byte over the bytes.
constexpr qint32 kMode3Divisor = 7;
constexpr qint32 kMode3Step = 13;
constexpr qint32 kMode3LastByte = 4095;

// Mode 4: a running key byte into the low byte of each word.
constexpr qint32 kMode4Divisor = 11;
constexpr qint32 kMode4Step = 29;
constexpr qint32 kMode4LastWord = 1023;

// Index of the last whole little-endian 32-bit word of the buffer, -1 when it
// holds fewer than four bytes; the trailing size mod 4 bytes are outside.
qint64 lastWordIndex(const QByteArray& nr) {
  return nr.size() / 4 - 1;
}

void xorWord(QByteArray& nr, qint64 w, quint32 key) {
  auto* p = reinterpret_cast<uchar*>(nr.data()) + 4 * w;
  for (int b = 0; b < 4; ++b) p[b] ^= static_cast<uchar>(key >> (8 * b));
}

// The running key byte of modes 3 and 4 at pass index `i`.
uchar runningKey(qint32 start, qint32 step, qint64 i) {
  return static_cast<uchar>((static_cast<qint64>(start) + step * (i + 1)) & 0xFF);
}

void scramble0(QByteArray& nr, qint32 n) {
  const auto key = static_cast<uchar>(n % kMode0Modulus + kMode0Offset);
  const qint64 last = std::min<qint64>({kMode0LastByte, n, nr.size() - 1});
  auto* p = reinterpret_cast<uchar*>(nr.data());
  for (qint64 i = 1; i <= last; ++i) p[i] ^= key;
}

void scramble2(QByteArray& nr, qint32 n) {
  const quint32 key = static_cast<quint32>(n) ^ kMode2Mask;
  const qint64 last = std::min<qint64>(kMode2LastWord, lastWordIndex(nr));
  for (qint64 w = 0; w <= last; ++w) xorWord(nr, w, key);
}

void scramble3(QByteArray& nr, qint32 n) {
  const qint32 start = n / kMode3Divisor;
  const qint64 last = std::min<qint64>(kMode3LastByte, nr.size() - 1);
  auto* p = reinterpret_cast<uchar*>(nr.data());
  for (qint64 i = 0; i <= last; ++i) p[i] ^= runningKey(start, kMode3Step, i);
}

void scramble4(QByteArray& nr, qint32 n) {
  const qint32 start = n / kMode4Divisor;
  const qint64 last = std::min<qint64>(kMode4LastWord, lastWordIndex(nr));
  for (qint64 w = 0; w <= last; ++w) xorWord(nr, w, runningKey(start, kMode4Step, w));
}

}  // namespace

void store::LibraryFile::encodeNr0(QByteArray& nr, qint32 n) {
  scramble0(nr, n);
}
void store::LibraryFile::decodeNr0(QByteArray& nr, qint32 n) {
  scramble0(nr, n);
}
void store::LibraryFile::encodeNr1(QByteArray&, qint32) {}
void store::LibraryFile::decodeNr1(QByteArray&, qint32) {}
void store::LibraryFile::encodeNr2(QByteArray& nr, qint32 n) {
  scramble2(nr, n);
}
void store::LibraryFile::decodeNr2(QByteArray& nr, qint32 n) {
  scramble2(nr, n);
}
void store::LibraryFile::encodeNr3(QByteArray& nr, qint32 n) {
  scramble3(nr, n);
}
void store::LibraryFile::decodeNr3(QByteArray& nr, qint32 n) {
  scramble3(nr, n);
}
void store::LibraryFile::encodeNr4(QByteArray& nr, qint32 n) {
  scramble4(nr, n);
}
void store::LibraryFile::decodeNr4(QByteArray& nr, qint32 n) {
  scramble4(nr, n);
}

void ctreebook::encodeNr(QByteArray& nr, qint32 n, qint32 entype) {
  scrambleContent(nr, n, entype == -1 ? getEncodeType() : entype);
}

void ctreebook::decodeNr(QByteArray& nr, qint32 n, qint32 entype) {
  unscrambleContent(nr, n, entype == -1 ? getEncodeType() : entype);
}

void ctreebook::scrambleContent(QByteArray& nr, qint32 n, qint32 mode) {
  switch (mode) {
    case 0:
      encodeNr0(nr, n);
      break;
    case 1:
      encodeNr1(nr, n);
      break;
    case 2:
      encodeNr2(nr, n);
      break;
    case 3:
      encodeNr3(nr, n);
      break;
    case 4:
      encodeNr4(nr, n);
      break;
    default:
      break;
  }
}

void ctreebook::unscrambleContent(QByteArray& nr, qint32 n, qint32 mode) {
  switch (mode) {
    case 0:
      decodeNr0(nr, n);
      break;
    case 1:
      decodeNr1(nr, n);
      break;
    case 2:
      decodeNr2(nr, n);
      break;
    case 3:
      decodeNr3(nr, n);
      break;
    case 4:
      decodeNr4(nr, n);
      break;
    default:
      break;
  }
}

qint32 ctreebook::getEncodeType() {
  return getTabProperty(d->m_myNRTabName, QStringLiteral("VORNEncodeType"));
}

bool ctreebook::setEncodeType(qint32 en) {
  return setTabProperty(d->m_myNRTabName, QStringLiteral("VORNEncodeType"), en);
}

qint32 ctreebook::loadDecodedFile(const QString& fname, QByteArray& nr) {
  if (d->m_filePath->loadBinFile(fname, nr) <= 0) nr.clear();
  const auto n = static_cast<qint32>(nr.size());
  decodeNr(nr, n);
  return n;
}
