#include <gtest/gtest.h>

#include <QFile>

#include "tests/store/media_fixture.h"

namespace {

using storetest::MediaTest;

// A deleted media book held the only copy of its file's head: the file gets
// it back first, in every state the book can be in.
TEST_F(MediaTest, DeletingMediaBooksGivesTheirFilesTheirHeads) {
  const qint32 cls = book.insertPathBT("Films", 1, 16);
  struct Film {
    QString file;
    QByteArray bytes;
    qint32 id = 0;
  };
  std::vector<Film> films;
  for (int i = 0; i < 3; ++i) {
    Film f;
    f.file = mediaFile(QString("films/f%1.mp4").arg(i), 3000 + 4000 * i, i);
    f.bytes = readFile(f.file);
    f.id = book.insertAMediaFile(cls, f.file);
    ASSERT_NE(f.id, 0);
    ASSERT_NE(readFile(f.file), f.bytes) << "protected";
    films.push_back(f);
  }
  // One is shown (restored and queued), then deleted alone: the queue
  // forgets it, so closing the library does not protect the file again.
  ASSERT_EQ(book.restoreAMedia(films[0].id), films[0].file);
  ASSERT_TRUE(book.deleteNRRecWithBT(films[0].id));
  // The class with the others (one protected, one without its file).
  QFile::remove(films[2].file);
  ASSERT_TRUE(book.deletePath(cls));
  book.closeDB();
  EXPECT_EQ(readFile(films[0].file), films[0].bytes);
  EXPECT_EQ(readFile(films[1].file), films[1].bytes);
  EXPECT_FALSE(QFile::exists(films[2].file));
  ASSERT_TRUE(book.openDB(lib));
  for (const Film& f : films) EXPECT_EQ(book.BTByID(f.id), "") << f.id;
}

// A file that is not the one protected here is never written, and its book
// goes as any other.
TEST_F(MediaTest, DeletingAMediaBookLeavesAForeignFileAlone) {
  const QString file = mediaFile("films/a.mp4", 6000);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_NE(id, 0);
  QFile::remove(file);
  writeFile("films/a.mp4", patterned(6000, 9));
  const QByteArray other = readFile(file);
  EXPECT_TRUE(book.deleteNRRecWithBT(id));
  EXPECT_EQ(readFile(file), other);
  EXPECT_EQ(book.BTByID(id), "");
}

}  // namespace
