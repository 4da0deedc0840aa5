// Title, pinyin and content searches listed in a real list widget, and the
// text reports.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/text/encoding.h"
#include "tests/store/library_fixture.h"
#include "tests/support/step_watch.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"

namespace {

using storetest::LibraryTest;

// Builds a small library row by row, runs the store's searches over it and compares three
// outcomes: the rows put in a list widget, the hits returned as values and the texts the store
// announces. SetUp opens the library through the base fixture, ties the list to its icons and
// subscribes to showMsg, so messages gathers what the searches say while they run. The
// list-filling searches return their hit count, and lockedLeftOut then tells how many hits the
// last search withheld. Several tests clear messages or the list between searches, because both
// live as long as the test does.
class SearchTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    useShellImageLists(small, large);
    list.setSmallIcons(&small);
    list.resize(300, 200);
    onShowMsg =
        book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
  }

  // The size passed is the number of bytes, not of characters. A failed insert is recorded with
  // EXPECT_GT, since the ASSERT macros cannot be used in a function that returns a value; the test
  // then goes on with the id it was given.
  qint32 textBook(qint32 pid, const QString& bt, const QByteArray& content,
                  const QString& gs = "txt") {
    const qint32 id = book.insertBinData(pid, bt, content, static_cast<qint32>(content.size()), gs);
    EXPECT_GT(id, 0) << bt.toStdString();
    return id;
  }

  // List items count from 1, so the loop runs up to and including count(). The order is that of
  // the list, which the tests on search order rely on.
  QStringList texts() {
    QStringList all;
    for (int i = 1; i <= list.count(); ++i) all << list.item(i)->text();
    return all;
  }

  // The messages other than the content search's one per book read.
  QStringList reports() const {
    QStringList all;
    for (const QString& m : messages) {
      // The content search announces a book as "Searching <title>......", so the prefix alone
      // tells those texts from the note about records left out.
      if (!m.startsWith("Searching <")) all << m;
    }
    return all;
  }

  // Members are destroyed in reverse order: the subscription goes first, while the messages its
  // callback writes to still exist, and the list goes before the icon list it points to.
  toolkit::KeyedIconList small, large;
  toolkit::ReportListView list;
  QStringList messages;
  platform::Subscription onShowMsg;
};

TEST_F(SearchTest, TitleSearchFindsTheKeyInAnyCaseAndSetsTheListUp) {
  addClass(2, 1, "Shelf");
  addClass(3, 2, "alpha class");
  addBook(4, 1, "Alpha");
  addBook(5, 3, "my ALPHA book");
  addBook(6, 1, "beta");
  // A row put in beforehand shows that a search empties the list first, as it is missing from the
  // texts compared below.
  list.add(1, "old", "present");
  // The last argument chooses what is searched: false for books, true for classes. "alpha class"
  // contains the key but is a class, so only books 4 and 5 count here.
  EXPECT_EQ(book.searchKeyToLVW("alpha", list, false), 2);
  EXPECT_EQ(list.tag(), "search");
  ASSERT_EQ(list.columnHeaderCount(), 2);
  EXPECT_EQ(list.columnHeader(1)->text(), "Title");
  EXPECT_EQ(list.columnHeader(2)->text(), "Parent Path");
  EXPECT_EQ(list.columnHeader(1)->width(), 100);
  EXPECT_EQ(list.columnHeader(2)->width(), 200);
  EXPECT_FALSE(list.multiSelect());
  EXPECT_FALSE(list.hideSelection());
  EXPECT_TRUE(list.gridLines());
  QStringList found = texts();
  // Sorted because this test makes no claim about the order of hits; the test with many rows does.
  found.sort();
  EXPECT_EQ(found, QStringList({"Alpha", "my ALPHA book"}));
  // An item's key is the record's id followed by "id", while its tag is the bare id. The path
  // joins the classes from the top down and leaves out the root, so book 5 in class 3 under class
  // 2 gives "Shelf/alpha class".
  platform::ui::ListItem* deep = list.find("5id");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->tag(), "5");
  EXPECT_EQ(deep->subItem(1), "Shelf/alpha class");
  EXPECT_EQ(deep->smallIcon(), book.iconIndex("txt", 16));
  EXPECT_EQ(list.find("4id")->subItem(1), "") << "directly under the root";

  EXPECT_EQ(book.searchKeyToLVW("ALPHA", list, true), 1);
  EXPECT_EQ(list.columnHeader(1)->text(), "Class Name");
  EXPECT_EQ(list.item(1)->text(), "alpha class");
  EXPECT_EQ(list.item(1)->smallIcon(), "path");
  // A search without hits still clears the class listed by the search before it.
  EXPECT_EQ(book.searchKeyToLVW("nothing", list, false), 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(messages.isEmpty());

  // A Yes/No field an older library left NULL reads as No: still a book.
  book.myDB().execute("UPDATE tree SET path = NULL WHERE id = 4");
  // Book 4 must stay on the book side with its flag gone: two books as before, and still the one
  // class. A comparison in SQL that NULL fails would drop it from both.
  EXPECT_EQ(book.searchKeyToLVW("alpha", list, false), 2);
  EXPECT_EQ(book.searchKeyToLVW("alpha", list, true), 1);
}

