/*
 * Converts text between bytes and UTF-16, and measures or cuts it without splitting a character.
 * The ANSI readers first ask isValidUtf8, which walks the whole buffer by utf8SequenceLength, and
 * turn to GB18030 when a single sequence is malformed. The file-name reader uses the same sequence
 * check but escapes just the malformed bytes, so the rest of the name still reads as UTF-8.
 * decodeText looks for a byte-order mark before it falls back to the ANSI reading. No state is
 * kept between calls; whatever reaches the GB18030 codec throws Error when Qt does not offer it.
 */
#include "platform/text/encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include "platform/error.h"
#include "platform/text/text_reading.h"

namespace platform::text {

namespace {

constexpr char kGb18030[] = "GB18030";

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence starting at `i`, or 0 when the
// bytes there are no well-formed sequence (RFC 3629, table of valid ranges).
qsizetype utf8SequenceLength(QByteArrayView bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  // The caller must pass an `i` inside the buffer; this read comes before the length check.
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  qsizetype length = 0;
  // Just the second byte can have a range narrower than 80..BF. The special leads below tighten
  // these bounds, so E0 80 80 fails because 80 is below A0.
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  // C0 and C1 are left out since they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;   // no overlong forms
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the buffer counts as malformed. This must come before the
  // reads below, which would otherwise run past the end.
  if (i + length > bytes.size()) return 0;
  const unsigned char second = at(i + 1);
  if (second < secondLow || second > secondHigh) return 0;
  for (qsizetype k = 2; k < length; ++k) {
    if (!isContinuation(at(i + k))) return 0;
  }
  return length;
}

// True when any unit of `text` is a surrogate. Most texts hold none, so this
// runs ahead of the pairing check, in blocks of a fixed size that the
// compiler vectorizes.
bool hasSurrogate(QStringView text) {
  constexpr qsizetype kBlock = 64;
  // The mask keeps the top five bits, which are the same for all of D800..DFFF, high and low
  // halves alike.
  const auto isSurrogate = [](char16_t unit) { return (unit & 0xF800) == 0xD800; };
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  qsizetype i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    unsigned found = 0;  // a bool here would keep the loop from being vectorized
    for (qsizetype k = 0; k < kBlock; ++k) found |= isSurrogate(units[i + k]) ? 1U : 0U;
    if (found != 0) return true;
  }
  // The tail of fewer than 64 units, which is the whole text when it is short.
  return std::any_of(units + i, units + size, isSurrogate);
}

// `text` with each lone surrogate replaced by "?".
QString withoutLoneSurrogates(QStringView text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      result += c;
      // The increment steps onto the low half, so the loop does not meet it again as a lone
      // surrogate.
      result += text[++i];
    } else {
      result += c.isSurrogate() ? QChar(u'?') : c;
    }
  }
  return result;
}

// The number of UTF-16 units of the character starting at `i`.
qsizetype charUnits(QStringView text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// The number of UTF-16 units of the character ending just before `end`.
qsizetype charUnitsBefore(QStringView text, qsizetype end) {
  // `end` must be at least 1. A low surrogate at the very start of the text has no partner and
  // counts as one unit.
  return text[end - 1].isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate() ? 2 : 1;
}

// A lone surrogate also gets width 2, as it lies above the ASCII range.
int unitsWidth(QStringView text, qsizetype i, qsizetype units) {
  return units == 2 ? 2 : ansiCharWidth(text[i].unicode());
}

QByteArrayView withoutMark(QByteArrayView bytes, ByteOrderMark mark) {
  return byteOrderMark(bytes) == mark ? bytes.sliced(byteOrderMarkLength(mark)) : bytes;
}

}  // namespace

bool hasLoneSurrogate(QStringView text) {
  // Text without surrogates, the common case, leaves here and skips the slower unit-by-unit
  // pairing loop.
  if (!hasSurrogate(text)) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      return true;
    }
  }
  return false;
}

