/*
 * Checks how clsFilePath reads, saves and decodes files, using real files in a temporary folder
 * and a few fixtures. Loads into a buffer give a count and saves give 1, with 0 for failure, and a
 * failed call leaves the caller's buffer or the old file as it was. Whole-file saves write a new
 * file that takes over the name, while segment writes change the existing file in place. Text
 * loads find out the encoding first, so UTF-16, UTF-8 and GB18030 files all arrive as the same
 * QString. HTML pages are reduced to their visible text without running scripts or contacting a
 * server.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <csignal>
#include <functional>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/text/encoding.h"
#include "tests/support/temp_dir.h"

namespace {

// The macro has to be a string literal ending in a slash, since the compiler joins it directly to
// "text/".
QString fixture(const QString& name) {
  return QStringLiteral(VORN_FIXTURES_DIR "text/") + name;
}

// Byte i holds i modulo 256, so index 256 is 0 again. Neighbouring bytes always differ, which
// makes a read that is off by one visible.
QByteArray bytesOf(int count) {
  QByteArray b(count, Qt::Uninitialized);
  for (int i = 0; i < count; ++i) b[i] = static_cast<char>(i);
  return b;
}

class FileIoTest : public testsupport::TempDirTest {
 protected:
  clsFilePath fp;
};

TEST_F(FileIoTest, WholeFileReadsAndWrites) {
  QByteArray b = "untouched";
  // A missing and an empty file both give 0 and leave b alone, so the result cannot tell the two
  // apart.
  EXPECT_EQ(fp.loadBinFile(path("missing.bin"), b), 0);
  EXPECT_EQ(fp.loadBinFile(writeFile("empty.bin", ""), b), 0);
  EXPECT_EQ(b, "untouched");

  const QString file = path("data.bin");
  const QByteArray data = bytesOf(300);
  // A save answers 1 for success, not the number of bytes; the load below gives the byte count.
  EXPECT_EQ(fp.saveBinFile(file, data), 1);
  EXPECT_EQ(fp.loadBinFile(file, b), 300);
  EXPECT_EQ(b, data);

  // A shorter save leaves exactly the new bytes.
  EXPECT_EQ(fp.saveBinFile(file, "abc"), 1);
  EXPECT_EQ(readFile(file), "abc");
}

TEST_F(FileIoTest, FailedSavesKeepTheOldFile) {
  const QString file = writeFile("old.txt", "old contents");
  // Saving no bytes is refused, so this call cannot be used to empty a file.
  EXPECT_EQ(fp.saveBinFile(file, QByteArray()), 0);
  EXPECT_EQ(fp.saveTxtListFile(file, {"", "one"}, 5), 0);  // lines beyond the list
  EXPECT_EQ(fp.saveBinFile(path("no/such/folder/x.bin"), "x"), 0);
  EXPECT_EQ(fp.saveTxtFile(path("no/such/folder/x.txt"), "x"), 0);
  EXPECT_EQ(fp.saveTxtListFile(dir(), {"", "a"}, 1), 0);  // a folder, not a file
  EXPECT_EQ(readFile(file), "old contents");
}

// A replacement the disk refuses part of (here the file size limit) fails
// and leaves the old file whole, never a cut one in its place.
TEST_F(FileIoTest, RefusedWriteKeepsTheOldFile) {
  const QString file = writeFile("old.txt", "old contents");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error that the save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise that again up to the hard limit.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The results are kept and checked after the limit is restored, since it applies to every file
  // the process writes, test output included.
  const int saved1 = fp.saveTxtFile(file, QString(5000, u'x'));
  const int saved2 = fp.saveBinFile(file, QByteArray(5000, 'y'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved1, 0);
  EXPECT_EQ(saved2, 0);
  EXPECT_EQ(readFile(file), "old contents");
}

TEST_F(FileIoTest, SavesReplaceTheFileInsteadOfRewritingItInPlace) {
  // A second name for the old file still shows the old bytes after each save:
  // the new contents went to a new file that took the name.
  const QString file = writeFile("doc.txt", "old");
  // A hard link gives the same file a second name, so a rewrite in place would be seen through
  // both.
  const QString other = path("other-name.txt");
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
  EXPECT_EQ(fp.saveBinFile(file, "bin"), 1);
  EXPECT_EQ(fp.saveTxtFile(file, "txt"), 1);
  EXPECT_EQ(fp.saveTxtListFile(file, {"", "list"}, 1), 1);
  EXPECT_EQ(readFile(file), "list\r\n");
  EXPECT_EQ(readFile(other), "old");
  EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}

// A save onto a symbolic link replaces the link with a file of its own and
// never writes through it: a link to a file outside keeps that file as it
// was, and a dangling link creates nothing where it points.
TEST_F(FileIoTest, SavesReplaceALinkInsteadOfWritingThroughIt) {
  // Wraps the three saves in one signature so that the same checks run on each. The lambdas hold
  // fp by reference and must not outlive the test.
  const std::vector<std::pair<const char*, std::function<int(const QString&)>>> saves = {
      {"saveBinFile", [&](const QString& f) { return fp.saveBinFile(f, "new"); }},
      {"saveTxtFile", [&](const QString& f) { return fp.saveTxtFile(f, "new"); }},
      {"saveTxtListFile",
       [&](const QString& f) {
         return fp.saveTxtListFile(f, {"", "new"}, 1);
       }},
  };
  for (const auto& [name, save] : saves) {
    SCOPED_TRACE(name);
    const QString target = writeFile(QString("outside/%1.txt").arg(name), "keep me");
    const QString link = path(QString("in/%1-link.txt").arg(name));
    const QString dangling = path(QString("in/%1-dangling.txt").arg(name));
    const QString nowhere = path(QString("outside/%1-nowhere.txt").arg(name));
    // QFile::link does not create folders, so this one has to exist first.
    QDir().mkpath(path("in"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(QFile::link(nowhere, dangling));

    for (const QString& f : {link, dangling}) {
      EXPECT_EQ(save(f), 1);
      EXPECT_FALSE(QFileInfo(f).isSymLink());
      // Only the start is compared, because the two text saves add a CR LF.
      EXPECT_TRUE(readFile(f).startsWith("new"));
    }
    EXPECT_EQ(readFile(target), "keep me");
    EXPECT_FALSE(QFileInfo::exists(nowhere));
  }
  // Three saves with two names each leave six files. Hidden files are listed too, so a temporary
  // file with a leading dot would be counted.
  EXPECT_EQ(QDir(path("in")).entryList(QDir::Files | QDir::Hidden).size(), 6)
      << "no temporary file left behind";
}

// A file whose length does not fit the 32-bit answer is refused before it is
// read; a sparse file makes the test cheap.
TEST_F(FileIoTest, FilesOfTwoGibibytesAndMoreAreRefusedUnread) {
  // The first length is one more than the largest 32-bit signed value. The second, cut to 32 bits,
  // would read as 5 and pass for a tiny file.
  for (const qint64 length : {qint64(1) << 31, (qint64(1) << 32) + 5}) {
    SCOPED_TRACE(length);
    const QString file = path("sparse.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Growing the file by resize writes no data, so on a file system with sparse files it takes
    // almost no space.
    ASSERT_TRUE(f.resize(length));
    f.close();
    QByteArray b = "untouched";
    EXPECT_EQ(fp.loadBinFile(file, b), 0);
    EXPECT_EQ(b, "untouched");
    EXPECT_EQ(fp.loadTxtFileWithConv(file), QString());
  }
}

// One segment read: positions count from 1, wanted is the number of bytes asked for, and the last
// two fields are the count returned and the position as the call leaves it.
struct SegmentRead {
  int fileSize;
  int spos;
  int wanted;
  int expectedCount;
  int expectedSpos;
};

TEST_F(FileIoTest, SegmentReads) {
  // Starts of 0 or less are moved to 1. A start on the last byte or beyond reads nothing: in 100
  // bytes position 99 gives 2 bytes but 100 gives none, and a file of 1 byte gives none at all. A
  // length past the end is cut to what is there.
  const SegmentRead cases[] = {
      {10000, 0, 4096, 4096, 1}, {100, 0, 4096, 100, 1}, {1, 0, 4096, 0, 1},
      {100, 100, 10, 0, 100},    {100, 99, 10, 2, 99},   {100, -7, 10, 10, 1},
      {100, 200, 10, 0, 200},    {100, 5, 0, 0, 5},
  };
  for (const auto& c : cases) {
    const QByteArray data = bytesOf(c.fileSize);
    const QString file = writeFile(QStringLiteral("seg%1.bin").arg(c.fileSize), data);
    QByteArray b = "before";
    int spos = c.spos;
    const int n = fp.loadBinFileSegment(file, b, spos, c.wanted);
    SCOPED_TRACE(testing::Message() << c.fileSize << " " << c.spos << " " << c.wanted);
    EXPECT_EQ(n, c.expectedCount);
    EXPECT_EQ(spos, c.expectedSpos);
    // The position counts from 1 and mid from 0, hence the minus one. When nothing is read the
    // buffer keeps its old bytes.
    EXPECT_EQ(b, n > 0 ? data.mid(spos - 1, n) : QByteArray("before"));
  }
  QByteArray b;
  int spos = 1;
  EXPECT_EQ(fp.loadBinFileSegment(path("missing.bin"), b, spos, 10), 0);
}

TEST_F(FileIoTest, SegmentWritesGrowButNeverShorten) {
  const QByteArray ten(10, 'x');
  const QString file = writeFile("media.bin", bytesOf(100));
  // Position 0 is taken as 1 and written back, so the caller sees where the bytes went.
  int spos = 0;
  EXPECT_EQ(fp.saveBinFileSegment(file, ten, spos), 1);
  EXPECT_EQ(spos, 1);
  QByteArray expected = bytesOf(100).replace(0, 10, ten);
  EXPECT_EQ(readFile(file), expected);

  // Ten bytes from position 96 cover 96 to 105: the first 95 old bytes stay, five are overwritten
  // and the file grows to 105.
  spos = 96;
  EXPECT_EQ(fp.saveBinFileSegment(file, ten, spos), 1);
  expected = expected.left(95) + ten;
  EXPECT_EQ(readFile(file).size(), 105);
  EXPECT_EQ(readFile(file), expected);

  // Starting at 3 in a file that does not exist creates it and fills positions 1 and 2 with zero
  // bytes.
  spos = 3;
  EXPECT_EQ(fp.saveBinFileSegment(path("new.bin"), "ab", spos), 1);
  // The explicit length is needed because the literal starts with zero bytes and would otherwise
  // read as empty.
  EXPECT_EQ(readFile(path("new.bin")), QByteArray("\0\0ab", 4));
}

TEST_F(FileIoTest, LongReadsPadTheLastElement) {
  std::vector<int> b;
  // Nine bytes make two little-endian 32-bit values and one spare byte, which becomes a third
  // element filled up with zeros: ff gives 0xff. The call answers 2 although the vector then holds
  // three elements.
  const QString file = writeFile("longs.bin", QByteArray::fromHex("0100000002000080ff"));
  EXPECT_EQ(fp.loadBinFileLong(file, b), 2);
  EXPECT_EQ(b, (std::vector<int>{1, static_cast<int>(0x80000002u), 0xff}));
  EXPECT_EQ(fp.loadBinFileLong(path("missing"), b), 0);
}

TEST_F(FileIoTest, RandomBytesNeverTouchElementZero) {
  QByteArray b(10, '\0');
  // A count of 3 fills elements 1 to 3, so 0 and 4 to 9 must still be zero.
  fp.rndBinData(b, 3);
  EXPECT_EQ(b[0], '\0');
  EXPECT_EQ(b.mid(4), QByteArray(6, '\0'));
  // With evenly spread values, three zero bytes in a row come up by chance once in about 16
  // million runs.
  EXPECT_NE(b.mid(1, 3), QByteArray(3, '\0'));

  QByteArray big(4096, '\x7f');
  fp.rndBinData(big);
  EXPECT_EQ(big[0], '\x7f');
  // Without a count the buffer is filled to its end. Of 4095 evenly spread bytes about 16 would be
  // 0x7f; an unfilled buffer would count 4095, so the limit of 100 lies far from both.
  EXPECT_LT(big.mid(1).count('\x7f'), 100) << "values spread over 0 to 255";

  QByteArray empty;
  fp.rndBinData(empty, 5);
  EXPECT_TRUE(empty.isEmpty());
  QByteArray small(3, '\0');
  fp.rndBinData(small, 50);  // more than it holds: fills to its end
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(small.size(), 3);
}

TEST_F(FileIoTest, TextFilesOfEachEncodingReadTheSame) {
  const QString chinese = QStringLiteral("中文测试");
  const QString gbText = QStringLiteral("中文测试，第十五章。\r\n《书库》\r\n");
  // The expected text starts with its first real character: the byte order mark is used for
  // detection and then dropped.
  EXPECT_EQ(fp.loadTxtFileWithConv(fixture("utf16le_bom.txt")), chinese + "\r\nsecond line\r\n");
  EXPECT_EQ(fp.loadTxtFileWithConv(fixture("utf8_bom.txt")), chinese + "\r\n第十五章\r\n");
  EXPECT_EQ(fp.loadTxtFileWithConv(fixture("utf8_plain.txt")), chinese + "\r\n第十五章\r\n");
  EXPECT_EQ(fp.loadTxtFileWithConv(fixture("gb18030_chinese.txt")), gbText);
  EXPECT_EQ(fp.loadTxtFile(fixture("gb18030_chinese.txt")), gbText);
  EXPECT_EQ(fp.loadTxtFile(fixture("utf8_bom.txt")), chinese + "\r\n第十五章\r\n");
  EXPECT_EQ(fp.loadTxtFileWithConv(writeFile("empty.txt", "")), QString());
  EXPECT_EQ(fp.loadTxtFileWithConv(path("missing.txt")), QString());
  EXPECT_EQ(fp.loadTxtFile(path("missing.txt")), QString());
}

// The UTF-8 reading gives the text the reading with detection gives, in
// UTF-8, whichever encoding the file is in.
TEST_F(FileIoTest, TextFilesReadAsUtf8AreTheirTextsInUtf8) {
  // Puts the little-endian byte order mark in front, as encodeUtf16Le is given the text alone.
  const auto utf16 = [](const QString& text) {
    return "\xFF\xFE" + platform::text::encodeUtf16Le(text);
  };
  // UTF-16 is found in files of 11 bytes and more.
  const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b0123456789");
  // The marks16 text has three U+FEFF of its own after the mark, so both readings must agree on
  // how many of them to keep.
  const QString files[] = {
      fixture("utf16le_bom.txt"),
      fixture("utf8_bom.txt"),
      fixture("utf8_plain.txt"),
      fixture("gb18030_chinese.txt"),
      writeFile("marks16.txt", utf16(QStringLiteral("\uFEFF\uFEFF\uFEFF\u4E2Da\r\n"))),
      writeFile("lone16.txt", utf16(lone)),
      writeFile("empty.txt", ""),
      path("missing.txt"),
  };
  for (const QString& file : files) {
    // The right side goes through a QString and encodes it again, so the direct reading is held to
    // the longer way, down to the empty result for a missing file.
    EXPECT_EQ(fp.loadTxtUtf8WithConv(file),
              platform::text::encodeAnsi(fp.loadTxtFileWithConv(file)))
        << qPrintable(file);
  }
  EXPECT_EQ(fp.loadTxtUtf8WithConv(path("lone16.txt")), "a?b0123456789");
}

TEST_F(FileIoTest, SavedTextsAreAnsiWithCrLf) {
  EXPECT_EQ(fp.saveTxtFile(path("abc.txt"), "abc"), 1);
  EXPECT_EQ(readFile(path("abc.txt")), "abc\r\n");
  // The count gives the last element written, and writing starts at element 1, so element 0 never
  // reaches the file.
  EXPECT_EQ(fp.saveTxtListFile(path("list.txt"), {"ignored", "一", "two"}, 2), 1);
  EXPECT_EQ(readFile(path("list.txt")), QStringLiteral("一\r\ntwo\r\n").toUtf8());
  // A list without lines succeeds and makes an empty file, unlike saveBinFile, which refuses empty
  // data.
  EXPECT_EQ(fp.saveTxtListFile(path("none.txt"), {}, 0), 1);
  EXPECT_EQ(readFile(path("none.txt")), "");
}

TEST_F(FileIoTest, ListFilesKeepTrimmedLinesThatAreNotBlank) {
  // Element 0 is the caller's own and survives each load; the lines start at element 1, and the
  // result counts only those.
  QStringList s{"element zero"};
  EXPECT_EQ(fp.loadTxtListFile(writeFile("four.txt", "a\r\n\r\n  \r\n b \r\n"), s), 2);
  EXPECT_EQ(s, (QStringList{"element zero", "a", "b"}));

  // A line ends at CR LF or a lone CR; a lone LF stays inside its line.
  EXPECT_EQ(fp.loadTxtListFile(fixture("mixed_line_ends.txt"), s), 4);
  // The elements from the load before are replaced, not added to.
  EXPECT_EQ(s.mid(1), (QStringList{"first", "second", "third\nstill third", "fourth"}));
  EXPECT_EQ(fp.loadTxtListFile(writeFile("lf.txt", "a\nb\nc\n"), s), 1);
  EXPECT_EQ(s[1], "a\nb\nc\n");

  // Each line decodes on its own: a GB18030 line next to a UTF-8 one.
  const QByteArray mixed = QStringLiteral("书库").toUtf8() + "\r\n" +
                           platform::text::encodeGb18030(QStringLiteral("第十五章")) + "\r\n";
  EXPECT_EQ(fp.loadTxtListFile(writeFile("mixed.txt", mixed), s), 2);
  EXPECT_EQ(s.mid(1), (QStringList{"书库", "第十五章"}));

  QStringList kept{"x", "y"};
  // When the file is missing the list is not cleared either, so only the 0 tells that it still
  // holds old lines.
  EXPECT_EQ(fp.loadTxtListFile(path("missing.txt"), kept), 0);
  EXPECT_EQ(kept, (QStringList{"x", "y"}));
}

TEST_F(FileIoTest, FolderTextsJoinedUnderNumberedHeadings) {
  writeFile("books/a.txt", "first");
  writeFile("books/b.txt", platform::text::encodeGb18030(QStringLiteral("第二")));
  writeFile("books/c.dat", "other type");
  const QString joined = fp.getAllNRInPath(path("books"), "txt");
  const QString a = QStringLiteral("》a\r\n\r\nfirst\r\n\r\n");
  const QString b = QStringLiteral("》b\r\n\r\n第二\r\n\r\n");
  // The order in which a folder lists its files is not fixed, so both orders are accepted. The
  // number follows that order and not the name, and c.dat stays out because of its extension.
  EXPECT_TRUE(joined == QStringLiteral("《1") + a + QStringLiteral("《2") + b ||
              joined == QStringLiteral("《1") + b + QStringLiteral("《2") + a)
      << joined.toStdString();
  EXPECT_EQ(fp.getAllNRInPath(path("none"), "txt"), QString());
}

TEST_F(FileIoTest, Utf16MarkIsFoundOnlyAtTheStartOfBuffersOfElevenBytesAndMore) {
  // A Latin-1 text holding "\u00FF\u00FE" is no UTF-16 text.
  QByteArray late(1000, 'a');
  late[1] = '\xFF';
  late[2] = '\xFE';
  EXPECT_TRUE(fp.binIsUnicode(QByteArray("\xFF\xFE") + QByteArray(20, 'a')));
  EXPECT_FALSE(fp.binIsUnicode(late));
  EXPECT_FALSE(fp.binIsUnicode(QByteArray("\xFF\xFE") + QByteArray(8, 'a')));  // 10 bytes
  EXPECT_FALSE(fp.binIsUnicode(QByteArray()));
  EXPECT_TRUE(fp.binIsUTF8_3(QByteArray("\xEF\xBB\xBF") + QByteArray(20, 'a')));
  EXPECT_FALSE(fp.binIsUTF8_3(QByteArray(20, 'a')));
}

struct Utf8Guess {
  const char* name;
  QByteArray bytes;
  bool expected;
};

TEST_F(FileIoTest, Utf8HeuristicFollowsThreeByteLeads) {
  // One GB18030 pair deep in plain ASCII must be enough to turn the answer, so the scan may not
  // stop after the first few hundred bytes.
  QByteArray ansiAt600(2000, 'a');
  ansiAt600[600] = '\xB0';
  ansiAt600[601] = '\xA1';
  const QByteArray chinese = QStringLiteral("中文测试，书库").toUtf8();
  // The guess knows only three-byte sequences: the two-byte C3 A9 of "é" counts against UTF-8,
  // while two ANSI bytes alone pass as UTF-8. UTF82ANSI has to cope with that second case. Pure
  // ASCII is accepted, but an empty buffer is not.
  const Utf8Guess cases[] = {
      {"empty", QByteArray(), false},
      {"ascii only", "plain ascii text", true},
      {"ansi byte at 600", ansiAt600, false},
      {"ansi text of more than two bytes", "\xB0\xA1\xB0\xA1", false},
      {"two ansi bytes alone", "\xB0\xA1", true},
      {"three-byte utf-8 mixed with ascii", "ab " + chinese + " cd " + chinese, true},
      {"two-byte utf-8 early", "caf\xC3\xA9 au lait", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fp.binIsUTF8(c.bytes), c.expected) << c.name;
}

TEST_F(FileIoTest, ConversionsToAnsi) {
  QByteArray b =
      QByteArray("\xFF\xFE") + platform::text::encodeUtf16Le(QStringLiteral("书库")) + "x";
  // Each of the two characters takes three bytes in UTF-8. The odd "x" at the end is only half a
  // UTF-16 unit and is dropped.
  EXPECT_EQ(fp.unicode2ANSI(b), 6);
  EXPECT_EQ(b, QStringLiteral("书库").toUtf8());
  b = "\xFF\xFE";
  EXPECT_EQ(fp.unicode2ANSI(b), 0);
  // Only the first unit is a mark: a second one is a character of the text.
  b = QByteArray("\xFF\xFE\xFF\xFE", 4) + platform::text::encodeUtf16Le(QStringLiteral("a"));
  // The kept U+FEFF takes three bytes and the "a" one.
  EXPECT_EQ(fp.unicode2ANSI(b), 4);
  EXPECT_EQ(b, QString(QChar(0xFEFF) + QStringLiteral("a")).toUtf8());

  b = QByteArray("ab\0cd", 5);
  // The conversion ends at the first zero byte, so "cd" is lost.
  EXPECT_EQ(fp.UTF82ANSI(b), 2);
  EXPECT_EQ(b, "ab");
  // GB18030 bytes that the heuristic takes for UTF-8 keep their bytes.
  b = platform::text::encodeGb18030(QStringLiteral("啊"));
  ASSERT_TRUE(fp.binIsUTF8(b));
  // The character is B0 A1 in GB18030, and both bytes must survive even though the guess said
  // UTF-8; decodeAnsi can then still read them as GB18030.
  EXPECT_EQ(fp.UTF82ANSI(b), 2);
  EXPECT_EQ(platform::text::decodeAnsi(b), QStringLiteral("啊"));

  // E4 B8 AD is U+4E2D, given as UTF-16 with the low byte first: 2D 4E. Here too the text ends at
  // the zero byte, so "z" does not appear.
  EXPECT_EQ(fp.DecodeToBytes(QByteArray("\xE4\xB8\xAD\0z", 5)), QByteArray::fromHex("2d4e"));
  EXPECT_EQ(fp.DecodeToBytes(QByteArray()), QByteArray());
  EXPECT_EQ(fp.EncodeToBytes(QStringLiteral("中")), QByteArray("\xE4\xB8\xAD"));
}

TEST_F(FileIoTest, DoubleByteMeasures) {
  const QString text = QStringLiteral("中文ab");
  // A Chinese character counts as two and a Latin letter as one: 2 + 2 + 1 + 1 = 6.
  EXPECT_EQ(fp.ddStrlen(text), 6);
  EXPECT_EQ(fp.ddStrLeft(text, 4), QStringLiteral("中文"));
  // Three units would cut the second character in half, so it is left out whole. From the right
  // the same rule turns 3 into just "ab".
  EXPECT_EQ(fp.ddStrLeft(text, 3), QStringLiteral("中"));
  EXPECT_EQ(fp.ddStrRight(text, 3), QStringLiteral("ab"));
  EXPECT_EQ(fp.ddStrRight(text, 4), QStringLiteral("文ab"));
}

TEST_F(FileIoTest, HtmlPageGivesItsVisibleTextWithoutRunningScripts) {
  const QString plain = fp.loadHtmToTxt(fixture("page_with_script.html"));
  EXPECT_TRUE(plain.contains(QStringLiteral("标题 Heading"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains("First paragraph with bold text."));
  EXPECT_TRUE(plain.contains("Second paragraph."));
  EXPECT_FALSE(plain.contains("SCRIPT"));
  EXPECT_FALSE(plain.contains("Page title"));
  // Qt's plain text can carry this character in place of an embedded object such as an image; it
  // must not reach the caller.
  EXPECT_FALSE(plain.contains(QChar::ObjectReplacementCharacter));
  // The pattern finds an LF that follows anything other than a CR.
  EXPECT_FALSE(plain.contains(QRegularExpression("[^\r]\n"))) << "line ends are CR LF";
  EXPECT_EQ(fp.loadHtmToTxt(path("missing.html")), QString());
}

TEST_F(FileIoTest, HtmlPageReachesNoServer) {
  QTcpServer server;
  // No port is given, so the system picks a free one and the page's links are built from it
  // afterwards.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
  // A stylesheet, an image and a frame, each of which a browser would fetch while loading the
  // page.
  const QString page = "<html><head><link rel=stylesheet href=\"" + url +
                       "s.css\"></head><body><p>text</p><img src=\"" + url +
                       "a.png\"><iframe src=\"" + url + "f.html\"></iframe></body></html>";
  EXPECT_TRUE(fp.loadHtmToTxt(writeFile("page.html", page.toUtf8())).contains("text"));
  // Let any request a document might have started run before looking.
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // A timeout of 0 returns at once, and a connection that is already pending would make it true.
  EXPECT_FALSE(server.waitForNewConnection(0));
}

TEST_F(FileIoTest, HtmlPagesInOtherEncodings) {
  const QString body = QStringLiteral("中文页面");
  const QByteArray gb = platform::text::encodeGb18030(body);
  // The same GB18030 bytes appear once with a declared charset and once without, where only
  // detection can find the encoding; the UTF-16 page is known by its mark. All three must give the
  // same text.
  const QByteArray declared =
      "<html><head><meta charset=\"gb2312\"></head><body>" + gb + "</body></html>";
  const QByteArray undeclared = "<html><body>" + gb + "</body></html>";
  const QByteArray utf16 =
      "\xFF\xFE" + platform::text::encodeUtf16Le(QString("<html><body>" + body + "</body></html>"));
  EXPECT_EQ(fp.loadHtmToTxt(writeFile("declared.html", declared)), body);
  EXPECT_EQ(fp.loadHtmToTxt(writeFile("undeclared.html", undeclared)), body);
  EXPECT_EQ(fp.loadHtmToTxt(writeFile("utf16.html", utf16)), body);
}

}  // namespace
