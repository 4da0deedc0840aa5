/*
 * Checks the duplicate search against small libraries made on disk for each test. A test fills one
 * or more libraries, passes their paths in a chosen order to the fixture's search, and then reads
 * the groups, the opened stores and the recorded status texts. The order of the paths matters,
 * because the first library that holds a content supplies the group's original. The remaining
 * tests cover the query text, libraries that can't be opened, progress reports, stopping and
 * passwords.
 */
#include "tools/core/dup_search.h"

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/mod_crc32.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/dup_fixture.h"

namespace {

using tools::dupGroup;

// Holds what a search writes to, so that a test can look at it afterwards. `groups` is emptied
// before each search, while `texts` grows until a test clears it; a test that searches twice has
// to clear it if it wants the second run's texts alone.
class DupSearchTest : public testsupport::TempDirTest {
 protected:
  // Runs the search over `paths`, recording every status text; the number
  // of groups.
  qint32 search(const QStringList& paths) {
    groups.clear();
    return tools::searchDupGroups(paths, libBooks, groups, progress);
  }
  // The texts sent to status panel `p`, oldest first, so front() and back() give the first and the
  // last report of a run.
  QStringList panel(int p) const {
    QStringList out;
    for (const auto& [text, n] : texts) {
      if (n == p) out << text;
    }
    return out;
  }

  std::vector<std::pair<QString, int>> texts;
  bool stopAt = false;
  QString stopText;
  // The first callback records each text with its panel. The second is the stop question: it says
  // yes only while `stopAt` is set and the newest text begins with `stopText`, which lets a test
  // stop the search at one exact report.
  tools::DupProgress progress{
      [this](const QString& text, int p) { texts.emplace_back(text, p); },
      [this] { return stopAt && !texts.empty() && texts.back().first.startsWith(stopText); },
      {},
      {}};
  tools::LibBookList libBooks;
  std::vector<dupGroup> groups;
};

TEST_F(DupSearchTest, OneContentInTwoLibrariesPairsTheFirstListedAsOriginal) {
  duptest::Library a(path("a.ebl")), b(path("b.ebl"));
  const qint32 ida = a.addBook(1, "Alpha", "same text");
  const qint32 idb = b.addBook(b.addClass("Shelf"), "Beta", "same text");
  b.addBook(1, "Other", "other text");

  // b.ebl is listed first, so its book becomes the original although the book in a.ebl was added
  // earlier. Library numbers start at 1: b is 1 and a is 2. "other text" has no partner and still
  // forms a group, with no repeated books.
  ASSERT_EQ(search({b.path, a.path}), 2);  // "same text" and "other text"
  const auto withDups = std::count_if(groups.begin(), groups.end(),
                                      [](const dupGroup& g) { return g.dupCount() > 0; });
  ASSERT_EQ(withDups, 1);
  const dupGroup& g =
      *std::find_if(groups.begin(), groups.end(), [](const dupGroup& x) { return x.dupCount(); });
  EXPECT_EQ(g.original.id, idb);
  EXPECT_EQ(g.original.libIndex, 1);
  EXPECT_EQ(g.original.bt, "Beta");
  EXPECT_EQ(g.original.pid, b.store.pidByID(idb));
  EXPECT_EQ(g.dups.at(0).id, ida);
  EXPECT_EQ(g.dups.at(0).libIndex, 2);
  EXPECT_EQ(g.dups.at(0).pid, 1);
  EXPECT_EQ(g.original.crc, Modcrc32::getCRC32(QByteArray("same text")));
  EXPECT_EQ(g.original.size, 9);
  EXPECT_EQ(g.original.gs, "txt");
  ASSERT_EQ(libBooks.size(), 2u);
  EXPECT_TRUE(libBooks[0]->openOK());
  EXPECT_EQ(libBooks[0]->myDBName(), b.path);
}

TEST_F(DupSearchTest, ThreeCopiesInOneLibraryFormOneGroupInQueryOrder) {
  duptest::Library a(path("a.ebl"));
  const qint32 first = a.addBook(1, "one", "copy");
  const qint32 second = a.addBook(1, "two", "copy");
  const qint32 third = a.addBook(1, "three", "copy");
  // All three books hold the same four bytes, so one group comes back: the first book added is the
  // original and the other two follow in the order they were added.
  ASSERT_EQ(search({a.path}), 1);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].original.id, first);
  ASSERT_EQ(groups[0].dupCount(), 2);
  EXPECT_EQ(groups[0].dups[0].id, second);
  EXPECT_EQ(groups[0].dups[1].id, third);
}

