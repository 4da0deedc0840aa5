/*
 * Checks CRC-32, the XMODEM CRC and CRC-CCITT-FALSE against one table of known answers, and CRC-32
 * also against a slow bit-by-bit version. A clsCRC object keeps an algorithm and a running
 * register between calls: choosing an algorithm or clearing starts the register afresh, added
 * pieces move it on in order, and the value can be read at any point. Results are signed 32-bit
 * integers, so expected values pass through a conversion first. Checksums of files must equal
 * those of the same bytes in memory.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/cls_crc.h"
#include "foundation/mod_crc32.h"
#include "platform/text/encoding.h"
#include "tests/support/sample_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Keeps the bits and changes only the reading: 0xCBF43926 is 3421780262 unsigned and becomes
// -873187034.
constexpr std::int32_t asStored(std::uint32_t crc) {
  return static_cast<std::int32_t>(crc);
}

// The checksum as defined bit by bit, to check the fast one against.
std::uint32_t bitwiseCrc32(const QByteArray& data) {
  // The register starts with all bits set and is inverted at the end, so empty input gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : data) {
    // Without the cast a byte above 127 could be sign-extended and would flip the upper 24 bits of
    // the register as well.
    crc ^= static_cast<unsigned char>(byte);
    // Bits leave at the low end, so the constant is the CRC-32 polynomial 0x04C11DB7 with its bit
    // order reversed.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

using testsupport::noise;

struct Vector {
  QByteArray data;
  std::uint32_t crc32, xmodem, ccittFalse;
};

// The empty row shows the starting values: 0 for XMODEM and 0xFFFF for CCITT-FALSE. In the last
// row a single zero byte leaves XMODEM at 0 but still changes the other two.
const Vector kVectors[] = {
    {QByteArray(), 0x00000000u, 0x0000u, 0xFFFFu},
    {QByteArray("123456789"), 0xCBF43926u, 0x31C3u, 0x29B1u},
    {QByteArray("a"), 0xE8B7BE43u, 0x7C87u, 0x9D77u},
    {QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u, 0xF0C8u, 0x8FDDu},
    {QByteArray(1, '\0'), 0xD202EF8Du, 0x0000u, 0xE1F0u},
};

TEST(Crc32Test, GivesTheStandardChecksumAsASignedValue) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.data.toStdString());
    EXPECT_EQ(Modcrc32::getCRC32(v.data), asStored(v.crc32));
  }
  EXPECT_LT(Modcrc32::getCRC32(QByteArray("123456789")), 0);  // top bit set
  // 0x414FA339 has its top bit clear and so stays positive.
  EXPECT_GT(Modcrc32::getCRC32(QByteArray("The quick brown fox jumps over the lazy dog")), 0);
}

TEST(Crc32Test, AgreesWithTheBitwiseDefinitionAtEveryLength) {
  const QByteArray data = noise(4100, 7);
  // The lengths lie on and beside 8, 16, 32 and 64, where code that works in blocks passes over to
  // its remaining bytes.
  for (qsizetype length :
       {1, 2, 3, 7, 8, 9, 15, 16, 31, 32, 33, 63, 64, 65, 255, 1024, 4099, 4100}) {
    SCOPED_TRACE(length);
    const QByteArray piece = data.left(length);
    EXPECT_EQ(Modcrc32::getCRC32(piece), asStored(bitwiseCrc32(piece)));
    // An unaligned start must not matter either.
    const QByteArray shifted = data.mid(1, length);
    EXPECT_EQ(Modcrc32::getCRC32(shifted), asStored(bitwiseCrc32(shifted)));
  }
}

TEST(ClsCrcTest, NewObjectComputesCrc32AndAlgorithmZeroSwitchesToXmodem) {
  clsCRC crc;
  EXPECT_EQ(crc.Algorithm(), -1);
  // One object takes all the rows in turn, so each CalculateBytes must start from a fresh
  // register.
  for (const Vector& v : kVectors) EXPECT_EQ(crc.CalculateBytes(v.data), asStored(v.crc32));

  crc.setAlgorithm(0);
  EXPECT_EQ(crc.Algorithm(), 0);
  for (const Vector& v : kVectors) EXPECT_EQ(crc.CalculateBytes(v.data), std::int32_t(v.xmodem));

  // Values other than 0 all select CRC-32 and read back as -1, not as the number given.
  for (std::int32_t other : {1, 2, -1}) {
    crc.setAlgorithm(other);
    EXPECT_EQ(crc.Algorithm(), -1);
    EXPECT_EQ(crc.CalculateBytes(QByteArray("123456789")), asStored(0xCBF43926u));
  }
}

TEST(ClsCrcTest, PiecesAddUpToTheWhole) {
  const QByteArray whole = noise(10'000, 3);
  // 0 is XMODEM, and 1 falls back to CRC-32.
  for (std::int32_t algorithm : {0, 1}) {
    SCOPED_TRACE(algorithm);
    clsCRC crc;
    crc.setAlgorithm(algorithm);
    const std::int32_t expected = crc.CalculateBytes(whole);

    // The pieces of 1, 0, 4096 and 5903 bytes add up to the 10000 of the whole, with no byte left
    // out or taken twice.
    crc.Clear();
    crc.AddBytes(whole.left(1));
    crc.AddBytes(QByteArray());  // changes nothing
    crc.AddBytes(whole.mid(1, 4096));
    EXPECT_EQ(crc.AddBytes(whole.mid(4097)), expected);
    EXPECT_EQ(crc.Value(), expected);

    // Switching the algorithm starts afresh.
    crc.setAlgorithm(algorithm);
    EXPECT_EQ(crc.AddBytes(whole), expected);
  }
}

TEST(ClsCrcTest, ValueWriteSetsTheRegisterAsGiven) {
  clsCRC crc;
  crc.setValue(0);  // register 0: the inverse reads as all ones
  EXPECT_EQ(crc.Value(), -1);
  crc.setValue(0xFFFFFFFF);  // the cleared register: the CRC of nothing
  EXPECT_EQ(crc.AddBytes(QByteArray("123456789")), asStored(0xCBF43926u));

  // XMODEM has no final inversion, so the register reads back exactly as it was set.
  crc.setAlgorithm(0);
  crc.setValue(0x1234);
  EXPECT_EQ(crc.Value(), 0x1234);
  crc.setValue(0x31C3);
  EXPECT_EQ(crc.Value(), 0x31C3);
}

TEST(ClsCrcTest, TextsAreCheckedOverTheirAnsiBytes) {
  const QString text = QStringLiteral("书库 library");
  clsCRC crc;
  EXPECT_EQ(crc.CalculateString(text), Modcrc32::getCRC32(platform::text::encodeAnsi(text)));
  crc.Clear();
  // The cut falls between two characters, so the encoded halves join to the same bytes as the
  // encoded whole.
  crc.AddString(QStringLiteral("书库"));
  EXPECT_EQ(crc.AddString(QStringLiteral(" library")),
            Modcrc32::getCRC32(platform::text::encodeAnsi(text)));
}

TEST(ClsCrcTest, CcittFalseGivesTwoBytesHighFirst) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.data.toStdString());
    // 0x29B1 becomes the bytes 29 B1. The array has no terminating zero, hence the explicit length
    // below.
    const char bytes[] = {char(v.ccittFalse >> 8), char(v.ccittFalse & 0xFF)};
    const QByteArray expected(bytes, 2);
    EXPECT_EQ(clsCRC::CRC_CCITT(v.data), expected);
  }
}

class ClsCrcFileTest : public testsupport::TempDirTest {};

TEST_F(ClsCrcFileTest, FileChecksumsMatchTheirBytes) {
  const QByteArray large = noise((3 << 20) + 17, 9);  // spans several reads
  clsCRC crc;
  for (const QByteArray& bytes : {QByteArray("123456789"), large}) {
    // The checksum arrives as an int inside a QVariant. The type is checked first because toInt
    // would also convert a text.
    const QVariant value = crc.CalculateFile(writeFile(QStringLiteral("book.bin"), bytes));
    ASSERT_EQ(value.typeId(), QMetaType::Int);
    EXPECT_EQ(value.toInt(), Modcrc32::getCRC32(bytes));
  }
}

TEST_F(ClsCrcFileTest, EmptyFileGivesNoValueAndUnreadableFileGivesZeros) {
  clsCRC crc;
  EXPECT_FALSE(crc.CalculateFile(writeFile(QStringLiteral("empty.txt"), QByteArray())).isValid());

  // A missing file and a folder give the text "00000000", an empty file an invalid QVariant.
  // Callers have to look at the type, since converting that text to a number gives 0, which is
  // also a possible checksum.
  for (const QString& unreadable : {path(QStringLiteral("missing.txt")), dir()}) {
    SCOPED_TRACE(unreadable.toStdString());
    const QVariant value = crc.CalculateFile(unreadable);
    EXPECT_EQ(value.typeId(), QMetaType::QString);
    EXPECT_EQ(value.toString(), QStringLiteral("00000000"));
  }
}

}  // namespace