// The searches answer their hits as values; the list above is one place
// a window puts them.
TEST_F(SearchTest, SearchesAnswerTheirHitsWithoutAList) {
  addClass(2, 1, "Shelf");
  addClass(3, 2, "Poems");
  const qint32 poem = textBook(3, "Spring Poem", "spring rain");
  const qint32 page = textBook(2, "spring page", "<p>spring</p>", "htm");
  // Each hit becomes one line of text so that a mismatch prints readably. The four strings go into
  // a single arg call, which fills their places at once, so a title with a percent sign and digit
  // in it would not be taken for a placeholder.
  const auto fields = [](const std::vector<store::SearchHit>& hits) {
    QStringList all;
    for (const store::SearchHit& hit : hits) {
      all << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(hit.id)
                 .arg(hit.title, hit.path, hit.isClass ? "class" : "book", hit.format);
    }
    return all;
  };
  const QString poemHit = QStringLiteral("%1|Spring Poem|Shelf/Poems|book|txt").arg(poem);
  const QString pageHit = QStringLiteral("%1|spring page|Shelf|book|htm").arg(page);
  // Title hits come in the order the rows were stored, the poem before the page, whatever classes
  // they are in.
  EXPECT_EQ(fields(book.searchTitles("SPRING", false)), QStringList({poemHit, pageHit}));
  // A class has no format, so its line ends with an empty last field.
  EXPECT_EQ(fields(book.searchTitles("poem", true)), QStringList("3|Poems|Shelf|class|"));
  // The content search takes a class's own books before those of its sub-classes. The page lies
  // directly in class 2 and comes first, although it was stored after the poem.
  EXPECT_EQ(fields(book.searchContent("spring", 2)), QStringList({pageHit, poemHit}));
  EXPECT_EQ(fields(book.searchContent("spring", 2, "txt")), QStringList(poemHit));
  EXPECT_EQ(list.count(), 0);
  book.closeDB();
  // With the library closed the search answers an empty result instead of failing.
  EXPECT_TRUE(book.searchTitles("spring", false).empty());
}

