/*
 * Exercises the queries that walk a library's tree: direct children, whole subtrees, all rows with
 * content, and lookup by a path of titles. The fixture builds one small tree before each test, and
 * the tests compare the returned counts and id arrays with it. Filtering by type number reads
 * global extension lists, so the fixture replaces two of them before the tree is built and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

// Ids start at index 1, so slot 0 is skipped. The array must hold at least count + 1 elements, as
// nothing here checks that; a count of 0 gives an empty array.
IdArray firstIds(const IdArray& ids, qint32 count) {
  return IdArray(ids.begin() + 1, ids.begin() + 1 + count);
}

class Subtree : public storetest::LibraryTest {
 protected:
  // Books (root 1):
  //   t.txt(2), A(3) { p.jpg(4), S(6) { q.png(7), n.txt(8) }, r.JPG(5) }, B(9) {}, u.jpg(10)
  void SetUp() override {
    LibraryTest::SetUp();
    m_savedLists = ModPublic::browserTypeExts;
    ModPublic::browserTypeExts[1] = "txt";
    ModPublic::browserTypeExts[2] = "jpg;png";
    addBook(2, 1, "t", "txt");
    addClass(3, 1, "A");
    addBook(4, 3, "p", "jpg");
    addBook(5, 3, "r", "JPG");
    addClass(6, 3, "S");
    addBook(7, 6, "q", "png");
    addBook(8, 6, "n", "txt");
    addClass(9, 1, "B");
    addBook(10, 1, "u", "jpg");
  }
  void TearDown() override {
    ModPublic::browserTypeExts = m_savedLists;
    LibraryTest::TearDown();
  }

 private:
  std::array<QString, ModPublic::kPublicTableSize> m_savedLists;
};

TEST_F(Subtree, DirectChildrenInAscendingId) {
  IdArray ids;
  EXPECT_EQ(book.getSubID(1, ids), 4);
  EXPECT_EQ(firstIds(ids, 4), IdArray({2, 3, 9, 10}));
  EXPECT_EQ(book.getLXSubID(1, ids), 2);
  EXPECT_EQ(firstIds(ids, 2), IdArray({3, 9}));
  EXPECT_EQ(book.getNRSubID(3, ids), 2);
  EXPECT_EQ(firstIds(ids, 2), IdArray({4, 5}));

  IdArray dirs;
  IdArray files;
  qint32 dn = -1;
  qint32 fn = -1;
  EXPECT_EQ(book.getAllSubID(1, dirs, files, dn, fn), 2);
  EXPECT_EQ(dn, 2);
  EXPECT_EQ(fn, 2);
  EXPECT_EQ(firstIds(dirs, 2), IdArray({3, 9}));
  EXPECT_EQ(firstIds(files, 2), IdArray({2, 10}));
}

TEST_F(Subtree, FormatFilterByTypeCodeOrFormat) {
  struct Case {
    const char* gs;
    IdArray expected;
  };
  // "2" selects the list "jpg;png", so p.jpg and r.JPG match. "1" selects "txt" and finds nothing,
  // because n.txt lies one level deeper, in S.
  const Case cases[] = {
      {"", {4, 5}},    {"2", {4, 5}},     {" 2 ", {4, 5}}, {"1", {}},
      {"jpg", {4, 5}}, {" JPG ", {4, 5}}, {"png", {}},
  };
  for (const Case& c : cases) {
    IdArray ids;
    const qint32 n = book.getNRSubID(3, ids, c.gs);
    EXPECT_EQ(firstIds(ids, n), c.expected) << "'" << c.gs << "'";
  }
}

TEST_F(Subtree, ClassWithoutChildrenGivesZeroAndAnAllocatedArray) {
  IdArray ids{7, 7};
  EXPECT_EQ(book.getSubID(9, ids), 0);
  EXPECT_EQ(ids, IdArray(201, 0));
  IdArray dirs;
  IdArray files;
  qint32 dn = 5;
  qint32 fn = 5;
  EXPECT_EQ(book.getAllSubID(9, dirs, files, dn, fn), 0);
  EXPECT_EQ(dn, 0);
  EXPECT_EQ(fn, 0);
  EXPECT_EQ(files.size(), 201u);
}

TEST_F(Subtree, ArrayGrowsBy200WhenTheCountReachesItsBound) {
  addClass(11, 1, "Many");
  // Ids 100 to 299 are 200 rows. They fill slots 1 to 200 and reach the bound of 200, so the array
  // already grows to 400 although nothing more is stored.
  for (qint32 id = 100; id < 300; ++id) addRow(id, 11, "b", false);
  IdArray ids;
  EXPECT_EQ(book.getSubID(11, ids), 200);
  EXPECT_EQ(ids.size() - 1, 400u);
  EXPECT_EQ(ids[200], 299);
  EXPECT_EQ(ids[201], 0);
  addRow(300, 11, "b", false);
  EXPECT_EQ(book.getSubID(11, ids), 201);
  EXPECT_EQ(ids.size() - 1, 400u);
}

TEST_F(Subtree, AllBooksOfASubtreeDepthFirst) {
  IdArray fid;
  EXPECT_EQ(book.getAllNRSubID(1, fid), 6);
  EXPECT_EQ(firstIds(fid, 6), IdArray({2, 10, 4, 5, 7, 8}));
  IdArray pictures;
  EXPECT_EQ(book.getAllNRSubID(3, pictures, "2"), 3);
  EXPECT_EQ(firstIds(pictures, 3), IdArray({4, 5, 7}));
  // Appends to what the array holds; a book has nothing under it.
  EXPECT_EQ(book.getAllNRSubID(6, pictures, "txt"), 4);
  // The three picture ids keep slots 1 to 3 and n.txt lands in slot 4. The result is the new
  // total, not the number added.
  EXPECT_EQ(pictures[4], 8);
  EXPECT_EQ(book.getAllNRSubID(4, pictures), 4);
  IdArray empty;
  EXPECT_EQ(book.getAllNRSubID(9, empty), 0);
}

TEST_F(Subtree, AllContentRowsOfTheLibrary) {
  addRow(11, 1, "locked", true, 0x1010);
  addContent(11, "", 0);  // a class's stored password
  IdArray ids;
  // Six books and class 11: without a filter, a class that has a content row counts too.
  EXPECT_EQ(book.getAllNRID(ids), 7);
  EXPECT_EQ(firstIds(ids, 7), IdArray({2, 4, 5, 7, 8, 10, 11}));
  EXPECT_EQ(book.getAllNRID(ids, "2"), 4);
  EXPECT_EQ(firstIds(ids, 4), IdArray({4, 5, 7, 10}));
}

TEST_F(Subtree, PathOfTitlesLeadsToItsRow) {
  EXPECT_EQ(book.getIDByPath("A"), 3);
  EXPECT_EQ(book.getIDByPath("A/S/q"), 7);
  EXPECT_EQ(book.getIDByPath(book.getPPathName(8)), 8);
  // Titles match by exact case, and no level of the path may be left out.
  EXPECT_EQ(book.getIDByPath("a/S"), 0);
  EXPECT_EQ(book.getIDByPath("A/q"), 0);
  EXPECT_EQ(book.getIDByPath("A/S/q/more"), 0);
  EXPECT_EQ(book.getIDByPath(""), 0);
}

TEST_F(Subtree, ClosedStoreGivesZero) {
  book.closeDB();
  IdArray ids;
  EXPECT_EQ(book.getSubID(1, ids), 0);
  EXPECT_EQ(book.getAllNRID(ids), 0);
  IdArray fid;
  EXPECT_EQ(book.getAllNRSubID(1, fid), 0);
  EXPECT_EQ(book.getIDByPath("A"), 0);
}

}  // namespace
