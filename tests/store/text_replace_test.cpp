#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "store/modtree3_null_rows.h"
#include "tests/store/copy_fixture.h"

namespace {

class TextReplace : public storetest::CopyTest {};

const QString kDefs = "cat\\#/dog\r\nred\\#/blue";

// In a class walk only books of format "txt" (any case) are changed and
// reported; other formats and classes are passed over.
TEST_F(TextReplace, ClassWalkChangesTextBooksOnly) {
  const qint32 cls = book.insertPathBT("C", 1);
  const qint32 t = textBook(cls, "T", "a red cat");
  const qint32 upper = textBook(cls, "U", "cat");
  book.myDB().execute("UPDATE nr SET gs = 'TXT' WHERE id = ?", {upper});
  const qint32 htm = book.insertBinData(cls, "H", "red cat", 7, "htm");
  book.insertPathBT("Sub", cls);
  EXPECT_TRUE(book.replaceStrLX(cls, kDefs));
  EXPECT_EQ(plain(book, t), "a blue dog");
  EXPECT_EQ(plain(book, upper), "dog");
  EXPECT_EQ(plain(book, htm), "red cat");
  EXPECT_EQ(messages, QStringList({"Processing T ......", "T replaced.", "Processing U ......",
                                   "U replaced."}));
}

// The subtree walk takes each class's own books before its sub-classes and
// answers the result of the class walked last.
TEST_F(TextReplace, SubtreeOrderAndResult) {
  const qint32 top = book.insertPathBT("Top", 1);
  textBook(top, "A", "cat");
  const qint32 s1 = book.insertPathBT("S1", top);
  textBook(s1, "B", "cat");
  const qint32 s2 = book.insertPathBT("S2", top);
  const qint32 last = textBook(s2, "C", "cat");
  EXPECT_TRUE(book.replaceStrLXsub(top, kDefs));
  EXPECT_EQ(messages.filter("replaced."),
            QStringList({"A replaced.", "B replaced.", "C replaced."}));
  EXPECT_EQ(plain(book, last), "dog");

  // Earlier classes fail (their texts would become empty), the last one
  // walked succeeds: true. Then the last fails too: false.
  ASSERT_TRUE(book.putNR(last, "dog and more"));
  EXPECT_TRUE(book.replaceStrLXsub(top, "dog"));
  EXPECT_EQ(messages.filter("replace").mid(3),
            QStringList({"A replace failure!", "B replace failure!", "C replaced."}));
  EXPECT_EQ(plain(book, last), " and more");
  ASSERT_TRUE(book.putNR(last, "xyz"));
  EXPECT_FALSE(book.replaceStrLXsub(top, "xyz"));
  EXPECT_EQ(plain(book, last), "xyz");
  EXPECT_EQ(messages.last(), "C replace failure!");
  EXPECT_FALSE(book.replaceStrLX(s1 + 1000, kDefs));
}

// The caller's definitions take the place of the store's own.
TEST_F(TextReplace, CallersDefinitionsReplaceTheStoresOwn) {
  const qint32 id = textBook(1, "Pet", "cat");
  book.setSrcRep("cat\\#/mouse");
  clsStrOP op;
  op.srcRep(kDefs);
  book.setCStrReplace(op);
  EXPECT_TRUE(book.s_replaceStrNR(id));
  EXPECT_EQ(plain(book, id), "dog");
}

// A single book: refused unless its format is "txt"; a text in the older
// double-byte code page is written back in it.
TEST_F(TextReplace, SingleBooks) {
  const qint32 doc = book.insertBinData(1, "Doc", "red", 3, "doc");
  EXPECT_FALSE(book.replaceStrLX(doc, kDefs));
  EXPECT_EQ(plain(book, doc), "red");
  EXPECT_EQ(messages.last(), "Doc replace failure!");

  const QByteArray gbk = platform::text::encodeGb18030(QString::fromUtf8("红 cat"));
  const qint32 gb = textBook(1, "GB", gbk);
  book.setSrcRep(kDefs);
  EXPECT_TRUE(book.s_replaceStrNR(gb));
  EXPECT_EQ(plain(book, gb), platform::text::encodeGb18030(QString::fromUtf8("红 dog")));
}

// A book written back keeps its UTF-8 mark; with no pairs it is unchanged.
TEST_F(TextReplace, TheByteOrderMarkIsKept) {
  const QByteArray marked = "\xEF\xBB\xBFred cat";
  const struct {
    const char* what;
    QString defs;
    QByteArray after;
  } cases[] = {
      {"no pairs", "", marked},
      {"pairs", kDefs,
       "\xEF\xBB\xBF"
       "blue dog"},
  };
  for (const auto& c : cases) {
    const qint32 id = textBook(1, c.what, marked);
    EXPECT_TRUE(book.replaceStrLX(id, c.defs)) << c.what;
    EXPECT_EQ(plain(book, id), c.after) << c.what;
  }
}

// Only what is replaced changes: a Latin-1 text and an 8-bit text holding
// FF FE read cleanly in no encoding and are left byte for byte with a
// message; UTF-16 without a mark stays UTF-16; blank-row removal and the
// removal of leading blank lines follow the same reading.
TEST_F(TextReplace, TextsInNoKnownEncodingAreLeftAsTheyWere) {
  const QByteArray latin1 = "\r\nred caf\xE9\r\n\r\ncat\r\n";
  const QByteArray ffFe = "\r\nred \xFF\xFE cat\r\n\r\nend";
  // Stored as they are: the import would take FF FE for UTF-16.
  const qint32 a = textBook(1, "Latin", "x");
  const qint32 b = textBook(1, "Marked", "y");
  ASSERT_TRUE(book.putNR(a, latin1));
  ASSERT_TRUE(book.putNR(b, ffFe));
  for (const qint32 id : {a, b}) {
    EXPECT_FALSE(book.replaceStrLX(id, kDefs));
    EXPECT_FALSE(Modtree3::delNullRowsOfNR(book, id));
    EXPECT_FALSE(book.deletePreNullLine(id));
  }
  EXPECT_EQ(plain(book, a), latin1);
  EXPECT_EQ(plain(book, b), ffFe);
  EXPECT_TRUE(messages.contains("Latin: not a text in a known encoding; left as it was."));
  EXPECT_TRUE(messages.contains("Marked: not a text in a known encoding; left as it was."));

  const QByteArray utf16 = platform::text::encodeUtf16Le(QString::fromUtf8("\r\n红 cat\r\n\r\nx"));
  const qint32 u = textBook(1, "Wide", "x");
  ASSERT_TRUE(book.putNR(u, utf16));
  EXPECT_TRUE(book.replaceStrLX(u, kDefs));
  EXPECT_TRUE(Modtree3::delNullRowsOfNR(book, u));
  EXPECT_EQ(plain(book, u), platform::text::encodeUtf16Le(QString::fromUtf8("红 dog\r\nx")));
}

// Definitions that would grow the text past their limit leave the book as it
// was instead of storing what the lines before the limit made of it.
TEST_F(TextReplace, GrowthPastTheLimitLeavesTheBook) {
  const qint32 t = textBook(1, "T", "a cat");
  QStringList doubling{QStringLiteral("cat\\#/dog")};
  for (int i = 0; i < 30; ++i) doubling << QStringLiteral("a\\#/aa");
  EXPECT_FALSE(book.replaceStrLX(t, doubling.join(QStringLiteral("\r\n"))));
  EXPECT_EQ(plain(book, t), "a cat");
  EXPECT_EQ(messages.last(), "T replace failure!");
}

TEST_F(TextReplace, NothingHappensWithoutALibrary) {
  const qint32 t = textBook(1, "T", "cat");
  book.closeDB();
  EXPECT_FALSE(book.replaceStrLX(t, kDefs));
  EXPECT_FALSE(book.replaceStrLXsub(1, kDefs));
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_TRUE(book.openDB(lib));
}

TEST_F(TextReplace, LockedClassIsLeftOut) {
  const qint32 locked = book.insertPathBT("Locked", 1);
  book.myDB().execute("UPDATE tree SET attr = attr | 4096 WHERE id = ?", {locked});
  const qint32 t = textBook(locked, "T", "cat");
  EXPECT_FALSE(book.replaceStrLXsub(locked, kDefs));
  EXPECT_FALSE(book.replaceStrLX(t, kDefs));
  EXPECT_EQ(plain(book, t), "cat");
  EXPECT_TRUE(messages.contains("1 books under a locked class were left out."));
}

}  // namespace
