/*
 * Exercises CompressZIt, which packs and unpacks a byte buffer in place and remembers the plain
 * and packed sizes of its last call. Most tests follow one path: copy a plain buffer, compress the
 * copy, check the sizes, unpack it with the plain length passed back in, and compare. That length
 * travels outside the packed bytes, so the caller has to keep it. Two tests put zlib itself on one
 * side of the trip, which pins the format as well as the round trip. After a failure the buffer
 * must be unchanged and both sizes must read 0.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "foundation/compress_zit.h"
#include "platform/text/encoding.h"
#include "tests/support/sample_bytes.h"

namespace {

using testsupport::noise;

// Gives exactly size bytes of text that compresses well. The 55-byte line is repeated until there
// is enough and then cut, so 200 bytes are four lines (220) cut in the fourth.
QByteArray prose(qsizetype size) {
  const QByteArray line = "The library keeps every book compressed when it pays.\r\n";
  QByteArray data;
  while (data.size() < size) data += line;
  data.truncate(size);
  return data;
}

TEST(CompressZItTest, OfferedCapacityIsOnePercentAndTwelveRoundedHalfToEven) {
  struct Case {
    qsizetype n, capacity;
  };
  // The capacity is n plus one percent plus 12: 1000 gives 1000 + 10 + 12 = 1022. The ties go to
  // the even neighbour: 62.5 falls to 62 while 163.5 rises to 164, so neither cutting off nor
  // rounding half up passes all rows.
  const Case cases[] = {
      {1000, 1022},           {2, 14},
      {50, 62} /* 62.5 */,    {150, 164} /* 163.5 */,
      {250, 264} /* 264.5 */, {10'000'000, 10'100'012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(CompressZIt::compressCapacity(c.n), c.capacity);
  }
}

