#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The one rule by which commands that rewrite a text (replacing, removing
// blank lines, saving a shown text) and commands that join texts read a
// text's bytes. A text is read only in an encoding that gives its bytes back
// unchanged, so what a command leaves alone is written back byte for byte:
// - a byte-order mark names the encoding (UTF-8, UTF-16 LE or BE);
// - without one, clean UTF-8, else clean GB18030 (the older double-byte code
//   page), else clean UTF-16 LE;
// - bytes that read cleanly in none of them are no text in a known encoding,
//   and such a text is never rewritten.
// "Clean" means: no malformed or truncated sequence, no NUL, and decoding
// then encoding again gives the same bytes. For UTF-16 without a mark it
// also means no lone surrogate, no control character but tab, line feed,
// form feed and carriage return, and no unassigned, private-use or
// non-character code point, so that 8-bit text read two bytes at a time
// does not pass for UTF-16.
namespace platform::text {

enum class TextEncoding { Utf8, Gb18030, Utf16Le, Utf16Be };

// True when `text` holds a surrogate that is not half of a pair, which no
// encoding can store.
bool hasLoneSurrogate(QStringView text);

// A text and the way its bytes carried it.
struct TextReading {
  QString text;
  TextEncoding encoding = TextEncoding::Utf8;
  // The bytes began with the encoding's byte-order mark.
  bool marked = false;
};

// The text of `bytes` read by the rule above; nothing when they read cleanly
// in no known encoding. An empty buffer is an empty UTF-8 text.
std::optional<TextReading> readKnownText(QByteArrayView bytes);

// True when `bytes` are UTF-16 LE by the rule: a UTF-16 LE mark at the start,
// or a clean UTF-16 LE reading where neither UTF-8 nor GB18030 reads cleanly.
bool isUtf16LeText(QByteArrayView bytes);

// `text` in the encoding of `reading`, with its mark if it had one; nothing
// when `text` holds a character that encoding cannot carry (a lone
// surrogate). Encoding `reading.text` gives the bytes it was read from.
std::optional<QByteArray> encodeLike(const TextReading& reading, QStringView text);

// `text` (CR LF line ends, as a text box gives it) with the line ends of
// `original`: LF when `original` ends its lines with LF alone, unchanged
// otherwise.
QString withLineEndsOf(QStringView original, const QString& text);

// What saving `edited` (a text box's text, CR LF line ends) over a text
// stored as `stored` and shown as decodeText(stored) writes: `stored` itself
// when `edited` is the text as shown, line ends aside, so an unedited text
// keeps its bytes; else `edited` in the stored text's encoding and line ends.
// Nothing when an edited text cannot be written back so: the stored bytes
// read cleanly in no known encoding, or were shown otherwise than they read.
std::optional<QByteArray> savedTextBytes(const QByteArray& stored, const QString& edited);

// The message for a text a command leaves alone because it reads cleanly in
// no known encoding: "<name>: not a text in a known encoding; left as it was."
QString notKnownTextMessage(const QString& name);

}  // namespace platform::text
