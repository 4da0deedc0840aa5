/*
 * Checks that the single call summarising a class's books agrees with the separate lookups of
 * title, format and size. A helper makes that comparison for one class, and the tests add fixed
 * values of their own, so a mistake common to both ways of reading would still show. They also
 * cover a locked class, unusual table names and a table that has gone.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

// Each summary says what the per-book lookups say, in getNRSubID's order.
void expectSummariesMatchLookups(ctreebook& book, qint32 pid) {
  const std::vector<ctreebook::BookSummary> books = book.bookSummaries(pid);
  IdArray ids;
  // getNRSubID fills its array from index 1 while the vector starts at 0, hence i for ids and i -
  // 1 for books.
  const qint32 n = book.getNRSubID(pid, ids);
  // The loop indexes both lists up to n, so a difference in length has to end the helper here.
  ASSERT_EQ(static_cast<qint32>(books.size()), n);
  for (qint32 i = 1; i <= n; ++i) {
    const ctreebook::BookSummary& s = books[static_cast<size_t>(i - 1)];
    SCOPED_TRACE(s.id);
    EXPECT_EQ(s.id, ids[static_cast<size_t>(i)]);
    EXPECT_EQ(s.bt, book.BTByID(s.id));
    EXPECT_EQ(s.gs, book.gsByid(s.id));
    EXPECT_EQ(s.size, book.sizeByid(s.id));
  }
}

class BookSummaries : public storetest::LibraryTest {
 protected:
  // Class(2): books of every kind, ids out of insertion order, a sub-class.
  void fill() {
    addClass(2, 1, "Class");
    addBook(9, 2, "  padded title  ", " TXT ", 2500);
    addBook(4, 2, "plain", "htm", 10);
    addRow(7, 2, "no content row", false);
    addClass(5, 2, "Sub");
    addBook(6, 5, "deeper", "txt", 3);
  }
};

TEST_F(BookSummaries, MatchTheLookupsOfEachBook) {
  fill();
  const std::vector<ctreebook::BookSummary> books = book.bookSummaries(2);
  // The three are ids 4, 7 and 9: the row without content counts as a book, which puts the padded
  // one at index 2.
  ASSERT_EQ(books.size(), 3u) << "sub-classes and deeper books are not listed";
  EXPECT_EQ(books[0].id, 4);
  EXPECT_EQ(books[2].bt, "padded title");
  EXPECT_EQ(books[2].gs, "txt");
  EXPECT_EQ(books[2].size, 2500);
  expectSummariesMatchLookups(book, 2);
  expectSummariesMatchLookups(book, 5);
  EXPECT_TRUE(book.bookSummaries(4).empty()) << "a book has no books";
  EXPECT_TRUE(book.bookSummaries(4242).empty());
}

TEST_F(BookSummaries, AMediaBookTakesItsSizeFromItsFile) {
  addClass(2, 1, "Media");
  addRow(3, 2, "song", false, 0x20 | ctreebook::attrMedia);
  // The 1 given here differs from the 1234 bytes written below, so the expected size can only have
  // come from the file.
  addContent(3, "mp3", 1);
  QFile disk(path("song.mp3"));
  ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
  disk.write(QByteArray(1234, 'm'));
  // Closing flushes what was written, so the file has its full length before its size is asked
  // for.
  disk.close();
  platform::dao::Recordset file = book.fileRS();
  file.addNew();
  file.setField("id", 3);
  file.setField("fileName", disk.fileName());
  file.update();
  const std::vector<ctreebook::BookSummary> books = book.bookSummaries(2);
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].size, 1234);
  expectSummariesMatchLookups(book, 2);
}

TEST_F(BookSummaries, ALockedClassGivesNoneAndCountsWhatItHolds) {
  fill();
  qint32 locked = 2;
  ASSERT_TRUE(book.putPasswd("secret", locked));
  EXPECT_TRUE(book.bookSummaries(2).empty());
  EXPECT_EQ(book.lockedLeftOut(), 4);
  book.setPasswdCheckOK(2);
  EXPECT_EQ(book.bookSummaries(2).size(), 3u);
  EXPECT_EQ(book.lockedLeftOut(), 0);
}

TEST_F(BookSummaries, ReadOtherTableNamesAndFailWithADescription) {
  book.closeDB();
  ASSERT_TRUE(book.createBookMDB(path("Named.ebl"), "t 2", "n\"2"));
  ASSERT_TRUE(book.openDB(path("Named.ebl"), "t 2", "n\"2"));
  fill();
  expectSummariesMatchLookups(book, 2);
  // SQL doubles a quote inside a quoted name, so this drops the content table named above. The
  // failed listing is then as empty as that of a class without books, and the error text tells the
  // two apart.
  book.myDB().execute("DROP TABLE \"n\"\"2\"");
  EXPECT_TRUE(book.bookSummaries(2).empty());
  EXPECT_FALSE(book.lastError().isEmpty());
}

}  // namespace
