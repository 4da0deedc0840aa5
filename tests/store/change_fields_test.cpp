/*
 * Checks the calls that change one field of a row, and the making of a sub-class. Attributes,
 * titles and sizes are read back by SQL, so a call that reports success without writing is caught.
 * For the missing id 4242 the attribute calls give 0, while those for title, size and format still
 * answer true and turn false once the library is closed.
 */
#include <gtest/gtest.h>

#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

class ChangeFields : public storetest::LibraryTest {
 protected:
  // The starting word is written by SQL, so it does not depend on the calls under test.
  qint32 rowWithAttr(qint32 attr) {
    const qint32 id = book.insertText(1, "Row" + QString::number(++count), "x");
    book.myDB().execute("UPDATE tree SET attr = ? WHERE id = ?", {attr, id});
    return id;
  }
  // A column name cannot be a bound parameter, so it is pasted into the statement and must be a
  // plain name; the id is bound.
  QVariant treeField(qint32 id, const QString& field) {
    return book.myDB()
        .openSql("SELECT \"" + field + "\" FROM tree WHERE id = ?", {id})
        .field(field);
  }
  int count = 0;
};

TEST_F(ChangeFields, AttributeWords) {
  using Member = qint32 (ctreebook::*)(qint32, qint32);
  // For changeAttr a positive word holds bits to set and a negative one is a mask of bits to keep:
  // -4097 is every bit but 4096, so 4128 becomes 32. removeAttr is given the bits to clear, so
  // 0x1420 without 0x1400 leaves 0x20.
  struct Case {
    const char* what;
    Member member;
    qint32 before;
    qint32 ar;
    qint32 after;
  } cases[] = {
      {"addAttr", &ctreebook::addAttr, 16, 1024, 1040},
      {"addAttr again", &ctreebook::addAttr, 1040, 1024, 1040},
      {"changeAttr sets", &ctreebook::changeAttr, 32, 4096, 4128},
      {"changeAttr clears", &ctreebook::changeAttr, 4128, -4097, 32},
      {"changeAttr clears nothing", &ctreebook::changeAttr, 32, -4097, 32},
      {"removeAttr clears", &ctreebook::removeAttr, 4128, 4096, 32},
      {"removeAttr never sets", &ctreebook::removeAttr, 32, 4096, 32},
      {"removeAttr several", &ctreebook::removeAttr, 0x1420, 0x1400, 0x20},
  };
  for (const Case& c : cases) {
    const qint32 id = rowWithAttr(c.before);
    EXPECT_EQ((book.*c.member)(id, c.ar), c.after) << c.what;
    EXPECT_EQ(treeField(id, "attr").toInt(), c.after) << c.what;
    EXPECT_EQ((book.*c.member)(4242, c.ar), 0) << c.what;
  }
}

TEST_F(ChangeFields, TitlesSizesAndFormats) {
  const qint32 id = book.insertText(1, "Title", "x");
  EXPECT_TRUE(book.changeBT(id, QString(80, 'a')));
  // Titles are cut to 70 characters, and the cut still counts as success.
  EXPECT_EQ(treeField(id, "bt").toString(), QString(70, 'a'));
  EXPECT_TRUE(book.renamePathBT(id, ""));
  EXPECT_EQ(treeField(id, "bt").toString(), "");
  EXPECT_TRUE(book.changeBT(4242, "x"));
  EXPECT_TRUE(book.changeSize(id, 12345));
  EXPECT_EQ(treeField(id, "size").toInt(), 12345);
  EXPECT_TRUE(book.changeSize(4242, 1));

  EXPECT_TRUE(book.changeGS(id, "HTML"));
  EXPECT_EQ(book.gsByid(id), "html");
  EXPECT_TRUE(book.changeGS(id, "Markdown"));
  // Formats are stored in lower case and cut to six characters.
  EXPECT_EQ(book.gsByid(id), "markdo");
  EXPECT_TRUE(book.changeGS(4242, "txt"));

  book.closeDB();
  EXPECT_FALSE(book.changeBT(id, "x"));
  EXPECT_FALSE(book.changeSize(id, 1));
  EXPECT_FALSE(book.changeGS(id, "x"));
  EXPECT_EQ(book.addAttr(id, 1), 0);
}

TEST_F(ChangeFields, SubClassIsMadeOnce) {
  const qint32 cls = book.insertPathBT("Class", 1);
  const qint32 first = book.changeToSubPath(cls, "Sub");
  ASSERT_NE(first, 0);
  // Asking again for the same title returns the existing sub-class, so the class still holds one
  // row.
  EXPECT_EQ(book.changeToSubPath(cls, "Sub"), first);
  EXPECT_EQ(treeField(first, "attr").toInt(), 16);
  EXPECT_EQ(book.pidByID(first), cls);
  EXPECT_EQ(book.countPid(cls), 1);
}

}  // namespace
