#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/text/line_ends.h"
#include "platform/text/text_reading.h"

using namespace platform::text;

namespace {

struct ReadingCase {
  const char* name;
  QByteArray bytes;
  std::optional<TextEncoding> encoding;
  bool marked = false;
};

QByteArray utf16Be(const QString& text) {
  QByteArray bytes = encodeUtf16Le(text);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// Each known text is read in one encoding and encodes back to its own bytes;
// 8-bit text that is neither UTF-8 nor GB18030 is no text in a known
// encoding, whatever two bytes FF FE it holds.
TEST(TextReading, EachTextIsReadInTheOneEncodingThatGivesItsBytesBack) {
  const QString chinese = QString::fromUtf8("书库 text\r\n第二行 𝄞\r\n");
  const ReadingCase cases[] = {
      {"empty", "", TextEncoding::Utf8},
      {"utf-8", chinese.toUtf8(), TextEncoding::Utf8},
      {"utf-8 with mark", "\xEF\xBB\xBF" + chinese.toUtf8(), TextEncoding::Utf8, true},
      {"utf-8 with two marks",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       TextEncoding::Utf8, true},
      {"gb18030", encodeGb18030(chinese), TextEncoding::Gb18030},
      {"utf-16 le with mark", "\xFF\xFE" + encodeUtf16Le(chinese), TextEncoding::Utf16Le, true},
      {"utf-16 be with mark", "\xFE\xFF" + utf16Be(chinese), TextEncoding::Utf16Be, true},
      {"utf-16 le without mark", encodeUtf16Le(chinese), TextEncoding::Utf16Le},
      {"ascii utf-16 le without mark", encodeUtf16Le(u"plain\r\n"), TextEncoding::Utf16Le},
      {"latin-1", "caf\xE9 au lait\r\n", std::nullopt},
      {"latin-1 of even length", "caf\xE9", std::nullopt},
      {"latin-1 ending in a lead byte", "r\xE9sum\xE9", std::nullopt},
      {"ff fe inside 8-bit text", "abc \xFF\xFE def\r\n", std::nullopt},
      {"utf-8 holding nul", QByteArray("ab\0cd", 5), std::nullopt},
      {"utf-8 mark before malformed bytes", "\xEF\xBB\xBF\xE9t\xE9", std::nullopt},
      {"odd utf-16 after its mark",
       "\xFF\xFE"
       "abc",
       std::nullopt},
      {"lone surrogate after a utf-16 mark",
       QByteArray("\xFF\xFE\x00\xD8"
                  "a\0",
                  6),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<TextReading> read = readKnownText(c.bytes);
    ASSERT_EQ(read.has_value(), c.encoding.has_value()) << c.name;
    if (!read) continue;
    EXPECT_EQ(read->encoding, *c.encoding) << c.name;
    EXPECT_EQ(read->marked, c.marked) << c.name;
    EXPECT_EQ(encodeLike(*read, read->text), c.bytes) << c.name;
  }
  EXPECT_EQ(readKnownText(encodeGb18030(chinese))->text, chinese);
  EXPECT_EQ(readKnownText(encodeUtf16Le(chinese))->text, chinese);
}

TEST(TextReading, Utf16LeIsAMarkAtTheStartOrACleanReadingNoOtherEncodingGives) {
  EXPECT_TRUE(
      isUtf16LeText("\xFF\xFE"
                    "a"));
  EXPECT_TRUE(isUtf16LeText(encodeUtf16Le(u"a text\r\n")));
  EXPECT_FALSE(isUtf16LeText(QByteArray("\xFE\xFF\0a", 4)));
  EXPECT_FALSE(isUtf16LeText("abc \xFF\xFE def\r\n"));
  EXPECT_FALSE(isUtf16LeText("caf\xE9 \xFF\xFE\r\n"));
  EXPECT_FALSE(isUtf16LeText("plain text"));
  EXPECT_FALSE(isUtf16LeText(encodeGb18030(QString::fromUtf8("中文测试"))));
  EXPECT_FALSE(isUtf16LeText(""));
}

TEST(TextReading, AnEncodingThatCannotCarryATextGivesNothing) {
  const TextReading utf8{QString(), TextEncoding::Utf8, false};
  EXPECT_FALSE(encodeLike(utf8, QString(QChar(0xD800))).has_value());
  const TextReading gb{QString(), TextEncoding::Gb18030, false};
  EXPECT_EQ(encodeLike(gb, u"é"), encodeGb18030(u"é"));
}

// An unedited text keeps its bytes whatever they are, line ends as the box
// gives them aside; an edited one goes back in the stored encoding and line
// ends, or is refused when the stored bytes read in no known encoding or
// were shown otherwise than they read.
TEST(TextReading, SavingAShownTextKeepsTheBytesOfWhatWasNotEdited) {
  const QByteArray latin1 = "caf\xE9\nna\xEFve\n";
  const QString shownLatin1 = decodeText(latin1);
  EXPECT_EQ(savedTextBytes(latin1, lfToCrlf(shownLatin1)), latin1);
  EXPECT_FALSE(savedTextBytes(latin1, shownLatin1 + "more").has_value());

  const QByteArray lf = "one\ntwo\n";
  EXPECT_EQ(savedTextBytes(lf, "one\r\ntwo\r\nthree"), "one\ntwo\nthree");
  const QByteArray crlf = "one\r\ntwo";
  EXPECT_EQ(savedTextBytes(crlf, "one\r\n2"), "one\r\n2");
  const QByteArray gb = encodeGb18030(QString::fromUtf8("中文\r\n"));
  EXPECT_EQ(savedTextBytes(gb, QString::fromUtf8("中文 é\r\n")),
            encodeGb18030(QString::fromUtf8("中文 é\r\n")));
  const QByteArray marked = "\xEF\xBB\xBFtext";
  EXPECT_EQ(savedTextBytes(marked, "text!"), "\xEF\xBB\xBFtext!");

  // Shown as 8-bit text, read as UTF-16: an edit of what was shown is no
  // edit of the UTF-16 text.
  const QByteArray wide = encodeUtf16Le(u"wide");
  EXPECT_EQ(savedTextBytes(wide, decodeText(wide)), wide);
  EXPECT_FALSE(savedTextBytes(wide, decodeText(wide) + "x").has_value());
}

TEST(TextReading, TheMessageNamesTheText) {
  EXPECT_EQ(notKnownTextMessage("a.txt"), "a.txt: not a text in a known encoding; left as it was.");
}

}  // namespace
