/*
 * Checks that book content is written, read back, converted and found correctly in a library. The
 * content tests write through the store and then look at two things: what getNR and getNRfull hand
 * back, and the raw row of table nr read by SQL. Damage is made by SQL, past the store, so that
 * size, crc and bytes no longer agree. getNR answers 0 for a missing, an empty and an unreadable
 * row alike, while getNRfull keeps 0 for the empty row and gives -1 for the others. A second group
 * builds a small tree under class 1 for title searches, read flags and existence tests.
 */
#include <gtest/gtest.h>

#include "foundation/mod_crc32.h"
#include "platform/dao/database.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/crafted_sql.h"

namespace {

QByteArray lines(int n) {
  QByteArray b;
  for (int i = 0; b.size() < n; ++i) b += "line " + QByteArray::number(i) + "\r\n";
  return b.left(n);
}

struct StoredRow {
  qint32 size = 0;
  qint32 crc = 0;
  bool zed = false;
  QByteArray nr;
  QString gs;
};

class ContentReadWrite : public storetest::LibraryTest {
 protected:
  // Gives the row as it lies in the table, with nr still coded. A missing row gives the defaults,
  // so a size of 0 alone does not show that a row exists.
  StoredRow stored(qint32 id) {
    platform::dao::Recordset rs =
        book.myDB().openSql("SELECT size, crc, zed, nr, gs FROM nr WHERE id = ?", {id});
    if (rs.eof()) return {};
    return {rs.field("size").toInt(), rs.field("crc").toInt(), rs.field("zed").toBool(),
            rs.field("nr").toByteArray(), rs.field("gs").toString()};
  }
  // A book whose row asks for compression (zed) or not, holding `first`.
  qint32 bookWith(const QByteArray& first, bool zed) {
    // The counter keeps titles apart, since inserting a title that is already there can give back
    // the existing id.
    const qint32 id = book.insertNRBT("t" + QString::number(++count), 1, "txt");
    // The flag has to be in the row before putNR runs, because putNR takes the stored flag as the
    // request for compression.
    book.myDB().execute("UPDATE nr SET zed = ? WHERE id = ?", {zed, id});
    if (!first.isEmpty()) {
      EXPECT_TRUE(book.putNR(id, first));
    }
    return id;
  }
  int count = 0;
};

// Written with putNR, read back with getNR byte for byte in every mode,
// compressed or not, the stored crc being that of the plain bytes.
TEST_F(ContentReadWrite, PutAndGetRoundTripInEveryMode) {
  for (qint32 mode = 0; mode <= 4; ++mode) {
    ASSERT_TRUE(book.setEncodeType(mode));
    for (const QByteArray& text : {QByteArray("a"), lines(255), lines(256), lines(20000)}) {
      for (const bool zed : {true, false}) {
        SCOPED_TRACE(
            QString("mode %1 size %2 zed %3").arg(mode).arg(text.size()).arg(zed).toStdString());
        // Created without content, so that the putNR below is the first write to the row.
        const qint32 id = bookWith(QByteArray(), zed);
        ASSERT_TRUE(book.putNR(id, text));
        const StoredRow row = stored(id);
        EXPECT_EQ(row.size, text.size());
        EXPECT_EQ(row.crc, Modcrc32::getCRC32(text));
        // With the flag set, 255 bytes are stored plain and the flag turns false, while 256 bytes
        // are compressed and it stays true.
        EXPECT_EQ(row.zed, zed && text.size() >= 256);
        QByteArray back("untouched");
        EXPECT_EQ(book.getNR(id, back), text.size());
        EXPECT_EQ(back, text);
        EXPECT_EQ(row.gs, "txt");
      }
    }
  }
}

TEST_F(ContentReadWrite, ARowKeepsItsCompressionChoice) {
  const qint32 plainRow = bookWith(lines(10), false);
  // 5000 bytes are long enough for compression, yet the row's false flag keeps them uncompressed.
  ASSERT_TRUE(book.updateTxtNR(plainRow, lines(5000), 5000));
  EXPECT_FALSE(stored(plainRow).zed);

  const qint32 zippedRow = bookWith(lines(5000), true);
  ASSERT_TRUE(stored(zippedRow).zed);
  // 100 bytes are too short to compress, so the stored flag drops to false. The 6000 bytes written
  // next then stay uncompressed, although the row began as a compressed one.
  ASSERT_TRUE(book.putNR(zippedRow, lines(100)));
  EXPECT_FALSE(stored(zippedRow).zed);
  ASSERT_TRUE(book.putNR(zippedRow, lines(6000)));
  EXPECT_FALSE(stored(zippedRow).zed) << "the stored flag, now false, is the request";
}

TEST_F(ContentReadWrite, UpdateRefusesEmptyContentAndMissingRows) {
  const qint32 id = bookWith("keep", false);
  const qint32 cls = book.insertPathBT("Class", 1);
  EXPECT_FALSE(book.updateTxtNR(id, QByteArray(), 0));
  // The length argument decides, not the buffer: three bytes with a length of 0 count as empty
  // content.
  EXPECT_FALSE(book.updateTxtNR(id, "abc", 0));
  EXPECT_FALSE(book.updateTxtNR(cls, "abc", 3));
  EXPECT_FALSE(book.putNR(999, "abc"));
  // A class has no content row, and the refused update must not have made one.
  EXPECT_FALSE(book.myDB().openSql("SELECT id FROM nr WHERE id = ?", {cls}).recordCount());
  QByteArray b;
  EXPECT_EQ(book.getNR(id, b), 4);
  EXPECT_EQ(b, "keep");
  // Only the first n bytes are the new content.
  ASSERT_TRUE(book.updateTxtNR(id, "abcdef", 3));
  EXPECT_EQ(book.getNR(id, b), 3);
  EXPECT_EQ(b, "abc");
}

TEST_F(ContentReadWrite, MissingRowsAndEmptyRows) {
  const qint32 cls = book.insertPathBT("Class", 1);
  book.changeReaded(cls, true);
  QByteArray b("untouched");
  EXPECT_EQ(book.getNR(cls, b), 0);
  EXPECT_EQ(b, "untouched");

  QString gs("g");
  bool readed = false;
  QDateTime dt;
  qint32 pid = -5;
  qint32 crc = -5;
  // The class has a tree row but no content row: the result is -1, yet parent, read flag and date
  // are filled in from the tree. Buffer and format keep the caller's values.
  EXPECT_EQ(book.getNRfull(cls, b, gs, readed, dt, pid, crc), -1);
  EXPECT_EQ(b, "untouched");
  EXPECT_EQ(pid, 1);
  EXPECT_TRUE(readed);
  EXPECT_TRUE(dt.isValid());
  EXPECT_EQ(gs, "g");

  const qint32 empty = book.insertNRBT("Empty", cls, "doc");
  // An empty content row is not a failure: the result is 0 and the format is filled in, but the
  // buffer is left alone. A caller must therefore go by the result, not by the buffer.
  EXPECT_EQ(book.getNRfull(empty, b, gs, readed, dt, pid, crc), 0);
  EXPECT_EQ(b, "untouched");
  EXPECT_EQ(gs, "doc");
  EXPECT_EQ(pid, cls);
  EXPECT_FALSE(readed);

  book.closeDB();
  // With the library closed both readers give their failure values and the write answers False.
  EXPECT_EQ(book.getNR(empty, b), 0);
  EXPECT_EQ(book.getNRfull(empty, b, gs, readed, dt, pid, crc), -1);
  EXPECT_FALSE(book.putNR(empty, "x"));
}

TEST_F(ContentReadWrite, GetNRfullGivesTheRowsFields) {
  const QByteArray text = lines(3000);
  const qint32 id = book.insertBinData(1, "Doc", text, static_cast<qint32>(text.size()), "HTM");
  QByteArray b;
  QString gs;
  bool readed = true;
  QDateTime dt;
  qint32 pid = 0;
  qint32 crc = 0;
  EXPECT_EQ(book.getNRfull(id, b, gs, readed, dt, pid, crc), text.size());
  EXPECT_EQ(b, text);
  // The format was given as "HTM" and comes back in lower case.
  EXPECT_EQ(gs, "htm");
  EXPECT_FALSE(readed);
  EXPECT_EQ(pid, 1);
  EXPECT_EQ(crc, Modcrc32::getCRC32(text));
  // The date is compared with the present within two minutes, which leaves room for a slow run.
  EXPECT_LE(qAbs(dt.secsTo(QDateTime::currentDateTime())), 120);
}

// A row that cannot be decoded gives the failure values and an empty buffer,
// never bytes taken for the content.
TEST_F(ContentReadWrite, DamagedRowsAreReportedNotDecodedWrongly) {
  const QByteArray text = lines(4000);
  const qint32 id = book.insertBinData(1, "Doc", text, static_cast<qint32>(text.size()), "txt");
  ASSERT_TRUE(stored(id).zed);
  const qint32 wrongLength = book.insertBinData(1, "Raw", "abcdef", 6, "bin");
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray(900, 'q'), id});
  // The row holds 6 uncompressed bytes but now claims 60, so the length gives it away. The other
  // row is flagged as compressed and its 900 equal bytes do not decode.
  book.myDB().execute("UPDATE nr SET size = 60 WHERE id = ?", {wrongLength});
  for (const qint32 damaged : {id, wrongLength}) {
    QByteArray b("old");
    EXPECT_EQ(book.getNR(damaged, b), 0);
    EXPECT_TRUE(b.isEmpty());
    QString gs;
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    // getNR has just emptied the buffer, so it is filled again to show that getNRfull empties it
    // too.
    b = "old";
    EXPECT_EQ(book.getNRfull(damaged, b, gs, readed, dt, pid, crc), -1);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(book.uncode2ansi(damaged));
  }
}

