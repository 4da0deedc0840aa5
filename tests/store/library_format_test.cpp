/*
 * Pins down what a library file looks like on disk and when the store may write one. Libraries are
 * created through the store and then opened directly as databases, so tables, fields, indexes,
 * properties and page size are checked apart from the store's own reading. Other cases build older
 * or unusual files by hand, with a few fields, and let the store open or convert them. The rest
 * covers overwriting, where an existing file needs a Yes and no store may hold it open.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "foundation/c_inifile.h"
#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "store/library_settings.h"
#include "tests/store/library_fixture.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Field;
using platform::dao::TableDef;
using storetest::field;

class LibraryFormat : public testsupport::TempDirTest {
 protected:
  ctreebook book;
};

// Sorted, so comparisons do not depend on the order in which the database lists its tables.
QStringList tableNames(const Database& db) {
  QStringList names;
  for (const TableDef& def : db.tableDefs()) names << def.name;
  names.sort();
  return names;
}

struct FieldShape {
  const char* name;
  DataType type;
  int width;  // Text only
  bool zeroLength;
  std::optional<const char*> defaultValue;
};

// Walks fields and shapes in step, so the order of the fields counts too. The count is asserted
// first because the loop indexes def.fields by the shapes' positions and would run past the end of
// a shorter table. Width is compared for Text fields alone, and defaults by whether there is one,
// not by their text.
void expectFields(const TableDef& def, std::initializer_list<FieldShape> shapes) {
  ASSERT_EQ(def.fields.size(), shapes.size()) << def.name.toStdString();
  size_t i = 0;
  for (const FieldShape& s : shapes) {
    const Field& f = def.fields[i++];
    EXPECT_EQ(f.name, QString::fromLatin1(s.name)) << def.name.toStdString();
    EXPECT_EQ(f.type, s.type) << s.name;
    if (s.type == DataType::Text) {
      EXPECT_EQ(f.size, s.width) << s.name;
    }
    EXPECT_EQ(f.allowZeroLength, s.zeroLength) << s.name;
    EXPECT_FALSE(f.required) << s.name;
    EXPECT_EQ(f.defaultValue.has_value(), s.defaultValue.has_value()) << s.name;
  }
}

TEST_F(LibraryFormat, NewLibraryHoldsTreeNrAndNoteWithEveryFieldIndexAndProperty) {
  const QString lib = path("New.ebl");
  ASSERT_TRUE(book.createBookMDB(lib));
  Database db = Database::open(lib);
  EXPECT_EQ(tableNames(db), QStringList({"note", "nr", "tree"}));

  const auto tree = db.tableDef("tree");
  ASSERT_TRUE(tree);
  expectFields(*tree, {{"id", DataType::Long, 0, false, "0"},
                       {"pid", DataType::Long, 0, false, "0"},
                       {"bt", DataType::Text, 70, true, ""},
                       {"path", DataType::Boolean, 0, false, "0"},
                       {"size", DataType::Long, 0, false, "0"},
                       {"attr", DataType::Long, 0, false, "0"},
                       {"dt", DataType::Date, 0, false, "Now()"},
                       {"readed", DataType::Boolean, 0, false, "0"}});
  ASSERT_TRUE(tree->index("primaryKey"));
  EXPECT_TRUE(tree->index("primaryKey")->primary);
  ASSERT_TRUE(tree->index("pid"));
  // pid first, then id: the children of one parent lie together in id order, and many rows may
  // share a pid.
  EXPECT_EQ(tree->index("pid")->fieldNames(), QStringList({"pid", "id"}));
  EXPECT_FALSE(tree->index("pid")->unique);

  const auto nr = db.tableDef("nr");
  ASSERT_TRUE(nr);
  expectFields(*nr, {{"id", DataType::Long, 0, false, "0"},
                     {"zed", DataType::Boolean, 0, false, "0"},
                     {"size", DataType::Long, 0, false, "0"},
                     {"nr", DataType::LongBinary, 0, false, std::nullopt},
                     {"gs", DataType::Text, 6, true, ""},
                     {"crc", DataType::Long, 0, false, "0"}});

  const auto note = db.tableDef("note");
  ASSERT_TRUE(note);
  expectFields(*note, {{"id", DataType::Long, 0, false, "0"},
                       {"link1", DataType::Long, 0, false, "0"},
                       {"link2", DataType::Long, 0, false, "0"},
                       {"link3", DataType::Long, 0, false, "0"},
                       {"Note1", DataType::LongBinary, 0, false, std::nullopt},
                       {"gs", DataType::Text, 6, true, ""},
                       {"Note2", DataType::Memo, 0, true, ""},
                       {"pycode", DataType::Text, 10, true, ""}});

  struct Mark {
    const char* table;
    int id;
    int type;
  };
  for (const Mark& m : {Mark{"tree", 2018, 1}, Mark{"nr", 3018, 2}, Mark{"note", 4018, 3}}) {
    EXPECT_EQ(db.property(m.table, "QuillmoorLibID").toInt(), m.id) << m.table;
    EXPECT_EQ(db.property(m.table, "VORNtableType").toInt(), m.type) << m.table;
    EXPECT_EQ(db.property(m.table, "VORNuser").toString(), "vornUser");
    EXPECT_EQ(db.property(m.table, "VORNpassword").toString(), "zyqhWrmtkebo");
    // The stamp carries the day with the time set to midnight, so it can be compared for equality.
    const QDateTime created = db.property(m.table, "QuillmoorLibDT").toDateTime();
    EXPECT_EQ(created, QDateTime(QDate::currentDate(), QTime(0, 0))) << m.table;
  }
  EXPECT_EQ(db.property("nr", "VORNEncodeType").toInt(), 3);
  EXPECT_FALSE(db.hasProperty("tree", "VORNEncodeType"));
  EXPECT_EQ(db.tableDef("tree")->fields.size(), 8u);
  // Creation leaves the tree empty; the root row with id 1 comes with the first openDB.
  EXPECT_EQ(db.openRecordset("tree").recordCount(), 0);
}

// New libraries have 2 KB pages: a book's content row keeps up to about a
// page of its bytes beside its key, and 4 KB pages left a quarter of the
// content table's leaves unused.
TEST_F(LibraryFormat, NewLibrariesHaveTwoKilobytePages) {
  ASSERT_TRUE(book.createBookMDB(path("New.ebl")));
  const QByteArray header = readFile(path("New.ebl")).left(18);
  // SQLite keeps the page size at offset 16 as two bytes, high byte first: 0x08 and 0x00 give 8 *
  // 256 + 0 = 2048. The casts to uchar keep a byte above 127 from turning negative.
  EXPECT_EQ((uchar(header[16]) << 8) | uchar(header[17]), 2048);
}

// The tree table's title lookup is a plain SQLite index on (pid, bt), not
// one of the table's own indexes; the lookup of a child by title seeks it. A
// file made without it (an older library) opens and finds its books by
// title the same way, the titles compared exactly.
TEST_F(LibraryFormat, TitleLookupIsAPlainIndexAndFilesWithoutItFindTheSameBooks) {
  const QString lookupPlan =
      "EXPLAIN QUERY PLAN SELECT id, bt, path FROM \"tree\" "
      "WHERE pid = ? AND bt = ?";
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older);
    const QString lib = path(older ? "Older.ebl" : "New.ebl");
    ASSERT_TRUE(book.createBookMDB(lib));
    {
      Database db = Database::open(lib);
      // primaryKey and pid: the title lookup is not counted among the table's own indexes.
      EXPECT_EQ(db.tableDef("tree")->indexes.size(), 2u);
      EXPECT_EQ(db.selectRows("SELECT name FROM sqlite_schema WHERE type = 'index' AND "
                              "tbl_name = 'tree' AND sql LIKE '%(\"pid\", \"bt\")'")
                    .size(),
                1u);
      if (older) db.execute("DROP INDEX \"vorn_lookup_tree_pid_bt\"");
      // Column 3 of a query plan row is the detail text, which names the index the search uses.
      // With the index dropped the plan must not name it, which shows the older case really runs
      // without it.
      const QString plan = db.selectRows(lookupPlan, {1, "x"}).front().at(3).toString();
      EXPECT_EQ(plan.contains("vorn_lookup_tree_pid_bt"), !older) << plan.toStdString();
    }
    ASSERT_TRUE(book.openDB(lib));
    // Two titles that differ in case make two books under parent 1. Writing Report again updates
    // the first one and returns its id, while REPORT matches neither and gives 0.
    const qint32 report = book.insertOrUpdateBin(1, "Report", "one", 3, "txt");
    const qint32 lower = book.insertOrUpdateBin(1, "report", "two", 3, "txt");
    ASSERT_GT(report, 0);
    ASSERT_GT(lower, 0);
    EXPECT_NE(lower, report);
    EXPECT_EQ(book.insertOrUpdateBin(1, "Report", "three", 5, "txt"), report);
    EXPECT_EQ(book.findNrBT(1, "report", "txt"), lower);
    EXPECT_EQ(book.findNrBT(1, "REPORT", "txt"), 0);
    book.closeDB();
  }
}

TEST_F(LibraryFormat, PasswordPropertyComesFromTheSetting) {
  const QString ini =
      writeFile("VORNManager.INI", "[systemOptions]\r\nVORNpassword=fromSettings\r\n");
  const QString emptyIni = writeFile("empty.INI", "[systemOptions]\r\nVORNpassword=\r\n");
  // cini is shared beyond this test, so the current settings are moved aside and put back before
  // the results are read.
  std::unique_ptr<cInifile> saved = std::move(cini);
  cini = std::make_unique<cInifile>();
  cini->setPath(ini);
  cini->setSection("someSection");
  ASSERT_TRUE(book.createBookMDB(path("A.ebl")));
  // Creation reads the password from systemOptions, yet the section the caller had chosen is still
  // selected afterwards.
  EXPECT_EQ(cini->section(), "someSection");
  // An entry that is present but empty counts as not set, so the store's default is written.
  cini->setPath(emptyIni);
  ASSERT_TRUE(book.createBookMDB(path("B.ebl")));
  cini = std::move(saved);
  EXPECT_EQ(Database::open(path("A.ebl")).property("nr", "VORNpassword").toString(),
            "fromSettings");
  EXPECT_EQ(Database::open(path("B.ebl")).property("tree", "VORNpassword").toString(),
            store::kDefaultVornPassword);
}

TEST_F(LibraryFormat, OverwriteQuestionDecidesWhetherAnExistingFileIsReplaced) {
  // Not a library at all: the question depends on the file being there, not on what it holds.
  const QString lib = writeFile("Old.ebl", "not a library");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    EXPECT_FALSE(book.createBookMDB(lib));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0], lib + " exist. Overwrite it?");
  }
  EXPECT_EQ(readFile(lib), "not a library");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    EXPECT_TRUE(book.createBookMDB(lib));
  }
  EXPECT_TRUE(book.isVORNFile(lib));
}

TEST_F(LibraryFormat, AnOpenLibraryIsNotOverwritten) {
  const QString lib = path("Open.ebl");
  ASSERT_TRUE(book.createBookMDB(lib));
  // A second store holds the file, so even a Yes is refused, and the holder can still read its
  // root row afterwards. Once it closes, the same call succeeds.
  ctreebook holder;
  ASSERT_TRUE(holder.openDB(lib));
  testsupport::ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(book.createBookMDB(lib));
  EXPECT_EQ(holder.BTByID(1), "Open");
  holder.closeDB();
  prompter.answer(platform::ui::vbYes);
  EXPECT_TRUE(book.createBookMDB(lib));
}

TEST_F(LibraryFormat, TableNamesComeFromArgumentsOrTheStore) {
  // The arguments name the tree and the content table in that order; the note table keeps its
  // name.
  ASSERT_TRUE(book.createBookMDB(path("Named.ebl"), "t2", "n2"));
  EXPECT_EQ(tableNames(Database::open(path("Named.ebl"))), QStringList({"n2", "note", "t2"}));
  book.setMyTabName("mytree");
  ASSERT_TRUE(book.createBookMDB(path("Own.ebl")));
  EXPECT_EQ(tableNames(Database::open(path("Own.ebl"))), QStringList({"mytree", "note", "nr"}));
}

TEST_F(LibraryFormat, CreateFailsInAFolderThatDoesNotExist) {
  EXPECT_FALSE(book.createBookMDB(path("missing/folder/X.ebl")));
}

TEST_F(LibraryFormat, TitleWidthOfTheOpenLibraryShapesNewLibraries) {
  // A library whose title field is 100 wide.
  {
    // The bt field is wider than the 70 the store uses by itself. Opening this file raises btSize
    // to 100, and a library created while it is open takes that width over.
    Database db = Database::create(path("Wide.ebl"));
    TableDef tree{"tree",
                  {field("id", DataType::Long), field("pid", DataType::Long),
                   field("bt", DataType::Text, 100), field("path", DataType::Boolean)},
                  {{"primaryKey", "+id", true, true}, {"pid", "+pid;+id", false, false}},
                  {}};
    db.createTable(tree);
    db.createTable(
        TableDef{"nr", {field("id", DataType::Long)}, {{"primaryKey", "+id", true, true}}, {}});
    db.close();
  }
  EXPECT_EQ(book.btSize(), 70);
  ASSERT_TRUE(book.openDB(path("Wide.ebl")));
  EXPECT_EQ(book.btSize(), 100);
  ASSERT_TRUE(book.createBookMDB(path("FromWide.ebl")));
  book.closeDB();
  EXPECT_EQ(Database::open(path("FromWide.ebl")).tableDef("tree")->field("bt")->size, 100);

  // A store that has opened nothing falls back to 70, so the width belongs to the store object and
  // is not shared.
  ctreebook fresh;
  ASSERT_TRUE(fresh.createBookMDB(path("Fresh.ebl")));
  EXPECT_EQ(Database::open(path("Fresh.ebl")).tableDef("tree")->field("bt")->size, 70);
}

class OpenLibrary : public storetest::LibraryTest {};

TEST_F(OpenLibrary, TablePropertiesAreCreatedAsLongsAndChangedInPlace) {
  // 0 stands for a property that does not exist yet; the first set creates it, the second changes
  // its value.
  EXPECT_EQ(book.getTabProperty("tree", "bookType"), 0);
  EXPECT_TRUE(book.setTabProperty("tree", "bookType", 8192));
  EXPECT_EQ(book.getTabProperty("tree", "bookType"), 8192);
  EXPECT_TRUE(book.setTabProperty("tree", "bookType", 16384));
  EXPECT_EQ(book.getTabProperty("tree", "bookType"), 16384);
  book.closeDB();
  Database db = Database::open(lib);
  EXPECT_EQ(db.properties("tree").back().name, "bookType");
  EXPECT_EQ(db.properties("tree").back().type, DataType::Long);
  EXPECT_EQ(db.property("tree", "bookType").toInt(), 16384);
}

TEST_F(OpenLibrary, MissingOrUnreadablePropertiesReadAsZero) {
  EXPECT_EQ(book.getTabProperty("tree", "noSuchProperty"), 0);
  EXPECT_EQ(book.getTabProperty("noSuchTable", "QuillmoorLibID"), 0);
  EXPECT_EQ(book.getTabProperty("tree", "VORNuser"), 0);        // a text
  EXPECT_EQ(book.getTabProperty("tree", "QuillmoorLibDT"), 0);  // a date
  EXPECT_EQ(book.getTabProperty("tree", "QuillmoorLibID"), 2018);
  EXPECT_FALSE(book.setTabProperty("noSuchTable", "x", 1));
  book.closeDB();
  // The same property gave 2018 while the library was open; with no open library, reading gives 0
  // and setting fails.
  EXPECT_EQ(book.getTabProperty("tree", "QuillmoorLibID"), 0);
  EXPECT_FALSE(book.setTabProperty("tree", "x", 1));
}

TEST_F(LibraryFormat, ConvertToNewVerMarksAnOlderFileOnce) {
  const QString old = path("Old.ebl");
  {
    // An older file in its barest form: no note table and no properties. isVORNFile denies it
    // until it is converted.
    Database db = Database::create(old);
    db.createTable(TableDef{"tree",
                            {field("id", DataType::Long), field("pid", DataType::Long),
                             field("bt", DataType::Text, 70), field("path", DataType::Boolean)},
                            {{"primaryKey", "+id", true, true}, {"pid", "+pid;+id", false, false}},
                            {}});
    db.createTable(TableDef{"nr",
                            {field("id", DataType::Long), field("nr", DataType::LongBinary)},
                            {{"primaryKey", "+id", true, true}},
                            {}});
    db.close();
  }
  EXPECT_FALSE(book.isVORNFile(old));
  EXPECT_TRUE(book.convertToNewVer(old));
  EXPECT_TRUE(book.isVORNFile(old));
  {
    Database db = Database::open(old);
    EXPECT_TRUE(db.tableExists("note"));
    // Conversion adds the note table but not these two properties.
    EXPECT_FALSE(db.hasProperty("nr", "VORNEncodeType"));
    EXPECT_FALSE(db.hasProperty("tree", "VORNtableType"));
  }
  // Marked already: the first append fails.
  EXPECT_FALSE(book.convertToNewVer(old));
  EXPECT_FALSE(book.convertToNewVer(path("missing.ebl")));
  // Without the crypt mode property the file reads in mode 0.
  ASSERT_TRUE(book.openDB(old));
  EXPECT_EQ(book.getEncodeType(), 0);
  EXPECT_TRUE(book.setEncodeType(4));
  EXPECT_EQ(book.getEncodeType(), 4);
}

TEST_F(LibraryFormat, AutoNumberFieldIsFoundAndTheReferenceReleased) {
  ASSERT_TRUE(book.createBookMDB(path("L.ebl")));
  // The open is needed: creation makes tree, nr and note, and bookmark is added when the store
  // first opens the file.
  ASSERT_TRUE(book.openDB(path("L.ebl")));
  Database db = Database::open(path("L.ebl"));
  EXPECT_EQ(ctreebook::GetAutoNumDAO(db, "bookmark"), "id");
  EXPECT_FALSE(db.isOpen());
  // GetAutoNumDAO closes the database it is handed, so the next lookup needs a new one. The tree
  // has no auto-number field, and the answer is an empty string.
  db = Database::open(path("L.ebl"));
  EXPECT_EQ(ctreebook::GetAutoNumDAO(db, "tree"), "");
  EXPECT_EQ(ctreebook::GetAutoNumDAO(db, "tree"), "");  // already released
}

}  // namespace