bool isValidUtf8(QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const qsizetype length = utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

ByteOrderMark byteOrderMark(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return ByteOrderMark::Utf8;
  if (bytes.startsWith("\xFF\xFE")) return ByteOrderMark::Utf16Le;
  if (bytes.startsWith("\xFE\xFF")) return ByteOrderMark::Utf16Be;
  return ByteOrderMark::None;
}

int byteOrderMarkLength(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::Utf8:
      return 3;
    case ByteOrderMark::Utf16Le:
    case ByteOrderMark::Utf16Be:
      return 2;
    case ByteOrderMark::None:
      break;
  }
  return 0;
}

QString decodeAnsi(QByteArrayView bytes) {
  // Pure ASCII is valid UTF-8 too, so GB18030 is tried only for buffers with a malformed sequence.
  if (isValidUtf8(bytes)) return decodeUtf8(bytes);
  return decodeGb18030(bytes);
}

QByteArray encodeAnsi(QStringView text) {
  if (hasLoneSurrogate(text)) return withoutLoneSurrogates(text).toUtf8();
  return text.toUtf8();
}

QByteArray ansiToUtf8(const QByteArray& bytes) {
  if (!isValidUtf8(bytes)) return encodeAnsi(decodeGb18030(bytes));
  return utf8WithoutLeadingMarks(bytes);
}

QByteArray utf8WithoutLeadingMarks(const QByteArray& utf8) {
  // Well-formed UTF-8 holds no surrogates, so it decodes to itself, less the
  // leading mark decodeUtf8 drops and the one QString::fromUtf8 drops after it.
  const QByteArrayView text =
      withoutMark(withoutMark(utf8, ByteOrderMark::Utf8), ByteOrderMark::Utf8);
  // Equal sizes mean no mark was removed, so the given array is returned and shares its data
  // instead of being copied.
  return text.size() == utf8.size() ? utf8 : text.toByteArray();
}

QString decodeGb18030(QByteArrayView bytes) {
  QStringDecoder decoder(kGb18030);
  // The codec is looked up by name and depends on how Qt was built, so it has to be checked before
  // use.
  if (!decoder.isValid()) throw Error(QStringLiteral("GB18030 text decoding is not available"));
  return decoder.decode(bytes);
}

QByteArray encodeGb18030(QStringView text) {
  QStringEncoder encoder(kGb18030);
  if (!encoder.isValid()) throw Error(QStringLiteral("GB18030 text encoding is not available"));
  return encoder.encode(text);
}

QString decodeUtf8(QByteArrayView bytes) {
  return QString::fromUtf8(withoutMark(bytes, ByteOrderMark::Utf8));
}

QString decodeUtf16Le(QByteArrayView bytes) {
  const QByteArrayView units = withoutMark(bytes, ByteOrderMark::Utf16Le);
  // The halving drops an odd last byte: 5 bytes give 2 units. The text starts uninitialized, so
  // the loop must fill every unit.
  QString text(units.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto low = static_cast<unsigned char>(units[2 * i]);
    const auto high = static_cast<unsigned char>(units[2 * i + 1]);
    // The bytes 2D 4E give 0x2D | 0x4E00 = U+4E2D. The casts to unsigned char keep bytes from 80
    // up from being sign-extended.
    text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
  }
  return text;
}

QByteArray encodeUtf16Le(QStringView text) {
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    bytes[2 * i] = static_cast<char>(unit & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(unit >> 8);
  }
  return bytes;
}

QString decodeText(QByteArrayView bytes) {
  switch (byteOrderMark(bytes)) {
    case ByteOrderMark::Utf8:
      return decodeUtf8(bytes);
    case ByteOrderMark::Utf16Le:
      return decodeUtf16Le(bytes);
    case ByteOrderMark::Utf16Be:
      return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    case ByteOrderMark::None:
      break;
  }
  return decodeAnsi(bytes);
}

