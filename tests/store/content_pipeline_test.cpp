/*
 * Checks how book content is coded for storage, by a scrambling mode from 0 to 4 and optional zlib
 * compression, and how a whole library is re-coded to another mode. The first group of tests codes
 * buffers in memory and compares them with results built step by step from the static encode
 * functions. The second group fills a library with three books, changes its mode and compares the
 * raw rows and the decoded books before and after. The progress messages of the change also serve
 * as hooks: a handler writes to the library or closes it at a known row. Several tests rely on a
 * new library being in mode 3.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "foundation/compress_zit.h"
#include "foundation/mod_crc32.h"
#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace {

// Repeats a 45-byte sentence and cuts it to n: for 256 bytes, six copies make 270 and the last 14
// bytes go. A shorter result is thus a prefix of a longer one.
QByteArray compressible(int n) {
  QByteArray b;
  while (b.size() < n) b += "The quick brown fox jumps over the lazy dog. ";
  return b.left(n);
}

// The seed gives the same bytes on each run, and zlib can hardly shrink them, so they cover
// content that gains nothing from compression.
QByteArray noise(int n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, '\0');
  for (char& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// CompressData works in place and answers 0 on success, so the parameter is a copy and the
// caller's bytes stay plain.
QByteArray zlib(QByteArray b) {
  CompressZIt zip;
  EXPECT_EQ(zip.CompressData(b), 0);
  return b;
}

class ContentPipeline : public storetest::LibraryTest {};

// Every mode, compression asked or not, round-trips; compression happens only
// when asked and from 256 plain bytes up.
TEST_F(ContentPipeline, EveryModeRoundTripsAndCompressesFrom256Bytes) {
  const std::vector<QByteArray> contents = {QByteArray("x"),   compressible(255),
                                            compressible(256), compressible(5000),
                                            noise(3000, 7),    noise(256, 9)};
  for (qint32 mode = 0; mode <= 4; ++mode) {
    for (const QByteArray& plain : contents) {
      for (const bool ask : {true, false}) {
        SCOPED_TRACE(
            QString("mode %1 size %2 ask %3").arg(mode).arg(plain.size()).arg(ask).toStdString());
        QByteArray b = plain;
        // zed goes in as the request and comes out as what was done; decodeData needs the outcome,
        // not the request.
        bool zed = ask;
        const auto n = static_cast<qint32>(plain.size());
        ASSERT_TRUE(book.encodeData(b, n, zed, mode));
        // Only the length decides: 255 bytes stay uncompressed although asked, while the 256 bytes
        // of noise are compressed although that saves nothing.
        EXPECT_EQ(zed, ask && n >= 256);
        // Mode 1 does not scramble, so its uncompressed result equals the plain bytes. The
        // one-byte content is left out of the comparison too.
        if (mode != 1 && n > 4) {
          EXPECT_NE(b, plain);
        }
        ASSERT_TRUE(book.decodeData(b, n, zed, mode));
        EXPECT_EQ(b, plain);
      }
    }
  }
}

// The order of the steps is part of the file format: modes 0 to 2 scramble
// the plain bytes, modes 3 and 4 the compressed ones, each with the plain
// length as input; mode 1 and unknown modes only compress.
TEST_F(ContentPipeline, StepsRunInTheOrderOfTheMode) {
  const QByteArray plain = compressible(4000);
  const auto n = static_cast<qint32>(plain.size());
  auto coded = [&](qint32 mode) {
    QByteArray b = plain;
    bool zed = true;
    EXPECT_TRUE(book.encodeData(b, n, zed, mode));
    EXPECT_TRUE(zed);
    return b;
  };
  QByteArray expect0 = plain;
  // Scrambling comes first here and zlib second; for modes 3 and 4 below the two steps change
  // places, which gives other bytes for the same input.
  ctreebook::encodeNr0(expect0, n);
  EXPECT_EQ(coded(0), zlib(expect0));
  QByteArray expect2 = plain;
  ctreebook::encodeNr2(expect2, n);
  EXPECT_EQ(coded(2), zlib(expect2));
  QByteArray expect3 = zlib(plain);
  ctreebook::encodeNr3(expect3, n);
  EXPECT_EQ(coded(3), expect3);
  QByteArray expect4 = zlib(plain);
  ctreebook::encodeNr4(expect4, n);
  EXPECT_EQ(coded(4), expect4);
  // 5 and -2 stand for unknown modes. -1 would not do, as it asks for the library's own mode.
  for (const qint32 plainMode : {1, 5, -2}) EXPECT_EQ(coded(plainMode), zlib(plain)) << plainMode;
}

// The mode is read afresh at every call, so a changed mode takes effect at once.
TEST_F(ContentPipeline, MinusOneTakesTheLibrarysCurrentMode) {
  const QByteArray plain = compressible(300);
  auto codedWithLibraryMode = [&] {
    QByteArray b = plain;
    // Without compression the 300 bytes show the scrambling alone, so the result can be compared
    // with one direct encode call.
    bool zed = false;
    EXPECT_TRUE(book.encodeData(b, 300, zed));
    return b;
  };
  QByteArray mode3 = plain;
  ctreebook::encodeNr3(mode3, 300);
  EXPECT_EQ(codedWithLibraryMode(), mode3);

  ASSERT_TRUE(book.setEncodeType(0));
  QByteArray mode0 = plain;
  ctreebook::encodeNr0(mode0, 300);
  EXPECT_EQ(codedWithLibraryMode(), mode0);
}

// Damaged stored bytes are reported instead of being handed on as content.
TEST_F(ContentPipeline, DecodingThatDoesNotGiveBackThePlainLengthFails) {
  const QByteArray plain = compressible(1000);
  for (qint32 mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    QByteArray coded = plain;
    bool zed = true;
    ASSERT_TRUE(book.encodeData(coded, 1000, zed, mode));
    ASSERT_TRUE(zed);

    // Each attempt gets its own copy because decodeData changes the buffer. The stream holds 1000
    // bytes, so both 999 and 1001 must fail, not only a length that is too small.
    QByteArray shorter = coded;
    EXPECT_FALSE(book.decodeData(shorter, 999, true, mode));
    QByteArray longer = coded;
    EXPECT_FALSE(book.decodeData(longer, 1001, true, mode));
    QByteArray cut = coded.left(coded.size() / 2);
    EXPECT_FALSE(book.decodeData(cut, 1000, true, mode));
    QByteArray notZlib = noise(coded.size(), 3);
    EXPECT_FALSE(book.decodeData(notZlib, 1000, true, mode));
    // With zed false no zlib check can help: the 1000 bytes are refused because 900 were
    // announced.
    QByteArray uncompressed = plain;
    EXPECT_FALSE(book.decodeData(uncompressed, 900, false, mode));
  }
}

TEST_F(ContentPipeline, CompressionMembers) {
  QByteArray b255 = compressible(255);
  // Below 256 bytes the answer is False and the buffer stays as it was, so a caller can go on with
  // the plain bytes.
  EXPECT_FALSE(book.zipBin2bin(b255));
  EXPECT_EQ(b255, compressible(255));

  QByteArray b256 = compressible(256);
  ASSERT_TRUE(book.zipBin2bin(b256));
  EXPECT_EQ(b256, zlib(compressible(256)));
  EXPECT_EQ(book.unZip2bin(b256, 256), 256);
  EXPECT_EQ(b256, compressible(256));

  QByteArray bad("not a zlib stream");
  // Failure is answered with 0 and leaves the input bytes in place.
  EXPECT_EQ(book.unZip2bin(bad, 100), 0);
  EXPECT_EQ(bad, QByteArray("not a zlib stream"));

  QByteArray b;
  // The odd start value proves that crc is set for an empty text as well.
  qint32 crc = 5;
  EXPECT_EQ(book.zipStr2bin(QString(), b, crc), 0);
  EXPECT_EQ(crc, 0);
  // An empty text gives a buffer of one zero byte while the size answered is 0, so the buffer's
  // own length is not the text's size.
  EXPECT_EQ(b, QByteArray(1, '\0'));

  const QString text = QString::fromUtf8("书库 library");
  const QByteArray ansi = text.toUtf8();
  // The size counts UTF-8 bytes, not characters: the two Chinese characters take 3 bytes each and
  // the rest 8, which makes 14 for a text of 10.
  EXPECT_EQ(book.zipStr2bin(text, b, crc), ansi.size());
  EXPECT_EQ(crc, Modcrc32::getCRC32(ansi));
  EXPECT_EQ(book.unZip2Text(b, static_cast<qint32>(ansi.size())), text);
  QByteArray damaged("xx");
  EXPECT_EQ(book.unZip2Text(damaged, 10), QString());
}

class RecodeLibrary : public storetest::LibraryTest {
 protected:
  struct Row {
    qint32 id;
    QByteArray plain;
  };
  // Stores three books titled b0, b1 and b2, the names the message handlers below wait for. The
  // first two are long enough for compression, the 5 bytes of the third are not.
  std::vector<Row> fill() {
    std::vector<Row> rows;
    const qint32 cls = book.insertPathBT("Class", 1);
    for (const QByteArray& plain : {compressible(4000), noise(700, 1), QByteArray("short")}) {
      const qint32 id = book.insertBinData(cls, "b" + QString::number(rows.size()), plain,
                                           static_cast<qint32>(plain.size()), "dat");
      EXPECT_NE(id, 0);
      rows.push_back({id, plain});
    }
    return rows;
  }
  // Reads the stored bytes without decoding them. The order by id lets two snapshots be compared
  // row by row; columns 1 and 2 are size and crc.
  QList<QVariantList> rawRows() {
    QList<QVariantList> rows;
    platform::dao::Recordset rs =
        book.myDB().openSql("SELECT id, size, crc, zed, nr FROM nr ORDER BY id");
    for (; !rs.eof(); rs.moveNext()) {
      rows << QVariantList{rs.field("id"), rs.field("size"), rs.field("crc"), rs.field("zed"),
                           rs.field("nr")};
    }
    return rows;
  }
  std::vector<QString> messages;
  platform::Subscription onShowMsg;
  // Called after fill, so that the list holds just the messages of the mode change under test.
  void listen() {
    book.setIhwnd(7);
    onShowMsg = book.showMsg.subscribe(
        [this](qint32, const QString& text, bool&) { messages.push_back(text); });
  }
};

TEST_F(RecodeLibrary, SameModeChangesNothing) {
  fill();
  listen();
  const auto before = rawRows();
  EXPECT_FALSE(book.changeALLEnCodeType(3));
  EXPECT_EQ(rawRows(), before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "New crypt mode is the same as old, no change.");
}

TEST_F(RecodeLibrary, RecodingKeepsSizeCrcAndContentAndLeavesPasswordRows) {
  const auto rows = fill();
  // A class's content row holds its coded password: not content to re-code.
  const qint32 locked = book.insertPathBT("Locked", 1);
  {
    platform::dao::Recordset nr = book.nrRS();
    nr.addNew();
    nr.setField("id", locked);
    nr.setField("nr", QByteArray("12345678"));
    nr.update();
  }
  listen();
  const auto before = rawRows();
  // Each mode differs from the one before it, starting from 3, because asking for the current mode
  // answers False. The last step returns to the mode the library began with.
  for (const qint32 mode : {0, 4, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(book.changeALLEnCodeType(mode)) << messages.back().toStdString();
    EXPECT_EQ(book.getEncodeType(), mode);
    const auto after = rawRows();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
      // Size and crc describe the plain bytes, so they must outlast each re-coding even where the
      // stored bytes change.
      EXPECT_EQ(after[i][1], before[i][1]);
      EXPECT_EQ(after[i][2], before[i][2]);
    }
    for (const Row& row : rows) {
      QByteArray b;
      EXPECT_EQ(book.getNR(row.id, b), row.plain.size());
      EXPECT_EQ(b, row.plain);
    }
    platform::dao::Recordset pw = book.myDB().openSql("SELECT nr FROM nr WHERE id = ?", {locked});
    EXPECT_EQ(pw.field("nr").toByteArray(), QByteArray("12345678"));
  }
  EXPECT_EQ(messages.back(), "Crypt mode changed.");
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Changing content of ...b0"),
            messages.end());
}

// A row that cannot be decoded stops the change; every row stays in the mode
// the library still names.
TEST_F(RecodeLibrary, ADamagedRowLeavesTheLibraryAsItWas) {
  const auto rows = fill();
  // The 600 equal bytes replace the compressed content of b0 and cannot be decoded to its 4000
  // bytes.
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray(600, 'z'), rows[0].id});
  listen();
  const auto before = rawRows();
  EXPECT_FALSE(book.changeALLEnCodeType(0));
  EXPECT_EQ(book.getEncodeType(), 3);
  EXPECT_EQ(rawRows(), before);
  EXPECT_TRUE(messages.back().startsWith("Crypt mode changing error: "))
      << messages.back().toStdString();
  QByteArray b;
  EXPECT_EQ(book.getNR(rows[1].id, b), rows[1].plain.size());
  EXPECT_EQ(b, rows[1].plain);
}

// Between rows another store object on the same library writes at once,
// without waiting for the lock: a book it adds and a book it rewrites after
// that book was re-coded both end in the new mode.
TEST_F(RecodeLibrary, AnotherStoreWritesWhileTheModeChanges) {
  const auto rows = fill();
  ctreebook other;
  ASSERT_TRUE(other.openDB(lib));
  qint32 added = 0;
  bool rewritten = false;
  listen();
  platform::Subscription midway = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
    // When b2 is announced, b0 has been re-coded already. The test on added keeps the handler from
    // writing twice should the message come again.
    if (text != "Changing content of ...b2" || added != 0) return;
    added = other.insertBinData(1, "added", compressible(3000), 3000, "dat");
    rewritten = other.putNR(rows[0].id, "rewritten");
  });
  ASSERT_TRUE(book.changeALLEnCodeType(1)) << messages.back().toStdString();
  EXPECT_NE(added, 0);
  EXPECT_TRUE(rewritten);
  other.closeDB();
  const std::pair<qint32, QByteArray> expected[] = {{rows[0].id, "rewritten"},
                                                    {rows[1].id, rows[1].plain},
                                                    {rows[2].id, rows[2].plain},
                                                    {added, compressible(3000)}};
  // All reads go through the store that made the change, so bytes the other store left in the old
  // mode would show up here as wrong content.
  for (const auto& [id, plain] : expected) {
    QByteArray b;
    EXPECT_EQ(book.getNR(id, b), plain.size()) << id;
    EXPECT_EQ(b, plain) << id;
  }
}

// A change stopped part-way (here the library is closed under it) leaves the
// library in its old mode with every book readable.
TEST_F(RecodeLibrary, AChangeStoppedPartWayLeavesEveryBookReadable) {
  const auto rows = fill();
  listen();
  platform::Subscription midway = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
    // At this message b0 has had its turn while b1 and b2 have not, so the close falls in the
    // middle of the work.
    if (text == "Changing content of ...b1") book.closeDB();
  });
  EXPECT_FALSE(book.changeALLEnCodeType(0));
  EXPECT_TRUE(messages.back().startsWith("Crypt mode changing error: "))
      << messages.back().toStdString();
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.getEncodeType(), 3);
  for (const Row& row : rows) {
    QByteArray b;
    EXPECT_EQ(book.getNR(row.id, b), row.plain.size());
    EXPECT_EQ(b, row.plain);
  }
  // The handler must go first, or it would close the library again when the next change reaches
  // b1.
  midway.reset();
  EXPECT_TRUE(book.changeALLEnCodeType(0)) << "a later change runs afresh";
}

}  // namespace
