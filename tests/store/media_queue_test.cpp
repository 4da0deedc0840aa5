#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <map>

#include "tests/store/media_fixture.h"

namespace {

using storetest::MediaTest;

// A folder of media files imported into the library; keeps the originals.
class MediaQueueTest : public MediaTest {
 protected:
  struct Media {
    qint32 id = 0;
    QString file;
    QByteArray original;
    bool isOriginal(MediaQueueTest& t) const { return t.readFile(file) == original; }
  };

  std::vector<Media> importFolder(int count) {
    for (int i = 0; i < count; ++i) mediaFile(QString("films/m%1.mp4").arg(i), 3000 + 1500 * i, i);
    EXPECT_EQ(book.insertAMediaDir(1, path("films")), count);
    const qint32 lx = book.findPidPath(1, "films");
    std::vector<Media> media;
    for (int i = 0; i < count; ++i) {
      Media m;
      m.file = path(QString("films/m%1.mp4").arg(i));
      m.original = patterned(3000 + 1500 * i, i);
      m.id = book.findNrBT(lx, QString("m%1").arg(i));
      EXPECT_NE(m.id, 0);
      EXPECT_FALSE(m.isOriginal(*this));
      media.push_back(m);
    }
    return media;
  }

  // Which files are back to their original bytes, in order.
  std::vector<bool> restored(const std::vector<Media>& media) {
    std::vector<bool> flags;
    for (const Media& m : media) flags.push_back(m.isOriginal(*this));
    return flags;
  }

  // After a library was closed: every file protected, and each one restored
  // for good gives its original bytes back exactly.
  void expectAllProtectedAndRecoverable(const std::vector<Media>& media) {
    EXPECT_EQ(restored(media), std::vector<bool>(media.size(), false));
    ctreebook other;
    ASSERT_TRUE(other.openDB(lib));
    for (const Media& m : media) {
      const qint32 before = crcOf(m.file);
      EXPECT_EQ(other.restoreAMedia(m.id, true), m.file);
      EXPECT_EQ(crcOf(m.file), Modcrc32::getCRC32(m.original));
      EXPECT_NE(before, crcOf(m.file));
    }
    other.closeDB();
    EXPECT_EQ(restored(media), std::vector<bool>(media.size(), true));
  }
};

TEST_F(MediaQueueTest, ShowingOneAfterAnotherKeepsOnlyTheLastRestored) {
  const auto media = importFolder(3);
  EXPECT_EQ(book.restoreAMedia(media[0].id), media[0].file);
  EXPECT_EQ(restored(media), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(book.restoreAMedia(media[1].id), media[1].file);
  EXPECT_EQ(restored(media), (std::vector<bool>{false, true, false}));

  // The same book twice: protected and restored once each time.
  EXPECT_EQ(book.restoreAMedia(media[1].id), media[1].file);
  EXPECT_EQ(restored(media), (std::vector<bool>{false, true, false}));

  // A book that is no media book shows nothing but still protects the last.
  const qint32 plain = book.insertText(1, "plain", "text");
  EXPECT_EQ(book.restoreAMedia(plain), "");
  EXPECT_EQ(restored(media), (std::vector<bool>{false, false, false}));

  EXPECT_EQ(book.restoreAMedia(media[2].id), media[2].file);
  book.closeDB();
  expectAllProtectedAndRecoverable(media);
}

TEST_F(MediaQueueTest, GivenBackFilesStayRestoredAfterClosing) {
  const auto media = importFolder(2);
  EXPECT_EQ(book.restoreAMedia(media[0].id, true), media[0].file);
  EXPECT_EQ(book.restoreAMedia(media[1].id, true), media[1].file);
  book.closeDB();
  EXPECT_EQ(restored(media), (std::vector<bool>{true, true}));

  // Showing a given-back file queues it again.
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.restoreAMedia(media[0].id), media[0].file);
  book.closeDB();
  EXPECT_EQ(restored(media), (std::vector<bool>{false, true}));
}

TEST_F(MediaQueueTest, OpeningAnotherLibraryProtectsTheShownFile) {
  const auto media = importFolder(1);
  const QString otherLib = path("Other.ebl");
  ASSERT_TRUE(book.createBookMDB(otherLib));
  EXPECT_EQ(book.restoreAMedia(media[0].id), media[0].file);
  ASSERT_TRUE(book.openDB(otherLib));
  EXPECT_EQ(restored(media), std::vector<bool>{false});
  // The id is not carried over into the other library.
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.restoreAMedia(media[0].id, true), media[0].file);
  ASSERT_TRUE(book.openDB(otherLib));
  EXPECT_EQ(restored(media), std::vector<bool>{true});
}

// The round trip in every crypt mode of the content: what the library keeps
// is the file's real head, whatever the coding.
TEST_F(MediaQueueTest, EveryCryptModeGivesTheOriginalsBack) {
  for (qint32 mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(book.setEncodeType(mode));
    const auto media = importFolder(4);
    for (const auto& m : media) EXPECT_EQ(book.restoreAMedia(m.id), m.file);
    book.closeDB();
    expectAllProtectedAndRecoverable(media);
    // A fresh library and folder for the next mode.
    ASSERT_TRUE(QDir(path("films")).removeRecursively());
    lib = path(QString("Books%1.ebl").arg(mode));
    ASSERT_TRUE(book.createBookMDB(lib));
    ASSERT_TRUE(book.openDB(lib));
  }
}

// A program killed while it shows a media book leaves that one file restored
// and every other one protected; nothing is damaged. The child is this test
// program itself, run with the library named in the environment.
const char kChildLibrary[] = "VORN_MEDIA_KILL_LIBRARY";
const char kChildIds[] = "VORN_MEDIA_KILL_IDS";

TEST(MediaKillChild, ShowEachThenDie) {
  const QString library = qEnvironmentVariable(kChildLibrary);
  if (library.isEmpty()) return;
  ctreebook book;
  ASSERT_TRUE(book.openDB(library));
  for (const QString& id : qEnvironmentVariable(kChildIds).split(','))
    ASSERT_FALSE(book.restoreAMedia(id.toInt()).isEmpty());
  ::raise(SIGKILL);
}

TEST_F(MediaQueueTest, KilledProgramLeavesOnlyTheShownFileRestored) {
  const auto media = importFolder(3);
  book.closeDB();
  QStringList ids;
  for (const auto& m : media) ids << QString::number(m.id);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildLibrary, lib);
  env.insert(kChildIds, ids.join(','));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=MediaKillChild.ShowEachThenDie"});
  ASSERT_TRUE(child.waitForFinished(120000)) << child.errorString().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

  EXPECT_EQ(restored(media), (std::vector<bool>{false, false, true}));
  for (const auto& m : media) EXPECT_EQ(readFile(m.file).size(), m.original.size());
  // The next program protects nothing it did not restore; giving back each
  // file yields its original bytes.
  ctreebook next;
  ASSERT_TRUE(next.openDB(lib));
  for (const auto& m : media) EXPECT_EQ(next.restoreAMedia(m.id, true), m.file);
  next.closeDB();
  EXPECT_EQ(restored(media), (std::vector<bool>{true, true, true}));
}

}  // namespace
