// Table-type recordsets: index order, Seek on full and partial keys,
// bookmarks and Move n, and the position rules of AddNew, Edit and Delete.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/dao_fixture.h"

using namespace daotest;

namespace {

// A class tree whose rows are added out of id order: root 1 with books 2, 5
// and class 3; class 3 with books 4, 7, 6.
class DaoRecordset : public testsupport::TempDirTest {
 protected:
  // Each test starts on this tree with the same open recordset. No index is set here, so a test
  // that relies on an order sets one first.
  void SetUp() override {
    TempDirTest::SetUp();
    db = Database::create(path("r.ebl"));
    createLibrary(db);
    tree = db.openRecordset("tree");
    // Each pair is {id, pid}. Sorted by pid and then id, the rows stand as 1, 2, 3, 5, 4, 6, 7,
    // which is the order the "pid" walks below expect.
    const int rows[][2] = {{5, 1}, {1, 0}, {7, 3}, {3, 1}, {2, 1}, {6, 3}, {4, 3}};
    for (const auto& row : rows) {
      const bool isClass = row[0] == 1 || row[0] == 3;
      addTreeRow(tree, row[0], row[1], QStringLiteral("t%1").arg(row[0]), isClass);
    }
  }

  // Reading needs a current row: past either end or after a delete, field raises NotFound.
  int id() const { return tree.field("id").toInt(); }

  // Ids visited from the current row to the end (forward) or start.
  QList<int> walk(bool forward) {
    QList<int> ids;
    // The end is tested before each read. Afterwards the recordset stands past that end, so it has
    // to be repositioned before another walk in the same direction.
    while (forward ? !tree.eof() : !tree.bof()) {
      ids << id();
      forward ? tree.moveNext() : tree.movePrevious();
    }
    return ids;
  }

  // Runs the action and hands back the kind of platform::Error it raises. If nothing is raised,
  // ADD_FAILURE has already failed the test, so the General returned then cannot satisfy a test
  // that expects General.
  static platform::ErrorKind kindOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::Error& e) {
      return e.kind();
    }
    ADD_FAILURE() << "no error";
    return platform::ErrorKind::General;
  }

  // Declared before tree, so the recordset is destroyed first and the database after it.
  Database db;
  Recordset tree;
};

}  // namespace

