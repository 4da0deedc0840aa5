/*
 * Exercises named bookmarks, each pointing to a row id and a position: adding, finding, renaming
 * and deleting them by name, then listing them in a report view or as plain values. The first
 * fixture needs only the open library. The derived one adds a few classes and books, icon lists
 * and a view, and its tests read the listing back row by row. A bookmark is listed even when its
 * row is gone or locked; what changes is the path shown for it.
 */
#include <gtest/gtest.h>

#include "store/bookmark_row.h"
#include "tests/store/library_fixture.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"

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

  // A part of the name, a trailing space and the empty name all miss, so names are compared whole
  // and untrimmed. A position of 0 is also what a missing name gives, as "第二章" shows, so only the
  // id tells the two apart.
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
  // The steps run in order on one bookmark, so each expected pair depends on the steps before it:
  // two refusals leave 3 and 120, then each update moves the mark.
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
  // Storing cuts the 25 letters to the first 20, "a" to "t". Lookup does not cut, so the full name
  // finds nothing, yet adding it again is refused with or without updateit.
  EXPECT_EQ(book.IDByBookmark("abcdefghijklmnopqrst"), 3);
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
  // A rename is refused when the new name belongs to another bookmark in any letter case, when it
  // is too long, or when the old name does not exist. Unlike adding, renaming does not cut a long
  // name.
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

  // Twenty characters still fit, and the position moves along with the new name.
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
  // The reopened library still finds "kept", so the refused rename and delete changed nothing in
  // it.
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.IDByBookmark("kept"), 3);
}

class BookmarkListTest : public BookmarksTest {
 protected:
  void SetUp() override {
    BookmarksTest::SetUp();
    useShellImageLists(small, large);
    view.setSmallIcons(&small);
    addClass(2, 1, "Novels");
    addBook(3, 2, "Tale", "txt");
    // "Locked" is only a title here; the class has no password until a test sets one.
    addClass(4, 2, "Locked");
    addBook(5, 4, "Secret", "pdf");
  }

  struct Row {
    QString text, tag, path, pos, smallIcon, icon;
    friend bool operator==(const Row&, const Row&) = default;
    friend void PrintTo(const Row& r, std::ostream* os) {
      *os << QStringList{r.text, r.tag, r.path, r.pos, r.smallIcon, r.icon}
                 .join(" | ")
                 .toStdString();
    }
  };
  // Positions count from 1. A missing row gives an empty Row, so the comparison in the test fails
  // instead of dereferencing null.
  Row row(int position) {
    platform::ui::ListItem* item = view.item(position);
    if (item == nullptr) return {};
    EXPECT_EQ(item->toolTipText(), item->text());
    return {item->text(),     item->tag(),       item->subItem(1),
            item->subItem(2), item->smallIcon(), item->icon()};
  }

  // Declared before the view, which is given the address of small, so that both lists are
  // destroyed after it.
  toolkit::KeyedIconList small, large;
  toolkit::ReportListView view;
};

