#include <gtest/gtest.h>

#include <QFile>

#include "foundation/cls_file_path.h"
#include "foundation/cls_str_op.h"
#include "platform/error.h"

namespace {

QString fixture(const QString& name) {
  return QStringLiteral(VORN_FIXTURES_DIR "text/") + name;
}

struct ReplaceCase {
  const char* name;
  QString definitions;
  QString input;
  QString expected;
};

TEST(StrOp, DefinitionsAppliedToTexts) {
  const ReplaceCase cases[] = {
      {"source and replacement", "cat\\#/dog", "cat, cat and cattle", "dog, dog and dogtle"},
      {"spaces around the line", "   cat\\#/dog   ", "a cat", "a dog"},
      {"spaces next to the separator", "cat \\#/ dog", "cat cat", " dogcat"},
      {"no separator deletes", "very ", "very very good", "  good"},
      {"separator first changes nothing", "\\#/x", "abc", "abc"},
      {"second separator belongs to replacement", "a\\#/b\\#/c", "a", "b\\#/c"},
      {"pairs chain", "a\\#/b\r\nb\\#/c", "abab", "cccc"},
      {"lone LF stays in the line", "a\\#/b\nc\\#/d", "a c", "b\nc\\#/d c"},
      {"double backslash n is CR LF", "x\\#/1\\\\n2", "x", "1\r\n2"},
      {"single backslash n stays", "x\\#/1\\n2", "x", "1\\n2"},
      {"double backslash t is TAB", "\\\\t\\#/ - ", "a\tb", "a -b"},
      {"case-sensitive", "WORD\\#/x", "word WORD", "word x"},
      {"no rescan of replaced text", "a\\#/aa", "aa", "aaaa"},
      {"blank lines make no pairs", "\r\n   \r\nq\\#/r\r\n", "q", "r"},
      {"chinese", "书\\#/本", "书库的书", "本库的本"},
      {"empty definitions", "", "unchanged", "unchanged"},
  };
  for (const auto& c : cases) {
    clsStrOP op;
    op.srcRep(c.definitions);
    EXPECT_EQ(op.replaceStrings(c.input), c.expected) << c.name;
    EXPECT_EQ(op.srcRep(), c.definitions) << c.name;
  }
}

// Definitions whose output holds their input double the text on every line:
// forty such lines would make a one-letter text a trillion letters long. Each
// line is applied once, and the run stops at the line that would pass the
// limit: replaceStrings answers the text as the lines before it left it,
// replaceAll refuses with an error naming the line.
TEST(StrOp, GrowthPastTheLimitStops) {
  QStringList doubling;
  for (int i = 0; i < 40; ++i) doubling << QStringLiteral("a\\#/aa");
  clsStrOP op;
  op.srcRep(doubling.join(QStringLiteral("\r\n")));
  ASSERT_EQ(op.findRepStrRow(), "40");
  // 2^20 letters is the floor for short texts; the 21st line would pass it.
  const QString grown = op.replaceStrings(QStringLiteral("a"));
  EXPECT_EQ(grown.size(), qsizetype(1) << 20);
  try {
    op.replaceAll(QStringLiteral("a"));
    ADD_FAILURE() << "no error past the limit";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.description(),
              "The replacement definitions make the text more than 64 times longer "
              "(definition 21); the text is left as it was.");
  }

  // A text longer than the floor allows may grow by the factor; one
  // doubling more is refused.
  constexpr qsizetype kLong = 32768;
  ASSERT_GT(kLong * clsStrOP::kGrowthFactor, clsStrOP::kGrowthFloor);
  const QString text(kLong, QLatin1Char('b'));
  clsStrOP sixtyFour;
  sixtyFour.srcRep(QStringLiteral("b\\#/") + QString(64, QLatin1Char('c')));
  EXPECT_EQ(sixtyFour.replaceAll(text).size(), kLong * 64);
  sixtyFour.srcRep(sixtyFour.srcRep() + QStringLiteral("\r\nc\\#/cc"));
  EXPECT_THROW(sixtyFour.replaceAll(text), platform::Error);
  // Shrinking and equal-length definitions never reach the limit.
  clsStrOP shrinking;
  shrinking.srcRep(QStringLiteral("bb\\#/b\r\nb\\#/d"));
  EXPECT_EQ(shrinking.replaceAll(text), QString(kLong / 2, QLatin1Char('d')));
}

TEST(StrOp, PairCountAndSeparator) {
  clsStrOP op;
  EXPECT_EQ(op.splitStr(), "\\#/");
  EXPECT_EQ(op.findRepStrRow(), "0");
  op.srcRep("a\\#/b\r\n\r\nc\r\n\\#/d");
  EXPECT_EQ(op.findRepStrRow(), "3");
  op.srcRep("");
  EXPECT_EQ(op.findRepStrRow(), "0");

  // A new separator takes effect at the next parse only.
  op.srcRep("a=>b");
  op.splitStr("=>");
  EXPECT_EQ(op.replaceStrings("a=>b"), "");  // the whole line is a source
  op.srcRep("a=>b");
  EXPECT_EQ(op.replaceStrings("a"), "b");
}

TEST(StrOp, DefinitionFilesAsTheManagerKeepsThem) {
  clsFilePath fp;
  clsStrOP op;
  op.srcRep(fp.loadTxtFile(fixture("definitions_escapes.txt")));
  EXPECT_EQ(op.findRepStrRow(), "5");
  EXPECT_EQ(op.replaceStrings("line tab keep delete-me split"),
            "row\r\nbreak a\tb x\\ny  one\\#/two");

  op.srcRep(fp.loadTxtFile(fixture("definitions_chained.txt")));
  EXPECT_EQ(op.replaceStrings(QStringLiteral("ab 书")), QStringLiteral("cc 本"));
}

TEST(StrOp, SplitIntoTrimmedPieces) {
  clsStrOP op;
  QStringList ff{"old"};
  EXPECT_EQ(op.splitStrR(" a , ,b,, c ", ",", ff), 3);
  EXPECT_EQ(ff, (QStringList{"a", "b", "c", "", ""}));
  EXPECT_EQ(op.splitStrR("one", "", ff), 1);
  EXPECT_EQ(ff, QStringList{"one"});
  QStringList kept{"kept"};
  EXPECT_EQ(op.splitStrR("", ",", kept), 0);
  EXPECT_EQ(kept, QStringList{"kept"});
}

TEST(StrOp, InsertBeforeOrAfterEachOccurrence) {
  clsStrOP op;
  EXPECT_EQ(op.InsertStr("", "add", "x"), "add");
  EXPECT_EQ(op.InsertStr("axbx", "-", "x"), "a-xb-x");
  EXPECT_EQ(op.InsertStr("axbx", "-", "x", 1), "ax-bx-");
  EXPECT_EQ(op.InsertStr("axbx", "-", "X"), "axbx");
  EXPECT_EQ(op.InsertStr("axbx", "-", ""), "axbx");
}

}  // namespace
