// Opening, sharing and compacting database files: refused files stay
// untouched, connections in one or two processes see each other's commits,
// a killed writer loses nothing it committed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/text/encoding.h"
#include "tests/platform/dao_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/write_lock.h"

using namespace daotest;
using platform::ErrorKind;

namespace {

const char* const kChildFile = "VORN_DAO_CHILD_FILE";
const char* const kChildRows = "VORN_DAO_CHILD_ROWS";
const char* const kChildHang = "VORN_DAO_CHILD_HANG";

class DaoOpen : public testsupport::TempDirTest {
 protected:
  // A thread that adds one row after another to `file`'s tree, each in a
  // transaction held 20 ms (an import), until `stop` or `longest` has passed;
  // it returns once the first transaction has begun.
  // `m_batchesHeld` counts the batches whose write lock the holder has taken.
  std::thread commitBatches(const QString& file, std::atomic<bool>& stop,
                            std::chrono::milliseconds longest) {
    auto started = std::make_shared<std::atomic<bool>>(false);
    std::thread batches([this, file, &stop, longest, started] {
      Database writer = Database::open(file);
      Recordset rs = writer.openRecordset("tree");
      const auto end = std::chrono::steady_clock::now() + longest;
      for (int id = 100; !stop && std::chrono::steady_clock::now() < end; ++id) {
        writer.beginTrans();
        *started = true;
        addTreeRow(rs, id, 1, "batch");
        ++m_batchesHeld;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        writer.commitTrans();
      }
    });
    while (!*started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return batches;
  }
  // The page size a database file's header records.
  static int pageSizeOf(const QString& file) {
    const QByteArray header = readFile(file).left(18);
    const int raw = (uchar(header[16]) << 8) | uchar(header[17]);
    return raw == 1 ? 65536 : raw;
  }
  // The header's read and write versions are 2 in WAL mode.
  static bool isWal(const QString& file) {
    const QByteArray header = readFile(file).left(20);
    return header[18] == 2 && header[19] == 2;
  }
  // A library with `rows` tree rows, closed again.
  QString makeLibrary(const QString& name, int rows) {
    Database db = Database::create(path(name));
    createLibrary(db);
    Recordset rs = db.openRecordset("tree");
    db.beginTrans();
    for (int id = 1; id <= rows; ++id) addTreeRow(rs, id, id == 1 ? 0 : 1, QString(60, u'x'));
    db.commitTrans();
    db.close();
    return path(name);
  }

  static ErrorKind kindOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::Error& e) {
      EXPECT_FALSE(e.description().isEmpty());
      return e.kind();
    }
    ADD_FAILURE() << "no error";
    return ErrorKind::General;
  }

  // As kindOf, for a write that waits on a holder committing one batch
  // after another: a waiter that gets the lock in the moment between two of
  // the holder's batches has not waited at all, so its write is rolled back
  // and the wait tried again once the holder holds its next batch (tried at
  // once, it would find the lock free while the holder backs off).
  ErrorKind kindOfWaitOn(Database& db, const std::function<void()>& action) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      try {
        action();
      } catch (const platform::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.kind();
      }
      db.rollback();
      waitForBatchAfter(m_batchesHeld);
    }
    ADD_FAILURE() << "the lock was free at every attempt";
    return ErrorKind::General;
  }

  void waitForBatchAfter(int held) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_batchesHeld == held && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // This test program started again as a writer process (see the child test
  // below).
  static void startWriter(QProcess& process, const QString& file, int rows, bool hang) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFile, file);
    env.insert(kChildRows, QString::number(rows));
    if (hang) env.insert(kChildHang, "1");
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=DaoChildProcess.WriterWhenStartedByATest"});
    ASSERT_TRUE(process.waitForStarted());
  }

  std::atomic<int> m_batchesHeld = 0;
};