TEST_F(BookmarkListTest, ListsEveryBookmarkInNameOrderDamagedOnesIncluded) {
  ASSERT_TRUE(book.addBookmark(3, 120, "b-mark"));
  ASSERT_TRUE(book.addBookmark(2, 0, "A mark"));
  // The spaces around this name are dropped in the text shown but still count in the order, which
  // puts it first.
  ASSERT_TRUE(book.addBookmark(99, 7, " c mark "));
  ASSERT_TRUE(book.addBookmark(5, 3, "secret"));
  // Deleting the fourth bookmark leaves a gap in the numbers that form the keys, so "Zed" is
  // listed as "5id" and not "4id".
  ASSERT_TRUE(book.delBookmark("secret"));
  ASSERT_TRUE(book.addBookmark(3, 1, "Zed"));
  view.add(1, "4id", "left from before");
  view.setTag("12");

  EXPECT_EQ(book.bookmarkToLVW(view), 4);
  EXPECT_EQ(view.tag(), "bookmark");
  ASSERT_EQ(view.count(), 4);
  const struct {
    const char* key;
    Row expected;
  } rows[] = {
      {"3id", {"c mark", "99", "", "7", "not", "not"}},  // its book is gone
      {"2id", {"A mark", "2", "Novels", "0", "path", "path"}},
      {"1id", {"b-mark", "3", "Novels/Tale", "120", "txt", "txt"}},
      {"5id", {"Zed", "3", "Novels/Tale", "1", "txt", "txt"}},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.item(i + 1)->key(), rows[i].key);
    EXPECT_EQ(row(i + 1), rows[i].expected);
  }
  EXPECT_TRUE(large.contains("txt")) << "the large icon comes from the large list";
  // The model counts rows from 0, so index 2 is the third row, "b-mark".
  EXPECT_FALSE(view.model()->index(2, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(BookmarkListTest, APathUnderALockedClassStaysHiddenUntilItsPasswordIsGiven) {
  qint32 locked = 4;
  ASSERT_TRUE(book.putPasswd("pw", locked));
  ASSERT_TRUE(book.addBookmark(5, 30, "inside"));
  ASSERT_TRUE(book.addBookmark(4, 0, "the class"));
  ASSERT_TRUE(book.addBookmark(3, 1, "outside"));

  ASSERT_EQ(book.bookmarkToLVW(view), 3);
  // Only the path is withheld: the id and the position of a locked target are still listed.
  EXPECT_EQ(row(1).path, "") << "inside";
  EXPECT_EQ(row(1).tag, "5");
  EXPECT_EQ(row(1).pos, "30");
  EXPECT_EQ(row(2).path, "Novels/Tale");
  EXPECT_EQ(row(3).path, "") << "the locked class itself";

  // Marks the password of class 4 as given without any dialog; the same listing then shows the
  // paths of the class and of the book in it.
  book.setPasswdCheckOK(4);
  ASSERT_EQ(book.bookmarkToLVW(view), 3);
  EXPECT_EQ(row(1).path, "Novels/Locked/Secret");
  EXPECT_EQ(row(1).smallIcon, "pdf");
  EXPECT_EQ(row(3).path, "Novels/Locked");
}

TEST_F(BookmarkListTest, WithoutAnOpenLibraryTheListIsClearedAndTagged) {
  ASSERT_TRUE(book.addBookmark(3, 1, "kept"));
  view.add(1, "9id", "old");
  book.closeDB();
  EXPECT_EQ(book.bookmarkToLVW(view), 0);
  EXPECT_EQ(view.count(), 0);
  EXPECT_EQ(view.tag(), "bookmark");
}

TEST_F(BookmarkListTest, WithoutImageListsTheIconsAreEmptyAndTheListingGoesOn) {
  // A second store on the same file that was given no image lists. It lists what was added through
  // the first store.
  ctreebook bare;
  ASSERT_TRUE(bare.openDB(lib));
  ASSERT_TRUE(book.addBookmark(3, 1, "one"));
  ASSERT_TRUE(book.addBookmark(2, 1, "two"));
  ASSERT_EQ(bare.bookmarkToLVW(view), 2);
  EXPECT_EQ(row(1).smallIcon, "");
  EXPECT_EQ(row(1).path, "Novels/Tale");
  // Row 2 is a class. Its icon key stays "path" even without image lists, while the book in row 1
  // gets an empty key.
  EXPECT_EQ(row(2).icon, "path");
}

// The rows behind the list, for a caller without a list: the same fields,
// the marked row's kind and format in place of its pictures.
TEST_F(BookmarkListTest, TheRowsBehindTheListComeAsValues) {
  qint32 locked = 4;
  ASSERT_TRUE(book.putPasswd("pw", locked));
  ASSERT_TRUE(book.addBookmark(5, 30, "inside"));
  ASSERT_TRUE(book.addBookmark(2, 0, "class"));
  ASSERT_TRUE(book.addBookmark(99, 7, "gone"));
  const std::vector<store::BookmarkRow> rows = book.bookmarkRows();
  // Must stop the test on a mismatch, because the loop below uses the number of rows to index the
  // three expected entries.
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    const char* name;
    qint32 bookId, pos;
    const char* path;
    bool bookIsClass;
  } expected[] = {
      {"class", 2, 0, "Novels", true}, {"gone", 99, 7, "", false}, {"inside", 5, 30, "", false}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].bookId, expected[i].bookId);
    EXPECT_EQ(rows[i].pos, expected[i].pos);
    EXPECT_EQ(rows[i].path, expected[i].path);
    EXPECT_EQ(rows[i].bookIsClass, expected[i].bookIsClass);
  }
  // The format is given even though the path of this locked book is empty.
  EXPECT_EQ(rows[2].format, "pdf");
  book.closeDB();
  EXPECT_TRUE(book.bookmarkRows().empty());
}

}  // namespace
