/*
 * Builds small database files in a temporary directory and checks how clsFilePath tells a library
 * from other files. The tests go through two levels: isTreeBookDB needs the tables tree and nr,
 * and isVORNFile also needs the right QuillmoorLibID mark on both. makeDatabase supplies the
 * files, and the tests compare bytes and directory listings before and after, because recognition
 * must leave no trace on disk. dbContainTab and the three-table isDualLXBookDB are checked the
 * same way, with missing files among the inputs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Property;
using platform::dao::TableDef;

platform::dao::Field field(const QString& name, DataType type) {
  platform::dao::Field f;
  f.name = name;
  f.type = type;
  return f;
}

class Recognition : public testsupport::TempDirTest {
 protected:
  // A database with the named tables; `marks` gives the library mark of each
  // table that carries one.
  QString makeDatabase(const QString& name, const QStringList& tables,
                       const QList<std::pair<QString, QVariant>>& marks = {}) {
    const QString file = path(name);
    Database db = Database::create(file);
    for (const QString& table : tables) {
      TableDef def{table, {field("id", DataType::Long)}, {{"primaryKey", "+id", true, true}}, {}};
      // The mark is matched to its table by exact spelling, so a table created as TREE needs a
      // mark listed under TREE.
      for (const auto& [markTable, value] : marks) {
        if (markTable == table)
          def.properties.push_back(Property{"QuillmoorLibID", DataType::Long, value});
      }
      db.createTable(def);
    }
    // Closed before the path is returned, so a test starts with no handle of this helper on the
    // file.
    db.close();
    return file;
  }

  clsFilePath fp;
};

TEST_F(Recognition, TableTestAndFullTestOnEveryKindOfFile) {
  struct Case {
    QString file;
    bool tableTest;
    bool fullTest;
  };
  // Two answers are expected per file. onlytree fails even the table test because nr is missing.
  // The full test wants 2018 on tree and 3018 on nr: 3019 on nr, no mark on nr, or the two values
  // swapped all pass the table test and fail the full one.
  const Case cases[] = {
      {path("missing.ebl"), false, false},
      {writeFile("text.ebl", "tree nr QuillmoorLibID 2018\r\n"), false, false},
      {writeFile("empty.ebl", ""), false, false},
      {makeDatabase("other.ebl", {"books"}), false, false},
      {makeDatabase("onlytree.ebl", {"tree"}, {{"tree", 2018}}), false, false},
      {makeDatabase("unmarked.ebl", {"tree", "nr"}), true, false},
      {makeDatabase("library.ebl", {"tree", "nr", "note"}, {{"tree", 2018}, {"nr", 3018}}), true,
       true},
      {makeDatabase("upper.ebl", {"TREE", "NR"}, {{"TREE", 2018}, {"NR", 3018}}), true, true},
      {makeDatabase("wrongnr.ebl", {"tree", "nr"}, {{"tree", 2018}, {"nr", 3019}}), true, false},
      {makeDatabase("nonr.ebl", {"tree", "nr"}, {{"tree", 2018}}), true, false},
      {makeDatabase("swapped.ebl", {"tree", "nr"}, {{"tree", 3018}, {"nr", 2018}}), true, false},
  };
  for (const Case& c : cases) {
    // Existence and bytes are taken before the first call; taken later, they could already hide a
    // change.
    const bool existed = QFileInfo::exists(c.file);
    const QByteArray before = existed ? readFile(c.file) : QByteArray();
    EXPECT_EQ(fp.isTreeBookDB(c.file), c.tableTest) << c.file.toStdString();
    EXPECT_EQ(fp.isVORNFile(c.file), c.fullTest) << c.file.toStdString();
    // Recognition never creates or changes a file.
    EXPECT_EQ(QFileInfo::exists(c.file), existed) << c.file.toStdString();
    if (existed) {
      EXPECT_EQ(readFile(c.file), before) << c.file.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(path("missing.ebl")));
  EXPECT_TRUE(QDir(dir()).entryList({"*-wal", "*-shm", "*-journal"}, QDir::Files).isEmpty());
}

TEST_F(Recognition, ADatabaseThatIsNoLibraryKeepsItsJournalMode) {
  const QString file = makeDatabase("rollback.db", {"tree", "nr"});
  {
    // The inner block ends this connection before the bytes are read, so the comparison covers
    // just what isVORNFile does.
    Database db = Database::open(file);
    db.execute("PRAGMA journal_mode=DELETE");
  }
  const QByteArray before = readFile(file);
  EXPECT_FALSE(fp.isVORNFile(file));
  EXPECT_EQ(readFile(file), before);
  // A leftover journal or write-ahead file would carry the database name as its prefix and show up
  // in this filtered list.
  EXPECT_EQ(QDir(dir()).entryList(QDir::Files).filter("rollback"), QStringList({"rollback.db"}));
}

TEST_F(Recognition, DbContainTabFindsTablesByNameWithoutCase) {
  const QString file = makeDatabase("db.ebl", {"tree"});
  EXPECT_TRUE(fp.dbContainTab(file, "tree"));
  EXPECT_TRUE(fp.dbContainTab(file, "Tree"));
  EXPECT_FALSE(fp.dbContainTab(file, "nr"));
  EXPECT_FALSE(fp.dbContainTab(path("missing.ebl"), "tree"));
  EXPECT_FALSE(QFileInfo::exists(path("missing.ebl")));
}

TEST_F(Recognition, AnOpenLibraryStillPasses) {
  const QString file = makeDatabase("open.ebl", {"tree", "nr"}, {{"tree", 2018}, {"nr", 3018}});
  Database holder = Database::open(file);
  // The recordset stays open during the check, so recognition has to work beside another
  // connection that is in use.
  auto rs = holder.openRecordset("tree");
  EXPECT_TRUE(fp.isVORNFile(file));
  EXPECT_TRUE(holder.isOpen());
}

TEST_F(Recognition, OlderThreeTableForm) {
  // Three tables are needed together; with 分类文章 left out the answer is false.
  EXPECT_TRUE(fp.isDualLXBookDB(makeDatabase("dual.ebl", {"zlx", "lx", "分类文章"})));
  EXPECT_FALSE(fp.isDualLXBookDB(makeDatabase("part.ebl", {"zlx", "lx"})));
  EXPECT_FALSE(fp.isDualLXBookDB(path("missing.ebl")));
  EXPECT_FALSE(fp.isDualLXBookDB(writeFile("text.mdb", "zlx lx")));
}

}  // namespace
