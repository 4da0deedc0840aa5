#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include "platform/dao/database.h"
#include "store/compact_library.h"
#include "store/library_settings.h"
#include "tests/store/library_fixture.h"
#include "tests/support/scripted_prompter.h"

namespace storetest {
namespace {

QByteArray randomBytes(int n) {
  QByteArray b(n, '\0');
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
  return b;
}

class CompactLibrary : public LibraryTest {
 protected:
  // The page size a database file's header records.
  static int pageSizeOf(const QString& file) {
    const QByteArray header = readFile(file).left(18);
    const int raw = (uchar(header[16]) << 8) | uchar(header[17]);
    return raw == 1 ? 65536 : raw;
  }
  // The file with the change counter and the version it is valid for,
  // which every journal mode change moves, blanked.
  static QByteArray withoutChangeCounters(QByteArray file) {
    for (const int offset : {24, 92}) file.replace(offset, 4, QByteArray(4, '\0'));
    return file;
  }
  void TearDown() override {
    store::waitForOldLibrariesRemoved();
    LibraryTest::TearDown();
  }
  // Fills the library and deletes half again, so compaction has room to win.
  void fill() {
    const QByteArray big = randomBytes(20000);
    for (int i = 0; i < 40; ++i)
      ids << book.insertBinData(1, QString("b%1").arg(i), big, big.size(), "dat");
    for (int i = 0; i < 40; i += 2) book.deleteNRRecWithBT(ids[i]);
  }
  QStringList titles() {
    QStringList t;
    for (qint32 id : ids) t << book.BTByID(id);
    return t;
  }
  // The files beside the library, without the engine's own while it is open.
  QStringList filesBeside() {
    QStringList names = QDir(dir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& n) { return n.endsWith("-wal") || n.endsWith("-shm"); });
    return names;
  }
  QList<qint32> ids;
};

TEST_F(CompactLibrary, CompactsAndReopensWithTheSameContentTwiceInARow) {
  fill();
  const QStringList before = titles();
  QByteArray content;
  book.getNR(ids[1], content);
  book.closeDB();
  const qint64 sizeBefore = QFileInfo(lib).size();
  book.openDB(lib);

  EXPECT_EQ(store::compactCurrLib(book), "Library " + lib + " compacted.");
  EXPECT_TRUE(book.openOK());
  EXPECT_LT(QFileInfo(lib).size(), sizeBefore);
  EXPECT_EQ(titles(), before);
  QByteArray after;
  book.getNR(ids[1], after);
  EXPECT_EQ(after, content);

  EXPECT_EQ(store::compactCurrLib(book), "Library " + lib + " compacted.");
  EXPECT_TRUE(book.openOK());
  EXPECT_EQ(titles(), before);
  store::waitForOldLibrariesRemoved();
  EXPECT_EQ(filesBeside(), QStringList{"Books.ebl"}) << "no copy or old file is left behind";
}

// A library shared by a group keeps the group and its write bits when the
// compacted copy takes its place. The superuser may give it any group; an
// ordinary user one of its other groups, where it has one.
TEST_F(CompactLibrary, ACompactedLibraryKeepsItsGroupAndItsPermissions) {
  book.closeDB();
  const QByteArray file = QFile::encodeName(lib);
  gid_t shared = ::getegid();
  if (::geteuid() == 0) {
    shared = 64100;
  } else {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
      if (groups[i] != ::getegid()) shared = groups[i];
  }
  ASSERT_EQ(::chown(file.constData(), -1, shared), 0);
  ASSERT_EQ(::chmod(file.constData(), 0664), 0);

  EXPECT_EQ(store::compactLibFile(lib), "Library " + lib + " compacted.");
  struct stat info {};
  ASSERT_EQ(::stat(file.constData(), &info), 0);
  EXPECT_EQ(info.st_gid, shared);
  EXPECT_EQ(info.st_mode & 07777, 0664U);
}

// An old library that a killed program left under its hidden name is removed
// by the next compaction in its folder; nothing else there is touched, not
// even files that look alike.
TEST_F(CompactLibrary, AnOldLibraryLeftBehindIsRemovedAndNothingElse) {
  fill();
  book.closeDB();
  const QByteArray sqlite = readFile(lib);
  const QString uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const QString leftOver = writeFile(".Books.ebl." + uuid + ".retired", sqlite);
  const QString otherLibrary = writeFile(".Other.ebl." + uuid + ".retired", sqlite);
  const QString decoyTarget = writeFile("target.ebl", sqlite);
  const QString decoys[] = {
      writeFile(".Books.ebl." + uuid + ".retired.txt", sqlite),  // another name
      writeFile(".Books.ebl.retired", sqlite),                   // no number
      writeFile(".Books.ebl.0F8FAD5B-D9CB-469F-A165-70867728950E.retired", sqlite),
      writeFile(".Books.ebl.1f8fad5b-d9cb-469f-a165-70867728950e.retired", "not a library"),
      writeFile(".Books.ebl." + uuid + ".compact", sqlite),
      writeFile("notes.txt", "notes"),
  };
  const QString link = path(".Books.ebl.2f8fad5b-d9cb-469f-a165-70867728950e.retired");
  ASSERT_TRUE(QFile::link(decoyTarget, link));
  QDir().mkdir(path(".Books.ebl.3f8fad5b-d9cb-469f-a165-70867728950e.retired"));

  EXPECT_EQ(store::compactLibFile(lib), "Library " + lib + " compacted.");
  store::waitForOldLibrariesRemoved();
  EXPECT_FALSE(QFileInfo::exists(leftOver));
  EXPECT_FALSE(QFileInfo::exists(otherLibrary)) << "left behind by another library's compaction";
  for (const QString& decoy : decoys) EXPECT_TRUE(QFileInfo::exists(decoy)) << decoy.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(readFile(decoyTarget), sqlite);
  EXPECT_EQ(readFile(decoys[5]), "notes");
  EXPECT_TRUE(QFileInfo(path(".Books.ebl.3f8fad5b-d9cb-469f-a165-70867728950e.retired")).isDir());
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.BTByID(ids[1]), "b1");
}

