// A library-shaped database: tables, fields, widths, defaults, indexes and
// table properties are created, survive reopening, and read back.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/dao_fixture.h"

using namespace daotest;

namespace {

// Each test gets its library under the fixture's path(). makeLibrary returns the database still
// open, so a test that wants to read from the file must close it first and open the same name
// again.
class DaoLibrary : public testsupport::TempDirTest {
 protected:
  Database makeLibrary(const QString& name = QStringLiteral("lib.ebl")) {
    Database db = Database::create(path(name));
    createLibrary(db);
    return db;
  }
};

// Keeps the order of the definitions, so comparing the result also checks that tables are listed
// in the order createLibrary made them.
QStringList names(const std::vector<TableDef>& defs) {
  QStringList result;
  for (const TableDef& def : defs) result << def.name;
  return result;
}

}  // namespace

TEST_F(DaoLibrary, ReopenedLibraryReadsBackItsTablesFieldsAndIndexes) {
  // Closed before anything is checked, so what follows is read by a new connection and not by the
  // one that created the tables.
  makeLibrary().close();
  Database db = Database::open(path("lib.ebl"));
  EXPECT_EQ(db.locale(), kLocaleChineseSimplified);
  EXPECT_EQ(names(db.tableDefs()), QStringList({"tree", "nr", "note", "bookmark", "file"}));

  struct Expected {
    const char* table;
    const char* field;
    DataType type;
    int size;
    bool zeroLength;
    std::optional<QString> defaultValue;
  };
  // Sizes are those reported on reading: 4 for a Long, 8 for a Date, 1 for a Boolean, the declared
  // width for Text, and 0 for Memo and LongBinary. A default of "" means an empty string,
  // std::nullopt means no default at all.
  const Expected fields[] = {
      {"tree", "id", DataType::Long, 4, false, "0"},
      {"tree", "bt", DataType::Text, 70, true, ""},
      {"tree", "path", DataType::Boolean, 1, false, std::nullopt},
      {"tree", "dt", DataType::Date, 8, false, "Now()"},
      {"nr", "nr", DataType::LongBinary, 0, false, std::nullopt},
      {"nr", "gs", DataType::Text, 6, true, ""},
      {"note", "Note2", DataType::Memo, 0, true, ""},
      {"note", "pycode", DataType::Text, 10, true, ""},
      {"bookmark", "bookmarkName", DataType::Text, 20, true, ""},
      {"file", "bt", DataType::Text, 40, true, ""},
  };
  for (const Expected& e : fields) {
    SCOPED_TRACE(std::string(e.table) + "." + e.field);
    const auto def = db.tableDef(e.table);
    ASSERT_TRUE(def);
    const Field* field = def->field(QString(e.field).toUpper());  // names without case
    ASSERT_NE(field, nullptr);
    // The lookup used upper case, so this checks that the spelling given at creation is kept:
    // asking for "ID" must yield "id".
    EXPECT_EQ(field->name, e.field);
    EXPECT_EQ(field->type, e.type);
    EXPECT_EQ(field->size, e.size);
    EXPECT_EQ(field->allowZeroLength, e.zeroLength);
    EXPECT_EQ(field->defaultValue, e.defaultValue);
  }
  EXPECT_TRUE(db.tableDef("bookmark")->field("id")->autoIncrement);
  EXPECT_FALSE(db.tableDef("tree")->field("id")->autoIncrement);

  const auto tree = db.tableDef("TREE");
  ASSERT_EQ(tree->indexes.size(), 2u);
  EXPECT_EQ(tree->indexes[0].name, "primaryKey");
  EXPECT_TRUE(tree->indexes[0].primary);
  EXPECT_TRUE(tree->indexes[0].unique);
  EXPECT_EQ(tree->indexes[1].name, "pid");
  EXPECT_EQ(tree->indexes[1].fields, "+pid;+id");
  EXPECT_FALSE(tree->indexes[1].primary);
  EXPECT_FALSE(tree->indexes[1].unique);
  const auto bookmark = db.tableDef("bookmark");
  ASSERT_TRUE(bookmark);
  const Index* byName = bookmark->index("BOOKMARKNAME");
  ASSERT_NE(byName, nullptr);
  EXPECT_TRUE(byName->unique);
  EXPECT_FALSE(byName->primary);
  // Every table has its own "primaryKey"; SQLite's per-database names are mapped.
  for (const char* table : {"tree", "nr", "note", "bookmark", "file"}) {
    EXPECT_NE(db.tableDef(table)->index("primaryKey"), nullptr) << table;
  }
}

