#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text encodings of the system. The ANSI code page is UTF-8; bytes that are not
// valid UTF-8 (text from older Chinese systems) are read as GB18030, so such
// texts read right and can be stored unchanged. Widths in "ANSI bytes" count as
// a double-byte code page does: 1 for an ASCII character, 2 for any other.
namespace platform::text {

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no
// truncated, overlong or surrogate sequences, nothing above U+10FFFF.
// An empty buffer is valid.
bool isValidUtf8(QByteArrayView bytes);

// Byte-order marks found at the very start of a buffer.
enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };
ByteOrderMark byteOrderMark(QByteArrayView bytes);
// The length in bytes of `mark` (0 for None).
int byteOrderMarkLength(ByteOrderMark mark);

// ANSI bytes to text: valid UTF-8 is read as UTF-8, anything else as GB18030.
// A leading UTF-8 mark is dropped rather than turned into a character.
QString decodeAnsi(QByteArrayView bytes);
// Text to ANSI bytes (UTF-8). A lone surrogate, which no code page can hold,
// becomes "?", the code page's default character.
QByteArray encodeAnsi(QStringView text);
// encodeAnsi(decodeAnsi(bytes)): bytes that are UTF-8 already keep their
// characters (less a leading mark) without the way through UTF-16.
QByteArray ansiToUtf8(const QByteArray& bytes);
// ansiToUtf8 of bytes known to be well-formed UTF-8 (encodeAnsi's output),
// which are not checked again: the bytes less the leading marks decodeAnsi
// drops.
QByteArray utf8WithoutLeadingMarks(const QByteArray& utf8);

// `text`, read from `original` by decodeAnsi, written back the way `original`
// was: UTF-8 with the UTF-8 byte-order mark it began with, if any, or the
// older double-byte code page (GB18030) when `original` was not UTF-8. A text
// left unchanged comes back as the same bytes.
QByteArray encodeAnsiLike(QByteArrayView original, QStringView text);

// File names between the file system's bytes and text, so that any Linux
// name survives the way through text: valid UTF-8 reads as UTF-8; each byte
// that is no part of a well-formed sequence becomes the lone low surrogate
// U+DC00 + byte, and encodeFileName turns that back into the byte.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView text);

// GB18030 both ways, for the places that look for a text in both encodings.
QString decodeGb18030(QByteArrayView bytes);
QByteArray encodeGb18030(QStringView text);

// UTF-8 bytes to text; malformed sequences become U+FFFD. A leading mark is
// dropped.
QString decodeUtf8(QByteArrayView bytes);
// UTF-16 little-endian code units to text; an odd last byte is ignored and a
// leading mark is dropped.
QString decodeUtf16Le(QByteArrayView bytes);
// The UTF-16 little-endian code units of `text`, without mark or terminator.
QByteArray encodeUtf16Le(QStringView text);

// Text from a file's bytes: a byte-order mark names the encoding (and is
// dropped); without one the bytes are ANSI.
QString decodeText(QByteArrayView bytes);

// The ANSI width of one character given by its code point: 1 for ASCII, 2 for
// any other.
int ansiCharWidth(char32_t codePoint);
// The ANSI width of a text. A surrogate pair is one character (width 2).
int ansiWidth(QStringView text);
// The longest start of `text` whose ANSI width is at most `width`. The cut lies
// on a character boundary: a character that would straddle it is left out.
QString ansiLeft(QStringView text, int width);
// The longest end of `text` whose ANSI width is at most `width`, cut on a
// character boundary like ansiLeft.
QString ansiRight(QStringView text, int width);

// The longest start of `text` at most `width` UTF-16 units long (the width of
// a text field) that ends on a character boundary: a surrogate pair the cut
// would split is left out whole rather than kept as a lone half, which no
// encoding can store.
QString leftWhole(QStringView text, qsizetype width);

}  // namespace platform::text
