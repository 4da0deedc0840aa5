/*
 * Takes a new database through one short round: rows are added out of order, found by their
 * parent, walked past the end and stepped back onto the last one.
 */
#include <gtest/gtest.h>

#include "tests/platform/dao_fixture.h"

using namespace daotest;

class DaoSmoke : public testsupport::TempDirTest {};

TEST_F(DaoSmoke, CreateAddSeekWalk) {
  Database db = Database::create(path("a.ebl"));
  createLibrary(db);
  Recordset rs = db.openRecordset("tree");
  rs.setIndex("pid");
  addTreeRow(rs, 1, 0, "root", true);
  addTreeRow(rs, 3, 1, "c");
  addTreeRow(rs, 2, 1, "b");
  rs.seek("=", 1);
  ASSERT_FALSE(rs.noMatch());
  // Row 2 was added after row 3 but comes first by id.
  EXPECT_EQ(rs.field("id").toInt(), 2);
  rs.moveNext();
  EXPECT_EQ(rs.field("ID").toInt(), 3);
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  rs.movePrevious();
  EXPECT_EQ(rs.field("bt").toString(), "c");
  EXPECT_EQ(rs.recordCount(), 3);
}
