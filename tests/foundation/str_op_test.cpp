#include <gtest/gtest.h>

#include <QFile>

#include "foundation/cls_file_path.h"
#include "foundation/cls_str_op.h"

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
