#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "foundation/cls_file_path.h"
#include "tests/store/media_fixture.h"
#include "tests/support/crafted_sql.h"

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

// A library from elsewhere names files through its file table. The store
// writes into a file only when it made that very file a media file here, and
// reaches it only by the canonical path it recorded.
TEST_F(MediaTest, CraftedFileRowsNeverWriteIntoOtherFiles) {
  const QString imported = mediaFile("films/a.mp4", 6000);
  const qint32 id = book.insertAMediaFile(1, imported);
  ASSERT_NE(id, 0);
  const QString victim = mediaFile("home/.profile", 6000, 7);
  ASSERT_TRUE(QFile::link(imported, path("films/link.mp4")));
  book.closeDB();
  const auto name = [&](const QString& fileName) {
    return QString("UPDATE file SET fileName='%1' WHERE id=%2;").arg(fileName).arg(id);
  };
  struct Craft {
    const char* what;
    QString sql;
  };
  const Craft crafts[] = {
      {"a file never protected here", name(victim)},
      {"a relative path", name(QDir::current().relativeFilePath(imported))},
      {"a path through a link", name(path("films/link.mp4"))},
      {"a path with ..", name(path("films/../films/a.mp4"))},
      {"a recorded size of 0", QString("UPDATE file SET size=0 WHERE id=%1;").arg(id)},
  };
  const QByteArray importedBytes = readFile(imported);
  const QByteArray victimBytes = readFile(victim);
  for (const Craft& c : crafts) {
    SCOPED_TRACE(c.what);
    const QString crafted = path(QString("crafted-%1.ebl").arg(&c - crafts));
    ASSERT_TRUE(QFile::copy(lib, crafted));
    ASSERT_EQ(testsupport::craftSql(crafted, c.sql), "");
    ctreebook other;
    std::vector<QString> messages;
    const auto onShowMsg = other.showMsg.subscribe(
        [&](qint32, const QString& text, bool&) { messages.push_back(text); });
    ASSERT_TRUE(other.openDB(crafted));
    EXPECT_EQ(other.restoreAMedia(id), "");
    EXPECT_FALSE(other.encodeAmediaFile(id));
    other.closeDB();
    EXPECT_EQ(messages, std::vector<QString>{"a: its media file was not made here and is left "
                                             "untouched."});
    EXPECT_EQ(readFile(victim), victimBytes);
    EXPECT_EQ(readFile(imported), importedBytes);
  }
}

// The recorded file itself changed: replaced by another of the same length,
// or its head edited by another program. Neither head is written into it.
TEST_F(MediaTest, RecordedFileThatChangedIsLeftUntouched) {
  struct Change {
    const char* what;
    std::function<void(const QString&)> apply;
  };
  const Change changes[] = {
      {"replaced",
       [&](const QString& f) {
         QFile::remove(f);
         writeFile("films/a.mp4", patterned(6000, 5));
       }},
      {"head edited",
       [&](const QString& f) {
         QFile file(f);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.write("edited");
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const QString file = mediaFile("films/a.mp4", 6000);
    const qint32 id = book.insertAMediaFile(1, file);
    ASSERT_NE(id, 0);
    c.apply(file);
    const QByteArray changed = readFile(file);
    EXPECT_EQ(book.restoreAMedia(id), "");
    EXPECT_FALSE(book.encodeAmediaFile(id));
    EXPECT_EQ(readFile(file), changed);
    ASSERT_TRUE(book.deleteRec(1, "a", "mp4"));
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

// A media text book whose disk file is gone gives a combined book nothing,
// so deleting the sources keeps it; one whose file is there joins and goes.
TEST_F(MediaTest, CombiningWithDeletionKeepsAMediaBookWhoseFileIsGone) {
  const qint32 gone = book.insertAMediaFile(1, writeFile("texts/gone.txt", "gone text"));
  const qint32 kept = book.insertAMediaFile(1, writeFile("texts/here.txt", "here text"));
  ASSERT_NE(gone, 0);
  ASSERT_NE(kept, 0);
  ASSERT_TRUE(QFile::remove(path("texts/gone.txt")));
  const qint32 id = book.combineNR({0, gone, kept}, 2, 1, "Both", false, true);
  ASSERT_NE(id, 0);
  EXPECT_EQ(book.getTextNR(id), "\r\n\r\nhere text\r\n\r\n");
  EXPECT_EQ(book.BTByID(gone), "gone");
  EXPECT_EQ(book.findNrBT(1, "here", "txt"), 0);
}

}  // namespace
