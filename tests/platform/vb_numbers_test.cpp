/*
 * Pins down the numeric conversions in platform::vb: rounding of doubles, narrowing to whole
 * numbers with a range check, the lenient reading of leading numbers by Val, and the strict
 * conversion of whole texts. Good inputs sit in tables or single lines and are compared with their
 * results. Failing inputs go through errorCodeOf, which turns a thrown platform::Error into its
 * code, so a conversion that wrongly succeeds shows up as 0.
 */
#include "platform/vb_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"

namespace vb = platform::vb;

namespace {

// Runs `f` and answers the VB error code it threw, or 0 when it threw none.
template <typename F>
int errorCodeOf(F&& f) {
  try {
    f();
  } catch (const platform::Error& e) {
    return e.code();
  }
  return 0;
}

TEST(VbRoundingTest, HalvesGoToTheEvenNumber) {
  const struct {
    double in;
    double out;
  } cases[] = {
      {0.5, 0},      {1.5, 2},         {2.5, 2},
      {3.5, 4},      {-0.5, 0},        {-1.5, -2},
      {-2.5, -2},    {2.49, 2},        {2.51, 3},
      {-2.51, -3},   {7, 7},           {1e16 + 2, 1e16 + 2},
      {0.499999, 0}, {32766.5, 32766}, {-32768.5, -32768},
  };
  for (const auto& c : cases) {
    // The comparison uses ==, for which -0.0 equals 0, so the sign of a zero result is not checked
    // for -0.5.
    EXPECT_EQ(vb::roundHalfEven(c.in), c.out) << c.in;
  }
}

TEST(VbRoundingTest, RoundToDecimals) {
  EXPECT_EQ(vb::Round(2.5), 2);
  // 0.125 and 0.375 are exact in binary and so are true ties: 12.5 hundredths go to the even 12,
  // 37.5 to the even 38.
  EXPECT_DOUBLE_EQ(vb::Round(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(vb::Round(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(vb::Round(-1.25, 1), -1.2);
  EXPECT_DOUBLE_EQ(vb::Round(1.23456, 3), 1.235);
  EXPECT_EQ(errorCodeOf([] { vb::Round(1.5, -1); }), 5);
}

TEST(VbRoundingTest, WholeNumberConversionsRoundThenCheckTheirRange) {
  EXPECT_EQ(vb::CInt(2.5), 2);
  EXPECT_EQ(vb::CInt(-3.5), -4);
  // The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 below is a
  // tie that goes to 32768 and overflows. At the other end -32768.5 goes to the even -32768 and
  // fits, but -32768.6 becomes -32769.
  EXPECT_EQ(vb::CInt(32767.4), 32767);
  EXPECT_EQ(vb::CInt(-32768.5), -32768);
  EXPECT_EQ(vb::CLng(2147483646.5), 2147483646);
  // Written as a subtraction because 2147483648 does not fit an int, so a minus sign before it
  // would act on a wider type.
  EXPECT_EQ(vb::CLng(-2147483648.4), std::int32_t(-2147483647 - 1));

  // NAN needs its own case: it compares false with both limits, so a plain "below or above" test
  // would let it pass.
  const double overflowsInteger[] = {32767.5, 32768, -32768.6, 1e9, INFINITY, NAN};
  for (double x : overflowsInteger) {
    EXPECT_EQ(errorCodeOf([x] { vb::CInt(x); }), vb::kErrOverflow) << x;
  }
  const double overflowsLong[] = {2147483647.5, -2147483648.6, 1e12, -INFINITY, NAN};
  for (double x : overflowsLong) {
    EXPECT_EQ(errorCodeOf([x] { vb::CLng(x); }), vb::kErrOverflow) << x;
  }
}

TEST(VbValTest, ReadsTheLeadingNumber) {
  // An exponent without digits is dropped together with its letter, so "1e+" gives 1 and "3eV"
  // gives 3. A fifth hex digit leaves the 16-bit reading, so "&H10000" is 65536, and eight digits
  // wrap at 32 bits, so "&HFFFFFFFF" is -1.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5abc", 12.5},  {"42", 42},         {"", 0},
      {"abc", 0},         {"  1 2 3", 123},  // blanks are skipped anywhere
      {"\t7\n8", 78},                        // so are tabs and line feeds
      {"5\r6", 5},                           // but not carriage returns
      {" - 3", -3},       {"+.5", 0.5},       {"-.25x", -0.25},
      {".", 0},           {"-", 0},           {"--1", 0},
      {"1.2.3", 1.2},     {"1,000", 1},       {"1e3", 1000},
      {"2D2", 200},       {"1.5e-1", 0.15},   {"1e", 1},
      {"1e+", 1},         {"3eV", 3},         {"1e-400", 0},
      {"&HFF", 255},      {"&hff", 255},      {"&HFFFF", -1},  // four hex digits are a 16-bit value
      {"&H8000", -32768}, {"&H10000", 65536}, {"&HFFFFFFFF", -1},
      {"&O17", 15},       {"&O8", 0},         {"&H", 0},
      {"&", 0},           {"&HFFzz", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::Val(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST(VbValTest, NumbersBeyondADoubleOverflow) {
  EXPECT_EQ(errorCodeOf([] { vb::Val(QStringLiteral("1e400")); }), vb::kErrOverflow);
  // Nine hex digits pass 32 bits and raise an error instead of losing the top digit.
  EXPECT_EQ(errorCodeOf([] { vb::Val(QStringLiteral("&H100000000")); }), vb::kErrOverflow);
}

TEST(VbConversionTest, WholeTextsConvert) {
  // Blanks around the number are accepted, but not inside it: "1 2" is a type mismatch below,
  // where Val would read 12.
  EXPECT_EQ(vb::CDbl(QStringLiteral(" 42 ")), 42);
  EXPECT_EQ(vb::CDbl(QStringLiteral("-1.5e2")), -150);
  EXPECT_EQ(vb::CDbl(QStringLiteral("\t.5")), 0.5);
  EXPECT_EQ(vb::CInt(QStringLiteral("2.5")), 2);
  EXPECT_EQ(vb::CInt(QStringLiteral("-3.5")), -4);
  EXPECT_EQ(vb::CInt(QStringLiteral("&HFFFF")), -1);
  EXPECT_EQ(vb::CLng(QStringLiteral("&H10")), 16);
  EXPECT_EQ(vb::CLng(QStringLiteral("2147483647")), 2147483647);
  EXPECT_FLOAT_EQ(vb::CSng(QStringLiteral("1.25")), 1.25f);
}

TEST(VbConversionTest, TextsThatAreNotWhollyANumberAreATypeMismatch) {
  // Val takes many of these without complaint, reading "1,000" as 1 and "" as 0. Here any leftover
  // character or missing digit is an error.
  const char* texts[] = {"5abc", "", "   ", "abc", "1.2.3", "1 2", "&H", "+", ".", "1,000", "12e"};
  for (const char* t : texts) {
    const QString text = QString::fromUtf8(t);
    EXPECT_EQ(errorCodeOf([&] { vb::CLng(text); }), vb::kErrTypeMismatch) << t;
    EXPECT_EQ(errorCodeOf([&] { vb::CInt(text); }), vb::kErrTypeMismatch) << t;
    EXPECT_EQ(errorCodeOf([&] { vb::CDbl(text); }), vb::kErrTypeMismatch) << t;
  }
  // errorCodeOf keeps only the code, so the description and the kind need a catch of their own.
  try {
    vb::CLng(QStringLiteral("5abc"));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.description(), QStringLiteral("Type mismatch"));
    EXPECT_EQ(e.kind(), platform::ErrorKind::Format);
  }
}

TEST(VbConversionTest, NumbersBeyondTheTargetOverflow) {
  EXPECT_EQ(errorCodeOf([] { vb::CInt(QStringLiteral("32768")); }), vb::kErrOverflow);
  EXPECT_EQ(errorCodeOf([] { vb::CInt(QStringLiteral("-40000")); }), vb::kErrOverflow);
  EXPECT_EQ(errorCodeOf([] { vb::CInt(QStringLiteral("&H10000")); }), vb::kErrOverflow);
  EXPECT_EQ(errorCodeOf([] { vb::CLng(QStringLiteral("2147483648")); }), vb::kErrOverflow);
  // 1e39 is an ordinary double but lies above the largest float, about 3.4e38.
  EXPECT_EQ(errorCodeOf([] { vb::CSng(QStringLiteral("1e39")); }), vb::kErrOverflow);
  EXPECT_EQ(errorCodeOf([] { vb::CDbl(QStringLiteral("1e400")); }), vb::kErrOverflow);
  try {
    vb::CInt(QStringLiteral("99999"));
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
  }
}

}  // namespace
