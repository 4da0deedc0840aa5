/*
 * Finds an encoding that reads given bytes without loss, and writes edited text back in that
 * encoding. readKnownText trusts a byte-order mark when there is one and otherwise tries the
 * encodings in turn; its TextReading carries the text, the encoding and whether a mark was there,
 * which encodeLike needs to rebuild the same form. savedTextBytes ties this together for an edited
 * text, and an empty optional means that the bytes or the text cannot be carried faithfully.
 */
#include "platform/text/text_reading.h"

#include <QChar>
#include <QStringDecoder>

#include "platform/text/encoding.h"
#include "platform/text/line_ends.h"

namespace platform::text {

namespace {

// The UTF-8 decoder keeps a second mark after the one taken off as the
// character it is, so the text encodes back to the same bytes.
QString decodeUtf8Kept(QByteArrayView bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

// The UTF-16 code units of `bytes` (an even count), low byte first or not.
QString decodeUtf16Units(QByteArrayView bytes, bool littleEndian) {
  QString text(bytes.size() / 2, Qt::Uninitialized);
  // Offset of the low byte within each pair; the high byte sits at 1 - low. The bytes 4E 2D in
  // big-endian order thus give U+4E2D.
  const int low = littleEndian ? 0 : 1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i + low]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1 - low]);
    text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
  }
  return text;
}

QByteArray encodeUtf16Units(QStringView text, bool littleEndian) {
  QByteArray bytes = encodeUtf16Le(text);
  if (!littleEndian) {
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  }
  return bytes;
}

std::optional<QString> cleanUtf8(QByteArrayView bytes) {
  // A zero byte is well-formed UTF-8, yet it is refused here so that UTF-16 text such as 41 00 42
  // 00 is not taken for UTF-8.
  if (bytes.contains('\0') || !isValidUtf8(bytes)) return std::nullopt;
  return decodeUtf8Kept(bytes);
}

std::optional<QString> cleanGb18030(QByteArrayView bytes) {
  if (bytes.contains('\0')) return std::nullopt;
  // The round trip below is the test of cleanliness: the reading counts only if encoding it gives
  // back exactly the same bytes.
  QString text = decodeGb18030(bytes);
  // A malformed sequence decodes to U+FFFD, which encodes to other bytes.
  if (encodeGb18030(text) != bytes) return std::nullopt;
  return text;
}

// A code point that plain text in UTF-16 holds.
bool isTextCodePoint(char32_t c) {
  // These four are control characters by category, so they must be accepted before the switch
  // refuses that category.
  if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') return true;
  if (QChar::isNonCharacter(c)) return false;
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
      return false;
    default:
      return true;
  }
}

std::optional<QString> cleanUtf16LeWithoutMark(QByteArrayView bytes) {
  if (bytes.isEmpty() || bytes.size() % 2 != 0) return std::nullopt;
  QString text = decodeUtf16Units(bytes, true);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A proper pair is judged as one code point below; a lone half keeps its own value and fails
    // as Other_Surrogate.
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (!isTextCodePoint(c)) return std::nullopt;
  }
  return text;
}

// `mark` must be the one `bytes` begins with, not None. Marked UTF-16 is held to less than
// unmarked: whole units and paired surrogates suffice, and control characters pass.
std::optional<TextReading> markedReading(QByteArrayView bytes, ByteOrderMark mark) {
  const QByteArrayView rest = bytes.sliced(byteOrderMarkLength(mark));
  if (mark == ByteOrderMark::Utf8) {
    std::optional<QString> text = cleanUtf8(rest);
    if (!text) return std::nullopt;
    return TextReading{std::move(*text), TextEncoding::Utf8, true};
  }
  if (rest.size() % 2 != 0) return std::nullopt;
  const bool littleEndian = mark == ByteOrderMark::Utf16Le;
  QString text = decodeUtf16Units(rest, littleEndian);
  if (hasLoneSurrogate(text)) return std::nullopt;
  return TextReading{std::move(text), littleEndian ? TextEncoding::Utf16Le : TextEncoding::Utf16Be,
                     true};
}

}  // namespace

// Empty input reads as unmarked UTF-8 with empty text. The bytes 41 00 42 00 fail as UTF-8 and
// GB18030 for their zeros and read as UTF-16 "AB".
std::optional<TextReading> readKnownText(QByteArrayView bytes) {
  const ByteOrderMark mark = byteOrderMark(bytes);
  if (mark != ByteOrderMark::None) return markedReading(bytes, mark);
  if (std::optional<QString> text = cleanUtf8(bytes)) {
    return TextReading{std::move(*text), TextEncoding::Utf8, false};
  }
  // UTF-16 is tried before GB18030, whose decoding costs more, but only
  // taken when GB18030 does not read the bytes cleanly.
  std::optional<QString> utf16 = cleanUtf16LeWithoutMark(bytes);
  if (std::optional<QString> text = cleanGb18030(bytes)) {
    return TextReading{std::move(*text), TextEncoding::Gb18030, false};
  }
  if (utf16) return TextReading{std::move(*utf16), TextEncoding::Utf16Le, false};
  return std::nullopt;
}

bool isUtf16LeText(QByteArrayView bytes) {
  const ByteOrderMark mark = byteOrderMark(bytes);
  // A mark decides alone; the units after it are not checked, unlike in readKnownText.
  if (mark != ByteOrderMark::None) return mark == ByteOrderMark::Utf16Le;
  return !cleanUtf8(bytes) && cleanUtf16LeWithoutMark(bytes) && !cleanGb18030(bytes);
}

std::optional<QByteArray> encodeLike(const TextReading& reading, QStringView text) {
  // Half a pair has no faithful form in these encodings, so the text is refused rather than
  // altered.
  if (hasLoneSurrogate(text)) return std::nullopt;
  switch (reading.encoding) {
    case TextEncoding::Utf8:
      return (reading.marked ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    case TextEncoding::Gb18030:
      return encodeGb18030(text);
    case TextEncoding::Utf16Le:
      return (reading.marked ? QByteArrayLiteral("\xFF\xFE") : QByteArray()) +
             encodeUtf16Units(text, true);
    case TextEncoding::Utf16Be:
      return (reading.marked ? QByteArrayLiteral("\xFE\xFF") : QByteArray()) +
             encodeUtf16Units(text, false);
  }
  return std::nullopt;
}

QString withLineEndsOf(QStringView original, const QString& text) {
  // Only an original whose LFs all stand without a CR turns the text to LF. One with any CR LF, or
  // with no LF at all, leaves the text as it came.
  if (original.contains(u"\r\n") || !original.contains(u'\n')) return text;
  return crlfToLf(text);
}

std::optional<QByteArray> savedTextBytes(const QByteArray& stored, const QString& edited) {
  const QString shown = decodeText(stored);
  const QString lines = crlfToLf(edited);
  // Both sides are compared with LF line ends, so an editor's change of line ends alone is no edit
  // and the stored bytes come back untouched.
  if (lines == crlfToLf(shown)) return stored;
  const std::optional<TextReading> read = readKnownText(stored);
  // The edit was made on what decodeText showed. If the strict reading differs, as for unmarked
  // UTF-16 shown as ANSI text, encoding the edit by it would garble the content, so nothing is
  // returned.
  if (!read || read->text != shown) return std::nullopt;
  return encodeLike(*read, withLineEndsOf(read->text, edited));
}

QString notKnownTextMessage(const QString& name) {
  return name + QStringLiteral(": not a text in a known encoding; left as it was.");
}

}  // namespace platform::text
