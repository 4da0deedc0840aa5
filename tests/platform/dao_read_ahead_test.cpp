// Library files are read ahead where their pages are read in order: what a
// connection reads is always what was last committed, whoever wrote it and
// however the file changed in between.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "tests/platform/dao_fixture.h"
#include "tests/support/temp_dir.h"

using namespace daotest;

namespace {

// Contents over one page, over the read-ahead's 64 KB and over several of
// them, each ending at a page's edge or just past it.
const std::vector<int> kSizes = {1, 2000, 2049, 20000, 65536, 70001, 300001};

// Bytes that differ from row to row and from round to round, so that a page
// served from an earlier round shows.
QByteArray content(int size, int id, int round) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 state = quint32(id * 7919 + round * 104729);
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = char(state >> 24);
  }
  return bytes;
}

class DaoReadAhead : public testsupport::TempDirTest {
 protected:
  // A library of 2 KB pages with a content row of each size.
  QString makeLibrary() {
    const QString file = path("ahead.ebl");
    Database db = Database::create(file, kLocaleChineseSimplified, 2048);
    createLibrary(db);
    db.beginTrans();
    for (size_t i = 0; i < kSizes.size(); ++i) {
      db.execute("INSERT INTO nr (id, nr) VALUES (?, ?)",
                 {int(i) + 1, content(kSizes[i], int(i) + 1, 0)});
    }
    db.commitTrans();
    db.close();
    return file;
  }

  static QByteArray read(Database& db, int id) {
    const auto rows = db.selectRows("SELECT nr FROM nr WHERE id = ?", {id});
    return rows.size() == 1 ? rows.front().at(0).toByteArray() : QByteArray();
  }

  // Every row read in turn, each compared with the round's content.
  static void expectRound(Database& db, int round) {
    for (size_t i = 0; i < kSizes.size(); ++i) {
      const int id = int(i) + 1;
      SCOPED_TRACE(testing::Message() << "size " << kSizes[i] << ", round " << round);
      EXPECT_EQ(read(db, id), content(kSizes[i], id, round));
    }
  }
};

// Another program with SQLite's own file layer rewrites a content and folds
// its log into the file, so the new pages are in the file itself, largely
// where the old ones were. Connections that had just read the old content
// read the new one.
TEST_F(DaoReadAhead, AContentRewrittenAndFoldedByAnotherWriterReadsNew) {
  const QString file = makeLibrary();
  Database db = Database::open(file);
  Database readOnly = Database::open(file, {.readOnly = true});
  sqlite3* other = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2(QFile::encodeName(file).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
      SQLITE_OK);
  sqlite3_stmt* update = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "UPDATE nr SET nr = ? WHERE id = ?", -1, &update, nullptr),
            SQLITE_OK);
  for (int round = 1; round <= 2; ++round) {
    for (size_t i = 0; i < kSizes.size(); ++i) {
      const int id = int(i) + 1;
      SCOPED_TRACE(testing::Message() << "size " << kSizes[i] << ", round " << round);
      EXPECT_EQ(read(db, id), content(kSizes[i], id, round - 1));
      EXPECT_EQ(read(readOnly, id), content(kSizes[i], id, round - 1));
      const QByteArray bytes = content(kSizes[i], id, round);
      sqlite3_bind_blob(update, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(update, 2, id);
      EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
      sqlite3_reset(update);
      int log = -1;
      int folded = -2;
      ASSERT_EQ(sqlite3_wal_checkpoint_v2(other, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &folded),
                SQLITE_OK);
      EXPECT_EQ(folded, log);
      EXPECT_EQ(read(db, id), bytes);
      EXPECT_EQ(read(readOnly, id), bytes);
    }
  }
  expectRound(db, 2);
  sqlite3_finalize(update);
  sqlite3_close_v2(other);
}

// Within one transaction of the connection itself: a content changed and
// read again before the commit, and after a rollback.
TEST_F(DaoReadAhead, ContentsChangedByTheConnectionItselfReadAsChanged) {
  Database db = Database::open(makeLibrary());
  expectRound(db, 0);
  db.beginTrans();
  for (size_t i = 0; i < kSizes.size(); ++i) {
    const int id = int(i) + 1;
    db.execute("UPDATE nr SET nr = ? WHERE id = ?", {content(kSizes[i], id, 1), id});
  }
  expectRound(db, 1);
  db.rollback();
  expectRound(db, 0);
}

// A file that ends inside the window reads to its end and no further: the
// last content lies at the end of the file.
TEST_F(DaoReadAhead, AFileEndingInsideTheWindowReadsToItsEnd) {
  const QString file = makeLibrary();
  {
    Database db = Database::open(file);
    db.execute("INSERT INTO nr (id, nr) VALUES (99, ?)", {content(50000, 99, 0)});
  }
  Database db = Database::open(file, {.readOnly = true});
  EXPECT_EQ(read(db, 99), content(50000, 99, 0));
  expectRound(db, 0);
}

}  // namespace