TEST_F(DaoLibrary, TablePropertiesKeepTheirTypesAndValues) {
  makeLibrary().close();
  Database db = Database::open(path("lib.ebl"));
  // Table and property names are both matched without case. Each table carries its own
  // QuillmoorLibID, so 2018 for tree and 3018 for nr also show that the tables' properties are not
  // mixed up.
  EXPECT_EQ(db.property("tree", "QuillmoorLibID").toInt(), 2018);
  EXPECT_EQ(db.property("NR", "quillmoorlibid").toInt(), 3018);
  EXPECT_EQ(db.property("nr", "VORNEncodeType").toInt(), 3);
  EXPECT_FALSE(db.hasProperty("tree", "VORNEncodeType"));
  EXPECT_EQ(db.property("file", "VORNuser").toString(), "vornUser");
  const QVariant created = db.property("tree", "QuillmoorLibDT");
  ASSERT_EQ(created.typeId(), QMetaType::QDateTime);
  EXPECT_EQ(created.toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));

  const auto props = db.properties("nr");
  QStringList order;
  // Properties come back in the order they were given: the five from libraryProperties, then the
  // one nrTable appends.
  for (const Property& p : props) order << p.name;
  EXPECT_EQ(order, QStringList({"QuillmoorLibID", "QuillmoorLibDT", "VORNuser", "VORNpassword",
                                "VORNtableType", "VORNEncodeType"}));
  EXPECT_EQ(props[0].type, DataType::Long);
  EXPECT_EQ(props[1].type, DataType::Date);
  EXPECT_EQ(props[2].type, DataType::Text);

  // Created on first write as a Long, changed in place afterwards.
  EXPECT_FALSE(db.hasProperty("tree", "bookType"));
  db.createProperty("tree", {"bookType", DataType::Long, 8192});
  // The property keeps the type it was created with: text written to a Long reads back as the
  // number 16384. The count of six below, five shared ones and bookType, shows that the other
  // spelling changed the existing property and added none.
  db.setProperty("tree", "BOOKTYPE", QStringLiteral("16384"));
  EXPECT_EQ(db.property("tree", "bookType"), QVariant(16384));
  EXPECT_EQ(db.properties("tree").size(), 6u);

  try {
    db.createProperty("tree", {"booktype", DataType::Long, 1});
    FAIL() << "a second property of one name was created";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.kind(), platform::ErrorKind::Duplicate);
  }
  // Three ways to miss: an unknown property, an unknown table, and a write to a property that was
  // never created, which setProperty refuses to add. std::function gives the three lambdas one
  // type so that the list can hold them.
  for (auto read : {std::function<void()>([&] { db.property("tree", "missing"); }),
                    std::function<void()>([&] { db.property("missing", "QuillmoorLibID"); }),
                    std::function<void()>([&] { db.setProperty("tree", "missing", 1); })}) {
    try {
      read();
      ADD_FAILURE() << "a missing property was found";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.kind(), platform::ErrorKind::NotFound);
    }
  }
  // Unlike property(), this answers false for an unknown table and does not throw.
  EXPECT_FALSE(db.hasProperty("missing", "QuillmoorLibID"));
}

TEST_F(DaoLibrary, TitleWidthIsReadFromTheFile) {
  Database db = Database::create(path("wide.ebl"));
  // 100 differs from the fixture's usual 70, so a width taken from anywhere but the file would
  // show.
  db.createTable(treeTable(100));
  db.close();
  Database reopened = Database::open(path("wide.ebl"));
  Recordset rs = reopened.openRecordset("tree");
  EXPECT_EQ(rs.fieldDef("bt").size, 100);
  EXPECT_EQ(rs.fieldDef("BT").type, DataType::Text);
}

TEST_F(DaoLibrary, TablesAreFoundWithoutCaseAndMetadataStaysHidden) {
  Database db = makeLibrary();
  EXPECT_TRUE(db.tableExists("Tree"));
  EXPECT_TRUE(db.tableDef("NOTE"));
  EXPECT_FALSE(db.tableDef("notes"));
  // Bookkeeping tables, the library's own and SQLite's, are reported as absent even when asked for
  // by their exact names.
  EXPECT_FALSE(db.tableExists("vorn_dao_fields"));
  EXPECT_FALSE(db.tableExists("sqlite_sequence"));
  try {
    db.createTable(noteTable());
    FAIL() << "a second table of one name was created";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.kind(), platform::ErrorKind::Duplicate);
  }
}

TEST_F(DaoLibrary, DeletedTableTakesItsRowsIndexesAndPropertiesAlong) {
  Database db = makeLibrary();
  // This recordset is still open when the table is deleted, so deleteTable has to succeed with one
  // in use.
  Recordset rs = db.openRecordset("tree");
  addTreeRow(rs, 1, 0, "root", true);
  db.deleteTable("TREE");
  EXPECT_FALSE(db.tableExists("tree"));
  EXPECT_FALSE(db.hasProperty("tree", "QuillmoorLibID"));
  db.createTable(treeTable());  // replaced by an empty one
  EXPECT_EQ(db.openRecordset("tree").recordCount(), 0);
  // Five properties and two indexes are just what treeTable() defines; anything left over from the
  // deleted table would raise the counts or clash with the new names.
  EXPECT_EQ(db.properties("tree").size(), 5u);
  EXPECT_EQ(db.tableDef("tree")->indexes.size(), 2u);
}

