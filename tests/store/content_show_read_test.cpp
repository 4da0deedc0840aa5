#include <gtest/gtest.h>

#include <QFile>
#include <thread>

#include "platform/event.h"
#include "store/book_to_show.h"
#include "store/content_reader.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

QByteArray numberedRows(int n) {
  QByteArray b;
  for (int i = 0; b.size() < n; ++i) b += "row " + QByteArray::number(i * 7919) + "\r\n";
  return b.left(n);
}

// What getNRfull answers for a book: the result, the buffer and the format.
struct Answer {
  qint32 result = 0;
  QByteArray bytes;
  QString gs;
  bool operator==(const Answer&) const = default;
};

class ContentToShow : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    storetest::LibraryTest::SetUp();
    m_messages =
        book.showMsg.subscribe([this](qint32, const QString& m, bool&) { messages.push_back(m); });
  }
  Answer full(qint32 id) {
    Answer a{0, "untouched", "g"};
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    a.result = book.getNRfull(id, a.bytes, a.gs, readed, dt, pid, crc);
    return a;
  }
  Answer toShow(qint32 id) {
    Answer a{0, "untouched", "g"};
    a.result = book.getNRtoShow(id, a.bytes, a.gs);
    return a;
  }
  qint32 bookOf(const QByteArray& text, bool zed, const QString& gs = "jpg") {
    const qint32 id = book.insertNRBT("b" + QString::number(++m_count), 1, gs);
    book.myDB().execute("UPDATE nr SET zed = ? WHERE id = ?", {zed, id});
    EXPECT_TRUE(book.putNR(id, text));
    return id;
  }
  // A class, a book with an empty content row and one stored without a
  // checksum, of `text`.
  struct OddRows {
    qint32 cls = 0;
    qint32 empty = 0;
    qint32 noChecksum = 0;
  };
  OddRows oddRows(const QByteArray& text) {
    OddRows rows;
    rows.cls = book.insertPathBT("Class", 1);
    rows.empty = book.insertNRBT("Empty", rows.cls, "doc");
    rows.noChecksum = bookOf(text, true, "txt");
    book.myDB().execute("UPDATE nr SET crc = NULL WHERE id = ?", {rows.noChecksum});
    return rows;
  }
  std::vector<QString> messages;

 private:
  platform::Subscription m_messages;
  int m_count = 0;
};

// Every crypt mode, compressed or not, short and long: the same answer as
// getNRfull, the plain bytes.
TEST_F(ContentToShow, ReadsWhatGetNRfullReadsInEveryMode) {
  for (qint32 mode = 0; mode <= 4; ++mode) {
    ASSERT_TRUE(book.setEncodeType(mode));
    for (const QByteArray& text :
         {QByteArray("a"), numberedRows(255), numberedRows(5000), numberedRows(700000)}) {
      for (const bool zed : {true, false}) {
        SCOPED_TRACE(
            QString("mode %1 size %2 zed %3").arg(mode).arg(text.size()).arg(zed).toStdString());
        const qint32 id = bookOf(text, zed);
        const Answer shown = toShow(id);
        EXPECT_EQ(shown.result, text.size());
        EXPECT_EQ(shown.bytes, text);
        EXPECT_EQ(shown.gs, "jpg");
        EXPECT_EQ(shown, full(id));
      }
    }
  }
  EXPECT_TRUE(messages.empty());
}

// No content row, an empty row, a row of another kind (no checksum, a
// format stored as a number) and a closed library answer as getNRfull does.
TEST_F(ContentToShow, RowsWithoutContentAndUnusualRows) {
  const QByteArray text = numberedRows(3000);
  const auto [cls, empty, noChecksum] = oddRows(text);
  const qint32 numberFormat = bookOf(text, false, "txt");
  book.myDB().execute("UPDATE nr SET gs = 7 WHERE id = ?", {numberFormat});
  for (const qint32 id : {cls, empty, noChecksum, numberFormat}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(toShow(id), full(id));
  }
  EXPECT_EQ(toShow(cls).result, -1);
  EXPECT_EQ(toShow(empty), (Answer{0, "untouched", "doc"}));
  EXPECT_EQ(toShow(noChecksum).bytes, text);
  book.closeDB();
  EXPECT_EQ(toShow(empty), full(empty));
  EXPECT_EQ(toShow(empty).result, -1);
}

