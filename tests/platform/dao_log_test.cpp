// The log of a shared database during long runs of commits: it is folded
// into the file beside the writer, stays bounded, is folded whole when the
// database closes (also while a fold is under way) and loses nothing
// committed when the writing process is killed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <iostream>
#include <thread>

#include "tests/platform/dao_fixture.h"

using namespace daotest;

namespace {

const char* const kLogChildFile = "VORN_DAO_LOG_CHILD_FILE";
// Each commit adds one row of this many bytes: 16 pages of log and more.
constexpr int kRowBytes = 64 * 1024;
// A log frame: a page of 4 KB and its header.
constexpr qint64 kFrameBytes = 4096 + 24;
// The log is started over at about 8,000 pages, later when the folding
// thread falls behind, and never past 32,000; what one commit adds comes on
// top.
constexpr qint64 kLongestLogBytes = (4 * 8000 + 64) * kFrameBytes;

QByteArray rowBytes(int id) {
  const QByteArray unit = QByteArray::number(id) + ' ';
  QByteArray bytes = unit.repeated(kRowBytes / int(unit.size()) + 1);
  bytes.resize(kRowBytes);
  return bytes;
}

void createRowsTable(Database& db) {
  db.createTable(
      TableDef{QStringLiteral("rows"), {longField("id"), bytesField("data")}, {primaryKey()}, {}});
}

void addRow(Database& db, int id) {
  db.beginTrans();
  db.execute(QStringLiteral("INSERT INTO \"rows\" (\"id\", \"data\") VALUES (?, ?)"),
             {id, rowBytes(id)});
  db.commitTrans();
}

qint64 logBytes(const QString& file) {
  return QFileInfo(file + QStringLiteral("-wal")).size();
}

class DaoLog : public testsupport::TempDirTest {
 protected:
  QString makeRowsLibrary(const QString& name) {
    Database db = Database::create(path(name));
    createRowsTable(db);
    return path(name);
  }

  // Every row from `first` to `last` holds its bytes; the file is sound.
  static void expectRows(const QString& file, int first, int last) {
    Database db = Database::open(file);
    EXPECT_EQ(db.openSql("PRAGMA integrity_check").field(0).toString(), "ok");
    std::vector<QVariantList> rows =
        db.selectRows(QStringLiteral("SELECT \"id\", \"data\" FROM \"rows\" WHERE \"id\" "
                                     "BETWEEN ? AND ? ORDER BY \"id\""),
                      {first, last});
    ASSERT_EQ(int(rows.size()), last - first + 1);
    for (const QVariantList& row : rows) {
      ASSERT_EQ(row[1].toByteArray(), rowBytes(row[0].toInt())) << row[0].toInt();
    }
  }
};

}  // namespace

// Does its work only as the writer process of the kill test below: commits
// rows one at a time and says after each commit which row it holds.
TEST(DaoLogChild, WritesRowsWhenStartedByATest) {
  const QString file = qEnvironmentVariable(kLogChildFile);
  if (file.isEmpty()) return;
  Database db = Database::open(file);
  for (int id = 1;; ++id) {
    addRow(db, id);
    std::cout << "committed " << id << std::endl;
  }
}

// The writer stops below the length at which it would fold the log itself:
// the thread folds it meanwhile.
TEST_F(DaoLog, TheLogIsFoldedWhileTheWriterRests) {
  const QString file = makeRowsLibrary("rest.ebl");
  Database db = Database::open(file);
  const qint64 before = QFileInfo(file).size();
  constexpr int kRows = 180;  // about 3,000 pages of log
  for (int id = 1; id <= kRows; ++id) addRow(db, id);
  QElapsedTimer patience;
  patience.start();
  while (QFileInfo(file).size() < before + 150LL * kRowBytes && !patience.hasExpired(60000)) {
    QThread::msleep(20);
  }
  EXPECT_GE(QFileInfo(file).size(), before + 150LL * kRowBytes) << "the log was not folded";
  EXPECT_LT(logBytes(file), kLongestLogBytes);
}

TEST_F(DaoLog, ALongRunOfCommitsKeepsTheLogBounded) {
  const QString file = makeRowsLibrary("long.ebl");
  Database db = Database::open(file);
  constexpr int kRows = 2300;  // some 40,000 pages of log
  qint64 longest = 0;
  for (int id = 1; id <= kRows; ++id) {
    addRow(db, id);
    longest = std::max(longest, logBytes(file));
  }
  EXPECT_LT(longest, kLongestLogBytes);
  db.close();
  EXPECT_FALSE(QFile::exists(file + "-wal"));
  expectRows(file, 1, kRows);
}

// Closed right after the commit that wakes the thread with a long log to
// fold: the close waits for it to end, then folds the whole log.
TEST_F(DaoLog, ClosingWhileTheLogIsBeingFoldedKeepsEveryRow) {
  const QString file = makeRowsLibrary("close.ebl");
  for (const int rows : {62, 440}) {  // about 1,000 and 7,500 pages of log
    SCOPED_TRACE(rows);
    Database db = Database::open(file);
    db.execute(QStringLiteral("DELETE FROM \"rows\""));
    for (int id = 1; id <= rows; ++id) addRow(db, id);
    db.close();
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_FALSE(QFile::exists(file + "-shm"));
    expectRows(file, 1, rows);
  }
}

TEST_F(DaoLog, TwoConnectionsWritingAtOnceLoseNothing) {
  const QString file = makeRowsLibrary("two.ebl");
  constexpr int kRowsEach = 400;
  std::atomic<qint64> longest = 0;
  auto write = [&](int first) {
    Database db = Database::open(file);
    for (int id = first; id < first + kRowsEach; ++id) {
      addRow(db, id);
      const qint64 now = logBytes(file);
      qint64 seen = longest;
      while (now > seen && !longest.compare_exchange_weak(seen, now)) {
      }
    }
  };
  std::thread other([&] { write(1); });
  write(kRowsEach + 1);
  other.join();
  EXPECT_LT(longest, kLongestLogBytes);
  expectRows(file, 1, 2 * kRowsEach);
}

// Killed after it committed enough that the log was started over and the
// thread was folding: every row it reported is there.
TEST_F(DaoLog, AKilledWriterLosesNoCommittedRow) {
  const QString file = makeRowsLibrary("killed.ebl");
  QProcess writer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kLogChildFile, file);
  writer.setProcessEnvironment(env);
  writer.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=DaoLogChild.WritesRowsWhenStartedByATest"});
  ASSERT_TRUE(writer.waitForStarted());
  int committed = 0;
  while (committed < 700 && writer.waitForReadyRead(60000)) {
    while (writer.canReadLine()) {
      const QByteArray line = writer.readLine().trimmed();
      if (line.startsWith("committed ")) committed = line.mid(10).toInt();
    }
  }
  writer.kill();
  ASSERT_TRUE(writer.waitForFinished(10000));
  ASSERT_GE(committed, 700) << "the writer ended early";
  expectRows(file, 1, committed);
}
