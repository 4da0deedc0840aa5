/*
 * Checks the text functions behind the renames on fixed inputs, without a store or files on disk.
 * In the tables a null result means that a title is not to be listed, which differs from a title
 * returned unchanged. Numbers and digit counts that cannot be used throw platform::Error.
 */
#include <gtest/gtest.h>

#include "bulk/renaming.h"
#include "foundation/cls_file_path.h"
#include "platform/error.h"

namespace {

TEST(Renaming, SplitLastNumberTakesAsciiDigitsOnly) {
  // Without an ASCII digit the whole text is the head, and full-width digits count as such text.
  // The digits stay text, so "007" keeps its zeros.
  const std::vector<std::tuple<QString, QString, QString, QString>> cases = {
      {"vol12b3x", "vol12b", "3", "x"},
      {"k1m22n", "k1m", "22", "n"},
      {"plain", "plain", "", ""},
      {QString::fromUtf8("第１２章"), QString::fromUtf8("第１２章"), "", ""},
      {"007", "", "007", ""},
  };
  for (const auto& [text, head, digits, tail] : cases) {
    const bulk::NumberSplit split = bulk::splitLastNumber(text);
    EXPECT_EQ(split.head, head) << text.toStdString();
    EXPECT_EQ(split.digits, digits) << text.toStdString();
    EXPECT_EQ(split.tail, tail) << text.toStdString();
  }
}

TEST(Renaming, LastNumberWithAFixedCountOfDigits) {
  struct Case {
    const char* title;
    int digits;
    const char* result;  // null: not listed (no digits)
  };
  // The number is written anew from its value, so "007" with two digits is 7 padded to "07". The
  // count is a minimum, so "12345" is not cut to four. 2147483647, the largest signed 32-bit
  // value, still passes; one more throws.
  const std::vector<Case> cases = {
      {"k1m22n", 4, "k1m0022n"},
      {"x7", 4, "x0007"},
      {"x0", 4, "x0000"},
      {"007", 2, "07"},
      {"12345", 4, "12345"},
      {"none", 4, nullptr},
      {"a2147483647", 1, "a2147483647"},
  };
  for (const Case& k : cases) {
    const auto result = bulk::withDigits(k.title, k.digits);
    if (k.result == nullptr) {
      EXPECT_FALSE(result.has_value()) << k.title;
    } else {
      EXPECT_EQ(result.value_or("?"), k.result) << k.title;
    }
  }
  EXPECT_THROW(bulk::withDigits("a2147483648", 4), platform::Error);
  EXPECT_THROW(bulk::withDigits("a99999999999999999999999", 4), platform::Error);
  EXPECT_THROW(bulk::withDigits("x7", -1), platform::Error);
}

TEST(Renaming, DigitBoxCounts) {
  // "0", "9" and "x" fall back to 4, but "-1" comes through, and withDigits then refuses it. "1.5"
  // is rounded to 2, and 40000 throws instead of falling back.
  const std::vector<std::pair<QString, int>> cases = {{"4", 4}, {"0", 4},   {"9", 4},   {"x", 4},
                                                      {"2", 2}, {" 6 ", 6}, {"-1", -1}, {"1.5", 2}};
  for (const auto& [box, count] : cases)
    EXPECT_EQ(bulk::digitCount(box), count) << box.toStdString();
  EXPECT_THROW(bulk::digitCount("40000"), platform::Error);
}

TEST(Renaming, CutsAtTheFirstMark) {
  struct Case {
    const char* title;
    const char* mark;
    bool before;
    bool cutMark;
    const char* result;  // null: not listed
  };
  // With before set, the text ahead of the first mark goes, otherwise the text after it; cutMark
  // drops the mark too. "a_b" would leave the single character b and gives null, while "Ab_c"
  // leaves two and is listed. An empty mark matches at the start, so cutting after it leaves
  // nothing.
  const std::vector<Case> cases = {
      {"01_Intro", "_", true, true, "Intro"},  {"01_Intro", "_", true, false, "_Intro"},
      {"Intro_01", "_", false, true, "Intro"}, {"Intro_01", "_", false, false, "Intro_"},
      {"a_b", "_", true, true, nullptr},       {"Intro", "_", true, true, nullptr},
      {"x_y_z", "_", true, true, "y_z"},       {"Title", "", true, true, "Title"},
      {"Title", "", false, true, nullptr},     {"Ab_c", "b", true, true, "_c"},
      {"AB_c", "b", true, true, nullptr},
  };
  for (const Case& k : cases) {
    const auto result = bulk::cutAtMark(k.title, k.mark, k.before, k.cutMark);
    if (k.result == nullptr) {
      EXPECT_FALSE(result.has_value()) << k.title << " " << k.mark;
    } else {
      EXPECT_EQ(result.value_or("?"), k.result) << k.title << " " << k.mark;
    }
  }
}

TEST(Renaming, ReplacesEveryOccurrenceOnce) {
  EXPECT_EQ(bulk::replaceEvery("index1", "index", "0000"), "00001");
  EXPECT_EQ(bulk::replaceEvery("Index1", "index", "0000"), "Index1");
  EXPECT_EQ(bulk::replaceEvery("indexindex", "index", "0000"), "00000000");
  // Replaced text is not searched again: three letters give six, and the search ends.
  EXPECT_EQ(bulk::replaceEvery("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(bulk::replaceEvery("abc", "", "x"), "abc");
}

TEST(Renaming, NewFilePathsKeepTheFolderAndLowerTheExtension) {
  clsFilePath fp;
  EXPECT_EQ(bulk::newFilePath(fp, "/d/Part9.TXT", "Part0009"), "/d/Part0009.txt");
  EXPECT_EQ(bulk::newFilePath(fp, "/d/index.htm", ""), "/d/.htm");
  // A dot inside the title is read as an underscore.
  EXPECT_EQ(fp.getFileTitleName("/d/ch1.2.txt"), "ch1_2");
}

TEST(Renaming, NumberedTitles) {
  // The width counts digits without the sign, so -2 with four digits gives "-0002", and 120 is not
  // cut to two.
  EXPECT_EQ(bulk::numberedTitle("a", 1, 4, ""), "a0001");
  EXPECT_EQ(bulk::numberedTitle("a", 1, 0, ""), "a1");
  EXPECT_EQ(bulk::numberedTitle("a", 120, 2, ""), "a120");
  EXPECT_EQ(bulk::numberedTitle("a", -2, 4, ""), "a-0002");
  EXPECT_EQ(bulk::numberedTitle(" p ", 0, 4, " s"), " p 0000 s");
  EXPECT_THROW(bulk::numberedTitle("a", 1, -1, ""), platform::Error);
}

}  // namespace