TEST_F(ContentReadWrite, TextConversionsOfStoredRows) {
  const QString text = QString::fromUtf8("中文 text\r\n");
  QByteArray utf16("\xFF\xFE", 2);
  // Copies each character in the machine's own byte order, which agrees with the mark FF FE on a
  // little-endian machine. The 9 characters and the mark make 20 bytes.
  for (QChar c : text) utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);
  const qint32 wide =
      book.insertOrUpdateBin(1, "Wide", utf16, static_cast<qint32>(utf16.size()), "bin");
  ASSERT_TRUE(book.uncode2ansi(wide));
  QByteArray b;
  // Despite the name, the result is UTF-8: the 20 bytes become 13, namely 6 for the two Chinese
  // characters and 7 for the rest. Size and crc of the row follow the new content.
  EXPECT_EQ(book.getNR(wide, b), text.toUtf8().size());
  EXPECT_EQ(b, text.toUtf8());
  EXPECT_EQ(stored(wide).crc, Modcrc32::getCRC32(text.toUtf8()));

  // The length is given because the bytes contain a zero, at which a plain C string would end
  // after four.
  const QByteArray binary("\x01\x80\x81\xFF\x00\x90", 6);
  const qint32 bin = book.insertOrUpdateBin(1, "Bin", binary, 6, "bin");
  EXPECT_FALSE(book.uncode2ansi(bin));
  EXPECT_EQ(book.getNR(bin, b), 6);
  EXPECT_EQ(b, binary);

  const qint32 wide2 =
      book.insertOrUpdateBin(1, "Wide2", utf16, static_cast<qint32>(utf16.size()), "bin");
  ASSERT_TRUE(book.uncode2ansi2(wide2));
  EXPECT_EQ(book.getNR(wide2, b), text.toUtf8().size());
  EXPECT_FALSE(book.uncode2ansi2(999));
}