TEST(CompressZItTest, RoundTripRestoresTheBytesAndReportsBothSizes) {
  struct Case {
    const char* name;
    QByteArray plain;
  };
  // Two bytes is the shortest buffer that gets compressed at all. For noise the packed form may be
  // longer than the plain one; the checks below hold it only to the offered capacity.
  const Case cases[] = {
      {"two bytes", QByteArray("ab")},
      {"text", prose(1000)},
      {"zeros", QByteArray(100'000, '\0')},
      {"noise", noise(1000, 1)},
      {"noise just past the smallest compressed size", noise(256, 5)},
      {"large noise", noise(3 << 20, 2)},
      {"all byte values",
       [] {
         // Each byte value occurs once, so a zero byte and the values above 127 must pass as
         // ordinary data.
         QByteArray all;
         for (int i = 0; i < 256; ++i) all += char(i);
         return all;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so no size can be left over from the case before.
    CompressZIt zip;
    QByteArray data = c.plain;

    ASSERT_EQ(zip.CompressData(data), Z_OK);
    EXPECT_EQ(zip.OriginalSize(), c.plain.size());
    EXPECT_EQ(zip.CompressedSize(), data.size());
    EXPECT_NE(data, c.plain);
    EXPECT_LE(data.size(), CompressZIt::compressCapacity(c.plain.size()));

    // Taken now because unpacking overwrites data. CompressedSize must go on giving the packed
    // length afterwards, not the length of the result.
    const qsizetype packed = data.size();
    ASSERT_EQ(zip.DecompressData(data, std::int32_t(c.plain.size())), Z_OK);
    EXPECT_EQ(data, c.plain);
    EXPECT_EQ(zip.OriginalSize(), c.plain.size());
    EXPECT_EQ(zip.CompressedSize(), packed);
  }
}

// Whatever cannot be shrunk takes no more than deflate's stored blocks; a
// buffer that only starts, or only ends, with such bytes is still compressed
// as a whole.
TEST(CompressZItTest, IncompressibleBytesAreStoredAndMixedBuffersCompressed) {
  // The greatest length of a zlib stream made of stored blocks: a 2-byte header, a 4-byte checksum
  // and 5 bytes for each block of up to 65535 bytes, the number of blocks rounded up. For 1 << 20
  // bytes that is 17 blocks, so 1048576 + 6 + 85 = 1048667.
  const auto storedSize = [](qsizetype n) { return n + 6 + 5 * ((n + 65534) / 65535); };
  struct Case {
    const char* name;
    QByteArray plain;
    // The upper limit for the packed length, in bytes.
    qsizetype most;
  };
  const QByteArray text = prose(1 << 20);
  // The mixed rows allow the noise at full length and the text at a tenth: 65536 + 104857 = 170393
  // bytes for one piece of noise. Storing such a buffer whole because one end of it looks
  // incompressible would take over 1114112 bytes and fail.
  const Case cases[] = {
      {"noise", noise(1 << 20, 6), storedSize(1 << 20)},
      {"noise, then text", noise(64 << 10, 7) + text, (64 << 10) + text.size() / 10},
      {"text, then noise", text + noise(64 << 10, 8), (64 << 10) + text.size() / 10},
      {"noise with text in its middle", noise(64 << 10, 9) + text + noise(64 << 10, 10),
       (128 << 10) + text.size() / 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompressZIt zip;
    QByteArray data = c.plain;
    ASSERT_EQ(zip.CompressData(data), Z_OK);
    EXPECT_LE(data.size(), c.most);
    ASSERT_EQ(zip.DecompressData(data, std::int32_t(c.plain.size())), Z_OK);
    EXPECT_EQ(data, c.plain);
  }
}

TEST(CompressZItTest, OutputIsPlainZlibData) {
  const QByteArray plain = prose(5000);
  QByteArray data = plain;
  CompressZIt zip;
  ASSERT_EQ(zip.CompressData(data), Z_OK);

  QByteArray out(plain.size(), '\0');
  // On entry this is the room in out, on return the number of bytes written. Comparing only that
  // many bytes makes a short result fail.
  uLongf outLen = uLongf(out.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outLen,
                       reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())),
            Z_OK);
  EXPECT_EQ(out.left(qsizetype(outLen)), plain);
}

// Libraries written before hold zlib's own streams, at its default level
// and at whatever level another tool used: each reads back.
TEST(CompressZItTest, StreamsWrittenByZlibReadBack) {
  for (const QByteArray& plain : {prose(5000), noise(256, 3), noise(70'000, 4)}) {
    // Level 0 only stores, and the default level is the constant -1, so it cannot be treated as a
    // number from 0 to 9.
    for (const int level : {Z_DEFAULT_COMPRESSION, 0, 1, 9}) {
      SCOPED_TRACE(testing::Message() << plain.size() << " bytes, level " << level);
      // compressBound covers the worst case, and compress2 then lowers packedLen to the real
      // length. Without the truncate below, zero bytes would follow the stream.
      uLongf packedLen = compressBound(uLong(plain.size()));
      QByteArray data(qsizetype(packedLen), '\0');
      ASSERT_EQ(
          compress2(reinterpret_cast<Bytef*>(data.data()), &packedLen,
                    reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), level),
          Z_OK);
      data.truncate(qsizetype(packedLen));
      CompressZIt zip;
      ASSERT_EQ(zip.DecompressData(data, std::int32_t(plain.size())), Z_OK);
      EXPECT_EQ(data, plain);
    }
  }
}

TEST(CompressZItTest, BuffersOfFewerThanTwoBytesAreLeftAlone) {
  for (const QByteArray& tiny : {QByteArray(), QByteArray("x")}) {
    SCOPED_TRACE(tiny.size());
    CompressZIt zip;
    // Compressing something first makes both sizes non-zero. Otherwise the zeros expected below
    // would be there from the start and prove nothing.
    QByteArray data = prose(300);
    ASSERT_EQ(zip.CompressData(data), Z_OK);  // sizes now set

    data = tiny;
    EXPECT_EQ(zip.CompressData(data), Z_OK);
    EXPECT_EQ(data, tiny);
    EXPECT_EQ(zip.OriginalSize(), 0);
    EXPECT_EQ(zip.CompressedSize(), 0);

    // A buffer this short counts as never compressed, so it succeeds unchanged even though the
    // expected size of 10 is not met.
    EXPECT_EQ(zip.DecompressData(data, 10), Z_OK);
    EXPECT_EQ(data, tiny);
    EXPECT_EQ(zip.OriginalSize(), 0);
    EXPECT_EQ(zip.CompressedSize(), 0);
  }
}

TEST(CompressZItTest, FailedDecompressionLeavesTheDataAndClearsTheSizes) {
  const QByteArray plain = prose(4000);
  QByteArray packed = plain;
  // The same object serves all the cases below, so its sizes are still set by this compression
  // when the first case runs.
  CompressZIt zip;
  ASSERT_EQ(zip.CompressData(packed), Z_OK);
  QByteArray truncated = packed.left(packed.size() / 2);
  QByteArray corrupted = packed;
  // XOR with a non-zero value always changes the byte, whatever the compressor put there.
  corrupted[packed.size() / 2] = char(corrupted[packed.size() / 2] ^ 0x55);

  struct Case {
    const char* name;
    QByteArray data;
    std::int32_t origSize;
    std::int32_t code;
  };
  // The expected size must be exact: on an intact stream one byte too few gives Z_BUF_ERROR and
  // one too many Z_DATA_ERROR. The prose row fails at its first byte, since 'T' is 0x54 and a zlib
  // header needs 8 in its low four bits. A negative size is answered with the class's own code
  // instead of one from zlib.
  const Case cases[] = {
      {"expected size too small", packed, std::int32_t(plain.size()) - 2, Z_BUF_ERROR},
      {"expected size one too small", packed, std::int32_t(plain.size()) - 1, Z_BUF_ERROR},
      {"expected size one too large", packed, std::int32_t(plain.size()) + 1, Z_DATA_ERROR},
      {"expected size zero", packed, 0, Z_BUF_ERROR},
      {"not zlib data", prose(200), 200, Z_DATA_ERROR},
      {"truncated stream", truncated, std::int32_t(plain.size()), Z_DATA_ERROR},
      {"corrupted stream", corrupted, std::int32_t(plain.size()), Z_DATA_ERROR},
      {"negative expected size", packed, -5, CompressZIt::kOwnError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray data = c.data;
    EXPECT_EQ(zip.DecompressData(data, c.origSize), c.code);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(zip.OriginalSize(), 0);
    EXPECT_EQ(zip.CompressedSize(), 0);
  }
}

TEST(CompressZItTest, StringFormsRoundTripAnyText) {
  const QString texts[] = {
      QString(),
      QStringLiteral("a"),
      QStringLiteral("é"),
      QStringLiteral("书库管理 library 书库管理 library 书库管理 library"),
      QString::fromLatin1(prose(2000)),
      QString(5000, QChar(0x4E66)),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(20).toStdString());
    CompressZIt zip;
    QString carried = text;
    ASSERT_EQ(zip.CompressString(carried), Z_OK);
    // The plain size is counted in encoded bytes, not in characters, and DecompressString has to
    // be given that same count.
    const std::int32_t ansiBytes = std::int32_t(platform::text::encodeAnsi(text).size());
    // The empty text and "a" encode to fewer than two bytes and are not compressed, so their sizes
    // say nothing about the text. For the others the string carries one character for each packed
    // byte, which is why its length equals CompressedSize.
    if (ansiBytes >= 2) {
      EXPECT_EQ(zip.OriginalSize(), ansiBytes);
      EXPECT_EQ(zip.CompressedSize(), carried.size());
    }
    ASSERT_EQ(zip.DecompressString(carried, ansiBytes), Z_OK);
    EXPECT_EQ(carried, text);
  }
}

TEST(CompressZItTest, DecompressedStringReadsOlderChineseBytesAsGb18030) {
  const QString text = QStringLiteral("旧书库的文本");
  QByteArray packed = platform::text::encodeGb18030(text);
  // Six characters of two bytes each make 12. It has to be read before CompressData replaces the
  // buffer.
  const std::int32_t plainSize = std::int32_t(packed.size());
  CompressZIt zip;
  ASSERT_EQ(zip.CompressData(packed), Z_OK);

  // Latin-1 maps each byte to the character of the same value, which is the form DecompressString
  // takes its packed bytes in.
  QString carried = QString::fromLatin1(packed);
  ASSERT_EQ(zip.DecompressString(carried, plainSize), Z_OK);
  EXPECT_EQ(carried, text);
}

TEST(CompressZItTest, DecompressingATextThatCarriesNoCompressedBytesFails) {
  // Neither text can be a stream: the first fits into bytes but has no zlib header, the second has
  // characters above U+00FF, which stand for no byte. Both must end in the same error.
  for (const QString& text : {QStringLiteral("plain words"), QStringLiteral("书库")}) {
    SCOPED_TRACE(text.toStdString());
    CompressZIt zip;
    QString data = text;
    EXPECT_EQ(zip.DecompressString(data, 100), Z_DATA_ERROR);
    EXPECT_EQ(data, text);
    EXPECT_EQ(zip.OriginalSize(), 0);
    EXPECT_EQ(zip.CompressedSize(), 0);
  }
}

TEST(CompressZItTest, WinAPIErrorGivesTheSystemText) {
  for (int code : {ENOENT, EACCES, ENOSPC}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CompressZIt::WinAPIError(code), QString::fromLocal8Bit(std::strerror(code)));
  }
  // Two empty strings would also compare equal in the loop, so one text is checked to be there.
  EXPECT_FALSE(CompressZIt::WinAPIError(ENOENT).isEmpty());
}

}  // namespace
