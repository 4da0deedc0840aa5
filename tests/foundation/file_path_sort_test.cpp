// Sorting lists of file names and free numbered names of clsFilePath.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "foundation/cls_file_path.h"
#include "tests/support/temp_dir.h"

namespace {

// A list used from index 1, with markers at index 0 and after the names so
// that a sort touching them shows.
QStringList framed(const QStringList& names) {
  return QStringList{"<zero>"} + names + QStringList{"<tail>"};
}

// Undoes framed: five entries give mid(1, 3), the three names between the markers.
QStringList sortedNames(const QStringList& list) {
  return list.mid(1, list.size() - 2);
}

// The three sorts share one signature, so a table of member pointers can run them through the same
// checks. The count passed is that of the names without the markers, which makes it the last index
// a sort may touch; a changed marker means a sort left the range 1 to n.
TEST(FilePathSort, NameSortsGiveTheirOrders) {
  using Sort = void (clsFilePath::*)(QStringList&, int) const;
  struct Case {
    const char* what;
    Sort sort;
    QStringList input;
    QStringList expected;
  };
  // The equal-key order is what exchanging gives when an entry is swapped with any later one of
  // smaller key: c3, x2, y2, a1 becomes x2, c3, y2, a1, then a1, c3, y2, x2, and in the end a1,
  // y2, x2, c3. A name without digits goes ahead of 9, and the eleven-digit number goes ahead of
  // 2. In code order capitals precede small letters, and 书 follows both.
  const Case cases[] = {
      {"by trailing number",
       &clsFilePath::sortfnamesByNum,
       {"/d/a10.txt", "/d/a9.txt", "/d/b.txt"},
       {"/d/b.txt", "/d/a9.txt", "/d/a10.txt"}},
      // Equal keys change their order: the sort is not stable.
      {"by trailing number, equal keys",
       &clsFilePath::sortfnamesByNum,
       {"c3", "x2", "y2", "a1"},
       {"a1", "y2", "x2", "c3"}},
      {"by last run of digits",
       &clsFilePath::sortfnamesByNum,
       {"v12 part 3.txt", "007.txt", "99999999999 x.txt", "x2"},
       {"99999999999 x.txt", "x2", "v12 part 3.txt", "007.txt"}},
      {"by code order",
       &clsFilePath::sortfnamesByChnStr,
       {"/d/apple.txt", "/d/书.txt", "/d/Zed.txt", "/d/Banana.txt"},
       {"/d/Banana.txt", "/d/Zed.txt", "/d/apple.txt", "/d/书.txt"}},
      {"by title in the locale",
       &clsFilePath::sortfnamesByStr,
       {"/d/cherry.txt", "/d/apple2.txt", "/d/Banana.txt", "/d/apple.txt"},
       {"/d/apple.txt", "/d/apple2.txt", "/d/Banana.txt", "/d/cherry.txt"}},
  };
  clsFilePath paths;
  for (const Case& c : cases) {
    QStringList list = framed(c.input);
    (paths.*c.sort)(list, static_cast<int>(c.input.size()));
    EXPECT_EQ(sortedNames(list), c.expected) << c.what;
    EXPECT_EQ(list.first(), "<zero>") << c.what;
    EXPECT_EQ(list.last(), "<tail>") << c.what;
  }
}

TEST(FilePathSort, TitleSortIgnoresCaseSoEqualTitlesStayTogether) {
  clsFilePath paths;
  QStringList list = framed({"apple2.txt", "APPLE.txt", "banana.txt", "apple.txt"});
  paths.sortfnamesByStr(list, 4);
  const QStringList got = sortedNames(list);
  // The two titles are equal to the sort, so either may come first; lower-casing the pair keeps
  // the check independent of that.
  EXPECT_EQ(QStringList(got.mid(0, 2)).join(',').toLower(), "apple.txt,apple.txt");
  EXPECT_EQ(got.mid(2), (QStringList{"apple2.txt", "banana.txt"}));
}

TEST(FilePathSort, SpNumberSortReplacesTheMarkAndStopsAtATitleThatIsNoNumber) {
  clsFilePath paths;
  QStringList list = framed({"5.txt", "1x2.txt", "20.txt"});
  // 1x2 must land after 20, which shows that its key is neither the 1 before the mark nor 12 with
  // the mark dropped.
  paths.sortfnames3(list, 3, "x");
  EXPECT_EQ(sortedNames(list), (QStringList{"5.txt", "20.txt", "1x2.txt"}));

  // The title abc ends the sorting: 3 and 1 before it are exchanged, while 0 stays behind it
  // although it is the smallest number.
  list = framed({"3.txt", "1.txt", "abc.txt", "0.txt"});
  paths.sortfnames3(list, 4);
  EXPECT_EQ(sortedNames(list), (QStringList{"1.txt", "3.txt", "abc.txt", "0.txt"}));
}

TEST(FilePathSort, ShortListsAndListsShorterThanNAreHandled) {
  clsFilePath paths;
  // b9 and a1 are out of order on purpose: with n at 0 or 1, a sort that looked past index n would
  // exchange them.
  const QStringList one{"<zero>", "b9", "a1"};
  for (int n : {0, 1}) {
    QStringList list = one;
    paths.sortfnamesByNum(list, n);
    paths.sortfnamesByStr(list, n);
    paths.sortfnamesByChnStr(list, n);
    paths.sortfnames3(list, n);
    EXPECT_TRUE(paths.sortfnamesByCreateDate(list, n));
    EXPECT_TRUE(paths.sortfnamesByWriteDate(list, n));
    EXPECT_EQ(list, one) << n;
  }
  QStringList empty;
  paths.sortfnamesByStr(empty, 3);
  EXPECT_TRUE(empty.isEmpty());

  // The name sorts stop where the list ends; the date sorts refuse.
  QStringList list{"<zero>", "c3", "b2", "a1"};
  // With n two above the three names, index 1 is still compared with each later name: c3, b2, a1
  // becomes b2, c3, a1 and then a1, c3, b2. The sort ends on running off the list, so c3 and b2
  // are never put in order.
  paths.sortfnamesByNum(list, 5);
  EXPECT_EQ(list, (QStringList{"<zero>", "a1", "c3", "b2"}));  // one pass made
  QStringList dated{"<zero>", "c3", "b2"};
  // Two names against n = 3 make the date sorts return false, and the list must come back
  // unchanged.
  EXPECT_FALSE(paths.sortfnamesByWriteDate(dated, 3));
  EXPECT_FALSE(paths.sortfnamesByCreateDate(dated, 3));
  EXPECT_EQ(dated, (QStringList{"<zero>", "c3", "b2"}));
}

// The zero timer can fire only when events are processed, so ran turns true only if the sort does
// that itself. Callers must therefore expect other handlers to run in the middle of a sort.
TEST(FilePathSort, SortsLetPendingMessagesRun) {
  clsFilePath paths;
  bool ran = false;
  QTimer::singleShot(0, qApp, [&] { ran = true; });
  QStringList list = framed({"b2", "a1"});
  paths.sortfnamesByNum(list, 2);
  EXPECT_TRUE(ran);
}

class FilePathDateSort : public testsupport::TempDirTest {
 protected:
  // Writes the file first and sets its time afterwards, since writing would move the modification
  // time again. setFileTime needs an open file, hence the open. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  QString fileWrittenAt(const QString& name, const QDateTime& time) const {
    const QString full = writeFile(name, "x");
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    EXPECT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    return full;
  }
  clsFilePath paths;
};

