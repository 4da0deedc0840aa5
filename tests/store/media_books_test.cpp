#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "tests/store/media_fixture.h"

namespace {

using storetest::MediaTest;

TEST_F(MediaTest, FileRowTakesTitleAndPathSeparately) {
  const QString file = mediaFile("films/a.mp4", 500);
  EXPECT_EQ(book.saveAMediaFileName(0, "x", file), 0);
  EXPECT_EQ(book.saveAMediaFileName(7, "", file), 1);
  auto row = fileRow(7);
  EXPECT_EQ(row.fileName, file);
  EXPECT_EQ(row.size, 500);
  EXPECT_EQ(row.bt, "");
  clsFilePath names;
  ASSERT_TRUE(row.codedFileName.endsWith(".mp4"));
  EXPECT_EQ(names.Decode(row.codedFileName.chopped(4)), "a");

  const QString title = QString(50, QChar(0x4E2D));
  EXPECT_EQ(book.saveAMediaFileName(7, title, ""), 1);
  row = fileRow(7);
  EXPECT_EQ(row.bt, title.left(40));
  EXPECT_EQ(row.fileName, file);
}

TEST_F(MediaTest, ProtectingAgainKeepsTheLengthAndTheTail) {
  for (int length : {10000, 1000}) {
    SCOPED_TRACE(length);
    const QString file = mediaFile(QString("f%1.bin").arg(length), length);
    const QByteArray original = readFile(file);
    const qint32 id = addRow(10 + length, 1, "f", false, 0x420);
    ASSERT_EQ(book.saveAMediaFileName(id, "f", file), 1);
    ASSERT_TRUE(book.encodeAmediaFile(id));
    const QByteArray protectedBytes = readFile(file);
    ASSERT_EQ(protectedBytes.size(), length);
    EXPECT_EQ(protectedBytes.at(0), '\0');
    EXPECT_NE(protectedBytes.left(1000), original.left(1000));
    EXPECT_EQ(protectedBytes.mid(4096), original.mid(4096));
  }
}

TEST_F(MediaTest, OnlyMediaBooksWithTheirOwnRegularFilesAreProtected) {
  const QString file = mediaFile("a.mp4", 6000);
  const QString target = mediaFile("outside/real.mp4", 6000, 3);
  const qint32 media = addRow(10, 1, "a", false, 0x420);
  const qint32 plain = addRow(11, 1, "plain", false, 0x20);
  const qint32 noRow = addRow(12, 1, "norow", false, 0x420);
  ASSERT_EQ(book.saveAMediaFileName(media, "a", file), 1);
  ASSERT_EQ(book.saveAMediaFileName(plain, "plain", file), 1);
  const QByteArray before = readFile(file);

  EXPECT_FALSE(book.encodeAmediaFile(0));
  EXPECT_FALSE(book.encodeAmediaFile(plain));
  EXPECT_FALSE(book.encodeAmediaFile(noRow));
  EXPECT_FALSE(book.encodeAmediaFile(999));
  EXPECT_EQ(readFile(file), before);

  // Another file in its place (another length), a link in its place, or
  // no file at all: nothing is written anywhere.
  const QByteArray replaced = patterned(3000, 5);
  writeFile("a.mp4", replaced);
  EXPECT_FALSE(book.encodeAmediaFile(media));
  EXPECT_EQ(readFile(file), replaced);
  QFile::remove(file);
  ASSERT_TRUE(QFile::link(target, file));
  EXPECT_FALSE(book.encodeAmediaFile(media));
  EXPECT_EQ(readFile(target), patterned(6000, 3));
  QFile::remove(file);
  EXPECT_FALSE(book.encodeAmediaFile(media));
  EXPECT_FALSE(QFileInfo::exists(file));
}

}  // namespace