// Groups are equal CRC and size: books of one CRC-32 and other sizes (34
// and 57 bytes) are no pair.
TEST_F(DupSearchTest, RowsAreOrderedBySignedCrcThenSizeAndOddRowsReadAsTheyStand) {
  // Hand-made rows: CRCs around the sign, a size-0 row, a row without tree row.
  duptest::Library a(path("a.ebl")), b(path("b.ebl"));
  a.addRaw(10, 5, 30);
  a.addRaw(14, 5, 34);
  a.addRaw(11, -1, 20);
  a.addRaw(12, 2147483647, 7);
  a.addRaw(13, 5, 0);      // size 0: never read
  b.addRaw(20, 5, 30, 0);  // no tree row
  b.addRaw(22, 5, 57);
  b.addRaw(21, -1, 20);
  // The seven rows of nonzero size fall into five groups, sorted as (-1, 20), (5, 30), (5, 34),
  // (5, 57) and (2147483647, 7). Read as unsigned, -1 would sort last instead of first.
  ASSERT_EQ(search({a.path, b.path}), 5);
  EXPECT_EQ(groups[0].original.crc, -1);
  EXPECT_EQ(groups[0].original.id, 11);
  EXPECT_EQ(groups[0].dups.at(0).id, 21);
  EXPECT_EQ(groups[1].original.crc, 5);
  EXPECT_EQ(groups[1].original.id, 10);
  ASSERT_EQ(groups[1].dupCount(), 1);
  EXPECT_EQ(groups[1].dups[0].id, 20);
  // Row 20 has content but no place in the tree. It still counts as a copy, with an empty title
  // and parent 0.
  EXPECT_EQ(groups[1].dups[0].bt, "");
  EXPECT_EQ(groups[1].dups[0].pid, 0);
  EXPECT_EQ(groups[2].original.id, 14);
  EXPECT_EQ(groups[2].dupCount(), 0);
  EXPECT_EQ(groups[3].original.id, 22);
  EXPECT_EQ(groups[3].dupCount(), 0);
  EXPECT_EQ(groups[4].original.crc, 2147483647);
  EXPECT_EQ(groups[4].dupCount(), 0);
}

TEST(DupSearchQuery, TableNamesAreQuotedIdentifiers) {
  // The quote inside the table name has to come out doubled, so that the rest of the name,
  // semicolons included, stays within the quoted identifier and is not read as SQL.
  const QString sql = tools::dupSearchQuery("nr\"; drop table x; --", "my tree");
  EXPECT_TRUE(sql.contains(R"(from "nr""; drop table x; --" as n)")) << sql.toStdString();
  EXPECT_TRUE(sql.contains(R"(left join "my tree" as t)"));
  EXPECT_TRUE(sql.contains("where n.[size]>0 order by n.[crc], n.[size]"));
}

TEST_F(DupSearchTest, EmptyListAndLibrariesWithoutContentGiveNoGroups) {
  EXPECT_EQ(search({}), 0);
  EXPECT_TRUE(groups.empty());
  duptest::Library empty(path("e.ebl")), full(path("f.ebl"));
  // The only row of this library has size 0 and is passed over, yet the library keeps its number:
  // the book found in the second one reports libIndex 2.
  empty.addRaw(50, 3, 0);
  full.addBook(1, "t", "text");
  ASSERT_EQ(search({empty.path, full.path}), 1);
  EXPECT_EQ(groups[0].original.libIndex, 2);
}