TEST_F(SearchTest, EveryCharacterOfAKeyIsLiteral) {
  // The titles hold characters that act as wildcards or quotes in pattern matching and SQL. "axb"
  // and "a b" are there as near misses: if the underscore in "a_b" or the percent sign in "a%b"
  // matched freely, they would turn up as hits.
  const QStringList titles = {"a*b",  "a?b",        "a#b", "a[b]", "50%",        "x_y",
                              "it's", "say \"hi\"", "axb", "a b",  "back\\slash"};
  qint32 id = 10;
  for (const QString& t : titles) addBook(id++, 1, t);
  const struct {
    const char* key;
    QStringList hits;
  } cases[] = {{"*", {"a*b"}},
               {"?", {"a?b"}},
               {"#", {"a#b"}},
               {"[b]", {"a[b]"}},
               {"[", {"a[b]"}},
               {"%", {"50%"}},
               {"_", {"x_y"}},
               {"'", {"it's"}},
               {"\"", {"say \"hi\""}},
               {"a_b", {}},
               {"a%b", {}},
               {"\\", {"back\\slash"}},
               {"'; DROP TABLE tree; --", {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(book.searchKeyToLVW(c.key, list, false), c.hits.size()) << c.key;
    EXPECT_EQ(texts(), c.hits) << c.key;
  }
  // The eleven titles and the root make twelve rows, which also shows that the key holding a DROP
  // TABLE statement was treated as text.
  EXPECT_EQ(book.treeRecCount(), 1 + titles.size());
}

// A title search of a large library reads the tree in slices of rows, with
// a turn point between them; the hits keep the order of the rows as stored,
// however far apart the row numbers lie.
TEST_F(SearchTest, TitleSearchOfManyRowsKeepsTheStoredOrderAcrossSlices) {
  // Every 5000th title carries the key, so i = 0, 5000, up to 40000 gives nine hits among 45000
  // rows.
  constexpr int kBooks = 45000;
  // One transaction around the inserts spares a separate commit for each row.
  book.myDB().beginTrans();
  for (int i = 0; i < kBooks; ++i) {
    addBook(10 + i, 1, i % 5000 == 0 ? QStringLiteral("Needle %1").arg(i) : QStringLiteral("b"));
  }
  book.myDB().commitTrans();
  // The later half of the rows far on in storage, the first hit's row last.
  book.myDB().execute("UPDATE tree SET rowid = rowid + 1000000000 WHERE id >= 22510");
  // Id 10 is "Needle 0". The rows moved above lie a little past 1000000000, so 4000000000 puts
  // this one behind them all, and beyond what a signed 32-bit number can hold.
  book.myDB().execute("UPDATE tree SET rowid = 4000000000 WHERE id = 10");
  int turns = 0;
  book.setTurnPoints([&] { ++turns; });
  EXPECT_EQ(book.searchKeyToLVW("needle", list, false), 9);
  // The callback refers to the local turns, so it is taken off before that variable goes out of
  // scope.
  book.setTurnPoints(nullptr);
  QStringList expected;
  // The expected order starts at 5000 because the row of "Needle 0" now lies last.
  for (int i = 5000; i < kBooks; i += 5000) expected << QStringLiteral("Needle %1").arg(i);
  expected << "Needle 0";
  EXPECT_EQ(texts(), expected);
  // Only a lower bound, so the size of a slice can change without breaking the test.
  EXPECT_GE(turns, 2);
}

TEST_F(SearchTest, PinyinCodesFindBooksAndClasses) {
  addClass(2, 1, "Shelf");
  addBook(3, 2, "Book");
  ASSERT_TRUE(book.insertPYCode(2, "SJ"));
  ASSERT_TRUE(book.insertPYCode(3, "xsj"));
  ASSERT_TRUE(book.insertPYCode(9, "sjx"));  // a book since deleted
  // The key matches in any case and at any place in a code: "SJ", "xsj" and "sjx" all hold it. The
  // code of id 9 counts as well, although no tree row stands behind it, and is listed with an
  // empty title.
  EXPECT_EQ(book.searchPYCodeToLVW("sj", list), 3);
  EXPECT_EQ(list.columnHeader(1)->text(), "Title");
  EXPECT_EQ(list.find("2id")->smallIcon(), "path");
  EXPECT_EQ(list.find("3id")->subItem(1), "Shelf");
  EXPECT_EQ(list.find("9id")->text(), "");
  EXPECT_EQ(book.searchPYCodeToLVW("q", list), 0);
}

// Class 2 holds a book and two sub-classes; the first sub-class holds one of
// its own, so the hits come depth first.
TEST_F(SearchTest, ContentSearchGoesDepthFirstAndComparesBytesExactly) {
  addClass(2, 1, "Top");
  const qint32 first = book.insertPathBT("First", 2);
  const qint32 second = book.insertPathBT("Second", 2);
  const qint32 inner = book.insertPathBT("Inner", first);
  // The books go in from the sub-classes up, against the order expected below, so the order of the
  // hits must come from the walk and not from storage.
  textBook(second, "in second", "....needle");
  textBook(inner, "in inner", "needle at the start");
  textBook(first, "in first", "xneedle");  // an odd offset
  textBook(2, "in top", "a needle in the top class");
  textBook(2, "upper only", "NEEDLE");
  textBook(2, "as html", "needle", "htm");
  textBook(2, "none", "nothing here");
  list.add(1, "old", "kept");
  // Id 0 names no class to start from: the answer is 0 and the row added above survives.
  EXPECT_EQ(book.searchKeyToLVWNR("needle", list, 0), 0);
  EXPECT_EQ(list.count(), 1) << "id 0 leaves the list alone";

  // "in top" and "as html" belong to the class itself, then the walk enters First, Inner inside
  // it, and last Second. "upper only" is no hit, as the content comparison minds case, unlike the
  // title search.
  EXPECT_EQ(book.searchKeyToLVWNR("needle", list, 2), 5);
  EXPECT_EQ(texts(), QStringList({"in top", "as html", "in first", "in inner", "in second"}));
  EXPECT_EQ(list.item(4)->subItem(1), "Top/First/Inner");
  // Asking for "txt" drops the one "htm" book from the five.
  EXPECT_EQ(book.searchKeyToLVWNR("needle", list, 2, "txt"), 4);
  EXPECT_EQ(book.searchKeyToLVWNR("NEEDLE", list, 2), 1);
  EXPECT_EQ(texts(), QStringList({"upper only"}));
  // This variant also reports through idx, which runs from 0 to 2 for the rows of "in first" and
  // "in inner". The list is emptied by hand before the call.
  qint32 idx = 0;
  list.clear();
  EXPECT_EQ(book.searchKeyToLVWNR2("needle", list, first, "txt", idx), 2);
  EXPECT_EQ(idx, 2);
}

TEST_F(SearchTest, ContentSearchReadsGb18030BooksAndSkipsDamagedOnes) {
  QFile file(VORN_FIXTURES_DIR "text/gb18030_chinese.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  textBook(1, "gb text", file.readAll());
  textBook(1, "utf-8 text", QString("第十五章").toUtf8());
  // A content row that does not decode to its stored length.
  addRow(20, 1, "damaged", false);
  addContent(20, "txt", 5000);
  textBook(1, "after the damaged one", "x");
  // An empty format searches books of every kind. Both passes must find the same characters in two
  // encodings, so the key cannot be compared as one fixed run of bytes.
  for (const QString& gs : {QString(), QStringLiteral("txt")}) {
    EXPECT_EQ(book.searchKeyToLVWNR("第十五章", list, 1, gs), 2) << gs.toStdString();
    EXPECT_EQ(texts(), QStringList({"gb text", "utf-8 text"})) << gs.toStdString();
  }
  EXPECT_EQ(book.searchKeyToLVWNR("x", list, 1), 1) << "the search goes on past it";
}

TEST_F(SearchTest, TextReportsHaveTheirHeaderRuleAndLines) {
  addClass(2, 1, "Shelf");
  addClass(3, 2, "Notes");
  addBook(4, 3, "Notes on notes");
  const QString classHeader =
      "               父目录                                        类型名\r\n" + QString(66, '-') +
      "\r\n";
  const QString bookHeader =
      "            父目录                                标题名\r\n" + QString(57, '-') + "\r\n";
  // Without a hit the report is the header alone, not an empty text.
  EXPECT_EQ(book.searchKeyPath("nothing"), classHeader);
  // Path and name are parted by 13 spaces whatever the length of the path, as the book line below
  // shows with "Shelf/Notes". The book "Notes on notes" stays out of the report on classes.
  EXPECT_EQ(book.searchKeyPath("notes"), classHeader + "Shelf" + QString(13, ' ') + "Notes\r\n");
  EXPECT_EQ(book.searchKeyNR("NOTES"),
            bookHeader + "Shelf/Notes" + QString(13, ' ') + "Notes on notes\r\n");
  book.closeDB();
  // A closed library gives an empty text, without even the header.
  EXPECT_EQ(book.searchKeyNR("notes"), "");
}

TEST_F(SearchTest, NothingUnderALockedClassIsFoundUntilItsPasswordIsGiven) {
  addClass(2, 1, "Open");
  addClass(3, 1, "Locked");
  // Below has no password of its own; it is locked only through its parent, class 3.
  const qint32 below = book.insertPathBT("Below", 3);
  textBook(2, "secret plan open", "secret");
  textBook(3, "secret plan", "secret");
  textBook(below, "secret deeper", "secret");
  qint32 locked = 3;
  ASSERT_TRUE(book.putPasswd("pw", locked));
  const qint32 openBook = book.findNrBT(2, "secret plan open");
  const qint32 lockedBook = book.findNrBT(3, "secret plan");
  ASSERT_TRUE(book.insertPYCode(openBook, "mm"));
  ASSERT_TRUE(book.insertPYCode(lockedBook, "mm"));

  const QString message = "2 records under a locked class were left out.";
  // openHits is what a search finds while the class is locked, and leftOut what it withholds. The
  // pinyin search leaves out one because only two books were given a code, one of them locked.
  // Starting inside the locked class, or below it, does not get round the lock.
  const struct {
    const char* what;
    std::function<qint32()> search;
    qint32 openHits;
    qint32 leftOut;
  } searches[] = {
      {"title", [&] { return book.searchKeyToLVW("secret", list, false); }, 1, 2},
      {"pinyin", [&] { return book.searchPYCodeToLVW("mm", list); }, 1, 1},
      {"content from the root", [&] { return book.searchKeyToLVWNR("secret", list, 1); }, 1, 2},
      {"content from the class", [&] { return book.searchKeyToLVWNR("secret", list, 3); }, 0, 2},
      {"content from below it", [&] { return book.searchKeyToLVWNR("secret", list, below); }, 0, 1},
  };
  for (const auto& s : searches) {
    messages.clear();
    // The search runs before lockedLeftOut is read, since that count belongs to the latest search.
    EXPECT_EQ(s.search(), s.openHits) << s.what;
    EXPECT_EQ(book.lockedLeftOut(), s.leftOut) << s.what;
    EXPECT_EQ(reports(), QStringList(QString::number(s.leftOut) +
                                     " records under a locked class were left out."))
        << s.what;
  }
  messages.clear();
  // The line end is part of the text looked for, so the open book "secret plan open" cannot be
  // mistaken for the locked "secret plan".
  EXPECT_FALSE(book.searchKeyNR("secret").contains("secret plan\r\n"));
  EXPECT_EQ(messages, QStringList(message));

  // Once the password counts as given, each hit withheld before is found: the title search goes
  // from 1 to 1 + 2 = 3 and nothing is announced.
  book.setPasswdCheckOK(3);
  for (const auto& s : searches) {
    messages.clear();
    EXPECT_EQ(s.search(), s.openHits + s.leftOut) << s.what;
    EXPECT_EQ(book.lockedLeftOut(), 0) << s.what;
    EXPECT_TRUE(reports().isEmpty()) << s.what;
  }
}

// Top (2) holds "t1" and "t2", then the locked class Locked (3) with two
// books and the class Open (4) with "o1" and "o2"; every book holds the key.
class ContentSearchStopTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    addClass(2, 1, "Top");
    textBook(2, "t1", "key");
    textBook(2, "t2", "key");
    // Locked is made before Open, so the walk meets it between "t2" and "o1". That places the
    // moment its two books are counted as left out.
    const qint32 locked = book.insertPathBT("Locked", 2);
    textBook(locked, "l1", "key");
    textBook(locked, "l2", "key");
    const qint32 open = book.insertPathBT("Open", 2);
    textBook(open, "o1", "key");
    textBook(open, "o2", "key");
    qint32 id = locked;
    ASSERT_TRUE(book.putPasswd("pw", id));
  }

  // The content search of Top with a receiver that asks for a stop at the
  // `stopAt`-th book read (0: never).
  qint32 searchStoppingAt(int stopAt) {
    messages.clear();
    int read = 0;
    const platform::Subscription stopper =
        book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
          // The count is raised before it is compared, so it starts at 1 and a stopAt of 0 never
          // matches. The stop is asked while a book is announced, and that book is still searched
          // to its end.
          if (text.startsWith("Searching <") && ++read == stopAt) book.requestStop();
        });
    return book.searchKeyToLVWNR("key", list, 2);
  }
};