TEST_F(CompactLibrary, AMissingFileGivesNoTextAndNoNotice) {
  testsupport::ScriptedPrompter prompter;
  EXPECT_EQ(store::compactLibFile(path("gone.ebl")), "");
  EXPECT_EQ(store::compactLibFile(dir()), "");
  EXPECT_TRUE(prompter.notices().empty());
}

TEST_F(CompactLibrary, TheNoticeIsShownAndClosedWhateverHappens) {
  using Step = testsupport::ScriptedPrompter::NoticeStep;
  testsupport::ScriptedPrompter prompter;
  const QString notice = "Compacting library  " + lib +
                         ", it's need long times if the library is large(>500M), waiting ......";
  EXPECT_TRUE(store::compactLibFile(lib).startsWith("Library compacting error: "));  // open here
  EXPECT_EQ(store::compactCurrLib(book), "Library " + lib + " compacted.");
  ASSERT_EQ(prompter.notices().size(), 4u);
  for (int i : {0, 2}) {
    EXPECT_EQ(prompter.notices()[i].step, Step::Shown);
    EXPECT_EQ(prompter.notices()[i].message, notice);
    EXPECT_EQ(prompter.notices()[i + 1].step, Step::Closed);
  }
}

TEST_F(CompactLibrary, RefusedFilesStayByteForByte) {
  fill();
  const QString random = writeFile("random.ebl", randomBytes(70000));
  const QByteArray noise = readFile(random);

  // Open in this store.
  EXPECT_TRUE(store::compactLibFile(lib).startsWith("Library compacting error: "));
  // Open in a second store of this program, not in the first.
  book.closeDB();
  const QByteArray library = readFile(lib);
  ctreebook second;
  ASSERT_TRUE(second.openDB(lib));
  const QString held = store::compactLibFile(lib);
  EXPECT_TRUE(held.startsWith("Library compacting error: ")) << held.toStdString();
  second.closeDB();
  // The second store's open and close moved only the header's change
  // counters (the journal mode went to the log and back).
  EXPECT_EQ(withoutChangeCounters(readFile(lib)), withoutChangeCounters(library));

  const QString damaged = store::compactLibFile(random);
  EXPECT_TRUE(damaged.startsWith("Library compacting error: ")) << damaged.toStdString();
  EXPECT_EQ(readFile(random), noise);
  EXPECT_EQ(filesBeside(), QStringList({"Books.ebl", "random.ebl"}));
  book.openDB(lib);
}

