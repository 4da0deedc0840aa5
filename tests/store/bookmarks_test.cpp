/*
 * Exercises bookmarks, which tie a name to a book id and a position, through adding, looking up,
 * renaming and deleting. Both lookups give 0 for a name that is not there, and 0 is also a
 * position a bookmark may have, so it is the id that shows whether one exists. Several tests count
 * the rows as well, to see that a refused or moving call adds none.
 */
#include <gtest/gtest.h>

#include "tests/store/library_fixture.h"

namespace {

using storetest::LibraryTest;

class BookmarksTest : public LibraryTest {
 protected:
  int bookmarkCount() { return book.bookmarkRS().recordCount(); }
};

TEST_F(BookmarksTest, AddsLooksUpAndDeletes) {
  ASSERT_TRUE(book.addBookmark(3, 120, "chapter one"));
  ASSERT_TRUE(book.addBookmark(4, 0, "第二章"));
  EXPECT_EQ(book.IDByBookmark("chapter one"), 3);
  EXPECT_EQ(book.posByBookmark("chapter one"), 120);
  EXPECT_EQ(book.IDByBookmark("第二章"), 4);
  EXPECT_EQ(book.IDByBookmark("CHAPTER ONE"), 3) << "names ignore letter case";

  // The whole name has to match: a prefix, a trailing space and an empty name all miss.
  for (const char* missing : {"chapter", "chapter one ", ""}) {
    EXPECT_EQ(book.IDByBookmark(missing), 0) << missing;
    EXPECT_EQ(book.posByBookmark(missing), 0) << missing;
    EXPECT_FALSE(book.delBookmark(missing)) << missing;
  }
  EXPECT_TRUE(book.delBookmark("Chapter One"));
  EXPECT_EQ(book.IDByBookmark("chapter one"), 0);
  EXPECT_FALSE(book.delBookmark("chapter one"));
  EXPECT_EQ(bookmarkCount(), 1);
}

TEST_F(BookmarksTest, AnExistingNameIsRefusedOrMovedWithUpdateit) {
  ASSERT_TRUE(book.addBookmark(3, 120, "Mark"));
  // The steps work on one row, so their order matters: two refusals leave it at book 3, position
  // 120, the third step moves it to 9 and 77, the fourth to 10 and 5.
  const struct {
    const char* name;
    bool updateit;
    qint32 bid, pos;
    bool result;
    qint32 expectedId, expectedPos;
  } steps[] = {
      {"Mark", false, 8, 1, false, 3, 120},
      {"mark", false, 8, 1, false, 3, 120},
      {"MARK", true, 9, 77, true, 9, 77},
      {"Mark", true, 10, 5, true, 10, 5},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(book.addBookmark(s.bid, s.pos, s.name, s.updateit), s.result) << s.name;
    EXPECT_EQ(book.IDByBookmark("Mark"), s.expectedId) << s.name;
    EXPECT_EQ(book.posByBookmark("Mark"), s.expectedPos) << s.name;
  }
  EXPECT_EQ(bookmarkCount(), 1);
  auto rs = book.bookmarkRS();
  rs.moveFirst();
  EXPECT_EQ(rs.field("bookmarkName").toString(), "Mark") << "an update keeps the name";
}

TEST_F(BookmarksTest, ALongNameIsCutToTwentyAndCannotBeAddedTwice) {
  const QString name25 = "abcdefghijklmnopqrstuvwxy";
  ASSERT_TRUE(book.addBookmark(3, 1, name25));
  EXPECT_EQ(book.IDByBookmark("abcdefghijklmnopqrst"), 3);
  // A lookup does not cut the name it is given, so all 25 characters miss the stored twenty.
  // Adding the long name again is refused even with updateit, and the bookmark still points to
  // book 3.
  EXPECT_EQ(book.IDByBookmark(name25), 0);
  EXPECT_FALSE(book.addBookmark(4, 2, name25, false));
  EXPECT_FALSE(book.addBookmark(4, 2, name25, true));
  EXPECT_EQ(book.IDByBookmark("abcdefghijklmnopqrst"), 3);
  EXPECT_EQ(bookmarkCount(), 1);
  EXPECT_TRUE(book.addBookmark(5, 3, "another")) << "a failed add leaves nothing pending";
}

TEST_F(BookmarksTest, RenamesKeepTheOldNameWhenTheNewOneCannotBeStored) {
  ASSERT_TRUE(book.addBookmark(3, 1, "one"));
  ASSERT_TRUE(book.addBookmark(4, 2, "two"));
  // Unlike an add, a rename does not cut a name that is too long but refuses it. A name already
  // taken is refused in either letter case, and so is a source that does not exist.
  const struct {
    const char* from;
    const char* to;
  } refused[] = {
      {"one", "two"},
      {"one", "TWO"},
      {"one", "abcdefghijklmnopqrstu"},  // 21 characters
      {"missing", "three"},
  };
  for (const auto& r : refused) EXPECT_FALSE(book.renameBookmark(r.from, r.to)) << r.to;
  EXPECT_EQ(book.IDByBookmark("one"), 3);
  EXPECT_EQ(book.IDByBookmark("two"), 4);

  // Twenty characters are the most a rename accepts. The old name is found in another letter case,
  // and the bookmark keeps its position.
  EXPECT_TRUE(book.renameBookmark("ONE", "abcdefghijklmnopqrst"));
  EXPECT_EQ(book.IDByBookmark("one"), 0);
  EXPECT_EQ(book.posByBookmark("abcdefghijklmnopqrst"), 1);
  EXPECT_TRUE(book.renameBookmark("two", "Two")) << "a change of case alone is a rename";
}

TEST_F(BookmarksTest, NothingWorksWithoutAnOpenLibrary) {
  ASSERT_TRUE(book.addBookmark(3, 1, "kept"));
  book.closeDB();
  EXPECT_FALSE(book.addBookmark(3, 1, "new"));
  EXPECT_FALSE(book.renameBookmark("kept", "x"));
  EXPECT_FALSE(book.delBookmark("kept"));
  EXPECT_EQ(book.IDByBookmark("kept"), 0);
  // Opening the library again shows that the bookmark was stored and that the rename and deletion
  // refused meanwhile did not touch it.
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.IDByBookmark("kept"), 3);
}

}  // namespace
