// Field values: each type stores and reads back unchanged, Null stays apart
// from "" and 0, dates read as the callers expect, and broken rules raise
// the error kinds the callers test for.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/dao_fixture.h"

using namespace daotest;
using platform::ErrorKind;

namespace {

class DaoValues : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    db = Database::create(path("v.ebl"));
    createLibrary(db);
  }

  // Stores one value in a new row of `table` and reads it back after reopening.
  QVariant roundTrip(const QString& table, const QString& field, const QVariant& value) {
    Recordset rs = db.openRecordset(table);
    rs.addNew();
    rs.setField("id", ++nextId);
    rs.setField(field, value);
    rs.update();
    rs.setBookmark(rs.lastModified());
    return rs.field(field);
  }

  static ErrorKind kindOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::Error& e) {
      return e.kind();
    }
    ADD_FAILURE() << "no error";
    return ErrorKind::General;
  }

  Database db;
  int nextId = 0;
};

}  // namespace

TEST_F(DaoValues, ValuesComeBackUnchanged) {
  struct Case {
    const char* table;
    const char* field;
    QVariant value;
  };
  const Case cases[] = {
      {"note", "Note2", QStringLiteral("00123")},  // digits stay text in a Memo
      {"nr", "nr", QByteArray("00123")},           // and bytes in a LongBinary
      {"nr", "nr", QByteArray("\x00\xff\x01", 3)},
      {"nr", "nr", QByteArray("")},  // empty, not Null
      {"tree", "bt", QStringLiteral("0042")},
      {"tree", "bt", QStringLiteral("中文标题 with ASCII")},
      {"tree", "bt", QString()},
      {"note", "Note2", QStringLiteral("line\r\nline")},
      {"tree", "size", -2147483647 - 1},
      {"tree", "attr", 0x420},
      {"tree", "path", true},
      {"tree", "readed", false},
      {"tree", "dt", QDateTime(QDate(2023, 2, 28), QTime(23, 59, 58))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field + " = " + c.value.toString().toStdString());
    const QVariant back = roundTrip(c.table, c.field, c.value);
    EXPECT_EQ(back.typeId(), c.value.typeId());
    EXPECT_EQ(back, c.value);
  }
  QByteArray big(3 * 1024 * 1024, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 31 + i / 7);
  EXPECT_EQ(roundTrip("nr", "nr", big).toByteArray(), big);
}

TEST_F(DaoValues, NullIsKeptApartFromEmptyAndZero) {
  Recordset rs = db.openRecordset("tree");
  rs.addNew();
  rs.setField("id", 1);
  rs.update();
  rs.moveFirst();
  EXPECT_TRUE(isNull(rs.field("path")));    // no default: Null
  EXPECT_EQ(rs.field("pid"), QVariant(0));  // default "0"
  EXPECT_FALSE(isNull(rs.field("bt")));     // default ""
  EXPECT_EQ(rs.field("bt").toString(), "");

  rs.edit();
  rs.setField("bt", QVariant());
  rs.setField("size", QVariant());
  rs.update();
  EXPECT_TRUE(isNull(rs.field("bt")));
  EXPECT_TRUE(isNull(rs.field("size")));

  Recordset nr = db.openRecordset("nr");
  nr.addNew();
  nr.setField("id", 1);
  nr.update();
  nr.moveFirst();
  EXPECT_TRUE(isNull(nr.field("nr")));
}

