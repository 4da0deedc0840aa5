#include <gtest/gtest.h>

#include "foundation/mod_crc32.h"
#include "tests/store/copy_fixture.h"

namespace {

using platform::dao::Recordset;

class RowCopy : public storetest::CopyTest {};

// A tree row is written under the buffer's id: in place of an existing row
// (every field but the id) or as a new row. The whole 32-bit attribute word
// travels, so a wide word does not stop a copy.
TEST_F(RowCopy, TreeRowAddsOrUpdatesUnderItsIdWithTheWholeAttributeWord) {
  const qint32 cls = book.insertPathBT("Class", 1);
  book.myDB().execute("UPDATE tree SET attr = ?, readed = 1, size = 77 WHERE id = ?",
                      {0x12345, cls});
  dest.insertPathBT("Old", 1);  // takes the same id in the destination
  ASSERT_TRUE(book.getRecByID(cls));
  ASSERT_TRUE(book.saveRec(dest.myRS()));
  Row row = treeRow(dest, cls);
  EXPECT_EQ(row.bt, "Class");
  EXPECT_EQ(row.attr, 0x12345);
  EXPECT_EQ(row.pid, 1);

  const qint32 book2 = textBook(1, "B", "text");
  ASSERT_TRUE(book.getRecByID(book2));
  dest.myDB().execute("DELETE FROM tree WHERE id = ?", {book2});
  ASSERT_TRUE(book.saveRec(dest.myRS()));
  EXPECT_EQ(treeRow(dest, book2).bt, "B");
  EXPECT_FALSE(treeRow(dest, book2).path);
}

TEST_F(RowCopy, LoadsAreRefusedForMissingRowsAndKeepTheBuffer) {
  const qint32 id = textBook(1, "A", "x");
  ASSERT_TRUE(book.getRecByID(id));
  EXPECT_FALSE(book.getRecByID(999));
  EXPECT_FALSE(book.getRecByID2(999));
  // At the end of the recordset the load succeeds and keeps the buffer.
  Recordset rs = book.myRS();
  rs.moveLast();
  rs.moveNext();
  EXPECT_TRUE(book.getCurrRec());
  dest.myDB().execute("DELETE FROM tree WHERE id = ?", {id});
  ASSERT_TRUE(book.saveRec(dest.myRS()));
  EXPECT_EQ(treeRow(dest, id).bt, "A");
  EXPECT_EQ(book.getSize(999), 0);
}

// Same mode or -1: the stored bytes, zed, size and crc arrive unchanged.
// Another mode: re-coded, read back by the destination as the same content.
TEST_F(RowCopy, ContentRowIsCopiedAsStoredOrRecodedIntoTheTargetMode) {
  struct Case {
    qint32 from;
    qint32 entype;
    qint32 destMode;
    int size;
  };
  const Case cases[] = {{0, -1, 0, 3000}, {2, 2, 2, 3000}, {0, 3, 3, 3000}, {3, 0, 0, 3000},
                        {4, 1, 1, 100},   {1, 4, 4, 300},  {2, -1, 2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 -> %2 size %3").arg(c.from).arg(c.entype).arg(c.size).toStdString());
    ASSERT_TRUE(book.setEncodeType(c.from));
    ASSERT_TRUE(dest.setEncodeType(c.destMode));
    const QByteArray text = storetest::sampleText(c.from * 10 + c.entype, c.size);
    const qint32 id = textBook(1, "T", text);
    ASSERT_TRUE(book.getRecByID(id));
    ASSERT_TRUE(book.saveRec(dest.myRS()));
    ASSERT_TRUE(book.getRecByID2(id));
    ASSERT_TRUE(book.saveRec2(dest.nrRS(), c.entype));
    const Content src = content(book, id);
    const Content got = content(dest, id);
    EXPECT_EQ(got.size, text.size());
    EXPECT_EQ(got.crc, Modcrc32::getCRC32(text));
    EXPECT_EQ(got.gs, "txt");
    if (c.entype == -1 || c.entype == c.from) {
      EXPECT_EQ(got.nr, src.nr);
      EXPECT_EQ(got.zed, src.zed);
    }
    EXPECT_EQ(plain(dest, id), text);
  }
}

TEST_F(RowCopy, CurrentRowAccessorsReadTheContentRecordset) {
  const qint32 id = textBook(1, "A", "abc");
  Recordset rs = book.nrRS();
  rs.setIndex("primaryKey");
  rs.seek("=", id);
  EXPECT_EQ(book.getCurr格式(), "txt");
  EXPECT_EQ(book.getCurr长度(), 3);
  EXPECT_EQ(book.getCurrCRC(), Modcrc32::getCRC32(QByteArray("abc")));
  rs.edit();
  rs.setField("gs", QVariant());
  rs.update();
  EXPECT_EQ(book.getCurr格式(), "");
  rs.moveLast();
  rs.moveNext();
  EXPECT_EQ(book.getCurr格式(), "");
  EXPECT_EQ(book.getCurrCRC(), 0);
}

// A whole-table copy of an empty table is complete; a content row that
// cannot be decoded is left out and makes the copy report failure while the
// other rows still arrive.
TEST_F(RowCopy, WholeTableCopiesReportWhetherEveryRowArrived) {
  ASSERT_TRUE(book.setEncodeType(0));
  dest.myDB().execute("DELETE FROM tree");
  dest.myDB().execute("DELETE FROM nr");
  EXPECT_TRUE(book.saveAllRecToRS2(dest.nrRS(), nullptr, 3));  // no content row yet

  const qint32 good = textBook(1, "good", storetest::sampleText(1));
  const qint32 bad = textBook(1, "bad", storetest::sampleText(2));
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray("garbage"), bad});
  EXPECT_TRUE(book.saveAllRecToRS(dest.myRS(), nullptr));
  EXPECT_TRUE(treeRow(dest, good).found && treeRow(dest, bad).found && treeRow(dest, 1).found);
  EXPECT_FALSE(book.saveAllRecToRS2(dest.nrRS(), nullptr, 3));
  EXPECT_EQ(plain(dest, good), storetest::sampleText(1));
  EXPECT_EQ(content(dest, bad).size, -1);
  EXPECT_TRUE(messages.contains("Saving main table: good"));
  EXPECT_TRUE(messages.contains("Saving data table: bad"));
  EXPECT_TRUE(messages.contains("export bad failure!"));
}

