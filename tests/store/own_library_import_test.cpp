#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "tests/store/media_fixture.h"

namespace {

using storetest::MediaTest;

// A library that lies in the folder it imports: every import and media path
// leaves the library's own file, its journal files and a hard link to it
// unread and untouched, names each in a message, and stores the two texts
// beside them.
class OwnLibraryImportTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    book.closeDB();
    own = path("shelf/Own.ebl");
    ASSERT_TRUE(QDir().mkpath(path("shelf")));
    ASSERT_TRUE(book.createBookMDB(own));
    ASSERT_TRUE(book.openDB(own));
    ASSERT_TRUE(book.insertText(1, "seed", "a row, so the journal files hold something") != 0);
    ASSERT_EQ(::link(QFile::encodeName(own).constData(),
                     QFile::encodeName(path("shelf/alias")).constData()),
              0);
    ASSERT_TRUE(QFileInfo::exists(own + "-wal") && QFileInfo::exists(own + "-shm"));
    mediaFile("shelf/one.txt", 5000, 1);
    mediaFile("shelf/two.txt", 6000, 2);
  }

  // Whether each of the open library's files in the folder still begins as
  // SQLite wrote it: a protected head would be random after its first byte.
  void expectLibraryHeadsWhole() const {
    for (const char* name : {"Own.ebl", "alias"})
      EXPECT_TRUE(readFile(path(QString("shelf/") + name)).startsWith("SQLite format 3")) << name;
    const QByteArray wal = readFile(path("shelf/Own.ebl-wal"));
    if (!wal.isEmpty()) {
      EXPECT_TRUE(wal.startsWith("\x37\x7f\x06\x82") || wal.startsWith("\x37\x7f\x06\x83"));
    }
  }

  QString own;
};

TEST_F(OwnLibraryImportTest, EveryImportSkipsTheOpenLibraryAndItsJournals) {
  const QString shelf = path("shelf");
  const auto eachFile = [&](const std::function<qint32(const QString&)>& import) {
    qint32 n = 0;
    for (const QString& name : QDir(shelf).entryList(QDir::Files, QDir::Name))
      n += import(shelf + "/" + name) != 0 ? 1 : 0;
    return n;
  };
  const auto booksIn = [&](qint32 lx) {
    IdArray books(1, 0);
    return book.getAllNRSubID(lx, books);
  };
  const std::vector<std::pair<const char*, std::function<qint32(qint32)>>> paths = {
      {"insertOrUpdateDirs", [&](qint32 lx) { return book.insertOrUpdateDirs(shelf, "*", lx); }},
      {"loadFromFileLX",
       [&](qint32 lx) {
         book.loadFromFileLX(lx, shelf);
         return booksIn(lx);
       }},
      {"insertFile",
       [&](qint32 lx) {
         return eachFile([&](const QString& f) { return book.insertFile(lx, f); });
       }},
      {"insertOrUpdateFile",
       [&](qint32 lx) {
         return eachFile([&](const QString& f) { return book.insertOrUpdateFile(lx, f); });
       }},
      {"updateFile",
       [&](qint32 lx) {
         const qint32 target = book.insertText(lx, "target", "to be replaced");
         for (const char* name : {"Own.ebl", "Own.ebl-wal", "Own.ebl-shm", "alias"})
           EXPECT_EQ(book.updateFile(target, lx, shelf + "/" + name, "txt", true), 0) << name;
         return 2;
       }},
      {"insertAMediaDir",
       [&](qint32 lx) {
         book.insertAMediaDir(lx, shelf);
         return booksIn(lx);
       }},
  };
  for (const auto& [name, import] : paths) {
    SCOPED_TRACE(name);
    QStringList messages;
    const auto onShowMsg =
        book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
    const qint32 lx = book.insertPathBT(QString("into ") + name, 1);
    ASSERT_NE(lx, 0);

    EXPECT_EQ(import(lx), 2);

    expectLibraryHeadsWhole();
    for (const char* file : {"Own.ebl", "Own.ebl-wal", "Own.ebl-shm", "alias"}) {
      const QString said =
          "<" + shelf + "/" + file + "> belongs to the open library <" + own + ">, skipped.";
      EXPECT_TRUE(messages.contains(said)) << file << ": " << messages.join('|').toStdString();
    }
    for (const char* title : {"Own", "alias"}) {
      EXPECT_EQ(book.findNrBT(lx, title), 0) << title;
      EXPECT_EQ(book.findNrBT(book.findPidPath(lx, "shelf"), title), 0) << title;
      EXPECT_EQ(book.findNrBT(book.findPidPath(1, "shelf"), title), 0) << title;
    }
  }
  // Still a sound library: it opens again and holds what was written.
  book.closeDB();
  ASSERT_TRUE(book.openDB(own));
  EXPECT_NE(book.findNrBT(1, "seed"), 0);
}

// A library this program holds open on another store object counts as well.
TEST_F(OwnLibraryImportTest, ALibraryOpenOnAnotherStoreIsSkippedToo) {
  ctreebook other;
  ASSERT_TRUE(other.createBookMDB(path("Other.ebl")));
  ASSERT_TRUE(other.openDB(path("Other.ebl")));
  QStringList messages;
  const auto onShowMsg =
      other.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
  EXPECT_EQ(other.insertFile(1, own), 0);
  EXPECT_EQ(other.insertOrUpdateDirs(path("shelf"), "*", 1), 2);
  EXPECT_TRUE(
      messages.contains("<" + own + "> belongs to the open library <" + own + ">, skipped."))
      << messages.join('|').toStdString();
  other.closeDB();
}

}  // namespace
