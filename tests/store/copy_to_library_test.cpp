#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/mod_crc32.h"
#include "tests/store/copy_fixture.h"

namespace {

using platform::dao::Recordset;

class CopyToLibrary : public storetest::CopyTest {
 protected:
  qint32 paste(qint32 srcID, qint32 desid, qint32 entype) {
    qint32 maxid = 0;
    return book.saveToDBLX(srcID, dest.myRS(), dest.nrRS(), dest.noteRS(), desid, maxid,
                           dest.fileRS(), entype);
  }
  // Raises the destination's highest id to `id` with an empty class.
  void destHighestId(qint32 id) {
    Recordset rs = dest.myRS();
    rs.addNew();
    rs.setField("id", id);
    rs.setField("pid", 1);
    rs.setField("bt", "Target");
    rs.setField("path", true);
    rs.update();
  }
};

// The copies are numbered in pre-order above the destination's highest id:
// the row, its books, then each sub-class with its subtree.
TEST_F(CopyToLibrary, SubtreeIsNumberedInPreOrderAboveTheDestination) {
  const qint32 cls = book.insertPathBT("C", 1);
  const qint32 sub = book.insertPathBT("S", cls);  // a class with a lower id than the books
  textBook(cls, "B1", "one");
  textBook(cls, "B2", "two");
  textBook(sub, "B3", "three");
  destHighestId(10);

  EXPECT_EQ(paste(cls, 10, -1), 5);
  const struct {
    qint32 id;
    qint32 pid;
    const char* bt;
  } expected[] = {{11, 10, "C"}, {12, 11, "B1"}, {13, 11, "B2"}, {14, 11, "S"}, {15, 14, "B3"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.bt);
    const Row row = treeRow(dest, e.id);
    EXPECT_EQ(row.pid, e.pid);
    EXPECT_EQ(row.bt, e.bt);
  }
  EXPECT_EQ(plain(dest, 12), "one");
  EXPECT_EQ(plain(dest, 15), "three");
  EXPECT_EQ(content(dest, 11).size, -1);  // a class has no content row
  EXPECT_TRUE(messages.contains("Exporting C......"));
  EXPECT_EQ(book.msg(), "");
}

TEST_F(CopyToLibrary, BookKeepsItsFieldsNoteWithClearedLinksAndFileRow) {
  const qint32 id = textBook(1, "Book", "content");
  book.myDB().execute("UPDATE tree SET attr = 33, readed = 1, size = 7 WHERE id = ?", {id});
  book.myDB().execute(
      "INSERT INTO note (id, link1, link2, link3, Note1, gs, Note2, pycode) VALUES (?, 5, 6, 7, ?, "
      "'rtf', 'text note', 'py')",
      {id, QByteArray("file note")});
  makeMedia(book, id, "/somewhere/file.txt", 7);
  book.myDB().execute("UPDATE tree SET attr = 33 WHERE id = ?", {id});
  const qint32 before = dest.myDB().openSql("SELECT MAX(id) AS m FROM tree").field("m").toInt();

  EXPECT_EQ(paste(id, 1, -1), 1);
  const qint32 copy = before + 1;
  Recordset t = dest.myDB().openSql("SELECT * FROM tree WHERE id = ?", {copy});
  EXPECT_EQ(t.field("attr").toInt(), 33);
  EXPECT_TRUE(t.field("readed").toBool());
  EXPECT_EQ(t.field("size").toInt(), 7);
  const Content c = content(dest, copy);
  EXPECT_EQ(c.crc, Modcrc32::getCRC32(QByteArray("content")));
  EXPECT_EQ(c.gs, "txt");
  Recordset n = dest.myDB().openSql("SELECT * FROM note WHERE id = ?", {copy});
  ASSERT_FALSE(n.eof());
  EXPECT_EQ(n.field("link1").toInt() + n.field("link2").toInt() + n.field("link3").toInt(), 0);
  EXPECT_EQ(n.field("Note1").toByteArray(), "file note");
  EXPECT_EQ(n.field("Note2").toString(), "text note");
  EXPECT_EQ(n.field("pycode").toString(), "py");
  Recordset f = dest.myDB().openSql("SELECT * FROM file WHERE id = ?", {copy});
  ASSERT_FALSE(f.eof());
  EXPECT_EQ(f.field("fileName").toString(), "/somewhere/file.txt");
  EXPECT_EQ(f.field("size").toInt(), 7);
}

TEST_F(CopyToLibrary, MissingSourceRowCopiesNothingAndSaysNothing) {
  EXPECT_EQ(paste(999, 1, -1), 0);
  EXPECT_TRUE(messages.isEmpty());
}

// A class carrying the password bit arrives with its verifier; one without a
// stored verifier arrives without the bit. A locked class keeps what lies
// under it out of the copy and says how many books were left out.
TEST_F(CopyToLibrary, ProtectedClassesTakeTheirVerifierAndLockedContentStaysBehind) {
  const qint32 locked = book.insertPathBT("Locked", 1);
  book.myDB().execute("UPDATE tree SET attr = attr | 4096 WHERE id = ?", {locked});
  addContent(locked, "", 0);
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray("verifier"), locked});
  textBook(locked, "Secret", "secret");
  const qint32 inner = book.insertPathBT("Inner", locked);
  textBook(inner, "Secret2", "secret");
  const qint32 bare = book.insertPathBT("Bare", 1);
  book.myDB().execute("UPDATE tree SET attr = attr | 4096 WHERE id = ?", {bare});

  const qint32 first = dest.myDB().openSql("SELECT MAX(id) AS m FROM tree").field("m").toInt() + 1;
  EXPECT_EQ(paste(locked, 1, 3), 1);
  EXPECT_TRUE(treeRow(dest, first).attr & 0x1000);
  EXPECT_EQ(content(dest, first).nr, "verifier");
  EXPECT_TRUE(messages.contains("2 books under a locked class were left out."));
  EXPECT_TRUE(dest.myDB().openSql("SELECT id FROM tree WHERE bt LIKE 'Secret%'").eof());

  EXPECT_EQ(paste(bare, 1, -1), 1);
  const qint32 bareCopy =
      dest.myDB().openSql("SELECT id FROM tree WHERE bt = 'Bare'").field("id").toInt();
  EXPECT_FALSE(treeRow(dest, bareCopy).attr & 0x1000);
  // A class pasted from inside a locked class is left out too.
  EXPECT_EQ(paste(inner, 1, -1), 0);
}

