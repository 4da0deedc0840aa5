/*
 * Checks the removal of blank lines from a stored book: raw bytes go in with putNR,
 * delNullRowsOfNR rewrites them in place, and the bytes read back must match exactly, so a change
 * of encoding shows up as well as a wrong line.
 */
#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "store/modtree3_null_rows.h"
#include "tests/store/library_fixture.h"

namespace {

using storetest::LibraryTest;

class DelNullRowsOfNRTest : public LibraryTest {
 protected:
  QByteArray contentOf(qint32 id) {
    QByteArray b;
    book.getNR(id, b);
    return b;
  }
};

TEST_F(DelNullRowsOfNRTest, CleansTextBooksInTheEncodingTheyCameIn) {
  // Two kinds of blank line stand between the texts, one of plain spaces and one of ideographic
  // spaces (U+3000); both must go, while the line ends of the kept lines stay.
  const QString text = QStringLiteral("第一章\r\n  \r\n\u3000\u3000\r\n正文\r\n");
  const QString cleaned = QStringLiteral("第一章\r\n正文\r\n");
  const struct {
    const char* what;
    QString gs;
    QByteArray before, after;
  } cases[] = {
      {"UTF-8", "txt", text.toUtf8(), cleaned.toUtf8()},
      {"GB18030 stays GB18030", "txt", platform::text::encodeGb18030(text),
       platform::text::encodeGb18030(cleaned)},
      {"UTF-8 mark kept", "txt", "\xEF\xBB\xBF" + text.toUtf8(), "\xEF\xBB\xBF" + cleaned.toUtf8()},
      {"format trimmed and compared without case", " TXT", "a\r\n\r\nb", "a\r\nb"},
  };
  qint32 id = 10;
  for (const auto& c : cases) {
    addBook(++id, 1, c.what, c.gs);
    ASSERT_TRUE(book.putNR(id, c.before)) << c.what;
    EXPECT_TRUE(Modtree3::delNullRowsOfNR(book, id)) << c.what;
    EXPECT_EQ(contentOf(id), c.after) << c.what;
  }
}

// Rewriting a binary book as text would corrupt it.
TEST_F(DelNullRowsOfNRTest, RefusesBooksThatAreNoTextAndMissingBooks) {
  // These 14 bytes include blank lines that a text cleaning would remove, so unchanged content
  // proves the format was what stopped it. The explicit length carries the data past its zero
  // byte.
  const QByteArray bytes("\xd0\xcf\x11\xe0\r\n\r\n\x00\x01  \r\n", 14);
  addBook(11, 1, "Report", "doc");
  ASSERT_TRUE(book.putNR(11, bytes));
  EXPECT_FALSE(Modtree3::delNullRowsOfNR(book, 11));
  EXPECT_EQ(contentOf(11), bytes);
  EXPECT_FALSE(Modtree3::delNullRowsOfNR(book, 99));
}

}  // namespace
