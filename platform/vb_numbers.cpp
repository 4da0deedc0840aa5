/*
 * Turns text and doubles into numbers under VB's rules. A cursor-like reader consumes one number
 * from a text; Val gives it a text stripped of blanks and accepts whatever leading part was read,
 * while CDbl also demands that the reader reached the end. The other text conversions go through
 * CDbl and then narrow its double, so syntax is judged in one place and range in another.
 * Whole-number results pass through roundHalfEven before their range is checked.
 */
#include "platform/vb_numbers.h"

#include <cfloat>
#include <cmath>

#include "platform/error.h"

namespace platform::vb {
namespace {

[[noreturn]] void throwOverflow() {
  throw Error(QStringLiteral("Overflow"), kErrOverflow, ErrorKind::General);
}

[[noreturn]] void throwTypeMismatch() {
  throw Error(QStringLiteral("Type mismatch"), kErrTypeMismatch, ErrorKind::Format);
}

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Reads a number of VB's literal forms from `text` at `pos`, as far as it
// goes, and moves `pos` past it. Returns false when no number starts there.
class NumberReader {
 public:
  NumberReader(const QString& text, qsizetype pos) : m_text(text), m_pos(pos) {}

  qsizetype pos() const { return m_pos; }

  // The first character alone picks the form, so a sign before "&" is not accepted: "-&H10" is 0
  // for Val and a type mismatch for CDbl. After a false return `pos` may already have moved.
  bool read(double& value) {
    if (peek() == QLatin1Char('&')) return readRadix(value);
    return readDecimal(value);
  }

 private:
  QChar peek(qsizetype ahead = 0) const {
    const qsizetype i = m_pos + ahead;
    // Past the end a null character is given, which is no digit, sign or letter, so the reading
    // loops stop there without a length check.
    return i < m_text.size() ? m_text[i] : QChar();
  }

  // "&H" hexadecimal or "&O" octal: a 16-bit value when the digits fit
  // 16 bits, else 32-bit, both read as signed ("&HFFFF" is -1).
  bool readRadix(double& value) {
    const QChar kind = peek(1).toUpper();
    int base = 0;
    if (kind == QLatin1Char('H')) base = 16;
    if (kind == QLatin1Char('O')) base = 8;
    if (base == 0) return false;
    m_pos += 2;
    std::uint64_t bits = 0;
    bool any = false;
    for (;;) {
      const int d = hexDigitValue(peek());
      if (d < 0 || d >= base) break;
      bits = bits * base + d;
      // Checked after each digit, so `bits` enters the next multiplication with at most 32 bits
      // and cannot wrap. Leading zeros do not count towards the limit.
      if (bits > 0xFFFFFFFFull) throwOverflow();
      any = true;
      ++m_pos;
    }
    if (!any) return false;
    if (bits <= 0xFFFF) {
      // "&H8000" becomes -32768 here, while "&H10000" takes the other branch and stays 65536.
      value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    } else {
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    return true;
  }

  bool readDecimal(double& value) {
    QString literal;
    if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
      literal += peek();
      ++m_pos;
    }
    int digits = takeDigits(literal);
    if (peek() == QLatin1Char('.')) {
      literal += QLatin1Char('.');
      ++m_pos;
      digits += takeDigits(literal);
    }
    // The digits on both sides of the point count together: ".5" and "5." are numbers, "." and "+"
    // are not.
    if (digits == 0) return false;
    readExponent(literal);
    // The literal is well formed, so a failed conversion is out of range:
    // too large is an overflow, too small underflows to 0.
    bool ok = false;
    value = literal.toDouble(&ok);
    if (!std::isfinite(value)) throwOverflow();
    if (!ok) value = 0;
    return true;
  }

  // "E" or "D", an optional sign and digits; left unread when no digit
  // follows, so "1e" is 1.
  void readExponent(QString& literal) {
    const QChar e = peek().toUpper();
    if (e != QLatin1Char('E') && e != QLatin1Char('D')) return;
    qsizetype ahead = 1;
    QString exponent = QStringLiteral("e");
    if (peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) {
      exponent += peek(1);
      ahead = 2;
    }
    if (!isDigit(peek(ahead))) return;
    m_pos += ahead;
    takeDigits(exponent);
    literal += exponent;
  }

  int takeDigits(QString& into) {
    int n = 0;
    while (isDigit(peek())) {
      into += peek();
      ++m_pos;
      ++n;
    }
    return n;
  }

  // Held by reference, so the text must outlive the reader.
  const QString& m_text;
  qsizetype m_pos;
};

bool isValBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

}  // namespace

double roundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  const double below = std::floor(x);
  const double fraction = x - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  // An exact half: for -2.5 `below` is -3, which is odd, so the result is -2.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

double Round(double x, int digits) {
  if (digits < 0) {
    throw Error(QStringLiteral("Invalid procedure call or argument"), 5, ErrorKind::General);
  }
  const double scale = std::pow(10.0, digits);
  const double scaled = x * scale;
  // Scaling went out of range, or x was not finite to begin with; x is returned as it came.
  if (!std::isfinite(scaled)) return x;
  return roundHalfEven(scaled) / scale;
}

bool fitsInteger(double wholeNumber) {
  return wholeNumber >= kIntegerMin && wholeNumber <= kIntegerMax;
}

bool fitsLong(double wholeNumber) {
  return wholeNumber >= kLongMin && wholeNumber <= kLongMax;
}

std::int16_t CInt(double x) {
  const double r = roundHalfEven(x);
  // The range is checked on the rounded value, so 32767.4 fits and 32767.5 overflows. It must
  // precede the cast, which is undefined for a value out of range.
  if (!std::isfinite(r) || !fitsInteger(r)) throwOverflow();
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double x) {
  const double r = roundHalfEven(x);
  if (!std::isfinite(r) || !fitsLong(r)) throwOverflow();
  return static_cast<std::int32_t>(r);
}

double Val(const QString& text) {
  QString packed;
  packed.reserve(text.size());
  for (QChar c : text) {
    if (!isValBlank(c)) packed += c;
  }
  double value = 0;
  NumberReader reader(packed, 0);
  return reader.read(value) ? value : 0.0;
}

double CDbl(const QString& text) {
  const QString trimmed = text.trimmed();
  NumberReader reader(trimmed, 0);
  double value = 0;
  // Blanks inside the text stay and stop the reader early, so "1 2" is a mismatch here though Val
  // reads 12.
  if (trimmed.isEmpty() || !reader.read(value) || reader.pos() != trimmed.size()) {
    throwTypeMismatch();
  }
  return value;
}

float CSng(const QString& text) {
  const double value = CDbl(text);
  if (std::fabs(value) > FLT_MAX) throwOverflow();
  return static_cast<float>(value);
}

std::int16_t CInt(const QString& text) {
  return CInt(CDbl(text));
}

std::int32_t CLng(const QString& text) {
  return CLng(CDbl(text));
}

}  // namespace platform::vb
