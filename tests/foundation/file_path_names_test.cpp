// Names of paths and the field-value converters of clsFilePath.

#include <gtest/gtest.h>

#include <QDir>
#include <QVariant>

#include "foundation/cls_file_path.h"
#include "tests/support/temp_dir.h"

namespace {

// Both strings are UTF-8. An expected "" also accepts a null QString, because QString's == treats
// null and empty as equal.
struct NameCase {
  const char* path;
  const char* expected;
};

// A path of separators alone shrinks to one instead of vanishing: "///" gives "/", while "a/"
// gives "a".
TEST(FilePathNames, JustPathRemovesTrailingSeparatorsButKeepsTheRoot) {
  const NameCase cases[] = {
      {"/a/b///", "/a/b"}, {"/a/b", "/a/b"}, {"/", "/"}, {"///", "/"}, {"", ""}, {"a/", "a"},
  };
  clsFilePath paths;
  for (const NameCase& c : cases) {
    EXPECT_EQ(paths.justPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
  }
}

// A separator at the end belongs to the name before it, so "/a/b/" gives "b/" and not an empty
// string.
TEST(FilePathNames, GetFileNameKeepsOneTrailingSeparatorWithTheLastName) {
  const NameCase cases[] = {
      {"/a/b.txt", "b.txt"}, {"/a/b/", "b/"},
      {"b.txt", "b.txt"},    {"", ""},
      {"/b.txt", "b.txt"},   {"/home/u/文档 2.pdf", "文档 2.pdf"},
  };
  clsFilePath paths;
  for (const NameCase& c : cases) {
    EXPECT_EQ(paths.GetFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
        << c.path;
  }
}

TEST(FilePathNames, GetFilePathNameEndsWithTheLastSeparator) {
  const NameCase cases[] = {
      {"/a/b.txt", "/a/"},
      {"/a/", "/a/"},
      {"b.txt", ""},
      {"/x", "/"},
  };
  clsFilePath paths;
  for (const NameCase& c : cases) {
    EXPECT_EQ(paths.getFilePathName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
        << c.path;
  }
}

TEST(FilePathNames, OverlongPathsMakeTheNameMembersFail) {
  clsFilePath paths;
  // The path has 3 + 32767 + 4 = 32774 characters. Each member answers with an empty string, not
  // with a shortened name.
  const QString longPath = QStringLiteral("/a/") + QString(32767, QLatin1Char('x')) + ".txt";
  EXPECT_EQ(paths.GetFileName(longPath), QString());
  EXPECT_EQ(paths.getFilePathName(longPath), QString());
  EXPECT_EQ(paths.getFileTitleName(longPath), QString());
}

// Only the last dot of the last name counts: "archive.tar.gz" gives "gz", and the dot in the
// folder "/dir.x" gives nothing to "file".
TEST(FilePathNames, GetFileExtNameIsTheLowerCaseExtensionOfTheLastName) {
  const NameCase cases[] = {
      {"/dir.x/file", ""},      {"Photo.JPG", "jpg"}, {"/a/报告.最终.TXT", "txt"},
      {"archive.tar.gz", "gz"}, {"noext", ""},        {"/a/b.", ""},
  };
  clsFilePath paths;
  for (const NameCase& c : cases) {
    EXPECT_EQ(paths.getFileExtName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
        << c.path;
  }
}

// An extension goes when its dot is among the last five characters: ".jpeg" is dropped, but
// ".mpeg4" is one character too long, so it stays and its dot becomes an underscore. Blanks around
// the title are trimmed as well.
TEST(FilePathNames, GetFileTitleNameDropsShortExtensionsOnly) {
  struct TitleCase {
    const char* path;
    // Drops a leading number and the separator after it, once: "1_2_x" becomes "2_x". A title that
    // does not begin with a digit, such as "_x", stays whole.
    bool killnum;
    const char* expected;
  };
  const TitleCase cases[] = {
      {"photo.jpeg", false, "photo"},
      {"movie.mpeg4", false, "movie_mpeg4"},
      {"archive.tar.gz", false, "archive_tar"},
      {"  readme  ", false, "readme"},
      {"a.b.c", false, "a.b"},
      {"/docs/report.final.txt", false, "report_final"},
      {"/home/u/my book. v2.txt", false, "my book_ v2"},
      {"/书库/第一章 开始.txt", false, "第一章 开始"},
      {"/a/ spaced.txt", false, "spaced"},
      {"/a/b/", false, ""},
      // A dot among the last five characters that lies before the last
      // separator leaves no title.
      {"/ver1.0/ab", false, ""},
      {"01.Intro.txt", false, "01_Intro"},
      {"01.Intro.txt", true, "Intro"},
      {"12_chapter.txt", true, "chapter"},
      {"a12_chapter.txt", true, "a12_chapter"},
      {"_x.txt", true, "_x"},
      {"1_2_x.txt", true, "2_x"},
      {"/a/03_report.TXT", true, "report"},
  };
  clsFilePath paths;
  for (const TitleCase& c : cases) {
    EXPECT_EQ(paths.getFileTitleName(QString::fromUtf8(c.path), c.killnum),
              QString::fromUtf8(c.expected))
        << c.path << " killnum=" << c.killnum;
  }
}

using FilePathParent = testsupport::TempDirTest;

TEST_F(FilePathParent, ParentPathOfExistingFoldersOnly) {
  clsFilePath paths;
  ASSERT_TRUE(QDir().mkpath(path("a/b")));
  // dir() ends with a separator and absolutePath() drops it, so base + "/a" has exactly one
  // between the parts.
  const QString base = QDir(dir()).absolutePath();
  EXPECT_EQ(paths.parentPath(path("a/b")), base + "/a");
  EXPECT_EQ(paths.parentPath(path("a/b//")), base + "/a");
  EXPECT_EQ(paths.parentPath(path("missing")), QString());
  EXPECT_EQ(paths.parentPath(writeFile("f.txt", "x")), QString());
  EXPECT_EQ(paths.parentPath("/"), QString());
  // The empty text before the first slash is section 0, so sections 0 to 1 of "/tmp/x" give
  // "/tmp", whose parent is the root.
  const QString topLevel = base.section('/', 0, 1);  // such as "/tmp"
  EXPECT_EQ(paths.parentPath(topLevel), "/");
}

// Neither the file nor its two folders exist, so the answer has to come from the temporary folder
// above them.
TEST_F(FilePathParent, DrivePathIsTheMountRootOfTheNearestExistingFolder) {
  clsFilePath paths;
  const QString root = paths.getFnameDrivePath(path("not/yet/there.txt"));
  ASSERT_FALSE(root.isEmpty());
  EXPECT_TRUE(root.endsWith('/'));
  // root ends with a slash and absolutePath() does not, so a temporary folder that is itself a
  // mount root matches only through the second comparison.
  EXPECT_TRUE(QDir(dir()).absolutePath().startsWith(root) ||
              QDir(dir()).absolutePath() + "/" == root);
  EXPECT_EQ(paths.getFnameDrivePath(""), QString());
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, for text as for
// numbers. A value beyond 32 bits, such as 1e12, gives 0 and is not clamped. True is -1, not 1.
TEST(FilePathFieldValues, ConvTnumRoundsHalvesToEvenAndGivesZeroForWhatDoesNotConvert) {
  const std::pair<QVariant, qint32> cases[] = {
      {QVariant(), 0},
      {QVariant(QStringLiteral("12")), 12},
      {QVariant(QStringLiteral(" 7 ")), 7},
      {QVariant(QStringLiteral("2.5")), 2},
      {QVariant(QStringLiteral("abc")), 0},
      {QVariant(QString()), 0},
      {QVariant(2.5), 2},
      {QVariant(3.5), 4},
      {QVariant(-2.5), -2},
      {QVariant(1e12), 0},
      {QVariant(QStringLiteral("99999999999")), 0},
      {QVariant(qint64(42)), 42},
      {QVariant(true), -1},
      {QVariant(false), 0},
  };
  clsFilePath paths;
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(paths.convTnum(value), expected) << value.toString().toStdString();
  }
}

// Only spaces are trimmed: "\tx " loses its last blank but keeps the tab.
TEST(FilePathFieldValues, ConvTxTrimsBlanksAndGivesEmptyForNull) {
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(), ""},
      {QVariant(QStringLiteral("  x  ")), "x"},
      {QVariant(QStringLiteral("\tx ")), "\tx"},
      {QVariant(12), "12"},
      {QVariant(2.5), "2.5"},
      {QVariant(true), "True"},
  };
  clsFilePath paths;
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(paths.convTx(value), QString::fromUtf8(expected)) << expected;
  }
}

}  // namespace
