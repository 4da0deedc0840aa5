/*
 * Checks what the store answers about a small library built by hand for each test: fields of one
 * row, the names of its parents, the indented outline of a class and the library kind. SetUp
 * writes rows with fixed ids through the fixture's helpers, and the tests then ask the open book
 * about them by id. Some tests add rows of their own, with ids the shared tree leaves free, and
 * some close the library first so that the same questions meet data read back from disk or no
 * data.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

class Lookups : public storetest::LibraryTest {
 protected:
  // Books (root 1):  A(2) { a.txt(3), S(4) { b.jpg(5) } }, top.txt(6)
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(2, 1, "A");
    // The spaces and capitals matter: BTByID answers "a" and gsByid "txt" for this row, while
    // listLX prints the title with its spaces.
    addBook(3, 2, "  a  ", " TXT ", 120);
    addClass(4, 2, "S");
    addBook(5, 4, "b", "jpg", 77);
    addBook(6, 1, "top", "txt", 5);
  }
};

TEST_F(Lookups, RowFieldsOfAnExistingRow) {
  EXPECT_EQ(book.BTByID(1), "Books");
  EXPECT_EQ(book.BTByID(3), "a");
  // The root's parent is 0, which is also the answer for an absent row.
  EXPECT_EQ(book.pidByID(1), 0);
  EXPECT_EQ(book.pidByID(5), 4);
  EXPECT_EQ(book.gsByid(3), "txt");
  EXPECT_EQ(book.gsByid(2), "");
  EXPECT_TRUE(book.isPath(2));
  EXPECT_TRUE(book.pathByid(2));
  EXPECT_FALSE(book.isPath(3));
  EXPECT_EQ(book.attrByid(3), 0x20);
  EXPECT_FALSE(book.bookISAMedia(3));
  EXPECT_EQ(book.sizeByid(3), 120);
  EXPECT_EQ(book.sizeByidNR(5), 77);
  EXPECT_TRUE(book.dateByid(2).isValid());
  // 30 December 1899 is the zero date given for an absent row, so the class must carry a real one.
  EXPECT_NE(book.dateByid(2), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(Lookups, RowsFilledByHandReadTheSameAfterReopening) {
  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  // The root and the five rows from SetUp make six.
  EXPECT_EQ(book.myRS().recordCount(), 6);
  EXPECT_EQ(book.BTByID(1), "Books");
  EXPECT_EQ(book.getPPathName(5), "A/S/b");
  EXPECT_EQ(book.gsByid(5), "jpg");
  EXPECT_EQ(book.sizeByid(3), 120);
}

// Every lookup answers its "missing" value for an absent row, and the same on
// a store with no library open.
TEST_F(Lookups, MissingRowAndClosedStoreGiveTheMissingValues) {
  const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
  for (bool closed : {false, true}) {
    // Row 3 exists in the library, so in the second pass the missing values come from the closed
    // store and not from an unknown id. That pass runs last because nothing reopens the library.
    const qint32 id = closed ? 3 : 999;
    if (closed) book.closeDB();
    SCOPED_TRACE(closed ? "closed store" : "absent row");
    EXPECT_EQ(book.BTByID(id), "");
    EXPECT_EQ(book.pidByID(id), 0);
    EXPECT_EQ(book.dateByid(id), zeroDate);
    EXPECT_EQ(book.gsByid(id), "");
    EXPECT_EQ(book.sizeByid(id), 0);
    EXPECT_EQ(book.sizeByidNR(id), 0);
    EXPECT_FALSE(book.crcByid(id));
    EXPECT_FALSE(book.isPath(id));
    EXPECT_EQ(book.attrByid(id), 0);
    EXPECT_FALSE(book.bookISAMedia(id));
    EXPECT_EQ(book.lxnameByid(id), "");
    EXPECT_FALSE(book.isTestPaperLibrary());
    EXPECT_FALSE(book.isDictionaryLibrary());
  }
}

TEST_F(Lookups, ClassSizeIsTheCachedTotalNeverASum) {
  addRow(7, 1, "cached", true, 0x10, 4242);
  addBook(8, 7, "inside", "txt", 1);
  EXPECT_EQ(book.sizeByid(7), 4242);
  // Books of 120 and 77 lie below class 2, yet it answers 0 and not 197.
  EXPECT_EQ(book.sizeByid(2), 0);
}

TEST_F(Lookups, PasswordRowOfAClassHasNoFormat) {
  addRow(7, 1, "locked", true, 0x1010);
  addContent(7, "", 0);
  EXPECT_EQ(book.gsByid(7), "");
}

TEST_F(Lookups, CrcTellsWhetherAChecksumIsStored) {
  addRow(7, 1, "with crc", false);
  // The checksum is negative, so a test for values above zero would miss it.
  addContent(7, "txt", 3, -5);
  EXPECT_TRUE(book.crcByid(7));
  EXPECT_FALSE(book.crcByid(3));
}

TEST_F(Lookups, MediaBookSizeIsReadFromItsFileOnceAndKept) {
  const QString media = writeFile("song.mp3", QByteArray(5000, 'm'));
  addRow(7, 1, "song", false, 0x420);
  // The content row says 4096 and the file holds 5000 bytes, so an answer of 5000 must come from
  // the file.
  addContent(7, "mp3", 4096);
  addRow(8, 1, "gone", false, 0x420);
  for (auto [id, file] : {std::pair{7, media}, std::pair{8, path("gone.mp3")}}) {
    auto rs = book.fileRS();
    rs.addNew();
    rs.setField("id", id);
    rs.setField("fileName", file);
    rs.update();
  }
  EXPECT_TRUE(book.bookISAMedia(7));
  EXPECT_EQ(book.sizeByidNR(7), 5000);
  ASSERT_TRUE(QFile::remove(media));
  EXPECT_EQ(book.sizeByidNR(7), 5000);  // kept in the file row
  EXPECT_EQ(book.sizeByid(7), 5000);
  EXPECT_EQ(book.sizeByidNR(8), 0);
  book.fileRS().seek("=", 8);
  // A file that cannot be found leaves the stored size at 0.
  EXPECT_EQ(book.fileRS().field("size").toInt(), 0);
}

TEST_F(Lookups, KeyById) {
  EXPECT_EQ(ctreebook::KeyById(7), "k7");
  EXPECT_EQ(ctreebook::KeyById(-12), "k-12");
  EXPECT_EQ(ctreebook::KeyById(0), "k0");
}

TEST_F(Lookups, LibraryKindFromTheBookTypeProperty) {
  EXPECT_FALSE(book.isTestPaperLibrary());
  EXPECT_FALSE(book.isDictionaryLibrary());
  EXPECT_TRUE(book.setLibraryType(ctreebook::bookTypeTestPaper));
  EXPECT_TRUE(book.isTestPaperLibrary());
  EXPECT_FALSE(book.isDictionaryLibrary());
  EXPECT_TRUE(book.setLibraryType(ctreebook::bookTypeDictionary));
  EXPECT_TRUE(book.isDictionaryLibrary());
  EXPECT_TRUE(book.setLibraryType(1));
  EXPECT_FALSE(book.isTestPaperLibrary());
  EXPECT_FALSE(book.isDictionaryLibrary());
}

TEST_F(Lookups, LxnameNamesTheParentsUpToTheRoot) {
  EXPECT_EQ(book.lxnameByid(1), "");
  EXPECT_EQ(book.lxnameByid(2), "Books");
  EXPECT_EQ(book.lxnameByid(3), "A/Books");
  // The nearest parent comes first and the row's own title is left out.
  EXPECT_EQ(book.lxnameByid(5), "S/A/Books");
  // A chain that ends without reaching the root drops its last "/".
  addClass(20, 0, "Loose");
  addBook(21, 20, "x");
  addBook(22, 21, "y");
  EXPECT_EQ(book.lxnameByid(22), "x/Loose");
}

TEST_F(Lookups, ListLXOutlinesAClassAndItsSubClasses) {
  const QString crlf = "\r\n";
  // S appears twice: once among the rows of A, then as the heading of its own outline, whose book
  // is indented by eight more spaces.
  const QString expected = QString("A") + crlf + QString(8, ' ') + "  a  " + crlf +
                           QString(8, ' ') + "S" + crlf + QString(8, ' ') + "S" + crlf +
                           QString(16, ' ') + "b" + crlf;
  EXPECT_EQ(book.listLX(2, 0), expected);
  // The start indent of 3 shifts the whole outline, so the book stands at 3 + 8 = 11. A negative
  // indent, as below, counts as 0.
  EXPECT_EQ(book.listLX(4, 3), QString("   S") + crlf + QString(11, ' ') + "b" + crlf);
  EXPECT_EQ(book.listLX(4, -5), QString("S") + crlf + QString(8, ' ') + "b" + crlf);
}

TEST_F(Lookups, ListLXOfAnEmptyClassIsItsOwnLineOnly) {
  addClass(7, 1, "Empty");
  addClass(8, 1, "After");  // a row the seek must not run into
  EXPECT_EQ(book.listLX(7, 0), "Empty\r\n");
  addClass(9, 7, "Inner");
  EXPECT_EQ(book.listLX(7, 0), "Empty\r\n        Inner\r\n        Inner\r\n");
}

}  // namespace
