#include <gtest/gtest.h>

#include <QFile>

#include "platform/text/encoding.h"

namespace platform::text {
namespace {

TEST(FileNames, EveryNameComesBackByteForByte) {
  const QByteArray names[] = {
      "/books/a b.txt",
      "/书库/𝄞 notes.ebl",
      "/books/\xff"
      "name",
      "/books/caf\xe9",
      "\x80\xbf",
      "/cut/\xe4\xb9",
      "/overlong/\xc0\xaf",
      "/surrogate/\xed\xa0\x80",
      "/above/\xf4\x90\x80\x80",
      "/mixed/\xe4\xb9\xa6\xff\xe5\xba\x93",
      "\xef\xbb\xbfnotes.txt",
      "\xef\xbb\xbf",
      "/after a stray byte/\xff\xef\xbb\xbf.txt",
      "",
  };
  for (const QByteArray& name : names)
    EXPECT_EQ(encodeFileName(decodeFileName(name)), name) << name.toHex().toStdString();
}

TEST(FileNames, ValidNamesAreWhatQtMakesOfThem) {
  const QByteArray name = "/书库/𝄞 a.ebl";
  EXPECT_EQ(decodeFileName(name), QFile::decodeName(name));
  EXPECT_EQ(encodeFileName(QFile::decodeName(name)), name);
  // A byte that is no UTF-8 is one character of its own, not a replacement.
  const QString text = decodeFileName(
      "a\xff"
      "b");
  ASSERT_EQ(text.size(), 3);
  EXPECT_EQ(text.at(1).unicode(), 0xDCFF);
  EXPECT_NE(decodeFileName("\xfe"), decodeFileName("\xff"));
  // A leading byte-order mark is a character of the name, not a mark to drop:
  // "\uFEFFa.txt" and "a.txt" are two files.
  EXPECT_EQ(decodeFileName("\xef\xbb\xbf"
                           "a.txt"),
            QStringLiteral("\uFEFFa.txt"));
}

}  // namespace
}  // namespace platform::text
