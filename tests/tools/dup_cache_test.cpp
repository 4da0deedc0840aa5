/*
 * Pins down the binary format in which a duplicate search result is stored and how strictly it is
 * read back. A result built in code and a fixture file describe the same data: encoding must match
 * the file byte for byte, and decoding must restore what the format keeps. Further tests damage
 * those bytes, or build results that break a rule, and expect platform::Error. The built result,
 * the fixture and the byte offsets depend on one another and have to change together.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include "platform/error.h"
#include "tests/support/temp_dir.h"
#include "tools/core/dup_records.h"

namespace {

using tools::DupCache;
using tools::dupGroup;
using tools::dupRecord;

// The result that tests/fixtures/duplicates/cache_golden.bin holds, written
// by hand from the format: two libraries ("/lib/a.ebl", 10 bytes, written as
// 9; "/书/b.ebl", also 10 bytes in UTF-8), three groups, of which only the
// second has a duplicate. Its original's title "甲乙" takes 6 bytes, its
// zed True is FF FF, its CRC -1 is FF FF FF FF.
DupCache goldenResult() {
  DupCache c;
  c.libraries = QStringList{"/lib/a.ebl", "/书/b.ebl"};
  dupGroup lone;
  lone.original = {1, 1, "never written", 5, 1, "txt", false, 1};
  dupGroup pair;
  pair.original = {7, 1, "甲乙", -1, 300, "txt", true, 1};
  pair.dups.push_back({9, 4, "Copy", -1, 300, "TXT", false, 2});
  c.groups = {lone, pair, lone};
  return c;
}

QByteArray golden() {
  // The folder macro is joined to the name as adjacent literals, so it must end with a slash.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  QFile f(VORN_FIXTURES_DIR "duplicates/cache_golden.bin");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

TEST(DupCache, WritesTheHandMadeFileByteForByte) {
  EXPECT_EQ(tools::encodeDupCache(goldenResult()).toHex(' '), golden().toHex(' '));
}

TEST(DupCache, ReadsBackWhatItWrote) {
  const DupCache back = tools::decodeDupCache(golden());
  EXPECT_EQ(back.libraries, goldenResult().libraries);
  ASSERT_EQ(back.groups.size(), 3u);
  // A group without duplicates keeps only its count.
  EXPECT_EQ(back.groups[0], dupGroup{});
  EXPECT_EQ(back.groups[1], goldenResult().groups[1]);
  EXPECT_EQ(tools::encodeDupCache(back), golden());
}

TEST(DupCache, AnEmptyResultIsTheLibrariesAndAZeroCount) {
  DupCache c;
  c.libraries = QStringList{"/x.ebl"};
  const QByteArray bytes = tools::encodeDupCache(c);
  // A path's length is stored as one less than its byte count: "/x.ebl" has 6 bytes and is written
  // as 5.
  EXPECT_EQ(bytes.toHex(),
            "0100"
            "05000000"
            "2f782e65626c"
            "00000000");
  EXPECT_TRUE(tools::decodeDupCache(bytes).groups.empty());
}

TEST(DupCache, ATextBeyondItsLengthFieldIsRefusedOnWriting) {
  DupCache c = goldenResult();
  // The length field is a signed 16-bit number ending at 32767, so 40000 does not fit.
  c.groups[1].dups[0].bt = QString(40000, QChar('x'));
  EXPECT_THROW(tools::encodeDupCache(c), platform::Error);
}

// The array is taken by value, so writing through data() detaches the copy and spares the caller's
// bytes. The four bytes from `at` must lie inside it.
QByteArray withInt(QByteArray bytes, qsizetype at, qint32 value) {
  qToLittleEndian(value, bytes.data() + at);
  return bytes;
}

TEST(DupCache, FilesThatDoNotAddUpAreRefused) {
  // The field sizes give the offsets: 2 for the library count, 4 for a length and 10 for a path
  // make 16; another 4 and 10 make 30; the group count and the first group's zero count make 38.
  const QByteArray good = golden();
  // Offsets in the golden file: library count 0, second path length 16, group
  // count 30, second group's count 38, its original's title length 50, the
  // duplicate's library number 104.
  QByteArray badLibrary = good;
  qToLittleEndian<qint16>(3, badLibrary.data() + 104);
  QByteArray negativeTitle = good;
  qToLittleEndian<qint16>(-2, negativeTitle.data() + 50);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"more groups than bytes", withInt(good, 30, 4)},
      {"huge group count", withInt(good, 30, 0x7fffffff)},
      {"negative group count", withInt(good, 30, -1)},
      {"more duplicates than bytes", withInt(good, 38, 2)},
      {"negative duplicate count", withInt(good, 38, -1)},
      {"path longer than the file", withInt(good, 16, 1000)},
      {"negative path length", withInt(good, 16, -5)},
      {"library number beyond the libraries", badLibrary},
      {"negative title length", negativeTitle},
      {"bytes after the last group", good + QByteArray(4, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(tools::decodeDupCache(c.bytes), platform::Error) << c.what;
  }
  // The file ends with the third group's zero count, so even losing one byte of that must be
  // refused.
  for (qsizetype n = 0; n < good.size(); ++n) {
    EXPECT_THROW(tools::decodeDupCache(good.left(n)), platform::Error) << "cut at " << n;
  }
}

class DupCacheFiles : public testsupport::TempDirTest {};

// A path to a missing file cannot be resolved on disk, so "sub/.." has to be recognised from the
// text alone.
TEST_F(DupCacheFiles, ALibraryNamedTwiceIsRefusedAlsoThroughALink) {
  const QString lib = writeFile("a.ebl", "x");
  ASSERT_TRUE(QFile::link(lib, path("link.ebl")));
  const struct {
    const char* what;
    QStringList libraries;
  } cases[] = {
      {"same text", {lib, lib}},
      {"through a link", {lib, path("link.ebl")}},
      {"with a dot folder", {lib, dir() + "./a.ebl"}},
      {"missing file twice", {path("gone.ebl"), dir() + "sub/../gone.ebl"}},
  };
  for (const auto& c : cases) {
    DupCache cache;
    cache.libraries = c.libraries;
    EXPECT_THROW(tools::decodeDupCache(tools::encodeDupCache(cache)), platform::Error) << c.what;
  }
}

TEST(DupCache, RandomBytesAreRefused) {
  // The fixed seed repeats the same 200 inputs, of 1 to 399 bytes, on each run.
  QRandomGenerator random(4711);
  for (int round = 0; round < 200; ++round) {
    QByteArray bytes(random.bounded(1, 400), '\0');
    for (char& b : bytes) b = static_cast<char>(random.bounded(256));
    EXPECT_THROW(tools::decodeDupCache(bytes), platform::Error) << "round " << round;
  }
}

}  // namespace