// The two named conversions touch only content of their own encoding; any
// other content keeps its bytes and the conversion answers False.
TEST_F(ContentReadWrite, NamedConversionsLeaveOtherEncodingsAlone) {
  const QByteArray utf8 = QString::fromUtf8("中文 text 😀\r\n").toUtf8();
  const QByteArray gb18030 = platform::text::encodeGb18030(QString::fromUtf8("中文"));
  // The byte order mark stands at offset 2 here. Only a mark at the very start makes content
  // Unicode, so these bytes must be left alone.
  QByteArray markLater("ab\xFF\xFE", 4);
  markLater += QByteArray("c\0d\0", 4);
  struct Case {
    const char* title;
    QByteArray content;
    bool unicode;  // uncode2ansi2 rather than utf82ansi2
  };
  const Case cases[] = {
      {"Utf8AsUnicode", utf8, true},
      {"MarkNotFirst", markLater, true},
      {"GbAsUnicode", gb18030, true},
      {"GbAsUtf8", gb18030, false},
      {"CutUtf8", utf8.left(utf8.size() - 5), false},
  };
  // For "CutUtf8" the text is 18 bytes long and loses 5. The 13 left end with the first byte of
  // the four-byte emoji, so the content is no longer valid UTF-8.
  for (const Case& c : cases) {
    const qint32 id = book.insertOrUpdateBin(1, QString::fromLatin1(c.title), c.content,
                                             static_cast<qint32>(c.content.size()), "txt");
    EXPECT_FALSE(c.unicode ? book.uncode2ansi2(id) : book.utf82ansi2(id)) << c.title;
    QByteArray b;
    book.getNR(id, b);
    EXPECT_EQ(b, c.content) << c.title;
  }
  const qint32 valid =
      book.insertOrUpdateBin(1, "Utf8", utf8, static_cast<qint32>(utf8.size()), "txt");
  // True means that the content was recognised as UTF-8, not that it changed: the bytes compared
  // below are the same as before.
  EXPECT_TRUE(book.utf82ansi2(valid));
  QByteArray b;
  book.getNR(valid, b);
  EXPECT_EQ(b, utf8);
}

