/*
 * Checks the text helpers of clsFilePath: blank lines, text files, size texts, Chinese numerals in
 * both directions, words at a position, percent escapes and the shortening of paths. Most tests
 * run a table of inputs through one method, with the edge cases written out as rows. The file
 * tests work in the fixture's temporary directory. The refusal of a too large number goes through
 * a scripted prompter, which must hold its answer before the call.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/text/encoding.h"
#include "platform/window_services/prompter.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

class TextHelpersTest : public testsupport::TempDirTest {
 protected:
  clsFilePath fp;
};

TEST_F(TextHelpersTest, BlankLines) {
  // Two ideographic spaces, which count as blank just like ordinary ones.
  const QString ideographic = QStringLiteral("　　");
  EXPECT_TRUE(fp.isNullLine(""));
  EXPECT_TRUE(fp.isNullLine("   "));
  EXPECT_TRUE(fp.isNullLine(ideographic));
  // A NUL character counts as blank too, while a tab makes a line non-blank.
  EXPECT_TRUE(fp.isNullLine(QString(" ") + QChar(0) + ideographic));
  EXPECT_FALSE(fp.isNullLine("\t"));
  EXPECT_FALSE(fp.isNullLine(" x "));

  // The last line has no line end here and gets one in the result, so the answer always closes
  // with CR LF when a line is left.
  const QByteArray file = "a\r\n  \r\n" + ideographic.toUtf8() + "\r\n\tb\r\nlast";
  EXPECT_EQ(fp.delAllSpaceLines(writeFile("lines.txt", file)), "a\r\n\tb\r\nlast\r\n");
  // The same call reads a file in GB18030, so the encoding is found from the bytes.
  EXPECT_EQ(fp.delAllSpaceLines(
                writeFile("gb.txt", platform::text::encodeGb18030(QStringLiteral("书库\r\n\r\n")))),
            QStringLiteral("书库\r\n"));
  EXPECT_EQ(fp.delAllSpaceLines(path("missing.txt")), QString());
  EXPECT_FALSE(QFile::exists(path("missing.txt")));
}

TEST_F(TextHelpersTest, AppendingAndReadingTextFiles) {
  const QString file = path("log.txt");
  // The first append creates the file, and each one adds CR LF after its text.
  EXPECT_TRUE(fp.appendToTxtFile(file, QStringLiteral("一")));
  EXPECT_TRUE(fp.add2TxtFile(file, "two"));
  EXPECT_EQ(readFile(file), QStringLiteral("一\r\ntwo\r\n").toUtf8());
  EXPECT_EQ(fp.getFromTxtFile(file), QStringLiteral("一\r\ntwo\r\n"));
  EXPECT_FALSE(fp.appendToTxtFile(path("no/folder/log.txt"), "x"));

  // Reading a missing file creates it empty, unlike delAllSpaceLines; where the folder is missing
  // too, the answer is just empty.
  const QString created = path("created.txt");
  EXPECT_EQ(fp.getFromTxtFile(created), QString());
  EXPECT_TRUE(QFile::exists(created));
  EXPECT_EQ(fp.getFromTxtFile(path("no/folder/f.txt")), QString());
}

TEST_F(TextHelpersTest, ChangingAnExtensionRenamesTheFile) {
  const QString file = writeFile("notes.v1.txt", "x");
  EXPECT_TRUE(fp.changeFileExt(file, "md"));
  EXPECT_FALSE(QFile::exists(file));
  // A dot inside the title becomes an underscore, so notes.v1 turns into notes_v1 before the new
  // extension is added.
  EXPECT_EQ(readFile(path("notes_v1.md")), "x");
  EXPECT_FALSE(fp.changeFileExt(path("missing.txt"), "md"));
  // A name whose title cannot be taken is not renamed to a bare extension.
  const QString untitled = writeFile("ver1.0/ab", "y");
  // The one dot in this path is in the folder name ver1.0, so the file itself has no extension to
  // replace.
  EXPECT_FALSE(fp.changeFileExt(untitled, "md"));
  EXPECT_TRUE(QFile::exists(untitled));
}

struct SizeCase {
  double bytes;
  const char* kilo;
  const char* mega;
};

TEST_F(TextHelpersTest, SizeTextsRoundUp) {
  // Sizes are divided and rounded up, towards zero for negatives: 1025 bytes are 2K, -1023 gives
  // 0K and -1024 gives -1K. The largest int divided by 1024 lies just under 2097152 and rounds up
  // to it without overflowing.
  const SizeCase cases[] = {
      {0, "0K", "0M"},          {1, "1K", "1M"},
      {1024, "1K", "1M"},       {1025, "2K", "1M"},
      {-1, "0K", "0M"},         {-1023, "0K", "0M"},
      {-1024, "-1K", "0M"},     {1048576, "1024K", "1M"},
      {1048577, "1025K", "2M"}, {2147483647, "2097152K", "2048M"},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.bytes);
    EXPECT_EQ(fp.lenKstr(n), c.kilo) << c.bytes;
    EXPECT_EQ(fp.lenKstrDbl(c.bytes), c.kilo) << c.bytes;
    EXPECT_EQ(fp.lenMstr(n), c.mega) << c.bytes;
    // With the second argument true the unit letter is left off.
    EXPECT_EQ(fp.lenKstr(n, true), QString(c.kilo).chopped(1)) << c.bytes;
    EXPECT_EQ(fp.lenMstr(n, true), QString(c.mega).chopped(1)) << c.bytes;
  }
  // Too large for an int, so the double form alone takes it: 1e13 / 1024 is exactly 9765625000.
  EXPECT_EQ(fp.lenKstrDbl(1e13), "9765625000K");
}

// Input and expected text of one row. The names fit the tests that read numerals;
// NumbersToChineseNumerals puts the digits into the first field and the numeral into the second.
struct NumeralCase {
  const char* chinese;
  const char* value;
};

TEST_F(TextHelpersTest, ChineseNumeralsToNumbers) {
  const NumeralCase cases[] = {
      {"十", "10"},        {"十五", "15"},       {"二十五", "25"},  {"一百二十三", "123"},
      {"三百零五", "305"}, {"一千零一", "1001"}, {"贰拾", "20"},    {"壹佰", "100"},
      {"五", "5"},         {"○", "0"},           {"三万", "30000"}, {"两亿", "100000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fp.ChineseNumToNum2(c.chinese), c.value) << c.chinese;

  EXPECT_TRUE(fp.isChineseNum(QStringLiteral("五")));
  EXPECT_TRUE(fp.isChineseNum(QStringLiteral("佰")));
  EXPECT_TRUE(fp.isChineseNum(""));
  EXPECT_FALSE(fp.isChineseNum(QStringLiteral("千")));
  EXPECT_FALSE(fp.isChineseNum("5"));
}

TEST_F(TextHelpersTest, NumeralsInTitlesBecomeDigits) {
  // The numeral is replaced where it stands and the text around it stays, as does a title without
  // one.
  const NumeralCase cases[] = {
      {"第十五章", "第15章"},   {"第二十五章", "第25章"},       {"第一千零一夜", "第1001夜"},
      {"没有数字", "没有数字"}, {"plain title", "plain title"},
  };
  for (const auto& c : cases) EXPECT_EQ(fp.replaceChineseNUm(c.chinese), c.value) << c.chinese;
}

TEST_F(TextHelpersTest, AmountExpressions) {
  // The answer is an arithmetic expression, not its value. Each digit is multiplied by its unit, 元
  // counting as 1, and the part before 万 or 亿 goes into brackets.
  EXPECT_EQ(fp.ChineseNumToNum(QStringLiteral("壹佰贰拾叁元整")), "1*100+2*10+3*1");
  EXPECT_EQ(fp.ChineseNumToNum(QStringLiteral("壹亿贰仟万")), "(1)*100000000+(2*1000)*10000");
  EXPECT_EQ(fp.ChineseNumToNum(QStringLiteral("叁万伍仟")), "(3)*10000+5*1000");
  EXPECT_EQ(fp.ChineseNumToNum(QStringLiteral("整")), QStringLiteral("整"));
}

TEST_F(TextHelpersTest, NumbersToChineseNumerals) {
  // A run of zeros inside the number gives a single ○, so 100000005 has one, and zeros at the end
  // give none. A leading ten drops its 一, as in 十五, but 110 keeps it. Leading zeros vanish, and
  // digits after the point are read one by one.
  const NumeralCase cases[] = {
      {"25", "二十五"},
      {"15", "十五"},
      {"10", "十"},
      {"105", "一百○五"},
      {"1.5", "一点五"},
      {"0", "○"},
      {"007", "七"},
      {"3.14", "三点一四"},
      {"120", "一百二十"},
      {"110", "一百一十"},
      {"1001", "一千○一"},
      {"10000", "一万"},
      {"10500", "一万○五百"},
      {"100000005", "一亿○五"},
      {"100005000", "一亿○五千"},
      {"1000000000000", "一万亿"},
      {"1234567890123456", "一千二百三十四万五千六百七十八亿九千○一十二万三千四百五十六"},
      {"", ""},
      {".5", "点五"},
  };
  for (const auto& c : cases) EXPECT_EQ(fp.NumToChineseNum(c.chinese), c.value) << c.chinese;
}

TEST_F(TextHelpersTest, NumberTooLargeForNumeralsIsRefusedWithAMessage) {
  testsupport::ScriptedPrompter prompter;
  // Queued before the call, since the message asks for its answer while NumToChineseNum runs.
  prompter.answer(platform::ui::vbOK);
  // Seventeen digits, one more than the longest number converted above.
  EXPECT_EQ(fp.NumToChineseNum("12345678901234567"), QString());
  EXPECT_TRUE(prompter.done());
  ASSERT_EQ(prompter.prompts().size(), 1);
  EXPECT_TRUE(prompter.prompts()[0].contains(
      QStringLiteral("数目太大，无法换算！请输入一亿亿以下的数字！")));
  // Text that is no number raises an error instead of showing a message.
  EXPECT_THROW(fp.NumToChineseNum("12a"), platform::Error);
}

struct WordCase {
  const char* text;
  int p;
  const char* word;
  int start;
};

TEST_F(TextHelpersTest, WordAtAPosition) {
  // Positions count from 1 in the text without its outer blanks: in "  alpha beta  " position 8
  // falls on the e of beta, which starts at 7. Positions past either end are moved to the nearest
  // word, and an empty text sets the start to 1.
  const WordCase cases[] = {
      {"第一，第二段，第三", 5, "第二段", 4},
      {"第一，第二段，第三", 3, "第二段", 4},  // on a separator: the word after it
      {"  alpha beta  ", 8, "beta", 7},
      {"alpha beta", 1, "alpha", 1},
      {"alpha beta", 99, "beta", 7},
      {"alpha beta", -4, "alpha", 1},
      {"a.b;c:d", 5, "c", 5},
      {"", 3, "", 1},
  };
  for (const auto& c : cases) {
    // getWordByPos writes the start of the word back into its argument, so it gets a copy and not
    // the constant row.
    int p = c.p;
    EXPECT_EQ(fp.getWordByPos(c.text, p), c.word) << c.text << " " << c.p;
    EXPECT_EQ(p, c.start) << c.text << " " << c.p;
  }
}

TEST_F(TextHelpersTest, PercentEscapes) {
  EXPECT_EQ(fp.convHtmString2unicode("%E4%B8%AD%E6%96%87"), QStringLiteral("中文"));
  EXPECT_EQ(fp.convHtmString2unicode("a%20b%2fc"), "a b/c");
  // A zero byte ends the text, and what follows it is dropped.
  EXPECT_EQ(fp.convHtmString2unicode("ab%00cd"), "ab");
  // One malformed escape, be it wrong digits, a cut end or a sign, empties the whole answer.
  EXPECT_EQ(fp.convHtmString2unicode("bad%zz"), QString());
  EXPECT_EQ(fp.convHtmString2unicode("cut%4"), QString());
  EXPECT_EQ(fp.convHtmString2unicode("%+1"), QString());
  // Two escapes are too few for a yes; three are enough.
  EXPECT_FALSE(fp.isUTF8Str("%41%42"));
  EXPECT_TRUE(fp.isUTF8Str("%41%42%43"));
}

TEST_F(TextHelpersTest, PathsShortenToTheWidth) {
  const QFont font;
  const QFontMetrics metrics(font);
  const QString path = "/home/reader/books/library/chapters/第十五章.txt";
  const int full = metrics.horizontalAdvance(path);
  // The width is given in twips, 15 to a pixel; the added 1 makes up for the drawing width passed
  // as the second argument.
  const auto twipsFor = [](int pixels) { return pixels * 15 + 1; };  // less a drawing width of 1

  EXPECT_EQ(fp.shortedFileName(font, 1, path, twipsFor(full)), path);
  // Room for the first folder, the dots and the file name, with two pixels to spare, so the middle
  // folders must go.
  const int narrow = metrics.horizontalAdvance("/home/.../第十五章.txt") + 2;
  const QString shortened = fp.shortedFileName(font, 1, path, twipsFor(narrow));
  EXPECT_TRUE(shortened.startsWith("/home")) << shortened.toStdString();
  EXPECT_TRUE(shortened.endsWith(QStringLiteral(".../第十五章.txt"))) << shortened.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shortened), narrow);

  const QString tiny =
      fp.shortedFileName(font, 1, path, twipsFor(metrics.horizontalAdvance("第十")));
  // Here not even the file name fits, and the result must still keep to the width.
  EXPECT_LE(metrics.horizontalAdvance(tiny), metrics.horizontalAdvance("第十"));
}

TEST_F(TextHelpersTest, UpperBoundsAndPinyinStub) {
  // The answer is the last index, not the size; an empty array gives 0, the same as an array of
  // one element.
  EXPECT_EQ(fp.uboundB(QByteArray()), 0);
  EXPECT_EQ(fp.uboundB(QByteArray(1, 'a')), 0);
  EXPECT_EQ(fp.uboundB(QByteArray(10, 'a')), 9);
  EXPECT_EQ(fp.uboundL({}), 0);
  EXPECT_EQ(fp.uboundL({1, 2, 3}), 2);
  EXPECT_EQ(fp.hzsFirstCode(QStringLiteral("书库")), QString());
}

}  // namespace