// Damaged content is never shown as content: -1, an empty buffer, and the
// checksum's message where the checksum tells it.
TEST_F(ContentToShow, DamagedRowsGiveNoBytes) {
  const QByteArray text = numberedRows(4000);
  const qint32 changed = bookOf(text, false);
  const qint32 broken = bookOf(text, true);
  const qint32 wrongLength = bookOf("abcdef", false, "bin");
  book.myDB().execute("UPDATE nr SET nr = randomblob(length(nr)) WHERE id = ?", {changed});
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray(900, 'q'), broken});
  book.myDB().execute("UPDATE nr SET size = 60, crc = 0 WHERE id = ?", {wrongLength});
  for (const qint32 id : {changed, broken, wrongLength}) {
    SCOPED_TRACE(id);
    messages.clear();
    const Answer shown = toShow(id);
    const std::vector<QString> shownMessages = messages;
    EXPECT_EQ(shown, (Answer{-1, QByteArray(), shown.gs}));
    EXPECT_EQ(shown, full(id));
    EXPECT_EQ(messages.size(), 2 * shownMessages.size());
  }
  messages.clear();
  toShow(changed);
  EXPECT_EQ(messages,
            std::vector<QString>{book.BTByID(changed) + " is damaged (checksum mismatch)."});
}

// One call answers all a show needs: the book's title, parent and path,
// its format, size and content as getNRtoShow reads them; a media book's
// file length without its content; -1 with the reason kept for a book that
// cannot be read.
TEST_F(ContentToShow, BookToShowAnswersAllAShowNeeds) {
  const QByteArray text = numberedRows(3000);
  const qint32 cls = book.insertPathBT("Class", 1);
  const qint32 inner = book.insertPathBT("Inner", cls);
  const qint32 plain = book.insertNRBT("Plain", inner, "txt");
  ASSERT_TRUE(book.putNR(plain, text));
  const qint32 empty = book.insertNRBT("Empty", cls, "doc");
  const QByteArray film(9000, 'f');
  const qint32 media = book.insertAMediaFile(cls, writeFile("film.mp4", film));
  ASSERT_GT(media, 0);
  const qint32 lockedClass = book.insertPathBT("Locked", cls);
  const qint32 locked = bookOf(text, false);
  book.myDB().execute("UPDATE tree SET pid = ? WHERE id = ?", {lockedClass, locked});
  qint32 lockedId = lockedClass;
  ASSERT_TRUE(book.putPasswd("secret", lockedId));
  ASSERT_TRUE(book.isLocked(locked));

  const struct {
    qint32 id;
    QString title, path, format;
    qint32 pid;
    bool media;
    qint32 size;
    QByteArray content;
  } cases[] = {
      {plain, "Plain", "Class/Inner/Plain", "txt", inner, false, qint32(text.size()), text},
      {empty, "Empty", "Class/Empty", "doc", cls, false, 0, {}},
      {media, "film", "Class/film", "mp4", cls, true, qint32(film.size()), {}},
      {locked,
       book.BTByID(locked),
       "Class/Locked/" + book.BTByID(locked),
       "",
       lockedClass,
       false,
       -1,
       {}},
      {999999, "", "", "", 0, false, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const store::BookToShow shown = book.bookToShow(c.id);
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.pid, c.pid);
    EXPECT_EQ(shown.pathName, c.path);
    EXPECT_EQ(shown.pathName, book.getPPathName(c.id));
    EXPECT_EQ(shown.media, c.media);
    EXPECT_EQ(shown.size, c.size);
    EXPECT_EQ(shown.content, c.content);
    if (c.size != -1) {
      EXPECT_EQ(shown.format, c.format);
    }
  }
  EXPECT_EQ(book.bookToShow(locked).size, -1);
  EXPECT_TRUE(book.lastError().contains("locked class")) << book.lastError().toStdString();
  EXPECT_EQ(book.contentOf(plain), text);
  EXPECT_TRUE(book.contentOf(locked).isEmpty());
  EXPECT_TRUE(messages.empty());
}