TEST_F(CompactLibrary, ALibraryInAReadTransactionOfAnotherProgramIsRefused) {
  fill();
  book.closeDB();
  const QByteArray library = readFile(lib);
  QProcess tool;
  tool.start("sqlite3", {lib});
  ASSERT_TRUE(tool.waitForStarted());
  tool.write("BEGIN; SELECT count(*) FROM tree;\n");
  ASSERT_TRUE(tool.waitForReadyRead(10000));
  tool.readAllStandardOutput();

  const QString text = store::compactLibFile(lib);
  EXPECT_TRUE(text.startsWith("Library compacting error: ")) << text.toStdString();

  tool.write("COMMIT;\n.quit\n");
  tool.closeWriteChannel();
  tool.waitForFinished();
  EXPECT_EQ(readFile(lib), library);
  EXPECT_EQ(filesBeside(), QStringList{"Books.ebl"});
  book.openDB(lib);
}

TEST_F(CompactLibrary, ALibraryBehindASymbolicLinkIsCompactedWhereItLies) {
  fill();
  book.closeDB();
  const QString link = path("link.ebl");
  ASSERT_TRUE(QFile::link(lib, link));
  const qint64 sizeBefore = QFileInfo(lib).size();
  EXPECT_EQ(store::compactLibFile(link), "Library " + link + " compacted.");
  store::waitForOldLibrariesRemoved();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), lib);
  EXPECT_LT(QFileInfo(lib).size(), sizeBefore);
  EXPECT_EQ(filesBeside(), QStringList({"Books.ebl", "link.ebl"}));
  EXPECT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.BTByID(ids[1]), "b1");
}

// A library made with 4 KB pages, as libraries were made before, opens, reads
// and takes new books; its compaction writes the pages new libraries have.
TEST_F(CompactLibrary, ALibraryWithFourKilobytePagesWorksAndCompactsToTheNewPageSize) {
  fill();
  book.closeDB();
  const QString old = path("old.ebl");
  platform::dao::Database::compact(lib, old, {}, 4096);
  ASSERT_TRUE(QFile::remove(lib));
  ASSERT_TRUE(QFile::rename(old, lib));
  ASSERT_EQ(pageSizeOf(lib), 4096);
  ASSERT_NE(store::kLibraryPageSize, 4096);

  ASSERT_TRUE(book.openDB(lib));
  QByteArray content;
  EXPECT_EQ(book.getNR(ids[1], content), 20000);
  const QByteArray added = randomBytes(9000) + QByteArray(30000, 'a');
  const qint32 id = book.insertBinData(1, "added", added, added.size(), "dat");
  ids << id;
  const QStringList before = titles();

  EXPECT_EQ(store::compactCurrLib(book), "Library " + lib + " compacted.");
  EXPECT_EQ(pageSizeOf(lib), store::kLibraryPageSize);
  EXPECT_EQ(titles(), before);
  QByteArray after;
  book.getNR(ids[1], after);
  EXPECT_EQ(after, content);
  book.getNR(id, after);
  EXPECT_EQ(after, added);
}

}  // namespace
}  // namespace storetest
