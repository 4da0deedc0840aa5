#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/store/media_fixture.h"

namespace {

using storetest::MediaTest;

// A file without an extension ("notes") and one with ("notes.txt") are two
// books in every writer that updates a book of the same title and format:
// each keeps its own content, and importing again updates each in place.
TEST_F(MediaTest, AFileWithoutExtensionKeepsItsOwnBook) {
  const QByteArray bare("the notes without an extension, long enough to store");
  const QByteArray text("the notes of the text file, with other bytes in them");
  writeFile("folder/notes", bare);
  writeFile("folder/notes.txt", text);
  const QString folder = path("folder");
  qint32 round = 0;
  const std::vector<std::pair<const char*, std::function<void(qint32)>>> writers = {
      {"insertOrUpdateDirs",
       [&](qint32 lx) { EXPECT_EQ(book.insertOrUpdateDirs(folder, "*", lx), 2); }},
      {"loadFromFileLX", [&](qint32 lx) { book.loadFromFileLX(lx, folder); }},
      {"insertOrUpdateFile",
       [&](qint32 lx) {
         EXPECT_NE(book.insertOrUpdateFile(lx, folder + "/notes.txt"), 0);
         EXPECT_NE(book.insertOrUpdateFile(lx, folder + "/notes"), 0);
       }},
      {"insertOrUpdateBin",
       [&](qint32 lx) {
         EXPECT_NE(book.insertOrUpdateBin(lx, "notes", text, text.size(), "txt", 0x20), 0);
         EXPECT_NE(book.insertOrUpdateBin(lx, "notes", bare, bare.size(), "", 0x20), 0);
       }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    const qint32 into = book.insertPathBT(QString("round %1").arg(++round), 1);
    for (int pass = 1; pass <= 2; ++pass) {
      SCOPED_TRACE(pass);
      write(into);
      const qint32 lx =
          book.findPidPath(into, "folder") != 0 ? book.findPidPath(into, "folder") : into;
      IdArray books(1, 0);
      ASSERT_EQ(book.getAllNRSubID(lx, books), 2);
      const qint32 withExtension = book.findNrBT(lx, "notes", "txt");
      ASSERT_NE(withExtension, 0);
      const qint32 without = books[1] == withExtension ? books[2] : books[1];
      EXPECT_EQ(book.gsByid(without), "");
      EXPECT_EQ(storedHead(withExtension), text);
      EXPECT_EQ(storedHead(without), bare);
    }
  }
}

// The media import of a file without an extension leaves an ordinary book
// of its title and another format as it was, and stores a book of its own.
TEST_F(MediaTest, AMediaFileWithoutExtensionKeepsItsOwnBook) {
  const qint32 lx = book.insertPathBT("films", 1);
  const qint32 ordinary = book.insertText(lx, "clip", "an ordinary text book");
  ASSERT_NE(ordinary, 0);
  const QString clip = mediaFile("films/clip", 5000, 1);
  const QByteArray clipBytes = readFile(clip);
  book.insertAMediaDir(1, path("films"));
  IdArray books(1, 0);
  ASSERT_EQ(book.getAllNRSubID(lx, books), 2);
  EXPECT_EQ(storedHead(ordinary), "an ordinary text book");
  EXPECT_EQ(book.gsByid(ordinary), "txt");
  EXPECT_FALSE(book.bookISAMedia(ordinary));
  const qint32 media = books[1] == ordinary ? books[2] : books[1];
  EXPECT_TRUE(book.bookISAMedia(media));
  EXPECT_EQ(storedHead(media), clipBytes.left(4096));
  EXPECT_EQ(book.restoreAMedia(media, true), clip);
  EXPECT_EQ(readFile(clip), clipBytes);
}

}  // namespace