// The whole-table copies raise a message per row; a receiver may ask the
// store anything, delete rows still to come or close the library.
TEST_F(RowCopy, WholeTableCopiesSurviveReceiversThatUseTheStore) {
  dest.myDB().execute("DELETE FROM tree");
  dest.myDB().execute("DELETE FROM nr");
  std::vector<qint32> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(textBook(1, QString("b%1").arg(i), "text"));
  enum class Act { Read, DeleteLast, Close };
  Act act = Act::Read;
  int raised = 0;
  const auto receiver = book.showMsg.subscribe([&](qint32, const QString&, bool&) {
    ++raised;
    EXPECT_LT(raised, 100) << "the walk does not end";
    if (raised >= 100) book.closeDB();
    if (act == Act::Read) {
      EXPECT_FALSE(book.BTByID(1).isEmpty());
    }
    if (act == Act::DeleteLast && raised == 1) book.deleteRec(1, "b5", "txt");
    if (act == Act::Close && raised == 2) book.closeDB();
  });

  EXPECT_TRUE(book.saveAllRecToRS(dest.myRS(), nullptr));
  EXPECT_EQ(raised, 6);
  raised = 0;
  EXPECT_TRUE(book.saveAllRecToRS2(dest.nrRS(), nullptr, -1));
  EXPECT_EQ(raised, 5);
  for (qint32 id : ids) EXPECT_EQ(plain(dest, id), "text") << id;

  act = Act::DeleteLast;
  raised = 0;
  EXPECT_TRUE(book.saveAllRecToRS(dest.myRS(), nullptr));
  EXPECT_EQ(raised, 5) << "the deleted row is not copied";

  act = Act::Close;
  raised = 0;
  EXPECT_FALSE(book.saveAllRecToRS2(dest.nrRS(), nullptr, -1));
  EXPECT_EQ(raised, 2);
}

}  // namespace