TEST_F(ContentReadWrite, LinkBooksLeadToTheFileTheyName) {
  const QString target = writeFile("target.bin", "0123456789");
  const QByteArray path = target.toUtf8();
  // The content of a link book is the path of a file; getLinkNR answers that file's bytes, here
  // 10, and not the path.
  const qint32 lnk = book.insertBinData(1, "Link", path, static_cast<qint32>(path.size()), "lnk");
  const qint32 gone = book.insertBinData(1, "Gone", "/nowhere/x", 10, "link");
  const qint32 txt = book.insertBinData(1, "Text", path, static_cast<qint32>(path.size()), "txt");
  QByteArray b("untouched");
  // The same path in a book of format txt is not followed. The buffer is checked after this call
  // and the one for the missing id, and both leave it as it was.
  EXPECT_EQ(book.getLinkNR(txt, b), 0);
  EXPECT_EQ(book.getLinkNR(999, b), 0);
  EXPECT_EQ(b, "untouched");
  EXPECT_EQ(book.getLinkNR(gone, b), 0);
  EXPECT_EQ(book.getLinkNR(lnk, b), 10);
  EXPECT_EQ(b.size(), 10);
}

class FindChildren : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    // The base class has to prepare the library first, as the inserts below write to it.
    LibraryTest::SetUp();
    cls = book.insertPathBT("Same", 1);
    txt = book.insertBinData(1, "Same", "t", 1, "txt");
    doc = book.insertNRBT("Same", 1, "doc");  // the class of that title is found
    other = book.insertNRBT("Other", 1, "doc");
    upper = book.insertNRBT("OTHER", 1, "doc");
    // Sub and Deep give the class two levels below it. Ids rise in the order of these inserts,
    // which the searches for the lowest id depend on.
    sub = book.insertPathBT("Sub", cls);
    deep = book.insertNRBT("Deep", sub, "txt");
  }
  qint32 cls = 0, txt = 0, doc = 0, other = 0, upper = 0, sub = 0, deep = 0;
};