class Duplicate : public storetest::CopyTest {
 protected:
  void fill() {
    cls = book.insertPathBT("C", 1);
    t1 = textBook(cls, "T1", storetest::sampleText(1));
    t2 = textBook(1, "T2", "short");
  }
  QStringList logLines(const QString& name) {
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  qint32 cls = 0, t1 = 0, t2 = 0;
};

// Into a new file: made, filled with every row under its own id, content
// re-coded into the new file's mode, and a log of two empty lines and one
// line per row beside it.
TEST_F(Duplicate, NewFileReceivesEveryRowUnderItsOwnIdWithALog) {
  ASSERT_TRUE(book.setEncodeType(2));
  fill();
  const QString target = path("copy.ebl");
  ASSERT_TRUE(book.dupicateDB(target)) << messages.join("|").toStdString();
  ctreebook copy;
  ASSERT_TRUE(copy.openDB(target));
  EXPECT_EQ(treeRow(copy, t1).pid, cls);
  EXPECT_EQ(plain(copy, t1), storetest::sampleText(1));
  EXPECT_EQ(plain(copy, t2), "short");
  copy.closeDB();
  const QStringList log = logLines("copy.txt");
  ASSERT_EQ(log.size(), 2 + 4 + 2)
      << log.join("|").toStdString();  // 4 tree rows (root, C, T1, T2), 2 content rows
  EXPECT_EQ(log[0], "");
  EXPECT_EQ(log[1], "");
  EXPECT_EQ(log[2], "   1");
  EXPECT_EQ(log[6], "    " + QString::number(t1));
  EXPECT_TRUE(messages.contains("Erasing tree"));
  EXPECT_TRUE(messages.contains("Erasing  nr"));
}

// Into an existing library: its tree and content are replaced, its notes
// stay; a second run gives the same result.
TEST_F(Duplicate, ExistingTargetIsEmptiedFirstAndKeepsItsNotes) {
  fill();
  const qint32 other = textBook(dest, 1, "Other", "other");
  dest.myDB().execute(
      "INSERT INTO note (id, link1, link2, link3, gs, Note2) VALUES (?, 0, 0, 0, '', 'keep')",
      {other});
  dest.closeDB();
  ASSERT_TRUE(book.dupicateDB(destLib));
  ASSERT_TRUE(book.dupicateDB(destLib));
  ASSERT_TRUE(dest.openDB(destLib));
  EXPECT_EQ(dest.myDB().openSql("SELECT COUNT(*) AS n FROM tree").field("n").toInt(), 4);
  EXPECT_EQ(plain(dest, t1), storetest::sampleText(1));
  EXPECT_FALSE(dest.myDB().openSql("SELECT Note2 FROM note WHERE Note2 = 'keep'").eof());
}

// The library's own file, or one open on another store of this program, is
// never the target: erasing it would lose the rows before they were copied.
TEST_F(Duplicate, OpenLibrariesAreRefusedAsTargets) {
  fill();
  EXPECT_FALSE(book.dupicateDB(lib));
  EXPECT_FALSE(book.dupicateDB(dir() + "./Books.ebl"));
  EXPECT_FALSE(book.dupicateDB(destLib));
  EXPECT_EQ(plain(book, t1), storetest::sampleText(1));
  EXPECT_EQ(dest.myDB().openSql("SELECT COUNT(*) AS n FROM tree").field("n").toInt(), 1);
}

TEST_F(Duplicate, LibraryWithoutContentRowsIsDuplicated) {
  book.insertPathBT("Only a class", 1);
  EXPECT_TRUE(book.dupicateDB(path("empty.ebl")));
}

class PasteMerge : public storetest::CopyTest {};

// Pasting reports its count; content crosses crypt modes and reads back
// equal; a class is never pasted inside itself in the same file.
TEST_F(PasteMerge, PasteAcrossModesAndRefusalInsideItself) {
  ASSERT_TRUE(book.setEncodeType(0));
  ASSERT_TRUE(dest.setEncodeType(3));
  const qint32 cls = book.insertPathBT("C", 1);
  const qint32 t = textBook(cls, "T", storetest::sampleText(5));
  EXPECT_EQ(book.pasteLXTo(cls, 1, dest), 2);
  EXPECT_EQ(messages.last(), "2 records pasted.");
  const qint32 copy = dest.findPidBT(dest.findPidPath(1, "C"), "T", "txt");
  EXPECT_EQ(plain(dest, copy), storetest::sampleText(5));
  EXPECT_NE(content(dest, copy).nr, content(book, t).nr);

  ctreebook same;
  ASSERT_TRUE(same.openDB(lib));
  const qint32 sub = book.insertPathBT("Sub", cls);
  EXPECT_EQ(book.pasteLXTo(cls, sub, same), 0);
  EXPECT_EQ(book.pasteLXTo(cls, cls, same), 0);
  EXPECT_EQ(book.pasteLXTo(sub, 1, same), 1);  // elsewhere in the same file is fine
  same.closeDB();
}

// Merging copies every top-level row, each numbered afresh; a library whose
// root is empty merges nothing.
TEST_F(PasteMerge, MergeCopiesEveryTopLevelRow) {
  EXPECT_EQ(book.mergeBookTo(dest), 0);
  EXPECT_EQ(messages.last(), "0 records imported.");
  const qint32 a = book.insertPathBT("A", 1);
  textBook(a, "A1", "a1");
  textBook(1, "Top", "top");
  EXPECT_EQ(book.mergeBookTo(dest), 3);
  EXPECT_EQ(messages.last(), "3 records imported.");
  EXPECT_EQ(book.mergeBookTo(dest), 3);
  EXPECT_EQ(
      dest.myDB().openSql("SELECT COUNT(*) AS n FROM tree WHERE bt = 'A1'").field("n").toInt(), 2);
  const qint32 top = dest.findPidBT(1, "Top", "txt");
  EXPECT_EQ(plain(dest, top), "top");
}

}  // namespace

