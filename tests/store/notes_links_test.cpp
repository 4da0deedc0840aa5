/*
 * Exercises the note row a book can have, with its text note, file note, pinyin code and three
 * links, and then the random choice of a book. The note tests write through the library object,
 * read back through its getters and count the note table's rows to see whether a write created,
 * reused or refused one. The random tests add books first and then check which ids may be drawn, 0
 * meaning no pick.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/window_services/random.h"
#include "tests/store/library_fixture.h"

namespace {

using storetest::LibraryTest;

class NotesLinksTest : public LibraryTest {
 protected:
  int noteRows() { return book.noteRS().recordCount(); }
};

TEST_F(NotesLinksTest, TheFirstWriteCreatesTheRowWithTheTableDefaults) {
  ASSERT_TRUE(book.insertNode2(3, "a text note\r\nline 2"));
  EXPECT_EQ(noteRows(), 1);
  EXPECT_EQ(book.getNode2(3), "a text note\r\nline 2");
  for (qint16 i : {1, 2, 3}) EXPECT_EQ(book.getBookLink(3, i), 0) << i;
  QByteArray b("untouched");
  QString gs = "?";
  // A result of 0 bytes leaves the caller's buffer alone, which is why b is preset to a
  // recognisable text.
  EXPECT_EQ(book.getNode1(3, b, gs), 0) << "a text note but no file note";
  EXPECT_EQ(b, "untouched");

  ASSERT_TRUE(book.insertNode2(3, "replaced"));
  EXPECT_EQ(book.getNode2(3), "replaced");
  EXPECT_EQ(noteRows(), 1);
}

TEST_F(NotesLinksTest, LinksAreKeptPerSlotAndOnlySlotsOneToThreeExist) {
  ASSERT_TRUE(book.insertBookLink(3, 10, 1));
  ASSERT_TRUE(book.insertBookLink(3, 20, 2));
  ASSERT_TRUE(book.insertBookLink(3, 30, 3));
  ASSERT_TRUE(book.insertBookLink(3, 21, 2));
  EXPECT_EQ(book.getBookLink(3, 1), 10);
  EXPECT_EQ(book.getBookLink(3, 2), 21);
  EXPECT_EQ(book.getBookLink(3, 3), 30);

  for (qint16 bad : {0, 4, -1}) {
    // Id 5 has no note row yet, so a refused write that still created one would raise the count
    // checked below to 2.
    EXPECT_FALSE(book.insertBookLink(5, 10, bad)) << bad;
    EXPECT_EQ(book.getBookLink(3, bad), 0) << bad;
  }
  EXPECT_EQ(noteRows(), 1) << "a refused slot creates no row";
}

TEST_F(NotesLinksTest, TheFileNoteKeepsItsBytesAndFormatAndRefusesALongFormat) {
  // The length 12 is passed because the data holds a zero byte, where a plain C string would end
  // after four bytes. The literal is split because the b of "binary" is a hex digit and would
  // otherwise join the escape before it.
  const QByteArray doc(
      "PK\x03\x04\0\x01"
      "binary",
      12);
  ASSERT_TRUE(book.insertNode1(3, doc, "docx"));
  QByteArray b;
  QString gs;
  EXPECT_EQ(book.getNode1(3, b, gs), doc.size());
  EXPECT_EQ(b, doc);
  EXPECT_EQ(gs, "docx");

  EXPECT_FALSE(book.insertNode1(3, "other", "abcdefg"));
  EXPECT_EQ(book.getNode1(3, b, gs), doc.size()) << "the failed write stored nothing";
  EXPECT_EQ(gs, "docx");
  EXPECT_FALSE(book.insertNode1(4, "other", "abcdefg"));
  EXPECT_EQ(noteRows(), 1) << "and created no row";
}

TEST_F(NotesLinksTest, PinyinCodesAreCutToTenInLowerCase) {
  ASSERT_TRUE(book.insertPYCode(3, "ABcdEFghIJklMN"));
  ASSERT_TRUE(book.insertBookLink(3, 8, 1));
  auto rs = book.noteRS();
  rs.setIndex("primaryKey");
  rs.seek("=", 3);
  ASSERT_FALSE(rs.noMatch());
  // The 14 letters given are cut to the first ten and lowered, ABcdEFghIJ becoming abcdefghij.
  EXPECT_EQ(rs.field("pycode").toString(), "abcdefghij");
  EXPECT_EQ(rs.field("link1").toInt(), 8) << "later writes keep the code";
}

TEST_F(NotesLinksTest, ReadsWithoutARowGiveTheEmptyResults) {
  QByteArray b;
  QString gs;
  EXPECT_EQ(book.getNode2(42), "");
  EXPECT_EQ(book.getNode1(42, b, gs), 0);
  EXPECT_EQ(book.getBookLink(42, 1), 0);

  book.closeDB();
  EXPECT_FALSE(book.insertNode2(3, "closed"));
  EXPECT_EQ(book.getNode2(3), "");
}

class RandomIdxTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    platform::ui::Random::seed(7);
  }
};

TEST_F(RandomIdxTest, AnEmptyContentTableGivesZero) {
  EXPECT_EQ(book.randomIdx(), 0);
  EXPECT_EQ(book.randomIdx("jpg"), 0);
}

TEST_F(RandomIdxTest, PicksByFormatExactlyAndGivesUpWhenNoneHasIt) {
  addBook(2, 1, "a", "txt");
  addBook(3, 1, "b", "jpg");
  addBook(4, 1, "c", "txt");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(book.randomIdx("jpg"), 3);
  EXPECT_EQ(book.randomIdx("JPG"), 0) << "letter case counts";
  EXPECT_EQ(book.randomIdx("png"), 0);
}

TEST_F(RandomIdxTest, EveryRowCanBeDrawn) {
  for (qint32 id = 2; id <= 6; ++id) addBook(id, 1, "b", "txt");
  QSet<qint32> seen;
  // If the five rows are drawn evenly, 200 draws miss one of them with a chance far below one in a
  // billion.
  for (int i = 0; i < 200; ++i) seen.insert(book.randomIdx());
  EXPECT_EQ(seen, (QSet<qint32>{2, 3, 4, 5, 6}));
}

TEST_F(RandomIdxTest, KeepsWorkingAfterTheFirstRowOfTheOpenIsDeleted) {
  addBook(2, 1, "a", "txt");
  addBook(3, 1, "b", "jpg");
  // Reopening makes row 2 one that already existed when the library was opened, so the deletion
  // below removes a row the store may have seen at that time.
  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  auto rs = book.nrRS();
  rs.setIndex("primaryKey");
  rs.seek("=", 2);
  rs.deleteRow();
  EXPECT_EQ(book.randomIdx("jpg"), 3);
  EXPECT_EQ(book.randomIdx(), 3);
}

TEST_F(RandomIdxTest, NeverPicksABookUnderALockedClass) {
  addClass(2, 1, "Private");
  addBook(3, 2, "secret", "jpg");
  qint32 id = 2;
  ASSERT_TRUE(book.putPasswd("pw", id));
  EXPECT_EQ(book.randomIdx("jpg"), 0);
  // Without a format every content row is a candidate, so this also covers rows the "jpg" call
  // would have filtered out.
  EXPECT_EQ(book.randomIdx(), 0) << "nor the class's own verifier row";
  book.setPasswdCheckOK(2);
  EXPECT_EQ(book.randomIdx("jpg"), 3);
}

}  // namespace