using Outcome = ctreebook::ContentReader::Outcome;

// Four threads read every book at once through one reader, in every crypt
// mode, compressed or not: each gets the plain bytes the store reads.
TEST_F(ContentToShow, ReaderReadsThePlainBytesFromOtherThreads) {
  std::vector<std::pair<qint32, QByteArray>> books;
  for (qint32 mode = 0; mode <= 4; ++mode) {
    ASSERT_TRUE(book.setEncodeType(mode));
    for (const QByteArray& text : {QByteArray("a"), numberedRows(5000), numberedRows(700000)}) {
      for (const bool zed : {true, false}) books.emplace_back(bookOf(text, zed), text);
    }
    // The reader reads each book in the mode of the state it reads.
    const auto reader = book.contentReader();
    ASSERT_TRUE(reader);
    std::vector<std::thread> threads;
    std::vector<std::vector<ctreebook::ContentReader::Content>> read(4);
    for (auto& mine : read) {
      threads.emplace_back([&, r = &mine] {
        for (const auto& b : books) r->push_back(reader->read(b.first));
      });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& mine : read) {
      for (std::size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(QString("mode %1 book %2").arg(mode).arg(i).toStdString());
        EXPECT_EQ(mine[i].outcome, Outcome::Read);
        EXPECT_EQ(mine[i].bytes, books[i].second);
        EXPECT_EQ(mine[i].bytes, full(books[i].first).bytes);
      }
    }
    books.clear();
  }
  EXPECT_TRUE(messages.empty());
}

// What the reader answers for rows without content, rows it leaves to the
// store, and damaged rows (without a message: its caller reports those).
TEST_F(ContentToShow, ReaderOutcomes) {
  const QByteArray text = numberedRows(3000);
  const auto [cls, empty, noChecksum] = oddRows(text);
  const qint32 changed = bookOf(text, false);
  book.myDB().execute("UPDATE nr SET nr = randomblob(length(nr)) WHERE id = ?", {changed});
  const qint32 wrongLength = bookOf("abcdef", false, "bin");
  book.myDB().execute("UPDATE nr SET size = 60, crc = 0 WHERE id = ?", {wrongLength});
  const struct {
    qint32 id;
    Outcome outcome;
  } cases[] = {{cls, Outcome::Read},        {empty, Outcome::Unread},
               {999999, Outcome::Read},     {noChecksum, Outcome::Unread},
               {changed, Outcome::Damaged}, {wrongLength, Outcome::Read}};
  const auto reader = book.contentReader();
  ASSERT_TRUE(reader);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const ctreebook::ContentReader::Content content = reader->read(c.id);
    EXPECT_EQ(content.outcome, c.outcome);
    EXPECT_TRUE(content.bytes.isEmpty());
  }
  EXPECT_TRUE(messages.empty());
  book.reportDamaged(changed);
  EXPECT_EQ(messages,
            std::vector<QString>{book.BTByID(changed) + " is damaged (checksum mismatch)."});
}

// No reader while the store's transaction holds rows another connection
// would not see, nor for a closed store; one whose library went away reads
// nothing and leaves every book to the store.
TEST_F(ContentToShow, ReaderOnlyWhereItSeesTheStoresRows) {
  const qint32 id = bookOf("text", false);
  book.myDB().beginTrans();
  EXPECT_FALSE(book.contentReader());
  book.myDB().commitTrans();
  const auto reader = book.contentReader();
  ASSERT_TRUE(reader);
  book.closeDB();
  EXPECT_FALSE(book.contentReader());
  ASSERT_TRUE(QFile::remove(lib));
  EXPECT_EQ(reader->read(id).outcome, Outcome::Unread);
}

}  // namespace