namespace {

// A locked class arrives with its verifier; what lies under it stays behind
// and is counted, while an unlocked neighbour is copied whole.
TEST_F(Duplicate, LockedClassArrivesWithItsVerifierAndWithoutItsContents) {
  fill();
  const qint32 locked = book.insertPathBT("Locked", 1);
  book.myDB().execute("UPDATE tree SET attr = attr | 4096 WHERE id = ?", {locked});
  addContent(locked, "", 0);
  book.myDB().execute("UPDATE nr SET nr = ? WHERE id = ?", {QByteArray("verifier"), locked});
  textBook(locked, "Secret", "secret");
  const qint32 inner = book.insertPathBT("Inner", locked);
  textBook(inner, "Secret2", "secret");

  const QString target = path("copy.ebl");
  ASSERT_TRUE(book.dupicateDB(target)) << messages.join("|").toStdString();
  EXPECT_TRUE(messages.contains("2 books under a locked class were left out."));
  ctreebook copy;
  ASSERT_TRUE(copy.openDB(target));
  EXPECT_TRUE(treeRow(copy, locked).attr & 0x1000);
  EXPECT_EQ(content(copy, locked).nr, "verifier");
  EXPECT_TRUE(
      copy.myDB().openSql("SELECT id FROM tree WHERE pid = ? OR id = ?", {locked, inner}).eof());
  EXPECT_TRUE(copy.myDB().openSql("SELECT id FROM tree WHERE bt LIKE 'Secret%'").eof());
  EXPECT_EQ(plain(copy, t1), storetest::sampleText(1));
  copy.closeDB();
}

// A protected class keeps its verifier row as it is over every pair of
// crypt modes: the right password opens the copy, a wrong or an empty one
// does not, and ordinary books are re-coded into the target's mode.
TEST_F(Duplicate, VerifiersArriveWholeOverEveryPairOfCryptModes) {
  for (qint32 from = 0; from <= 4; ++from) {
    for (qint32 to = 0; to <= 4; ++to) {
      SCOPED_TRACE(QString("%1 -> %2").arg(from).arg(to).toStdString());
      ctreebook source;
      const QString sourceLib = path(QString("from%1to%2.ebl").arg(from).arg(to));
      ASSERT_TRUE(source.createBookMDB(sourceLib));
      ASSERT_TRUE(source.openDB(sourceLib));
      ASSERT_TRUE(source.setEncodeType(from));
      qint32 cls = source.insertPathBT("Protected", 1);
      ASSERT_TRUE(source.putPasswd("right one", cls));
      const QByteArray text = storetest::sampleText(from * 5 + to);
      const qint32 open = textBook(source, 1, "Open", text);

      const QString target = path(QString("copy%1to%2.ebl").arg(from).arg(to));
      {
        ctreebook made;
        ASSERT_TRUE(made.createBookMDB(target));
        ASSERT_TRUE(made.openDB(target));
        ASSERT_TRUE(made.setEncodeType(to));
      }
      EXPECT_TRUE(source.dupicateDB(target));
      source.closeDB();

      ctreebook copy;
      ASSERT_TRUE(copy.openDB(target));
      EXPECT_TRUE(copy.attrByid(cls) & ctreebook::attrPasswd);
      EXPECT_TRUE(copy.verifyPasswd(cls, "right one"));
      EXPECT_FALSE(copy.verifyPasswd(cls, "wrong"));
      EXPECT_FALSE(copy.verifyOldPasswd(cls, ""));
      EXPECT_EQ(plain(copy, open), text);
    }
  }
}

}  // namespace