TEST_F(FilePathDateSort, WriteDateSortOrdersByWholeSecondsAndUnreadableFilesFirst) {
  const QDateTime base = QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0, 0), Qt::UTC);
  const QString newest = fileWrittenAt("new 新.txt", base.addDays(2));
  const QString oldest = fileWrittenAt("old.txt", base.addDays(-5));
  // Within one second: equal keys, so these two keep their order.
  const QString lateInSecond = fileWrittenAt("late.txt", base.addMSecs(900));
  // Compared by milliseconds, 100 would go ahead of 900 and the expected list would have these two
  // the other way round.
  const QString earlyInSecond = fileWrittenAt("early.txt", base.addMSecs(100));
  const QString missing = path("missing.txt");
  QStringList list = framed({newest, lateInSecond, earlyInSecond, missing, oldest});
  ASSERT_TRUE(paths.sortfnamesByWriteDate(list, 5));
  EXPECT_EQ(sortedNames(list), (QStringList{missing, oldest, lateInSecond, earlyInSecond, newest}));
}

TEST_F(FilePathDateSort, CreateDateSortPutsFilesThatCannotBeReadFirst) {
  const QString file = writeFile("a.txt", "x");
  const QString folder = path("");
  QStringList list = framed({file, path("missing"), folder});
  ASSERT_TRUE(paths.sortfnamesByCreateDate(list, 3));
  // The missing file and the folder both count as unreadable, and their order between themselves
  // is left open; just the last place is checked.
  EXPECT_EQ(sortedNames(list).last(), file);
}

using FilePathNewNames = testsupport::TempDirTest;

TEST_F(FilePathNewNames, GetNewFileNameByNumFindsTheFirstFreeNumber) {
  clsFilePath paths;
  // A name that is still free comes back without a number.
  EXPECT_EQ(paths.getNewFileNameByNum(path("free.txt")), path("free.txt"));
  const QString x = writeFile("x.txt", "x");
  EXPECT_EQ(paths.getNewFileNameByNum(x), path("x01.txt"));
  writeFile("x01.txt", "x");
  QDir().mkdir(path("x02.txt"));  // a folder takes the name too
  // For x with two digits, the file x01 and the folder x02 are taken, which leaves x03; three
  // digits give x001, and 0 gives an unpadded 1. A leading "03_" is dropped, but "07_" stays
  // because nothing would remain, and gets a further underscore before the number. An inner dot
  // becomes an underscore and the extension is lower-cased. A negative count gives an empty name.
  struct Case {
    QString name;
    int nCount;
    QString expected;
  };
  const Case cases[] = {
      {x, 2, path("x03.txt")},
      {x, 3, path("x001.txt")},
      {x, 0, path("x1.txt")},
      {writeFile("03_report.TXT", "r"), 2, path("report01.txt")},
      {writeFile("07_.txt", "r"), 2, path("07__01.txt")},
      {writeFile("第1章 开始.v2.TXT", "c"), 2, path("第1章 开始_v201.txt")},
      {writeFile("noext", "n"), 2, path("noext01")},
      {x, -1, QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths.getNewFileNameByNum(c.name, c.nCount), c.expected)
        << c.name.toStdString() << " " << c.nCount;
  }
}

TEST_F(FilePathNewNames, BackupFileCopiesToTheNextFreeBakName) {
  clsFilePath paths;
  const QString notes = writeFile("notes.txt", "content");
  EXPECT_EQ(paths.backupFile(notes), path("notes01.bak"));
  // The first call has created notes01.bak, so the same request now moves on to 02.
  EXPECT_EQ(paths.backupFile(notes), path("notes02.bak"));
  EXPECT_EQ(readFile(path("notes02.bak")), "content");
  EXPECT_EQ(paths.backupFile(writeFile("09_.txt", "n")), path("09_01.bak"));
  EXPECT_EQ(paths.backupFile(path("missing.txt")), QString());
}

}  // namespace
