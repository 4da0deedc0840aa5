/*
 * Checks the digit coding and the array scrambling of clsFilePath. Encode turns each UTF-8 byte of
 * a text into eight decimal digits that vary from call to call, and Decode takes back any such
 * coding but answers malformed digits with an empty text. encodeL scrambles an array in place and
 * restores it when applied again.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "foundation/cls_file_path.h"

namespace {

TEST(NameCode, EncodeGivesEightDigitsPerAnsiByteAndDecodesBack) {
  clsFilePath fp;
  const QString texts[] = {
      "abc",
      QStringLiteral("书"),
      QStringLiteral("密码 pass 123！"),
      "~!@#$%^&*()_+{}|:\"<>?",
      QString::fromUtf8("\xF0\x9F\x98\x80"),
      QString(QChar(0)) + "nul",
      QString(200, u'x'),
  };
  const QRegularExpression digitsOnly("^[0-9]+$");
  for (const QString& text : texts) {
    const QString coded = fp.Encode(text);
    EXPECT_TRUE(digitsOnly.match(coded).hasMatch()) << coded.toStdString();
    // The length follows the bytes and not the characters: the emoji takes four bytes and so 32
    // digits.
    EXPECT_EQ(coded.size(), 8 * text.toUtf8().size()) << text.toStdString();
    EXPECT_EQ(fp.Decode(coded), text) << text.toStdString();
  }
  EXPECT_EQ(fp.Encode("abc").size(), 24);
  EXPECT_EQ(fp.Encode(QStringLiteral("书")).size(), 16 * 3 / 2);  // 3 UTF-8 bytes
  EXPECT_EQ(fp.Encode(QString()), QString());
}

TEST(NameCode, EachCodingDiffersAndAllDecodeAlike) {
  clsFilePath fp;
  const QString password = QStringLiteral("secret密码");
  QSet<QString> codings;
  for (int i = 0; i < 20; ++i) {
    const QString coded = fp.Encode(password);
    codings.insert(coded);
    EXPECT_EQ(fp.Decode(coded), password);
  }
  // The codings vary by chance, so a few repeats among the 20 are tolerated.
  EXPECT_GT(codings.size(), 15);
  // Equal bytes do not show one repeating pattern within a coding.
  const QString coded = fp.Encode("aaaaaaaa");
  QSet<QString> groups;
  // Each group of eight digits stands for one byte, here the same letter eight times; at least two
  // groups must differ.
  for (int i = 0; i < coded.size(); i += 8) groups.insert(coded.mid(i, 8));
  EXPECT_GT(groups.size(), 1);
}

TEST(NameCode, DecodeRefusesDigitsNoCodingMakes) {
  clsFilePath fp;
  const QString valid = fp.Encode("ok");
  // Four digits hold the code of one symbol, and two symbols make a byte. Each entry breaks one of
  // these rules or uses a code that no symbol has.
  const QString invalid[] = {
      "00000000",                    // code 0 is no symbol
      "00320033",                    // the blank is no symbol
      "01270033",                    // DEL is no symbol
      valid.left(valid.size() - 1),  // not whole groups
      valid + "0033",                // half a byte
      QString(valid).replace(0, 1, "x"),
      "99999999",
  };
  // A refusal looks the same as the decoding of an empty text, so the result alone cannot tell a
  // caller which it was.
  for (const QString& ss : invalid) EXPECT_EQ(fp.Decode(ss), QString()) << ss.toStdString();
  EXPECT_EQ(fp.Decode(QString()), QString());
}

TEST(NameCode, ArrayScramblingUndoesItself) {
  clsFilePath fp;
  const std::vector<int> original{0, 1, -1, 123456789, INT32_MIN, INT32_MAX};
  std::vector<int> a = original;
  EXPECT_TRUE(fp.encodeL(a));
  // Every element must change, including 0, -1 and both ends of the int range.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], original[i]) << i;
  EXPECT_TRUE(fp.encodeL(a));
  EXPECT_EQ(a, original);
  std::vector<int> empty;
  // An empty array has nothing to scramble and is reported as false.
  EXPECT_FALSE(fp.encodeL(empty));
}

}  // namespace
