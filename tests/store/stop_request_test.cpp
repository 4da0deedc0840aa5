#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <functional>

#include "store/ctreebook.h"
#include "tests/support/print_qstring.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kStopBooks = 60;
constexpr int kStopAtBook = 10;

// A stop asked for from a receiver of the walk's own messages, as a window's
// Stop command pressed while the walk lets messages run.
class StopRequestTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    lib = path(QStringLiteral("shelf.ebl"));
    ASSERT_TRUE(book.createBookMDB(lib));
    ASSERT_TRUE(book.openDB(lib));
    // One book after another on this thread, so what is written is exactly
    // what is reported.
    book.setWorkerThreads(1);
  }
  void TearDown() override { book.closeDB(); }

  // Runs `walk` with a receiver that asks for a stop at the `stopAt`-th
  // message starting with `perBook` (0: never); the number of such messages.
  int run(const QString& perBook, int stopAt, const std::function<void()>& walk) {
    int seen = 0;
    const platform::Subscription watch =
        book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
          if (text.startsWith(perBook) && ++seen == stopAt) book.requestStop();
        });
    walk();
    return seen;
  }

  // A class "Docs" of kStopBooks text books.
  qint32 fillClass() {
    const qint32 docs = book.insertPathBT(QStringLiteral("Docs"), 1);
    for (int i = 1; i <= kStopBooks; ++i)
      book.insertText(docs, QStringLiteral("Book %1").arg(i), QStringLiteral("old text"));
    return docs;
  }

  qint32 booksBelowRoot() {
    IdArray ids;
    return book.getAllNRSubID(1, ids, QString(), ctreebook::LockedSubtrees::Include);
  }

  static int filesBelow(const QString& folder) {
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
      ++n;
    return n;
  }

  QString lib;
  ctreebook book;
};

// The walk ends after the book it was at and answers what it did; the next
// walk clears a request left over and runs to the end.
TEST_F(StopRequestTest, TheFolderImportEndsAfterTheCurrentBook) {
  for (int i = 1; i <= kStopBooks; ++i)
    writeFile(QStringLiteral("in/sub%1/%2.txt").arg(i % 3).arg(i), "a book");
  qint32 n = 0;
  const int seen = run(QStringLiteral("Importing: "), kStopAtBook, [&] {
    n = book.insertOrUpdateDirs(path(QStringLiteral("in")), QStringLiteral("*"), 1);
  });
  EXPECT_GE(n, kStopAtBook);
  EXPECT_LT(n, kStopBooks);
  EXPECT_EQ(seen, n) << "every book stored was reported";
  EXPECT_EQ(booksBelowRoot(), n);

  book.requestStop();
  n = book.insertOrUpdateDirs(path(QStringLiteral("in")), QStringLiteral("*"), 1);
  EXPECT_EQ(n, kStopBooks);
  EXPECT_EQ(booksBelowRoot(), kStopBooks) << "the second import updated the books";
}

TEST_F(StopRequestTest, TheExportEndsAfterTheCurrentBook) {
  fillClass();
  QString out = path(QStringLiteral("out"));
  qint32 n = 0;
  run(QStringLiteral("Exporting <"), kStopAtBook, [&] { n = book.saveToFileLX(1, out); });
  EXPECT_EQ(n, kStopAtBook);
  EXPECT_EQ(filesBelow(out), kStopAtBook);

  book.requestStop();
  QString again = path(QStringLiteral("again"));
  EXPECT_EQ(book.saveToFileLX(1, again), kStopBooks);
}

TEST_F(StopRequestTest, TheCopyIntoALibraryEndsAfterTheCurrentRow) {
  const qint32 docs = fillClass();
  ctreebook target;
  const QString other = path(QStringLiteral("other.ebl"));
  ASSERT_TRUE(target.createBookMDB(other));
  ASSERT_TRUE(target.openDB(other));
  qint32 n = 0;
  run(QStringLiteral("Exporting "), kStopAtBook, [&] { n = book.pasteLXTo(docs, 1, target); });
  EXPECT_EQ(n, kStopAtBook) << "the class and the books before the stop";
  EXPECT_EQ(target.countPid(1, true, false), kStopAtBook);

  book.requestStop();
  EXPECT_EQ(book.pasteLXTo(docs, 1, target), kStopBooks + 1);
  target.closeDB();
}

TEST_F(StopRequestTest, TheReplacementEndsAfterTheCurrentBook) {
  const qint32 docs = fillClass();
  const QString rules = QStringLiteral("old\\#/new");
  run(QStringLiteral("Processing "), kStopAtBook, [&] { book.replaceStrLXsub(docs, rules); });
  IdArray ids;
  const qint32 n = book.getNRSubID(docs, ids);
  int replaced = 0;
  for (qint32 i = 1; i <= n; ++i) replaced += book.getTextNR(ids[i]) == u"new text";
  EXPECT_EQ(replaced, kStopAtBook);

  book.requestStop();
  book.replaceStrLXsub(docs, rules);
  replaced = 0;
  for (qint32 i = 1; i <= n; ++i) replaced += book.getTextNR(ids[i]) == u"new text";
  EXPECT_EQ(replaced, kStopBooks);
}

}  // namespace
