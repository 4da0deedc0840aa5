#pragma once

#include <QString>
#include <cstdint>

// The number rules of VB that stored values and typed text rely on: rounding
// halves to the even number, the "leading number" of a text, and conversions
// that fail on text that is not a number as a whole or on a value out of range.
// Failures throw platform::Error with VB's codes and descriptions.
namespace platform::vb {

constexpr int kErrOverflow = 6;
constexpr int kErrTypeMismatch = 13;

constexpr std::int32_t kIntegerMin = -32768;  // 16-bit "Integer"
constexpr std::int32_t kIntegerMax = 32767;
constexpr std::int64_t kLongMin = -2147483648LL;  // 32-bit "Long"
constexpr std::int64_t kLongMax = 2147483647LL;

// x rounded to the nearest whole number, halves to the even one
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2).
double roundHalfEven(double x);
// Round(x, digits): rounded to `digits` decimals, halves to even.
double Round(double x, int digits = 0);

bool fitsInteger(double wholeNumber);
bool fitsLong(double wholeNumber);

// CInt and CLng of a number: rounded halves to even; Overflow (6) when the
// result does not fit 16 or 32 bits, or x is not a finite number.
std::int16_t CInt(double x);
std::int32_t CLng(double x);

// Val: the leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere in it; then an optional sign, digits with one "." as decimal point
// and an optional exponent (E or D), read as far as they go: "12.5abc" is
// 12.5, " 1 2" is 12, "abc" and "" are 0. "&H" and "&O" read hexadecimal and
// octal whole numbers, 16-bit when they fit in four hex digits ("&HFFFF" is
// -1), else 32-bit.
double Val(const QString& text);

// The text as a number as a whole: blanks around it are allowed, then a sign,
// digits with an optional "." and exponent, or "&H"/"&O" whole numbers. Type
// mismatch (13) for an empty text or one that is not wholly a number
// ("5abc"), Overflow (6) for a number beyond the target's range.
double CDbl(const QString& text);
float CSng(const QString& text);
std::int16_t CInt(const QString& text);
std::int32_t CLng(const QString& text);

}  // namespace platform::vb