TEST_F(ContentSearchStopTest, AStopEndsTheSearchAfterTheCurrentBookWithItsHits) {
  // A stop at book 1 or 2 ends the walk before Locked, so nothing is counted as left out. The
  // third book read is "o1", because "l1" and "l2" are passed over unread, and by then both are
  // counted.
  const struct {
    int stopAt;
    QStringList hits;
    qint32 leftOut;
  } cases[] = {
      {1, {"t1"}, 0},
      {2, {"t1", "t2"}, 0},
      {3, {"t1", "t2", "o1"}, 2},
      {4, {"t1", "t2", "o1", "o2"}, 2},
      {0, {"t1", "t2", "o1", "o2"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(searchStoppingAt(c.stopAt), c.hits.size()) << c.stopAt;
    EXPECT_EQ(texts(), c.hits) << c.stopAt;
    EXPECT_EQ(book.lockedLeftOut(), c.leftOut) << c.stopAt;
    QStringList expected;
    // Every book read holds the key, so the hits are also the list of books announced; the note on
    // records left out comes after them.
    for (const QString& hit : c.hits) expected << "Searching <" + hit + ">......";
    if (c.leftOut > 0) expected << "2 records under a locked class were left out.";
    EXPECT_EQ(messages, expected) << c.stopAt;
  }
}

TEST_F(ContentSearchStopTest, AStopRequestedBeforeTheSearchIsForgotten) {
  for (const bool fromTheTop : {true, false}) {
    // A stop left over from before must not end a search that starts later. Both entry points are
    // tried, as each can be called on its own.
    book.requestStop();
    qint32 idx = 0;
    list.clear();
    const qint32 found = fromTheTop ? book.searchKeyToLVWNR("key", list, 2)
                                    : book.searchKeyToLVWNR2("key", list, 2, "txt", idx);
    EXPECT_EQ(found, 4) << fromTheTop;
    EXPECT_EQ(texts(), QStringList({"t1", "t2", "o1", "o2"})) << fromTheTop;
  }
}

// A class of more books than the store lists in one query gives the
// progress sink turns while it is listed; a stop asked at the first of them
// ends the search before the class's first book, with or without a format.
TEST_F(SearchTest, AStopAskedWhileALargeClassIsListedEndsTheSearchBeforeItsFirstBook) {
  constexpr int kBooks = 4500;
  addClass(2, 1, "Large");
  book.myDB().beginTrans();
  for (int i = 0; i < kBooks; ++i) addBook(10 + i, 2, QStringLiteral("b%1").arg(i));
  book.myDB().commitTrans();
  for (const QString gs : {"", "txt"}) {
    for (const bool stop : {false, true}) {
      int turns = 0;
      int read = 0;
      const testsupport::StepWatch watch(
          book,
          [&](int steps) {
            // Only calls that report no finished step count as turns here. Testing stop last keeps
            // the count going in the runs that ask for no stop.
            if (steps == 0 && ++turns == 1 && stop) book.requestStop();
          },
          [&](const QString& text) { read += text.startsWith("Searching <") ? 1 : 0; });
      qint32 idx = 0;
      book.searchKeyToLVWNR2("key", list, 2, gs, idx);
      EXPECT_GE(turns, 2) << gs.toStdString() << stop;
      // Without a stop each of the 4500 books is announced once; with it none is, as the listing
      // of the class comes before its first book.
      EXPECT_EQ(read, stop ? 0 : kBooks) << gs.toStdString() << stop;
    }
  }
}

// Classes 5 and 6 are each other's parent: each is searched once.
TEST_F(SearchTest, ContentSearchOfClassesWhoseParentsLoopEnds) {
  addClass(5, 1, "A");
  addClass(6, 5, "B");
  textBook(5, "in a", "key");
  textBook(6, "in b", "key");
  // The parent is changed once both rows exist, which closes the loop 5, 6, 5.
  setParent(5, 6);
  EXPECT_EQ(book.searchKeyToLVWNR("key", list, 5), 2);
  EXPECT_EQ(texts(), QStringList({"in a", "in b"}));
  // Starting from the other class reverses the order: the start's own book first, then its
  // child's, and the walk does not enter the start again.
  EXPECT_EQ(book.searchKeyToLVWNR("key", list, 6), 2);
  EXPECT_EQ(texts(), QStringList({"in b", "in a"}));
}

}  // namespace
