/*
 * Stores a text, strips its start with the store and reads the bytes back, comparing both the
 * reported result and the stored content. Stripping stops at the first character that is not a
 * line end, blank or ideographic space, and a text made of nothing else is reported as false and
 * left as it was.
 */
#include <gtest/gtest.h>

#include "tests/store/library_fixture.h"

namespace {

using storetest::LibraryTest;

class DeletePreNullLineTest : public LibraryTest {
 protected:
  QByteArray contentOf(qint32 id) {
    QByteArray b;
    book.getNR(id, b);
    return b;
  }
};

TEST_F(DeletePreNullLineTest, StripsLineEndsBlanksAndIdeographicSpacesAtTheStart) {
  const struct {
    const char* what;
    QByteArray before;
    bool result;
    QByteArray after;
  } cases[] = {
      {"line ends, blanks, ideographic spaces", "\r\n \r\n\xe3\x80\x80\xe3\x80\x80Text\r\n end ",
       true, "Text\r\n end "},
      {"nothing to strip", "Text", true, "Text"},
      {"a tab ends the stripping", "\r\n\tText", true, "\tText"},
      {"only blanks: nothing is stored", "\r\n  \xe3\x80\x80", false, "\r\n  \xe3\x80\x80"},
      {"GB18030 text stays GB18030", "\xa1\xa1 \xd6\xd0\xce\xc4", true, "\xd6\xd0\xce\xc4"},
      {"the UTF-8 mark stays", "\xef\xbb\xbf\r\n Text", true, "\xef\xbb\xbfText"},
      {"a marked text with nothing to strip is unchanged", "\xef\xbb\xbfText", true,
       "\xef\xbb\xbfText"},
  };
  // Counted up before use, so the cases get books 11 to 17, clear of the root row 1.
  qint32 id = 10;
  for (const auto& c : cases) {
    addBook(++id, 1, c.what);
    ASSERT_TRUE(book.putNR(id, c.before)) << c.what;
    EXPECT_EQ(book.deletePreNullLine(id), c.result) << c.what;
    EXPECT_EQ(contentOf(id), c.after) << c.what;
  }
  EXPECT_FALSE(book.deletePreNullLine(99)) << "no such book";
}

}  // namespace
