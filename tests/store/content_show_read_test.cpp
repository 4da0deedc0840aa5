#include <gtest/gtest.h>

#include "platform/event.h"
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
  const qint32 cls = book.insertPathBT("Class", 1);
  const qint32 empty = book.insertNRBT("Empty", cls, "doc");
  const QByteArray text = numberedRows(3000);
  const qint32 noChecksum = bookOf(text, true, "txt");
  book.myDB().execute("UPDATE nr SET crc = NULL WHERE id = ?", {noChecksum});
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

}  // namespace