int ansiCharWidth(char32_t codePoint) {
  return codePoint < 0x80 ? 1 : 2;
}

int ansiWidth(QStringView text) {
  int width = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype units = charUnits(text, i);
    width += unitsWidth(text, i, units);
    i += units;
  }
  return width;
}

// Takes whole characters from the start until the next would exceed the width. For "a中b" and width
// 2, "a" uses 1 and "中" would make 3, so the result is "a". A width of zero or less gives an empty
// text.
QString ansiLeft(QStringView text, int width) {
  qsizetype end = 0;
  int used = 0;
  while (end < text.size()) {
    const qsizetype units = charUnits(text, end);
    const int w = unitsWidth(text, end, units);
    if (used + w > width) break;
    used += w;
    end += units;
  }
  return text.left(end).toString();
}

// Walks backwards, so pairs are recognized from their low half. "a中b" with width 2 gives "b",
// because "中" would bring the total to 3.
QString ansiRight(QStringView text, int width) {
  qsizetype start = text.size();
  int used = 0;
  while (start > 0) {
    const qsizetype units = charUnitsBefore(text, start);
    const int w = unitsWidth(text, start - units, units);
    if (used + w > width) break;
    used += w;
    start -= units;
  }
  return text.mid(start).toString();
}

// Collects well-formed bytes into runs and decodes each run when a malformed byte or the end
// closes it. The bytes 61 FF 62 become "a", U+DCFF, "b".
QString decodeFileName(QByteArrayView bytes) {
  QString text;
  qsizetype runStart = 0;
  qsizetype i = 0;
  // A name is no text file: a byte-order mark at its start (or after a stray
  // byte) is one of its characters, which a plain UTF-8 decoding would drop.
  const auto endRun = [&] {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    text += utf8.decode(bytes.sliced(runStart, i - runStart));
  };
  while (i < bytes.size()) {
    const qsizetype length = utf8SequenceLength(bytes, i);
    if (length > 0) {
      i += length;
      continue;
    }
    endRun();
    // A byte below 80 is a sequence of its own and never gets here, so the escapes lie in
    // DC80..DCFF, the range encodeFileName looks for.
    text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i])));
    // The next run starts after the escaped byte; endRun must already have taken the old one.
    runStart = ++i;
  }
  endRun();
  return text;
}

QByteArray encodeFileName(QStringView text) {
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // A low surrogate after a high one is half of a pair, not a byte.
    const bool escapedByte =
        unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
    // Ordinary units stay in the open run and are encoded together, which also keeps surrogate
    // pairs whole for toUtf8.
    if (!escapedByte) continue;
    bytes += text.sliced(runStart, i - runStart).toUtf8();
    // Undoes the escape: U+DCFF gives back the byte FF.
    bytes += static_cast<char>(unit - 0xDC00);
    runStart = i + 1;
  }
  bytes += text.sliced(runStart).toUtf8();
  return bytes;
}

QByteArray encodeAnsiLike(QByteArrayView original, QStringView text) {
  // The original's bytes alone choose the encoding. An empty original is valid UTF-8 without a
  // mark, so new text for it is written that way.
  if (!isValidUtf8(original)) return encodeGb18030(text);
  const bool marked = byteOrderMark(original) == ByteOrderMark::Utf8;
  return (marked ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + encodeAnsi(text);
}

QString leftWhole(QStringView text, qsizetype width) {
  if (width <= 0) return {};
  // Past this test both text[width - 1] and text[width] exist, which the pair check needs.
  if (width >= text.size()) return text.toString();
  // For "a" followed by a surrogate pair and width 2, the cut falls inside the pair, so one unit,
  // "a", is kept.
  const bool splitsPair = text[width - 1].isHighSurrogate() && text[width].isLowSurrogate();
  return text.left(splitsPair ? width - 1 : width).toString();
}

}  // namespace platform::text