TEST_F(DaoLibrary, AddedFieldGivesExistingRowsItsDefault) {
  Database db = Database::create(path("old.ebl"));
  TableDef oldNote = noteTable();
  // Relies on pycode being the last field in noteTable(); a field added after it there would be
  // dropped in its place.
  oldNote.fields.pop_back();  // an older note table without "pycode"
  db.createTable(oldNote);
  Recordset rs = db.openRecordset("note");
  rs.addNew();
  rs.setField("id", 5);
  rs.update();

  db.addField("NOTE", textField("pycode", 10));
  EXPECT_EQ(db.tableDef("note")->field("pycode")->size, 10);
  Recordset again = db.openRecordset("note");
  // Read straight after opening, which stands on the only row. A null QString equals an empty one,
  // so the isNull check below is needed to tell an empty default from a missing value.
  EXPECT_EQ(again.field("pycode"), QVariant(QString()));
  EXPECT_FALSE(isNull(again.field("pycode")));
  try {
    db.addField("note", textField("PyCode", 10));
    FAIL() << "a field was added twice";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.kind(), platform::ErrorKind::Duplicate);
  }
}

TEST_F(DaoLibrary, NamesWithQuotesAndBlanksStayNames) {
  Database db = makeLibrary();
  // Holds a quote, a bracket and a whole statement. Were it put into SQL without quoting, tree
  // could be dropped; the list of tables at the end shows that it is still there.
  const QString odd = QStringLiteral("x\"]; DROP TABLE tree; --");
  db.createTable(TableDef{odd,
                          {longField("id"), textField("a \"b\"", 5)},
                          {Index{.name = "by \"a\"", .fields = "+a \"b\""}},
                          {{"p'q", DataType::Text, QStringLiteral("v")}}});
  Recordset rs = db.openRecordset(odd);
  rs.setIndex("by \"a\"");
  rs.addNew();
  rs.setField("a \"b\"", QStringLiteral("it's"));
  rs.update();
  // The row holds "it's" and is found by "IT'S", so a seek on a text index ignores case.
  rs.seek("=", QStringLiteral("IT'S"));
  EXPECT_FALSE(rs.noMatch());
  EXPECT_EQ(db.property(odd, "p'q").toString(), "v");
  // Raw SQL must quote the name itself, with the inner quote doubled. The row was added without an
  // id and took the default "0", so id = 0 matches exactly that one row.
  db.execute(QStringLiteral("DELETE FROM \"x\"\"]; DROP TABLE tree; --\" WHERE id = ?"), {0});
  EXPECT_EQ(db.recordsAffected(), 1);
  db.deleteTable(odd);
  EXPECT_EQ(names(db.tableDefs()), QStringList({"tree", "nr", "note", "bookmark", "file"}));
}

// Definitions and properties are read once per connection and kept; what
// another connection commits, and what this one rolls back, must still show.
TEST_F(DaoLibrary, KeptDefinitionsFollowOtherConnectionsAndRollbacks) {
  Database a = makeLibrary();
  Database b = Database::open(path("lib.ebl"));
  // These two reads make the first connection load and keep its definitions; without them the
  // later checks would pass even if kept definitions were never refreshed.
  ASSERT_EQ(a.property("nr", "VORNEncodeType").toInt(), 3);
  ASSERT_FALSE(a.tableDef("note")->field("extra"));

  b.setProperty("nr", "VORNEncodeType", 4);
  EXPECT_EQ(a.property("nr", "VORNEncodeType").toInt(), 4);
  b.addField("note", longField("extra"));
  EXPECT_TRUE(a.openRecordset("note").hasField("extra"));

  a.beginTrans();
  a.setProperty("nr", "VORNEncodeType", 1);
  EXPECT_EQ(a.property("nr", "VORNEncodeType").toInt(), 1);
  a.rollback();
  // Three values tell the cases apart: 3 would be the definition kept from the start, 1 the change
  // just rolled back, and 4 is what the other connection committed.
  EXPECT_EQ(a.property("nr", "VORNEncodeType").toInt(), 4);

  a.beginTrans();
  a.createTable(TableDef{QStringLiteral("scratch"), {longField("id")}, {}, {}});
  // The new table must be visible inside the transaction, which also means it has been read before
  // the rollback has to make it vanish again.
  EXPECT_TRUE(a.tableDef("scratch"));
  a.rollback();
  EXPECT_FALSE(a.tableDef("scratch"));
  EXPECT_EQ(b.property("nr", "VORNEncodeType").toInt(), 4);
}
