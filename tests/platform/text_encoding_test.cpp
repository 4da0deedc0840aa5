/*
 * Pins down how bytes become text and text becomes bytes in UTF-8, GB18030 and UTF-16, and how
 * text is measured and cut without splitting a character. The ANSI reader chooses between UTF-8
 * and GB18030 from the bytes, while the ANSI writer gives UTF-8 alone, so GB18030 input does not
 * come back as the same bytes. One Chinese text, spelled out in both encodings, serves most of the
 * tests. Results are compared with those fixed bytes as well as by round trips, because a round
 * trip misses an error that both directions share.
 */
#include <gtest/gtest.h>

#include "platform/text/encoding.h"

using namespace platform::text;

namespace {

// "中文测试" in GB18030 and in UTF-8.
const QByteArray kChineseGb18030 = QByteArray::fromHex("d6d0cec4b2e2cad4");
const QByteArray kChineseUtf8 = QByteArray::fromHex("e4b8ade69687e6b58be8af95");
// Built from kChineseUtf8, so it has to stay below it: constants in one file are initialised in
// the order they are written.
const QString kChinese = QString::fromUtf8(kChineseUtf8);
// U+1F600 lies beyond the BMP: one character, but two UTF-16 units and four UTF-8 bytes.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

struct Utf8Case {
  const char* name;
  QByteArray bytes;
  bool valid;
};

TEST(TextEncoding, Utf8ValidityFollowsTheStandardRanges) {
  // The malformed samples sit close to the limits. C0 AF would give 2F, a slash, in two bytes
  // where one is enough; ED A0 80 would give U+D800, half of a pair; F4 90 80 80 would give
  // 110000, one past the largest code point.
  const Utf8Case cases[] = {
      {"empty", "", true},
      {"ascii", "plain text\r\n", true},
      {"chinese", kChineseUtf8, true},
      {"four-byte emoji", QByteArray::fromHex("f09f9880"), true},
      {"largest code point", QByteArray::fromHex("f48fbfbf"), true},
      {"gb18030 chinese", kChineseGb18030, false},
      {"stray continuation", QByteArray::fromHex("41bf"), false},
      {"truncated sequence", QByteArray::fromHex("e4b8"), false},
      {"overlong slash", QByteArray::fromHex("c0af"), false},
      {"overlong three-byte", QByteArray::fromHex("e080af"), false},
      {"encoded surrogate", QByteArray::fromHex("eda080"), false},
      {"above U+10FFFF", QByteArray::fromHex("f4908080"), false},
      {"lead F5", QByteArray::fromHex("f5808080"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(TextEncoding, AnsiReaderTakesUtf8AsUtf8AndOtherBytesAsGb18030) {
  EXPECT_EQ(decodeAnsi(kChineseUtf8), kChinese);
  // D6 opens a two-byte UTF-8 sequence, but D0 cannot continue one, so the UTF-8 reading fails and
  // GB18030 is used.
  EXPECT_EQ(decodeAnsi(kChineseGb18030), kChinese);
  EXPECT_EQ(decodeAnsi("abc " + kChineseGb18030 + "\r\n"), "abc " + kChinese + "\r\n");
  // GB18030's four-byte forms reach beyond the BMP.
  EXPECT_EQ(decodeAnsi(QByteArray::fromHex("9439fc36")), kEmoji);
  EXPECT_EQ(decodeAnsi(""), QString());
}

TEST(TextEncoding, AnsiReaderDropsTheUtf8Mark) {
  EXPECT_EQ(decodeAnsi("\xEF\xBB\xBF" + kChineseUtf8), kChinese);
  // The literal is split because a hex escape takes in every hex digit after it: "\xBFa" would be
  // read as one escape.
  EXPECT_EQ(decodeUtf8("\xEF\xBB\xBF"
                       "a"),
            "a");
}

TEST(TextEncoding, AnsiWriterIsUtf8AndReplacesLoneSurrogates) {
  EXPECT_EQ(encodeAnsi(kChinese), kChineseUtf8);
  // Neither half has its partner beside it, since "b" stands between them, so each becomes a "?"
  // of its own.
  const QString lone = QString("a") + QChar(0xD800) + "b" + QChar(0xDC00);
  EXPECT_EQ(encodeAnsi(lone), "a?b?");
  EXPECT_EQ(decodeAnsi(encodeAnsi(kEmoji)), kEmoji);
}

// Long texts are scanned for surrogates in blocks of 64 units: a lone one in
// a block, at a block's edge or in the units after the last whole block is
// still found, and a pair across a block's edge is kept.
TEST(TextEncoding, AnsiWriterFindsLoneSurrogatesInLongTexts) {
  const QString plain(150, u'x');
  // The pair takes the place of units 63 and 64, one on each side of the first block's edge, and
  // the length stays 63 + 2 + 85 = 150.
  const QString withPair = plain.left(63) + kEmoji + plain.mid(65);
  EXPECT_EQ(encodeAnsi(withPair), withPair.toUtf8());
  // 150 units make two whole blocks and 22 units over: 0, 63, 64 and 127 lie in the blocks, 128,
  // 140 and 149 in the rest.
  for (const qsizetype at : {0, 63, 64, 127, 128, 140, 149}) {
    for (const char16_t unit : {char16_t{0xD800}, char16_t{0xDFFF}}) {
      QString text = plain;
      text[at] = QChar(unit);
      QByteArray expected = plain.toUtf8();
      // The same index serves text and bytes because "x" and "?" each take one unit and one byte.
      expected[at] = '?';
      EXPECT_EQ(encodeAnsi(text), expected) << at << ' ' << static_cast<int>(unit);
    }
  }
}

// The shortcut gives what reading and writing back gives, mark, zero bytes
// and the older code page included.
TEST(TextEncoding, AnsiToUtf8IsTheRoundTrip) {
  const QByteArray mark("\xEF\xBB\xBF");
  const QByteArray cases[] = {
      "",
      "plain\r\n",
      kChineseUtf8,
      kChineseGb18030,
      "abc " + kChineseGb18030 + "\r\n",
      mark + kChineseUtf8,
      mark + mark + "a",
      mark + mark + mark + "a",
      mark,
      QByteArray("a\0b", 3),
      QByteArray::fromHex("f09f9880"),
      QByteArray::fromHex("9439fc36"),
      QByteArray::fromHex("eda080"),
  };
  for (const QByteArray& bytes : cases) {
    EXPECT_EQ(ansiToUtf8(bytes), encodeAnsi(decodeAnsi(bytes))) << bytes.toHex().constData();
    // Only valid UTF-8 can be passed on by dropping marks alone; GB18030 bytes have to be
    // converted, so the two functions differ there.
    if (isValidUtf8(bytes)) {
      EXPECT_EQ(utf8WithoutLeadingMarks(bytes), ansiToUtf8(bytes)) << bytes.toHex().constData();
    }
  }
}

TEST(TextEncoding, Gb18030RoundTrips) {
  EXPECT_EQ(encodeGb18030(kChinese), kChineseGb18030);
  EXPECT_EQ(decodeGb18030(encodeGb18030(kChinese + "abc")), kChinese + "abc");
}

TEST(TextEncoding, ByteOrderMarks) {
  EXPECT_EQ(byteOrderMark("\xEF\xBB\xBFx"), ByteOrderMark::Utf8);
  EXPECT_EQ(byteOrderMark("\xFF\xFE"), ByteOrderMark::Utf16Le);
  EXPECT_EQ(byteOrderMark("\xFE\xFF"), ByteOrderMark::Utf16Be);
  // Two of the three bytes are no mark, and in the next line a mark that is not at the very start
  // does not count.
  EXPECT_EQ(byteOrderMark("\xEF\xBB"), ByteOrderMark::None);
  EXPECT_EQ(byteOrderMark("x\xFF\xFE"), ByteOrderMark::None);
  EXPECT_EQ(byteOrderMarkLength(ByteOrderMark::Utf8), 3);
  EXPECT_EQ(byteOrderMarkLength(ByteOrderMark::Utf16Le), 2);
  EXPECT_EQ(byteOrderMarkLength(ByteOrderMark::None), 0);
}

TEST(TextEncoding, Utf16LittleEndianBothWays) {
  const QString text = kChinese + "ab" + kEmoji;
  const QByteArray units = encodeUtf16Le(text);
  // Two bytes for each UTF-16 unit and no mark in front: 4 + 2 + 2 units give 16 bytes.
  EXPECT_EQ(units.size(), text.size() * 2);
  EXPECT_EQ(units.left(2), QByteArray::fromHex("2d4e"));  // 中 = U+4E2D
  EXPECT_EQ(decodeUtf16Le(units), text);
  EXPECT_EQ(decodeUtf16Le("\xFF\xFE" + units), text);
  EXPECT_EQ(decodeUtf16Le(units + "x"), text);  // odd last byte ignored
}

TEST(TextEncoding, DecodeTextFollowsTheMark) {
  EXPECT_EQ(decodeText("\xFF\xFE" + encodeUtf16Le(kChinese)), kChinese);
  EXPECT_EQ(decodeText(QByteArray::fromHex("feff4e2d")), QString(QChar(0x4E2D)));
  EXPECT_EQ(decodeText("\xEF\xBB\xBF" + kChineseUtf8), kChinese);
  // Without a mark the choice between UTF-8 and GB18030 is made as in decodeAnsi().
  EXPECT_EQ(decodeText(kChineseGb18030), kChinese);
}

struct CutCase {
  QString text;
  int width;
  QString left;
  QString right;
};

TEST(TextEncoding, WidthsCountAsciiOneAndOtherCharactersTwo) {
  EXPECT_EQ(ansiWidth(QString("中文ab")), 6);
  EXPECT_EQ(ansiWidth(QString()), 0);
  EXPECT_EQ(ansiWidth(kEmoji), 2);         // a surrogate pair is one character
  EXPECT_EQ(ansiWidth(QString("é")), 2);   // not ASCII
  EXPECT_EQ(ansiWidth(QString("　")), 2);  // ideographic space
}

TEST(TextEncoding, CutsStayOnCharacterBoundaries) {
  // Width is counted as in ansiWidth(), from the end that is kept. For width 5 the left cut takes
  // 2 + 2 + 1, while the right cut takes 1 + 1 + 2 and stops, as the next character would make 6.
  // Zero and negative widths give an empty text.
  const CutCase cases[] = {
      {"中文ab", 4, "中文", "文ab"},
      {"中文ab", 3, "中", "ab"},
      {"中文ab", 5, "中文a", "文ab"},
      {"中文ab", 1, "", "b"},
      {"中文ab", 0, "", ""},
      {"中文ab", -3, "", ""},
      {"中文ab", 99, "中文ab", "中文ab"},
      {"a" + kEmoji + "b", 2, "a", "b"},
      {"a" + kEmoji + "b", 3, "a" + kEmoji, kEmoji + "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ansiLeft(c.text, c.width), c.left) << c.text.toStdString() << " " << c.width;
    EXPECT_EQ(ansiRight(c.text, c.width), c.right) << c.text.toStdString() << " " << c.width;
  }
}

TEST(TextEncoding, FieldCutsLeaveOutACharacterTheyWouldSplit) {
  const QString wide = QString::fromUcs4(U"\U00020000");  // two UTF-16 units
  // Width counts UTF-16 units here: "ab" and the wide character need 4, so at 3 the whole
  // character is left out and the result is one unit shorter than allowed.
  const struct {
    QString text;
    qsizetype width;
    QString left;
  } cases[] = {
      {"ab" + wide, 3, "ab"},
      {"ab" + wide, 4, "ab" + wide},
      {"ab" + wide + "c", 3, "ab"},
      {wide + kEmoji, 3, wide},
      {wide, 1, ""},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"abc", -1, ""},
      {"abc", 9, "abc"},
      {QString(QChar(0xD800)) + "b", 1, QString(QChar(0xD800))},  // a lone half stays as given
  };
  for (const auto& c : cases)
    EXPECT_EQ(leftWhole(c.text, c.width), c.left) << c.text.toStdString() << " " << c.width;
}

}  // namespace