TEST_F(DaoRecordset, WalksInIndexOrderBothWays) {
  // Index names are matched without case, while index() reports the name as "pid", not as it was
  // asked for.
  tree.setIndex("PID");
  EXPECT_EQ(tree.index(), "pid");
  EXPECT_EQ(id(), 1);  // setting the index moves to its first row
  EXPECT_EQ(walk(true), QList<int>({1, 2, 3, 5, 4, 6, 7}));
  EXPECT_TRUE(tree.eof());
  EXPECT_FALSE(tree.bof());
  tree.moveLast();
  EXPECT_EQ(walk(false), QList<int>({7, 6, 4, 5, 3, 2, 1}));
  EXPECT_TRUE(tree.bof());

  // The last walk ended before the first row; choosing another index moves to that index's first
  // row, so no moveFirst is needed.
  tree.setIndex("primaryKey");
  EXPECT_EQ(walk(true), QList<int>({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(tree.recordCount(), 7);

  // The walk ended past the last row. Reaching that place is allowed, but a further moveNext
  // raises, as does reading a field there.
  EXPECT_EQ(kindOf([&] { tree.moveNext(); }), platform::ErrorKind::NotFound);
  EXPECT_EQ(kindOf([&] { tree.field("id"); }), platform::ErrorKind::NotFound);
  tree.movePrevious();  // from past the end back onto the last row
  EXPECT_EQ(id(), 7);
}

TEST_F(DaoRecordset, SeekFindsFullAndLeadingKeys) {
  // The index runs over pid and then id, so one key value matches on pid alone and two values name
  // a single row.
  tree.setIndex("pid");
  struct Case {
    QVariantList keys;
    int found;  // 0: no match
  };
  const Case cases[] = {
      {{3}, 4},     // leading part: the first child of class 3 in id order
      {{1}, 2},     //
      {{3, 6}, 6},  // full key
      {{3, 5}, 0},  //
      {{9}, 0},    {{QStringLiteral("3")}, 4},  // converted to the key's type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QVariant(c.keys).toStringList().join(',').toStdString());
    // All cases share one recordset, so a seek must find its row wherever the previous case left
    // the position, even past the end.
    tree.seek("=", c.keys);
    EXPECT_EQ(tree.noMatch(), c.found == 0);
    if (c.found) {
      EXPECT_EQ(id(), c.found);
    } else {
      // A failed seek does not stop at the nearest key: {3, 5} must not land on row 6.
      EXPECT_TRUE(tree.eof());
    }
  }
  tree.seek("=", 3);  // the children of one class, as the store lists them
  QList<int> children;
  // Seek only finds the first match; moveNext then follows the index beyond the key, so the loop
  // has to check pid itself. eof is tested first because reading a field past the end raises.
  while (!tree.eof() && tree.field("pid").toInt() == 3) {
    children << id();
    tree.moveNext();
  }
  EXPECT_EQ(children, QList<int>({4, 6, 7}));

  // The index belongs to the recordset and not to the table: tree has one set, this second
  // recordset has none.
  Recordset plain = db.openRecordset("tree");
  EXPECT_EQ(kindOf([&] { plain.seek("=", 1); }), platform::ErrorKind::General);  // no index
  EXPECT_EQ(kindOf([&] { plain.setIndex("nosuch"); }), platform::ErrorKind::NotFound);
}

TEST_F(DaoRecordset, TextKeysSeekWithoutCase) {
  Recordset marks = db.openRecordset("bookmark");
  marks.setIndex("bookmarkName");
  for (const char* name : {"beta", "Alpha", "gamma"}) {
    marks.addNew();
    marks.setField("bookmarkName", QString(name));
    marks.update();
  }
  marks.seek("=", "ALPHA");
  ASSERT_FALSE(marks.noMatch());
  EXPECT_EQ(marks.field("bookmarkName").toString(), "Alpha");
  // The seek left the position on its match, so the walk needs moveFirst to see all three names.
  marks.moveFirst();
  QStringList order;
  while (!marks.eof()) {
    order << marks.field("bookmarkName").toString();
    marks.moveNext();
  }
  EXPECT_EQ(order, QStringList({"Alpha", "beta", "gamma"}));
  // The three additions took counter values 1, 2 and 3; the seek and the walk in between do not
  // alter what is reported.
  EXPECT_EQ(marks.lastInsertId(), 3);  // the counter of the last row added
}

TEST_F(DaoRecordset, MoveCountsFromABookmark) {
  tree.setIndex("pid");
  // The full key (1, 3) picks row 3, the third in index order, with rows 1 and 2 before it and 5,
  // 4, 6, 7 after it.
  tree.seek("=", 1, 3);
  const Bookmark three = tree.bookmark();
  tree.moveFirst();
  struct Case {
    int n;
    int expected;  // 0: eof, -1: bof
  };
  // From row 3, n = 3 passes 5 and 4 to reach 6, n = 5 goes one past row 7, and n = -3 goes one
  // before row 1.
  const Case cases[] = {{0, 3}, {1, 5}, {3, 6}, {4, 7}, {5, 0}, {-1, 2}, {-2, 1}, {-3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The count starts at the bookmark and not at the current row, so a case that ended at eof or
    // bof does not disturb the next.
    tree.move(c.n, three);
    if (c.expected > 0) {
      EXPECT_EQ(id(), c.expected);
    } else {
      EXPECT_EQ(tree.eof(), c.expected == 0);
      EXPECT_EQ(tree.bof(), c.expected == -1);
    }
  }
  tree.setBookmark(three);
  // Without a bookmark the count starts at row 3 itself: one step to 5, a second to 4.
  tree.move(2);  // from the current row
  EXPECT_EQ(id(), 4);
  const Bookmark four = tree.bookmark();
  tree.deleteRow();
  // A bookmark does not outlive its row: even a move of 0 must find the row and raises when it is
  // gone.
  EXPECT_EQ(kindOf([&] { tree.move(0, four); }), platform::ErrorKind::NotFound);
}

TEST_F(DaoRecordset, DeletedRowIsNoLongerCurrentAndMoveNextGoesOn) {
  tree.setIndex("pid");
  tree.seek("=", 3, 6);
  tree.deleteRow();
  // After the delete there is no row to read or delete again, yet the place in the index is kept,
  // which lets moveNext go on to 7.
  EXPECT_EQ(kindOf([&] { tree.field("id"); }), platform::ErrorKind::NotFound);
  EXPECT_EQ(kindOf([&] { tree.deleteRow(); }), platform::ErrorKind::NotFound);
  tree.moveNext();
  EXPECT_EQ(id(), 7);
  tree.deleteRow();
  // Row 6 is already gone, so the step back from the place of 7 lands on 4.
  tree.movePrevious();
  EXPECT_EQ(id(), 4);
  tree.deleteRow();  // a store's Delete followed by its MoveNext at the end
  tree.moveNext();
  EXPECT_TRUE(tree.eof());
  // Rows 6, 7 and 4 were deleted, leaving 1, 2, 3 and 5.
  EXPECT_EQ(tree.recordCount(), 4);
}

TEST_F(DaoRecordset, AddNewKeepsThePositionAndEditKeepsTheRow) {
  tree.setIndex("pid");
  tree.seek("=", 1, 3);
  tree.addNew();
  tree.setField("id", 8);
  tree.setField("pid", 3);
  EXPECT_EQ(tree.field("id").toInt(), 8);    // the pending row reads back
  EXPECT_EQ(tree.field("size").toInt(), 0);  // with its defaults
  tree.update();
  EXPECT_EQ(id(), 3);  // still where it was before AddNew
  // Since update stays on the old row, lastModified is how a caller gets to the row just added.
  tree.setBookmark(tree.lastModified());
  EXPECT_EQ(id(), 8);

  // Moving a row to another parent moves it in the index; it stays current.
  tree.seek("=", 1, 2);
  tree.edit();
  tree.setField("pid", 3);
  EXPECT_EQ(tree.field("id").toInt(), 2);  // unchanged fields read through
  tree.update();
  EXPECT_EQ(id(), 2);
  EXPECT_EQ(tree.field("pid").toInt(), 3);
  // The key of row 2 went from (1, 2) to (3, 2), so the next row is (3, 4). From its old place the
  // step would have led to row 3.
  tree.moveNext();
  EXPECT_EQ(id(), 4);

  // A move drops a pending change; CancelUpdate drops it too.
  tree.edit();
  tree.setField("bt", QStringLiteral("changed"));
  tree.moveFirst();
  // Returns to the row that was being edited, to show that its stored text was not touched.
  tree.seek("=", 3, 4);
  EXPECT_EQ(tree.field("bt").toString(), "t4");
  tree.edit();
  tree.setField("bt", QStringLiteral("changed"));
  tree.cancelUpdate();
  EXPECT_EQ(tree.field("bt").toString(), "t4");
  EXPECT_EQ(tree.editMode(), EditMode::None);
  // With neither addNew nor edit open there is nothing to store or change, so both calls raise.
  EXPECT_EQ(kindOf([&] { tree.update(); }), platform::ErrorKind::General);
  EXPECT_EQ(kindOf([&] { tree.setField("bt", "x"); }), platform::ErrorKind::General);
}

TEST_F(DaoRecordset, NullKeysSortFirstAndAreWalkedBothWays) {
  db.execute("INSERT INTO tree (id, pid) VALUES (10, NULL), (11, NULL)");
  // The NULL given for id is stored as it is, so this row sorts ahead of the other children of 3.
  db.execute("INSERT INTO tree (id, pid) VALUES (NULL, 3)");
  tree.setIndex("pid");
  QList<int> forward;
  QList<int> backward;
  // toInt turns a Null id into 0, which is why the (3, null) row shows up as 0 in the lists.
  for (tree.moveFirst(); !tree.eof(); tree.moveNext()) forward << tree.field("id").toInt();
  // Walks from the end but puts each id in front, so the result can be compared directly with the
  // forward list.
  for (tree.moveLast(); !tree.bof(); tree.movePrevious())
    backward.prepend(tree.field("id").toInt());
  // (null,10) (null,11) (0,1) (1,2) (1,3) (1,5) (3,null) (3,4) (3,6) (3,7)
  EXPECT_EQ(forward, QList<int>({10, 11, 1, 2, 3, 5, 0, 4, 6, 7}));
  EXPECT_EQ(backward, forward);
  // An invalid QVariant seeks the Null key; of the two rows with a Null pid, the one with the
  // lower id is found.
  tree.seek("=", QVariant());
  EXPECT_EQ(id(), 10);
}

TEST_F(DaoRecordset, EmptyTableIsAtBothEnds) {
  Recordset files = db.openRecordset("file");
  EXPECT_TRUE(files.bof());
  EXPECT_TRUE(files.eof());
  // Setting an index and moveLast are allowed on an empty table, whereas moveNext and bookmark
  // need a row and raise.
  files.setIndex("primaryKey");
  files.moveLast();
  EXPECT_TRUE(files.eof() && files.bof());
  EXPECT_EQ(files.recordCount(), 0);
  EXPECT_EQ(kindOf([&] { files.moveNext(); }), platform::ErrorKind::NotFound);
  EXPECT_EQ(kindOf([&] { files.bookmark(); }), platform::ErrorKind::NotFound);
}

TEST_F(DaoRecordset, TransactionsCommitRollBackAndNest) {
  db.beginTrans();
  // The recordset was opened before the transaction, but what it writes still belongs to it.
  addTreeRow(tree, 20, 1, "kept");
  db.beginTrans();
  addTreeRow(tree, 21, 1, "dropped");
  // Ends the inner transaction only: row 21 goes, while row 20 waits for the outer commit.
  db.rollback();
  db.commitTrans();
  db.beginTrans();
  addTreeRow(tree, 22, 1, "dropped too");
  db.rollback();
  EXPECT_EQ(db.transactionDepth(), 0);
  tree.setIndex("primaryKey");
  for (int id : {20, 21, 22}) {
    tree.seek("=", id);
    EXPECT_EQ(tree.noMatch(), id != 20) << id;
  }
  // Every beginTrans has been matched by now, so there is nothing left to commit.
  EXPECT_EQ(kindOf([&] { db.commitTrans(); }), platform::ErrorKind::General);
}

TEST_F(DaoRecordset, SnapshotsReadASelectWithParameters) {
  Recordset rs = db.openSql(
      "SELECT [id], [bt] AS Title, dt, path FROM tree "
      "WHERE ([path]=True OR [pid]>=?) ORDER BY id DESC",
      {3});
  EXPECT_FALSE(rs.isTableType());
  EXPECT_EQ(rs.fieldNames(), QStringList({"id", "Title", "dt", "path"}));
  QList<int> ids;
  for (; !rs.eof(); rs.moveNext()) ids << rs.field("ID").toInt();
  // Rows 7, 6 and 4 qualify by their pid of 3, rows 3 and 1 by path being True.
  EXPECT_EQ(ids, QList<int>({7, 6, 4, 3, 1}));
  // The loop ended past the last row. In descending order the last row is id 1, hence the title
  // "t1" below.
  rs.moveLast();
  EXPECT_EQ(rs.recordCount(), 5);
  EXPECT_EQ(rs.field("title").toString(), "t1");
  EXPECT_EQ(rs.field("dt").typeId(), QMetaType::QDateTime);  // typed as its column
  EXPECT_EQ(rs.field("path"), QVariant(true));

  addTreeRow(tree, 9, 3, "later");  // a snapshot does not change
  EXPECT_EQ(rs.recordCount(), 5);
  // Runs the SELECT again with the same parameter; row 9 has pid 3 and makes the count 6.
  rs.requery();
  EXPECT_EQ(rs.recordCount(), 6);

  // Both sides are case-folded, the column in SQL and the parameter by Qt, so "later" matches
  // "LATER".
  Recordset counted = db.openSql("SELECT count(*) AS n FROM tree WHERE foldcase(bt) = ?",
                                 {QStringLiteral("LATER").toCaseFolded()});
  EXPECT_EQ(counted.field("n"), QVariant(1));

  EXPECT_EQ(kindOf([&] { rs.addNew(); }), platform::ErrorKind::General);
  EXPECT_EQ(kindOf([&] { db.openSql("DELETE FROM tree"); }), platform::ErrorKind::General);
  EXPECT_EQ(kindOf([&] { db.openSql("SELECT 1; DELETE FROM tree"); }),
            platform::ErrorKind::General);
  // Seven rows from SetUp and row 9: neither DELETE ran, not even the one behind a valid SELECT.
  EXPECT_EQ(tree.recordCount(), 8);
}

// Rows handed over one at a time carry the stored values (NULL invalid,
// whole numbers as 64-bit) under the names the SELECT gives; only a SELECT
// runs.
TEST_F(DaoRecordset, RowsHandedOverOneAtATimeAsStored) {
  QStringList names;
  QList<QVariantList> rows;
  db.forEachRow(
      "SELECT [id], [bt] AS Title, NULL AS empty FROM tree WHERE [pid]>=? "
      "ORDER BY id DESC",
      {3}, names, [&](const QVariantList& row) { rows << row; });
  EXPECT_EQ(names, QStringList({"id", "Title", "empty"}));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0][0], QVariant(qint64(7)));
  EXPECT_EQ(rows[2][0], QVariant(qint64(4)));
  EXPECT_EQ(rows[2][1], QVariant(QStringLiteral("t4")));
  // The constant NULL column has no value in any row and arrives as an invalid QVariant.
  EXPECT_FALSE(rows[0][2].isValid());
  EXPECT_EQ(
      kindOf([&] { db.forEachRow("DELETE FROM tree", {}, names, [](const QVariantList&) {}); }),
      platform::ErrorKind::General);
  EXPECT_EQ(tree.recordCount(), 7);
}

TEST_F(DaoRecordset, AnswerTableCountsIdsBesideATwoFieldPrimaryKey) {
  // The counter is an ordinary column here; the key that identifies a row is qid with qbookid.
  Field id = longField("id");
  id.autoIncrement = true;
  TableDef answers{
      QStringLiteral("my library"),  // named after a file title
      {id, longField("qid"), longField("qbookid"), memoField("rightanswer"),
       memoField("youranswer"), Field{.name = "rn", .type = DataType::Byte, .defaultValue = "0"},
       longField("adate")},
      {primaryKey("+qid;+qbookid")},
      {{"QuillmoorLibID", DataType::Long, 9018},
       {"VORNuser", DataType::Text, QStringLiteral("vornUser")}}};
  db.createTable(answers);
  Recordset rs = db.openRecordset("MY LIBRARY");
  rs.setIndex("primaryKey");
  // The first day finds no row and adds one, the second finds it and edits it, so one row remains
  // with the later date.
  for (int day : {20240101, 20240102}) {
    rs.seek("=", 2, 40);
    if (rs.noMatch()) {
      rs.addNew();
      rs.setField("qid", 2);
      rs.setField("qbookid", 40);
    } else {
      rs.edit();
    }
    rs.setField("adate", day);
    rs.setField("rn", 1);
    rs.update();
  }
  rs.addNew();
  rs.setField("qid", 1);
  rs.setField("qbookid", 40);
  rs.update();
  // Editing on the second day used up no counter value, so the second row added gets 2.
  EXPECT_EQ(rs.lastInsertId(), 2);
  EXPECT_EQ(rs.recordCount(), 2);
  rs.moveFirst();
  EXPECT_EQ(rs.field("qid").toInt(), 1);
  rs.moveNext();
  EXPECT_EQ(rs.field("id").toInt(), 1);
  EXPECT_EQ(rs.field("adate").toInt(), 20240102);
  EXPECT_EQ(rs.field("rn"), QVariant(1));
  EXPECT_EQ(rs.fieldDef("rn").type, DataType::Byte);
  EXPECT_EQ(db.property("my library", "VORNuser").toString(), "vornUser");
  // The edit has to be open: without one setField raises General too, and the check would not show
  // that 256 is too large for a Byte.
  rs.edit();
  EXPECT_EQ(kindOf([&] { rs.setField("rn", 256); }), platform::ErrorKind::General);
}

TEST_F(DaoRecordset, DictionaryTableSeeksTextKeysAndReadsFieldsWithoutCase) {
  db.createTable(TableDef{"word",
                          {Field{.name = "词", .type = DataType::Text, .size = 50},
                           memoField("拼音"), memoField("解释"), memoField("Content")},
                          {primaryKey("+词")}});
  db.execute("INSERT INTO word (词, 拼音, 解释) VALUES (?, ?, NULL)",
             {QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi")});
  db.execute("INSERT INTO word (词, content) VALUES ('Word', 'w')");
  Recordset rs = db.openRecordset("Word");
  rs.setIndex("primaryKey");
  rs.seek("=", QStringLiteral("一心一意"));
  ASSERT_FALSE(rs.noMatch());
  EXPECT_EQ(rs.field("拼音").toString(), "yi xin yi yi");
  EXPECT_TRUE(isNull(rs.field("解释")));
  rs.seek("=", "WORD");
  ASSERT_FALSE(rs.noMatch());
  EXPECT_EQ(rs.field("CONTENT").toString(), "w");
  // A text key must match in full: "words" does not find "Word".
  rs.seek("=", "words");
  EXPECT_TRUE(rs.noMatch());
}