TEST_F(DaoValues, DatesReadAsFullLocalDateTimes) {
  struct Case {
    QVariant stored;  // written through SQL, as another program may have
    QDateTime expected;
  };
  const QDate zero(1899, 12, 30);
  const Case cases[] = {
      {QStringLiteral("2024-05-06 07:08:09"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
      {QStringLiteral("2024-05-06"), QDateTime(QDate(2024, 5, 6), QTime(0, 0))},  // no time
      {QStringLiteral("13:45:00"), QDateTime(zero, QTime(13, 45))},               // no date
      {QStringLiteral(""), QDateTime(zero, QTime(0, 0))},                         // neither
      {QDate(2020, 1, 2), QDateTime(QDate(2020, 1, 2), QTime(0, 0))},
  };
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    db.execute("INSERT INTO tree (id, dt) VALUES (?, ?)", {++id, c.stored});
    Recordset rs = db.openRecordset("tree");
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("dt").toDateTime(), c.expected);
  }

  // "Now()" gives a new row the moment of its creation.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  Recordset rs = db.openRecordset("tree");
  rs.addNew();
  rs.setField("id", 1);
  rs.update();
  rs.setBookmark(rs.lastModified());
  const QDateTime stamped = rs.field("dt").toDateTime();
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(1));
}

TEST_F(DaoValues, BrokenRulesRaiseTheirErrorKinds) {
  Recordset marks = db.openRecordset("bookmark");
  marks.addNew();
  marks.setField("bookmarkName", QStringLiteral("Chapter One"));
  marks.update();
  marks.addNew();

  EXPECT_EQ(kindOf([&] { marks.setField("bookmarkName", QString(21, QChar(u'x'))); }),
            ErrorKind::TooLong);
  marks.setField("bookmarkName", QString(20, QChar(u'中')));  // exactly the width
  marks.cancelUpdate();

  marks.addNew();
  marks.setField("bookmarkName", QStringLiteral("CHAPTER one"));
  EXPECT_EQ(kindOf([&] { marks.update(); }), ErrorKind::Duplicate);
  EXPECT_EQ(marks.editMode(), EditMode::AddNew);  // still pending after the failure
  marks.cancelUpdate();
  EXPECT_EQ(marks.recordCount(), 1);

  Recordset tree = db.openRecordset("tree");
  EXPECT_EQ(kindOf([&] { addTreeRow(tree, 1, 0, QString(71, QChar(u'a'))); }), ErrorKind::TooLong);
  tree.cancelUpdate();
  addTreeRow(tree, 1, 0, "root");
  EXPECT_EQ(kindOf([&] { addTreeRow(tree, 1, 0, "again"); }), ErrorKind::Duplicate);
  tree.cancelUpdate();

  // A text field that refuses zero length.
  TableDef strict{"strict", {Field{.name = "name", .type = DataType::Text, .size = 5}}};
  db.createTable(strict);
  Recordset rs = db.openRecordset("strict");
  rs.addNew();
  rs.setField("name", QString(""));
  EXPECT_EQ(kindOf([&] { rs.update(); }), ErrorKind::ZeroLength);
  rs.cancelUpdate();

  // SQL written by callers meets the same rules.
  EXPECT_EQ(kindOf([&] { db.execute("INSERT INTO strict (name) VALUES ('')"); }),
            ErrorKind::ZeroLength);
  EXPECT_EQ(kindOf([&] { db.execute("INSERT INTO strict (name) VALUES (?)", {"abcdef"}); }),
            ErrorKind::TooLong);
  EXPECT_EQ(kindOf([&] { db.execute("INSERT INTO tree (id) VALUES (1)"); }), ErrorKind::Duplicate);

  // Values that do not convert, or do not fit.
  tree.addNew();
  EXPECT_EQ(kindOf([&] { tree.setField("size", "abc"); }), ErrorKind::General);
  EXPECT_EQ(kindOf([&] { tree.setField("size", qint64(1) << 31); }), ErrorKind::General);
  EXPECT_EQ(kindOf([&] { tree.setField("dt", "not a date"); }), ErrorKind::General);
  EXPECT_EQ(kindOf([&] { tree.setField("nosuchfield", 1); }), ErrorKind::NotFound);
  tree.setField("size", "  12 ");
  EXPECT_EQ(tree.field("size"), QVariant(12));
  tree.setField("size", 2.5);  // halves round to even
  EXPECT_EQ(tree.field("size"), QVariant(2));
}
