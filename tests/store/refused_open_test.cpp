// A file that the store refuses to open as a library keeps every byte, and
// so does the log beside it: nothing is written before the file is known to
// be a library.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <functional>

#include "store/ctreebook.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/temp_dir.h"

namespace {

class RefusedOpenTest : public testsupport::TempDirTest {
 protected:
  // A closed library with a few books, large enough that a page replaced
  // from elsewhere shows in its length.
  QString library(const QString& name) {
    const QString file = path(name);
    ctreebook book;
    EXPECT_TRUE(book.createBookMDB(file));
    EXPECT_TRUE(book.openDB(file));
    // Twenty books of 3000 characters each, with a different letter per book, give about 60000
    // characters of content.
    for (int i = 0; i < 20; ++i)
      EXPECT_NE(book.insertText(1, QString("book %1").arg(i), QString(3000, QChar('a' + i))), 0);
    book.closeDB();
    return file;
  }

  // Leaves beside `file` the log of another database, one still open when
  // its log was copied, so the log holds that database's pages.
  void strayLog(const QString& file) {
    // The other database must still be open during the copy, because SQLite normally folds the log
    // into the main file and deletes it when the last connection closes.
    const QString other = path("other.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE t(x); "
                           "INSERT INTO t VALUES(randomblob(5000));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(QFile::copy(other + "-wal", file + "-wal"));
    sqlite3_close(db);
  }
};

TEST_F(RefusedOpenTest, RefusedFileAndItsLogKeepTheirBytes) {
  struct Case {
    const char* what;
    std::function<QString()> make;
  };
  const Case cases[] = {
      {"a stray log of another database",
       [this] {
         const QString file = library("stray.ebl");
         strayLog(file);
         return file;
       }},
      {"another program's SQLite file",
       [this] {
         const QString file = path("foreign.ebl");
         // craftSql does not create a missing file, so an empty one is made first. SQLite treats a
         // file of zero bytes as an empty database.
         EXPECT_EQ(testsupport::craftSql(file, ""), "unable to open database file");
         QFile(file).open(QIODevice::WriteOnly);
         // The table has the name of the library's own tree table and a root-like row, but only
         // two columns, so the name alone must not be enough.
         EXPECT_EQ(testsupport::craftSql(file,
                                         "CREATE TABLE tree(id INTEGER, pid INTEGER);"
                                         "INSERT INTO tree VALUES(1, 0);"),
                   "");
         return file;
       }},
      {"a library without its content table and root row",
       [this] {
         const QString file = library("nocontent.ebl");
         // The column is dropped together with its entry in the field list, so the two still
         // agree. An open that added missing parts before checking for the content table would
         // change the bytes.
         EXPECT_EQ(testsupport::craftSql(
                       file,
                       "DROP TABLE nr; DELETE FROM tree;"
                       "ALTER TABLE note DROP COLUMN pycode;"
                       "DELETE FROM vorn_dao_fields WHERE tbl='note' AND name='pycode';"),
                   "");
         return file;
       }},
      {"a library whose file table cannot be opened",
       [this] {
         const QString file = library("badfile.ebl");
         // The file table is rebuilt with two columns and its entries in the field and index lists
         // are removed, so the store has to refuse after finding a table it cannot use.
         EXPECT_EQ(
             testsupport::craftSql(file,
                                   "DROP TABLE file; CREATE TABLE file(id INTEGER, fileName TEXT);"
                                   "DELETE FROM vorn_dao_fields WHERE tbl='file';"
                                   "DELETE FROM vorn_dao_indexes WHERE tbl='file';"
                                   "DELETE FROM tree;"),
             "");
         return file;
       }},
      {"a statement crafted into a collation name",
       [this] {
         const QString file = library("collation.ebl");
         // Editing the schema text directly needs writable_schema. The recursive query inside the
         // name counts without end, so an open that ran the name as SQL would not return.
         EXPECT_EQ(testsupport::craftSql(
                       file,
                       "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql="
                       "replace(sql, 'COLLATE NOCASE', 'COLLATE \"NOCASE, (WITH RECURSIVE "
                       "c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c) SELECT max(n) FROM "
                       "c)\"') WHERE name='tree';"),
                   "");
         return file;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = c.make();
    // Both reads come after the case is fully built, so the changes made while preparing it are
    // not counted.
    const QByteArray before = readFile(file);
    const QByteArray logBefore = readFile(file + "-wal");
    // Two empty reads would compare equal, so this makes sure there is content to compare.
    ASSERT_FALSE(before.isEmpty());
    ctreebook book;
    EXPECT_FALSE(book.openDB(file));
    // Closing comes before the comparison so that anything written on close would show as well.
    book.closeDB();
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(readFile(file + "-wal"), logBefore);
  }
}

}  // namespace