TEST_F(DupSearchTest, AnUnopenablePathEmptiesTheResultAndIsNeverCreated) {
  duptest::Library a(path("a.ebl"));
  a.addBook(1, "t", "text");
  const QString notLibrary = writeFile("notes.ebl", "just text");
  const struct {
    QString path;
    QString reason;
  } cases[] = {{path("missing.ebl"), "findSames: "}, {notLibrary, "findSames: "}};
  for (const auto& c : cases) {
    texts.clear();
    // a.ebl alone would give one group. One path that fails to open drops that group too, so the
    // caller gets either a result for the whole list or none.
    EXPECT_EQ(search({a.path, c.path}), 0);
    EXPECT_TRUE(groups.empty());
    ASSERT_FALSE(panel(2).isEmpty());
    EXPECT_TRUE(panel(2).back().startsWith(c.reason)) << panel(2).back().toStdString();
  }
  EXPECT_FALSE(QFile::exists(path("missing.ebl")));
  EXPECT_EQ(testsupport::TempDirTest::readFile(notLibrary), "just text");
}

TEST_F(DupSearchTest, ProgressTextsFollowTheirSteps) {
  // 250 rows: the merge reports once at 200 (80 %), the grouping never.
  duptest::Library a(path("a.ebl"));
  // Each row has its own CRC from 1 to 250, hence 250 groups. The loading reports come at every
  // hundredth row: 100 of 250 is 40% and 200 of 250 is 80%.
  for (qint32 i = 1; i <= 250; ++i) a.addRaw(100 + i, i, 1);
  ASSERT_EQ(search({a.path}), 250);
  const QStringList p1 = panel(1);
  EXPECT_EQ(p1.front(), "Loading <" + a.path + " ......");
  EXPECT_TRUE(p1.contains("Loading ......40% finished."));
  EXPECT_TRUE(p1.contains("Loading ......80% finished."));
  EXPECT_EQ(p1.count("Finished: 80%"), 1);
  EXPECT_EQ(p1.filter("Finished: ").size(), 1);
  EXPECT_TRUE(p1.contains("Rearranging Data......."));
  EXPECT_EQ(p1.back(), "Transforming Data ......");
}

TEST_F(DupSearchTest, StopEndsTheSearchAtItsNextProgressPoint) {
  duptest::Library a(path("a.ebl"));
  for (qint32 i = 1; i <= 250; ++i) a.addRaw(100 + i, i % 7, 1);
  stopAt = true;
  // The opening text "Loading <" does not begin with this, so the stop takes effect at the first
  // percentage report, after 100 of the 250 rows.
  stopText = "Loading ......";
  EXPECT_THROW(search({a.path}), tools::DupSearchStopped);
  EXPECT_EQ(panel(1).back(), "Loading ......40% finished.");
}

TEST_F(DupSearchTest, LockedClassesAndPasswordedRoots) {
  duptest::Library a(path("a.ebl")), b(path("b.ebl"));
  qint32 locked = a.addClass("Private");
  a.addBook(locked, "hidden", "same");
  a.addBook(a.addClass("Sub", locked), "deeper", "same");
  a.addBook(1, "open", "same");
  // The password is set on "Private" after its books are in. It covers the book directly inside
  // and the one in "Sub", which makes the two books the search reports as left out.
  ASSERT_TRUE(a.store.putPasswd("secret", locked));
  b.addBook(1, "rooted", "same");
  qint32 root = 1;
  ASSERT_TRUE(b.store.putPasswd("pw", root));

  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(QString("pw"));
    // b.ebl is locked at its root, so its password is asked for; with the right answer its book
    // joins the group as the copy of "open".
    ASSERT_EQ(search({a.path, b.path}), 1);
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(prompter.prompts().value(0), "Please Enter Password for Library b.ebl");
  }
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].original.bt, "open");
  ASSERT_EQ(groups[0].dupCount(), 1) << panel(2).join("|").toStdString();
  EXPECT_EQ(groups[0].dups[0].bt, "rooted");
  EXPECT_TRUE(panel(2).contains("2 books under a locked class were left out."));

  texts.clear();
  testsupport::ScriptedPrompter refusing;
  refusing.answer(QString("wrong"));
  // A wrong password leaves out b.ebl only. The search still returns the group of a.ebl, now
  // without a copy, unlike a path that can't be opened, which empties the result.
  ASSERT_EQ(search({a.path, b.path}), 1);
  EXPECT_TRUE(panel(2).contains("findSames: Password check failure."));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].dupCount(), 0);
}

}  // namespace
