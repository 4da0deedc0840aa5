/*
 * Checks how clsFilePath sorts book formats by the extension lists in ModPublic::browserTypeExts,
 * which is shared static state. The fixture swaps in short known lists, and the tests ask isBookGS
 * for one list by its code, the wrappers for their own list, and gsIsLiked for a comparison with a
 * type code or another format. Some formats stand in two lists on purpose, so that the order of
 * the tests shows in the answer. Blanks, tabs, empty pieces and codes without a list make up the
 * edge cases.
 */
#include <gtest/gtest.h>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"

namespace {

// Installs the given extension lists for one test and puts the old ones back.
class TypeTests : public ::testing::Test {
 protected:
  // The old table is saved before the fill; in the other order the saved copy would be blank, and
  // TearDown would leave blank lists for later tests.
  void SetUp() override {
    m_saved = ModPublic::browserTypeExts;
    // Blanks every entry first, so codes that get no list below are known to be empty.
    ModPublic::browserTypeExts.fill(QString());
    setList(1, "txt;vbp;c");
    // The blanks around gif test the trimming of pieces, and htm is repeated in list 8 so that two
    // lists compete for it.
    setList(2, "jpg;png; gif ;htm");
    setList(3, "doc;xls");
    setList(4, "avi;mp3;wav");
    setList(5, "swf");
    // mp3 is also in list 4, which lets the order of codes 4 and 6 be tested.
    setList(6, "rm;mp3");
    setList(7, "pdf");
    setList(8, "htm;html");
    setList(9, "url;lnk;link");
  }
  void TearDown() override { ModPublic::browserTypeExts = m_saved; }
  static void setList(int code, const char* list) {
    ModPublic::browserTypeExts[code] = QString::fromLatin1(list);
  }

  clsFilePath fp;

 private:
  std::array<QString, ModPublic::kPublicTableSize> m_saved;
};

TEST_F(TypeTests, IsBookGSLowerCasesTheFormatButDoesNotTrimIt) {
  struct Case {
    const char* gs;
    qint16 code;
    bool expected;
  };
  // Codes 0, 13 and -1 answer false instead of failing, and a piece must match whole: tx does not
  // match txt.
  const Case cases[] = {
      {"TXT", 1, true},   {" txt", 1, false}, {"gif", 2, true},  {"GIF", 2, true},
      {"mp3", 4, true},   {"mp3", 6, true},   {"mp3", 1, false}, {"txt", 0, false},
      {"txt", 13, false}, {"txt", -1, false}, {"", 1, false},    {"tx", 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fp.isBookGS(QString::fromLatin1(c.gs), c.code), c.expected)
        << c.gs << " in " << c.code;
  }
}

TEST_F(TypeTests, EmptyFormatMatchesOnlyAListWithAnEmptyPiece) {
  EXPECT_FALSE(fp.isBookGS("", 1));
  EXPECT_FALSE(fp.isBookGS("", 0)) << "an unused entry of the table";
  EXPECT_FALSE(fp.isBookGS("", 12));
  struct Case {
    const char* list;
    bool holdsEmpty;
  };
  // A piece made of blanks trims to an empty one, so "txt; ;c" matches the empty format, while a
  // piece holding a tab does not. An empty list has no pieces at all, unlike "txt;", whose last
  // piece is empty.
  const Case cases[] = {
      {"txt;;c", true}, {";txt", true}, {"txt;", true},      {"txt; ;c", true},
      {"", false},      {"txt", false}, {"txt;\t;c", false},
  };
  for (const Case& c : cases) {
    setList(1, c.list);
    EXPECT_EQ(fp.isBookGS("", 1), c.holdsEmpty) << c.list;
  }
  // "*.*" in the settings leaves an empty list: no book becomes a text book.
  setList(1, "");
  EXPECT_EQ(ModPublic::normalizeExtList("*.*"), "");
  EXPECT_FALSE(fp.isTxtLiked(""));
}

TEST_F(TypeTests, ListPiecesAreTrimmedOfBlanksButNotOfTabs) {
  setList(1, " txt ;\tlog;c\t");
  EXPECT_TRUE(fp.isBookGS("txt", 1));
  EXPECT_FALSE(fp.isBookGS("log", 1));
  EXPECT_FALSE(fp.isBookGS("c", 1));
  // The tab belongs to the piece, so the format matches when it carries the same tab.
  EXPECT_TRUE(fp.isBookGS("\tlog", 1));
}

TEST_F(TypeTests, WrappersAskTheirOwnList) {
  EXPECT_TRUE(fp.isTxtLiked("c"));
  EXPECT_TRUE(fp.isJpgLiked("png"));
  EXPECT_TRUE(fp.isDocLiked("xls"));
  EXPECT_TRUE(fp.isWMPLiked("avi"));
  EXPECT_TRUE(fp.isRMLiked("rm"));
  EXPECT_TRUE(fp.isHtmLiked("html"));
  EXPECT_TRUE(fp.isLinked("lnk"));
  EXPECT_FALSE(fp.isRMLiked("avi"));
  EXPECT_FALSE(fp.isLinked("txt"));
}

// gsTypeOf is private: gsIsLiked with a numeric type text shows its answer.
TEST_F(TypeTests, TypeOfAFormatFollowsTheTestOrder) {
  struct Case {
    const char* gs;
    const char* code;
  };
  const Case matches[] = {
      {" txt ", "1"},  // trimmed here, unlike isBookGS
      {"htm", "2"},    // in the picture and the web-page list: picture first
      {"mp3", "4"},    // Windows Media before RealPlayer
      {"swf", "5"},   {"pdf", "7"}, {"link", "9"}, {"zzz", "0"}, {"PDF", "7"},
  };
  for (const Case& c : matches) {
    EXPECT_TRUE(fp.gsIsLiked(QString::fromLatin1(c.gs), QString::fromLatin1(c.code)))
        << c.gs << " " << c.code;
  }
  // The Flash and PDF lists themselves are not consulted.
  setList(5, "abc");
  setList(7, "def");
  EXPECT_TRUE(fp.gsIsLiked("swf", "5"));
  EXPECT_TRUE(fp.gsIsLiked("pdf", "7"));
  EXPECT_TRUE(fp.gsIsLiked("abc", "0"));
  EXPECT_TRUE(fp.gsIsLiked("def", "0"));
}

TEST_F(TypeTests, GsIsLikedWithATypeCodeOrAFormat) {
  struct Case {
    const char* gs;
    const char* type;
    bool expected;
  };
  // A numeric type is rounded to a whole code, with halves going to the even neighbour: 1.5 and
  // 2.5 both become 2, 0.5 becomes 0, and 0.6 becomes 1. 99999 does not fit a 16-bit code and
  // answers false. A type that is no number is compared as a format, with both sides trimmed and
  // case ignored, so two empty texts match.
  const Case cases[] = {
      {"mp3", "4", true},      {"mp3", "6", false},    {"doc", "3", true},
      {"xyz", "0", true},      {"txt", "1.4", true},   {"txt", "0.6", true},
      {"jpg", "2.5", true},    {"jpg", "1.5", true},   {"txt", "0.5", false},
      {"txt", "99999", false}, {" Doc ", "doc", true}, {"doc", " DOC ", true},
      {"doc", "docx", false},  {"", "", true},         {"txt", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fp.gsIsLiked(QString::fromLatin1(c.gs), QString::fromLatin1(c.type)), c.expected)
        << "'" << c.gs << "' '" << c.type << "'";
  }
}

}  // namespace