// The names in a folder as the file system holds them, in order.
QList<QByteArray> namesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  DIR* listing = ::opendir(folder.constData());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names << name;
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Does its work only as the writer process of the tests below: adds rows to
// the tree table one transaction each, then, when asked, leaves one more in
// an open transaction and waits to be killed.
TEST(DaoChildProcess, WriterWhenStartedByATest) {
  const QString file = qEnvironmentVariable(kChildFile);
  if (file.isEmpty()) return;
  Database db = Database::open(file);
  Recordset rs = db.openRecordset("tree");
  const int rows = qEnvironmentVariableIntValue(kChildRows);
  for (int id = 1001; id < 1001 + rows; ++id) {
    db.beginTrans();
    addTreeRow(rs, id, 1, "from the other process");
    db.commitTrans();
  }
  if (qEnvironmentVariableIsSet(kChildHang)) {
    db.beginTrans();
    addTreeRow(rs, 9999, 1, "never committed");
    std::cout << "\npending" << std::endl;
    QThread::sleep(60);
  }
}

TEST_F(DaoOpen, RefusedFilesAreLeftAsTheyWere) {
  const QByteArray database = readFile(makeLibrary("good.ebl", 300));
  ASSERT_GT(database.size(), 8192);
  struct Case {
    const char* name;
    std::optional<QByteArray> bytes;  // none: the file is missing
    ErrorKind kind;
  };
  const Case cases[] = {
      {"text.ebl", QByteArray("This is a text file, not a library.\r\n").repeated(20),
       ErrorKind::NotADatabase},
      {"empty.ebl", QByteArray(), ErrorKind::NotADatabase},
      {"head.ebl", database.left(50), ErrorKind::NotADatabase},
      {"truncated.ebl", database.left(database.size() / 2), ErrorKind::NotADatabase},
      {"missing.ebl", std::nullopt, ErrorKind::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = c.bytes ? writeFile(c.name, *c.bytes) : path(c.name);
    EXPECT_EQ(kindOf([&] { Database::open(file); }), c.kind);
    EXPECT_EQ(QFile::exists(file), c.bytes.has_value());  // never created
    if (c.bytes) {
      EXPECT_EQ(readFile(file), *c.bytes);
    }
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_FALSE(QFile::exists(file + "-shm"));
  }
  // Creating over an existing file is refused too.
  EXPECT_EQ(kindOf([&] { Database::create(path("text.ebl")); }), ErrorKind::Duplicate);
  EXPECT_EQ(readFile(path("text.ebl")), *cases[0].bytes);
}

TEST_F(DaoOpen, ReadOnlyConnectionReadsButDoesNotWrite) {
  const QString file = makeLibrary("ro.ebl", 3);
  Database db = Database::open(file, {.readOnly = true});
  EXPECT_TRUE(db.isReadOnly());
  Recordset rs = db.openRecordset("tree");
  EXPECT_EQ(rs.recordCount(), 3);
  rs.addNew();
  rs.setField("id", 4);
  EXPECT_THROW(rs.update(), platform::Error);
  EXPECT_THROW(db.execute("DELETE FROM tree"), platform::Error);
}

TEST_F(DaoOpen, TwoConnectionsSeeEachOthersCommitsAndWalksStayInPlace) {
  const QString file = makeLibrary("shared.ebl", 0);
  Database reader = Database::open(file);
  Database writer = Database::open(file);
  Recordset mine = reader.openRecordset("tree");
  Recordset theirs = writer.openRecordset("tree");
  for (int id : {10, 20, 30, 40}) addTreeRow(theirs, id, 1, "t");

  mine.setIndex("primaryKey");
  EXPECT_EQ(mine.recordCount(), 4);
  mine.seek("=", 20);
  ASSERT_FALSE(mine.noMatch());

  // Rows added before and after the current one, and the next one deleted.
  theirs.setIndex("primaryKey");
  addTreeRow(theirs, 15, 1, "before");
  addTreeRow(theirs, 25, 1, "after");
  theirs.seek("=", 30);
  theirs.deleteRow();
  mine.moveNext();
  EXPECT_EQ(mine.field("id").toInt(), 25);
  mine.moveNext();
  EXPECT_EQ(mine.field("id").toInt(), 40);
  // The current row deleted by the other connection after it was found:
  // it reads as found, changing it fails, the walk goes on.
  mine.seek("=", 40);
  theirs.seek("=", 40);
  theirs.deleteRow();
  EXPECT_EQ(mine.field("bt").toString(), "t");
  EXPECT_EQ(kindOf([&] {
              mine.edit();
              mine.setField("bt", "changed");
              mine.update();
            }),
            ErrorKind::NotFound);
  mine.movePrevious();
  EXPECT_EQ(mine.field("id").toInt(), 25);

  // Uncommitted rows stay invisible; a held write lock makes writers wait,
  // then fail as busy.
  writer.beginTrans();
  addTreeRow(theirs, 50, 1, "pending");
  mine.seek("=", 50);
  EXPECT_TRUE(mine.noMatch());
  Database impatient = Database::open(file, {.busyTimeoutMs = 50});
  Recordset blocked = impatient.openRecordset("tree");
  EXPECT_EQ(kindOf([&] { addTreeRow(blocked, 60, 1, "blocked"); }), ErrorKind::Busy);
  writer.commitTrans();
  mine.seek("=", 50);
  EXPECT_FALSE(mine.noMatch());
}

// A connection that commits one short batch after another and begins the
// next at once (an import) keeps a second writer waiting, not refused: the
// wait counts from the holder's last commit, so the second gets in once the
// holder ends even though the whole wait is far beyond its timeout.
TEST_F(DaoOpen, AWriterWaitsWhileTheHolderKeepsCommitting) {
  using namespace std::chrono_literals;
  const QString file = makeLibrary("batches.ebl", 5);
  std::atomic<bool> stop = false;
  // The timeout leaves room for the holder's thread to be held up on a busy
  // machine; the holder's four seconds are still far beyond it.
  std::thread batches = commitBatches(file, stop, 4000ms);
  Database waiting = Database::open(file, {.busyTimeoutMs = 1000});
  Recordset rs = waiting.openRecordset("tree");
  EXPECT_NO_THROW(addTreeRow(rs, 50, 1, "waited"));
  batches.join();
  rs.setIndex("primaryKey");
  rs.seek("=", 50);
  EXPECT_FALSE(rs.noMatch());
}

// A bound on the whole wait holds even while the holder keeps committing,
// and a bound of 0 refuses at once; the bound before comes back after.
TEST_F(DaoOpen, ABoundedWaitEndsBusyWhateverTheHolderCommits) {
  using namespace std::chrono_literals;
  const QString file = makeLibrary("bounded.ebl", 5);
  std::atomic<bool> stop = false;
  std::thread batches = commitBatches(file, stop, 60s);
  Database waiting = Database::open(file, {.lockWaitLimitMs = 300});
  Recordset rs = waiting.openRecordset("tree");
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(kindOfWaitOn(waiting,
                         [&] {
                           waiting.beginTrans();
                           addTreeRow(rs, 50, 1, "never");
                         }),
            ErrorKind::Busy);
  // Far below the open's own 10 s: the bound, not the holder, ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
  {
    const platform::dao::LockWaitLimit noWait(waiting, 0);
    EXPECT_EQ(waiting.lockWaitLimit(), 0);
    EXPECT_EQ(kindOfWaitOn(waiting, [&] { waiting.beginTrans(); }), ErrorKind::Busy);
  }
  EXPECT_EQ(waiting.lockWaitLimit(), 300);
  stop = true;
  batches.join();
}

// A library on a medium or in a folder this process cannot write: the shared
// journal cannot make its files beside it, so the open falls back to
// read-only, reads every row and refuses writes as read-only. The last
// writer to close put the file back in the rollback journal, so the reader
// reads it with locks, never from a copy.
TEST_F(DaoOpen, AFileInAFolderThatCannotBeWrittenOpensReadOnly) {
  QDir().mkpath(path("disc"));
  const QString file = makeLibrary("disc/lib.ebl", 7);
  ASSERT_FALSE(isWal(file));
  const testsupport::WriteLock lock(path("disc"));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  EXPECT_FALSE(Database::canWrite(file));
  EXPECT_THROW(Database::open(file), platform::Error);

  Database db = Database::open(file, {.readOnlyWhenUnwritable = true});
  EXPECT_TRUE(db.isReadOnly());
  EXPECT_EQ(db.notice(), QString());
  Recordset rs = db.openRecordset("tree");
  EXPECT_EQ(rs.recordCount(), 7);
  EXPECT_EQ(kindOf([&] { addTreeRow(rs, 60, 1, "refused"); }), ErrorKind::ReadOnly);
  db.close();
  EXPECT_FALSE(QFile::exists(file + "-shm"));
  EXPECT_TRUE(Database::canWrite(makeLibrary("lib.ebl", 1)));
}

// A file another program named with bytes that are no UTF-8: it opens, is
// written and read back under its own name, and in a folder this process
// cannot write it opens read-only; no file is made under any other name.
TEST_F(DaoOpen, ANameThatIsNoUtf8IsOpenedByItsOwnBytes) {
  QDir().mkpath(path("disc"));
  const QByteArray folder = platform::text::encodeFileName(path("disc"));
  const QByteArray name = "lib\xff\xfe.ebl";
  ASSERT_EQ(::rename(platform::text::encodeFileName(makeLibrary("disc/plain.ebl", 3)).constData(),
                     (folder + '/' + name).constData()),
            0);
  const QString file = path("disc/") + platform::text::decodeFileName(name);
  {
    Database db = Database::open(file);
    Recordset rs = db.openRecordset("tree");
    addTreeRow(rs, 40, 1, "written");
  }
  {
    Database db = Database::open(file);
    Recordset rs = db.openRecordset("tree");
    EXPECT_EQ(rs.recordCount(), 4);
  }
  EXPECT_EQ(namesIn(folder), QList<QByteArray>{name});
  EXPECT_TRUE(Database::canWrite(file));

  const testsupport::WriteLock lock(path("disc"));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  EXPECT_FALSE(Database::canWrite(file));
  Database db = Database::open(file, {.readOnlyWhenUnwritable = true});
  EXPECT_TRUE(db.isReadOnly());
  Recordset rs = db.openRecordset("tree");
  EXPECT_EQ(rs.recordCount(), 4);
  rs.setIndex("primaryKey");
  rs.seek("=", 40);
  EXPECT_FALSE(rs.noMatch());
}

TEST_F(DaoOpen, ACompactedCopyIsWrittenUnderTheBytesOfItsName) {
  QDir().mkpath(path("out"));
  const QByteArray folder = platform::text::encodeFileName(path("out"));
  const QByteArray name = "copy\xff\xfe.ebl";
  const QString copy = path("out/") + platform::text::decodeFileName(name);
  Database::compact(makeLibrary("src.ebl", 3), copy);
  EXPECT_EQ(namesIn(folder), QList<QByteArray>{name});
  EXPECT_EQ(Database::open(copy).openRecordset("tree").recordCount(), 3);
}

TEST_F(DaoOpen, AnotherProcessWritesAreSeenWithoutReopening) {
  const QString file = makeLibrary("two.ebl", 5);
  Database db = Database::open(file);
  Recordset rs = db.openRecordset("tree");
  rs.setIndex("pid");
  rs.seek("=", 1);
  const int first = rs.field("id").toInt();

  QProcess writer;
  startWriter(writer, file, 30, false);
  ASSERT_TRUE(writer.waitForFinished(60000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();

  EXPECT_EQ(rs.field("id").toInt(), first);  // the walk was not disturbed
  EXPECT_EQ(rs.recordCount(), 35);
  rs.setIndex("primaryKey");
  rs.seek("=", 1030);
  EXPECT_FALSE(rs.noMatch());
}

TEST_F(DaoOpen, KilledWriterLeavesEveryCommittedRow) {
  const QString file = makeLibrary("killed.ebl", 5);
  QProcess writer;
  startWriter(writer, file, 200, true);
  QByteArray output;
  while (!output.contains("pending") && writer.waitForReadyRead(60000)) {
    output += writer.readAllStandardOutput();
  }
  ASSERT_TRUE(output.contains("pending")) << output.toStdString();
  writer.kill();
  ASSERT_TRUE(writer.waitForFinished(10000));

  Database db = Database::open(file);
  Recordset check = db.openSql("PRAGMA integrity_check");
  EXPECT_EQ(check.field(0).toString(), "ok");
  Recordset rs = db.openRecordset("tree");
  EXPECT_EQ(rs.recordCount(), 205);
  rs.setIndex("primaryKey");
  rs.seek("=", 1200);
  EXPECT_FALSE(rs.noMatch());
  rs.seek("=", 9999);
  EXPECT_TRUE(rs.noMatch());
}

TEST_F(DaoOpen, CompactionWaitsForTheFileToBeFree) {
  const QString file = makeLibrary("big.ebl", 400);
  const QString copy = path("big.compact");
  {
    Database db = Database::open(file);
    db.execute("DELETE FROM tree WHERE id > 10");
    EXPECT_EQ(kindOf([&] { Database::compact(file, copy); }), ErrorKind::Busy);
    EXPECT_FALSE(QFile::exists(copy));
  }
  const qint64 before = QFileInfo(file).size();
  Database::compact(file, copy);
  EXPECT_LT(QFileInfo(copy).size(), before);
  EXPECT_EQ(kindOf([&] { Database::compact(file, copy); }), ErrorKind::Duplicate);
  EXPECT_EQ(kindOf([&] { Database::compact(path("none.ebl"), path("none2")); }),
            ErrorKind::NotFound);

  Database compacted = Database::open(copy);
  EXPECT_EQ(compacted.openRecordset("tree").recordCount(), 10);
  EXPECT_EQ(compacted.property("nr", "VORNEncodeType").toInt(), 3);
  EXPECT_EQ(compacted.tableDef("tree")->field("bt")->size, 70);
}

// A writer that opened the file before the compacted copy took its place and
// waits for the lock meanwhile never writes into the old file, which is
// thrown away: its write fails, or lands in the file now at that name.
TEST_F(DaoOpen, AWriterWaitingWhileTheCopyTakesThePlaceLosesNothing) {
  const QString file = makeLibrary("lib.ebl", 50);
  const QString copy = path("lib.compact");
  sqlite3* writer = nullptr;
  std::atomic<bool> waiting = false;
  std::atomic<bool> done = false;
  int written = SQLITE_OK;
  std::thread thread;
  Database::compact(file, copy, [&] {
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &writer, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    sqlite3_busy_handler(
        writer,
        [](void* flag, int tries) {
          static_cast<std::atomic<bool>*>(flag)->store(true);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return tries < 20000 ? 1 : 0;
        },
        &waiting);
    thread = std::thread([&] {
      written = sqlite3_exec(writer, "CREATE TABLE late(x); INSERT INTO late VALUES(1)", nullptr,
                             nullptr, nullptr);
      done = true;
    });
    while (!waiting && !done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()),
              0);
  });
  if (thread.joinable()) thread.join();
  sqlite3_close(writer);

  Database db = Database::open(file);
  const bool stored = db.tableExists("late");
  EXPECT_TRUE(written != SQLITE_OK || stored) << "a write reported done is in the library";
  EXPECT_EQ(db.openRecordset("tree").recordCount(), 50);
  EXPECT_EQ(db.openSql("PRAGMA integrity_check").field(0).toString(), "ok");
}

namespace {

// A collation name read from a crafted schema: only SQLite's own are taken
// (recordsets spell the collation out in their ORDER BY); any other refuses
// the open with a message that names it, and the file keeps its bytes.
TEST_F(DaoOpen, OnlySqlitesOwnCollationsAreAccepted) {
  struct Case {
    const char* collation;
    bool accepted;
  };
  const Case cases[] = {
      {"RTRIM", true},
      {"nocase", true},
      {"unknown", false},
      {"NOCASE, (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c) "
       "SELECT max(n) FROM c)",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collation);
    const QString file = makeLibrary(QString("c%1.ebl").arg(&c - cases), 3);
    const QString table = QString("CREATE TABLE words(w TEXT COLLATE \"%1\")").arg(c.collation);
    ASSERT_EQ(testsupport::craftSql(file,
                                    "PRAGMA writable_schema=ON;"
                                    "CREATE TABLE words(w TEXT);"
                                    "UPDATE sqlite_schema SET sql='" +
                                        table + "' WHERE name='words';"),
              "");
    const QByteArray before = readFile(file);
    try {
      Database db = Database::open(file);
      EXPECT_TRUE(c.accepted);
      db.openRecordset("words");
    } catch (const platform::Error& e) {
      EXPECT_FALSE(c.accepted) << e.description().toStdString();
      EXPECT_EQ(e.kind(), ErrorKind::NotADatabase);
      EXPECT_TRUE(e.description().contains("collation")) << e.description().toStdString();
      EXPECT_EQ(readFile(file), before);
    }
  }
}

}  // namespace

// The page size is chosen when the file is made, and the file still opens
// shared (WAL) and takes rows; a size SQLite cannot use is refused and
// leaves no file behind.
TEST_F(DaoOpen, ANewFileTakesThePageSizeAskedFor) {
  const struct {
    const char* name;
    int asked;
    int expected;  // 0: refused
  } cases[] = {{"default.ebl", 0, 4096}, {"small.ebl", 1024, 1024}, {"two.ebl", 2048, 2048},
               {"least.ebl", 512, 512},  {"odd.ebl", 1000, 0},      {"tiny.ebl", 256, 0},
               {"huge.ebl", 131072, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path(c.name);
    if (c.expected == 0) {
      EXPECT_EQ(kindOf([&] { Database::create(file, kLocaleChineseSimplified, c.asked); }),
                ErrorKind::General);
      EXPECT_FALSE(QFile::exists(file));
      continue;
    }
    {
      Database db = Database::create(file, kLocaleChineseSimplified, c.asked);
      createLibrary(db);
      Recordset rs = db.openRecordset("tree");
      db.beginTrans();
      for (int id = 1; id <= 200; ++id) addTreeRow(rs, id, id == 1 ? 0 : 1, QString(60, u'x'));
      db.commitTrans();
      EXPECT_TRUE(isWal(file));
    }
    EXPECT_EQ(pageSizeOf(file), c.expected);
    EXPECT_FALSE(isWal(file));  // back in the rollback journal once closed
    EXPECT_EQ(Database::open(file).openRecordset("tree").recordCount(), 200);
  }
}

// A compacted copy keeps the source's page size unless another is asked for.
TEST_F(DaoOpen, CompactionKeepsOrChangesThePageSize) {
  const QString file = makeLibrary("four.ebl", 300);
  ASSERT_EQ(pageSizeOf(file), 4096);
  Database::compact(file, path("kept.ebl"));
  EXPECT_EQ(pageSizeOf(path("kept.ebl")), 4096);
  Database::compact(file, path("two.ebl"), {}, 2048);
  EXPECT_EQ(pageSizeOf(path("two.ebl")), 2048);
  EXPECT_EQ(kindOf([&] { Database::compact(file, path("odd.ebl"), {}, 3000); }),
            ErrorKind::General);
  EXPECT_FALSE(QFile::exists(path("odd.ebl")));

  Database copy = Database::open(path("two.ebl"));
  EXPECT_EQ(copy.openRecordset("tree").recordCount(), 300);
  Recordset rs = copy.openRecordset("tree");
  copy.beginTrans();
  addTreeRow(rs, 301, 1, "after the copy");
  copy.commitTrans();
  EXPECT_EQ(copy.openRecordset("tree").recordCount(), 301);
}