TEST_F(FindChildren, TitlesCompareExactlyAndTheLowestIdWins) {
  EXPECT_EQ(doc, cls);
  EXPECT_NE(txt, cls);
  // The calls run while the table is being built, and the loop then names each mismatch. For
  // findPidBT the format does not exclude a class, so "Same" with txt still gives the class.
  // findbtlx2 takes the parent id as a lower bound: from 1 it reaches Deep, whose parent is Sub,
  // but from sub + 1 it no longer sees "Same", which lies under 1.
  struct Case {
    const char* what;
    qint32 found;
    qint32 expected;
  } cases[] = {
      {"findPidBT any format", book.findPidBT(1, "Same"), cls},
      {"findPidBT txt: class first", book.findPidBT(1, "Same", "txt"), cls},
      {"findPidBT other format", book.findPidBT(1, "Other", "txt"), 0},
      {"findPidBT doc", book.findPidBT(1, "Other", "doc"), other},
      {"findPidBT case", book.findPidBT(1, "other"), 0},
      {"findPidBT upper", book.findPidBT(1, "OTHER"), upper},
      {"findNrBT skips classes", book.findNrBT(1, "Same"), txt},
      {"findNrBT txt", book.findNrBT(1, "Same", "txt"), txt},
      {"findNrBT doc", book.findNrBT(1, "Same", "doc"), 0},
      {"findPidPath", book.findPidPath(1, "Same"), cls},
      {"findPidPath book", book.findPidPath(1, "Other"), 0},
      {"findPidPath case", book.findPidPath(1, "same"), 0},
      {"not a grandchild", book.findPidBT(1, "Deep"), 0},
      {"findbtlx2 own child", book.findbtlx2(1, "Other"), other},
      {"findbtlx2 greater parent", book.findbtlx2(1, "Deep"), deep},
      {"findbtlx2 not below", book.findbtlx2(sub + 1, "Same"), 0},
      {"findbtlx2 case", book.findbtlx2(1, "deep"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(FindChildren, ReadFlagCoversTheWholeSubtreeOnly) {
  // Reads the flag from the table at each call, so the checks see what was stored.
  auto readed = [&](qint32 id) {
    return book.myDB()
        .openSql("SELECT readed FROM tree WHERE id = ?", {id})
        .field("readed")
        .toBool();
  };
  EXPECT_TRUE(book.changeReaded(txt, true));
  EXPECT_TRUE(readed(txt));
  EXPECT_FALSE(readed(other));
  EXPECT_FALSE(readed(1));

  // The flag goes down through Sub to Deep, two levels below, but neither up to the root nor
  // across to the book beside the class.
  EXPECT_TRUE(book.changeReaded(cls, true));
  EXPECT_TRUE(readed(cls));
  EXPECT_TRUE(readed(sub));
  EXPECT_TRUE(readed(deep));
  EXPECT_FALSE(readed(1));
  EXPECT_FALSE(readed(other));

  // Starting at the root clears the whole tree, including the book that was marked by itself
  // above.
  EXPECT_TRUE(book.changeReaded(1, false));
  for (const qint32 id : {1, cls, txt, sub, deep}) EXPECT_FALSE(readed(id)) << id;
  // An id without a row changes nothing and still answers True.
  EXPECT_TRUE(book.changeReaded(4242, true));
}

TEST_F(FindChildren, ReadFlagEndsOnACycleInTheTree) {
  setParent(cls, deep);  // a damaged file: the class lies below its own book's class
  setParent(sub, cls);
  // Marks Deep as a class, so that the way down leads on through it: the class, Sub, Deep and the
  // class again. The call has to end instead of following that ring for good.
  book.myDB().execute("UPDATE tree SET path = 1 WHERE id = ?", {deep});
  EXPECT_TRUE(book.changeReaded(cls, true));
}

TEST_F(FindChildren, ExistenceTests) {
  // Deep was inserted last and has the highest id, so ten more names no row.
  const QString missing = QString::number(deep + 10);
  EXPECT_TRUE(book.LXexist(QString::number(cls)));
  EXPECT_TRUE(book.LXexist(QString::number(txt)));
  EXPECT_FALSE(book.LXexist(missing));
  EXPECT_FALSE(book.LXexist("12abc"));
  EXPECT_FALSE(book.LXexist(""));
  EXPECT_TRUE(book.NRexist(QString::number(txt)));
  // LXexist asks for the tree row and NRexist for the content row, which a class does not have.
  // Text that is not a number answers False in both.
  EXPECT_FALSE(book.NRexist(QString::number(cls)));
  EXPECT_FALSE(book.NRexist("x"));
}

}  // namespace

namespace {

// Damage made to a closed library by hand: the stored checksum tells it
// when the book is read. A book stored without a checksum reads as it
// decodes.
TEST_F(ContentReadWrite, DamagedBookIsReportedWhenRead) {
  struct Damage {
    const char* what;
    const char* sql;
    bool detected;
  };
  // randomblob keeps the length, so the size still fits and only the checksum can tell. In the
  // second case the bytes are intact but would be decoded by the wrong mode, again to the right
  // length. In the third a crc of 0 counts as no checksum, so random bytes pass as content.
  const Damage damages[] = {
      {"bytes changed", "UPDATE nr SET nr = randomblob(length(nr)) WHERE id = 2;", true},
      {"crypt mode changed",
       "UPDATE vorn_dao_properties SET value = 1 WHERE tbl = 'nr' AND name = 'VORNEncodeType';",
       true},
      {"no checksum stored", "UPDATE nr SET crc = 0, nr = randomblob(length(nr)) WHERE id = 2;",
       false},
  };
  // Shorter than 256 bytes, hence stored uncompressed; otherwise the decompression could fail
  // before the checksum is compared.
  const QByteArray text = "A short book stored as it is, without compression.";
  book.closeDB();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    const QString damaged = path(QString("damaged%1.ebl").arg(&d - damages));
    {
      ctreebook maker;
      ASSERT_TRUE(maker.createBookMDB(damaged));
      ASSERT_TRUE(maker.openDB(damaged));
      // The root class has id 1, so the first book gets id 2, the number written into the SQL
      // above.
      ASSERT_EQ(maker.insertBinData(1, "Story", text, text.size(), "bin"), 2);
      maker.closeDB();
    }
    // The maker has closed the file by now, and an empty answer means that the SQL ran without an
    // error.
    ASSERT_EQ(testsupport::craftSql(damaged, d.sql), "");
    ctreebook reader;
    std::vector<QString> messages;
    const auto onShowMsg =
        reader.showMsg.subscribe([&](qint32, const QString& m, bool&) { messages.push_back(m); });
    ASSERT_TRUE(reader.openDB(damaged));
    QByteArray b;
    QString gs;
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    if (d.detected) {
      EXPECT_EQ(reader.getNR(2, b), 0);
      EXPECT_EQ(reader.getNRfull(2, b, gs, readed, dt, pid, crc), -1);
      // The message comes twice, once from getNR and once from getNRfull.
      EXPECT_EQ(messages, std::vector<QString>(2, "Story is damaged (checksum mismatch)."));
    } else {
      EXPECT_EQ(reader.getNR(2, b), text.size());
      // Only the length can be compared, because the stored bytes are random.
      EXPECT_EQ(b.size(), text.size());
      EXPECT_TRUE(messages.empty());
    }
    reader.closeDB();
  }
}

}  // namespace
