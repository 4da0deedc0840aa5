#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>
#include <vector>

#include "foundation/mod_ini.h"
#include "platform/dao/database.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/store/copy_fixture.h"
#include "tests/store/library_fixture.h"

namespace {

using platform::dao::Recordset;

// Every row of a library with the stored bytes of its content, in id order.
struct Row {
  qint32 id, pid;
  QString bt;
  bool isClass;
  QString gs;
  qint32 size, crc;
  bool zed;
  QByteArray nr;
  bool operator==(const Row&) const = default;
};

// What a caller sees of an import: the answer, the messages and the
// parents announced, and the rows it leaves.
struct ImportTrace {
  qint32 answer = 0;
  QStringList messages;
  std::vector<qint32> parents;
  std::vector<Row> rows;
};

class BulkWork : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    Modini::fileTypeZipAssign = {{"txt", 1}, {"png", 0}, {"Other", 1}};
    Modini::fileTypeZipCount = 3;
  }
  void TearDown() override {
    Modini::fileTypeZipAssign.clear();
    Modini::fileTypeZipCount = 0;
    LibraryTest::TearDown();
  }

  // A tree of mixed books three levels deep: texts that compress, a UTF-16
  // text that is converted, bytes that do not compress, an empty file that
  // makes no book, and folders that hold nothing.
  QString writeTree() {
    const QString text = QString::fromUtf8("书库的第%1本书，内容。\r\n");
    for (int i = 0; i < 40; ++i) {
      const QString folder = i % 3 == 0 ? "树" : i % 3 == 1 ? "树/枝" : "树/枝/叶";
      QByteArray bytes = text.arg(i).repeated(1 + i * 37).toUtf8();
      QString ext = "txt";
      if (i % 5 == 1) {
        bytes = QByteArray("\xFF\xFE", 2) + platform::text::encodeUtf16Le(text.arg(i).repeated(50));
      } else if (i % 5 == 2) {
        for (int k = 0; k < bytes.size(); ++k) bytes[k] = char((k * 7919 + i) >> 3);
        ext = "dat";
      }
      writeFile(QString("%1/书%2.%3").arg(folder).arg(i, 2, 10, QChar('0')).arg(ext), bytes);
    }
    writeFile("树/空.txt", "");
    QDir().mkpath(path("树/空的目录/更空"));
    return path("树");
  }

  std::vector<Row> rows() {
    std::vector<Row> all;
    Recordset rs = book.myDB().openSql(
        "SELECT tree.id, tree.pid, tree.bt, tree.path, nr.gs, nr.size, nr.crc, nr.zed, nr.nr "
        "FROM tree LEFT JOIN nr ON nr.id = tree.id ORDER BY tree.id");
    for (; !rs.eof(); rs.moveNext()) {
      all.push_back({rs.field("id").toInt(), rs.field("pid").toInt(), rs.field("bt").toString(),
                     rs.field("path").toBool(), rs.field("gs").toString(), rs.field("size").toInt(),
                     rs.field("crc").toInt(), rs.field("zed").toBool(),
                     rs.field("nr").toByteArray()});
    }
    return all;
  }

  // Imports `folder` twice into a new library (the second time over what
  // the first stored) with `threads` workers and records what a caller sees.
  ImportTrace importTwice(const QString& folder, qint32 threads) {
    // The same file name everywhere: the root row is titled after it.
    const QString where = path(QString("threads%1").arg(threads));
    QDir().mkpath(where);
    const QString file = where + "/Books.ebl";
    EXPECT_TRUE(book.createBookMDB(file));
    EXPECT_TRUE(book.openDB(file));
    EXPECT_TRUE(book.setEncodeType(3));
    book.setWorkerThreads(threads);
    ImportTrace trace;
    auto msg =
        book.showMsg.subscribe([&](qint32, const QString& text, bool&) { trace.messages << text; });
    auto parent = book.updateParent.subscribe([&](qint32 pid) { trace.parents.push_back(pid); });
    trace.answer = book.insertOrUpdateDirs(folder, "*", 1);
    trace.answer += book.insertOrUpdateDirs(folder + "/", "*", 1);
    msg.reset();
    parent.reset();
    trace.rows = rows();
    book.closeDB();
    return trace;
  }
};

// The workers change nothing a caller can see: the same answer, messages,
// events, ids, titles and stored bytes as one thread doing all the work.
TEST_F(BulkWork, FolderImportIsTheSameWithAnyNumberOfThreads) {
  const QString tree = writeTree();
  const ImportTrace alone = importTwice(tree, 1);
  EXPECT_EQ(alone.answer, 80);
  EXPECT_EQ(alone.messages.size(), 82);  // the empty file is reported, not stored
  EXPECT_EQ(alone.rows.size(), 1 + 5 + 40);
  for (const qint32 threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const ImportTrace many = importTwice(tree, threads);
    EXPECT_EQ(many.answer, alone.answer);
    EXPECT_EQ(many.messages, alone.messages);
    EXPECT_EQ(many.parents, alone.parents);
    EXPECT_TRUE(many.rows == alone.rows);
  }
}

// Files that vanish or become unreadable after the folder was listed, while
// the workers read ahead, are reported like the others, not stored and not
// counted; the import goes on with the rest. The receiver also reads the
// store while the import runs.
TEST_F(BulkWork, AFileThatVanishesOrCannotBeReadIsReportedAndTheImportGoesOn) {
  for (const qint32 threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    const QString folder = path(QString("files%1").arg(threads));
    QStringList names;
    for (int i = 0; i < 100; ++i) {
      names << QString("f%1.txt").arg(i, 3, 10, QChar('0'));
      writeFile(QString("files%1/").arg(threads) + names.back(),
                QByteArray::number(i).repeated(300));
    }
    const QString file = path(QString("lib%1.ebl").arg(threads));
    ASSERT_TRUE(book.createBookMDB(file));
    ASSERT_TRUE(book.openDB(file));
    book.setWorkerThreads(threads);
    QStringList messages;
    bool damaged = false;
    auto token = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
      messages << text;
      EXPECT_FALSE(book.BTByID(1).isEmpty());
      if (damaged) return;
      damaged = true;
      for (int i = 60; i < 100; ++i) QFile::remove(folder + "/" + names[i]);
      QFile::remove(folder + "/" + names[50]);
      QDir().mkdir(folder + "/" + names[50]);
    });

    EXPECT_EQ(book.insertOrUpdateDirs(folder, "*", 1), 100 - 40 - 1);

    token.reset();
    ASSERT_EQ(messages.size(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(messages[i], "Importing: " + folder + "/" + names[i]);
    const qint32 cls = book.findPidPath(1, QString("files%1").arg(threads));
    for (int i = 0; i < 100; ++i) {
      const qint32 id = book.findNrBT(cls, QString("f%1").arg(i, 3, 10, QChar('0')), "txt");
      if (i == 50 || i >= 60) {
        EXPECT_EQ(id, 0) << i;
        continue;
      }
      QByteArray content;
      book.getNR(id, content);
      EXPECT_EQ(content, QByteArray::number(i).repeated(300)) << i;
    }
    book.closeDB();
  }
}

// Whether another connection finds a book titled `title` with its content
// row in the library file `file`: what is committed there.
bool committedElsewhere(const QString& file, const QString& title) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    const QByteArray title8 = title.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM tree JOIN nr ON nr.id = tree.id WHERE bt = ?",
                           -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(query, 1, title8.constData(), int(title8.size()), SQLITE_TRANSIENT) ==
            SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      found = sqlite3_column_int(query, 0) == 1;
    sqlite3_finalize(query);
  }
  sqlite3_close_v2(db);
  return found;
}

// The import writes several books in one transaction, but says "Importing:"
// for a book only once it is committed: another program reading the library
// at that moment finds it, and a program killed after the message keeps it.
// A receiver that closes the library part-way ends the storing there; every
// book reported stored until then is kept.
TEST_F(BulkWork, ABookIsReportedOnlyOnceItIsCommitted) {
  for (const qint32 threads : {1, 8}) {
    SCOPED_TRACE(threads);
    const QString folder = path(QString("many%1").arg(threads));
    for (int i = 0; i < 120; ++i) {
      writeFile(QString("many%1/%2/b%3.txt").arg(threads).arg(i % 3).arg(i, 3, 10, QChar('0')),
                QByteArray::number(i).repeated(40));
    }
    const QString file = path(QString("many%1.ebl").arg(threads));
    ASSERT_TRUE(book.createBookMDB(file));
    ASSERT_TRUE(book.openDB(file));
    book.setWorkerThreads(threads);
    int reported = 0, uncommitted = 0;
    auto token = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
      if (!text.startsWith("Importing: ")) return;
      ++reported;
      if (!committedElsewhere(file, QFileInfo(text).completeBaseName())) ++uncommitted;
    });
    EXPECT_EQ(book.insertOrUpdateDirs(folder, "*", 1), 120);
    EXPECT_EQ(reported, 120);
    EXPECT_EQ(uncommitted, 0);
    token.reset();

    // Again into a fresh library, closed by the receiver at the 50th book.
    const QString closed = path(QString("closed%1.ebl").arg(threads));
    ASSERT_TRUE(book.createBookMDB(closed));
    ASSERT_TRUE(book.openDB(closed));
    QStringList stored;
    auto closer = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
      if (!text.startsWith("Importing: ") || !book.openOK()) return;
      stored << QFileInfo(text).completeBaseName();
      if (stored.size() == 50) book.closeDB();
    });
    book.insertOrUpdateDirs(folder, "*", 1);
    closer.reset();
    EXPECT_FALSE(book.openOK());
    ASSERT_EQ(stored.size(), 50);
    for (const QString& title : stored)
      EXPECT_TRUE(committedElsewhere(closed, title)) << title.toStdString();
  }
}

// Importing one folder's files by name order keeps that order with workers.
TEST_F(BulkWork, LoadFromFileLXStoresTheFilesInNameOrder) {
  for (int i = 9; i >= 0; --i)
    writeFile(QString("flat/n%1.txt").arg(i), QByteArray(500, char('a' + i)));
  book.setWorkerThreads(4);
  const qint32 cls = book.insertPathBT("flat", 1, 0);
  EXPECT_FALSE(book.loadFromFileLX(cls, path("flat")));
  IdArray ids;
  ASSERT_EQ(book.getNRSubID(cls, ids), 10);
  for (qint32 i = 1; i <= 10; ++i) {
    EXPECT_EQ(book.BTByID(ids[i]), QString("n%1").arg(i - 1));
    QByteArray content;
    book.getNR(ids[i], content);
    EXPECT_EQ(content, QByteArray(500, char('a' + i - 1)));
  }
}

// Importing one folder's files also writes several books in a transaction;
// a message about a book (here a file too large to store) comes only once
// the books before it are committed.
TEST_F(BulkWork, LoadFromFileLXSaysWhatItSaysOnlyAfterCommitting) {
  for (const qint32 threads : {1, 8}) {
    SCOPED_TRACE(threads);
    const QString folder = QString("flat%1").arg(threads);
    for (int i = 0; i < 40; ++i)
      writeFile(QString("%1/%1n%2.txt").arg(folder).arg(i, 2, 10, QChar('0')),
                QByteArray::number(i).repeated(30));
    QFile huge(path(QString("%1/%1n20.txt").arg(folder)));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 31));  // sparse
    huge.close();
    book.setWorkerThreads(threads);
    const qint32 cls = book.insertPathBT(folder, 1, 0);
    QStringList uncommitted;
    int messages = 0;
    auto token = book.showMsg.subscribe([&](qint32, const QString& text, bool&) {
      if (!text.endsWith(" is too large to be stored.")) return;
      ++messages;
      for (int i = 0; i < 20; ++i) {
        const QString title = QString("%1n%2").arg(folder).arg(i, 2, 10, QChar('0'));
        if (!committedElsewhere(lib, title)) uncommitted << title;
      }
    });
    EXPECT_FALSE(book.loadFromFileLX(cls, path(folder)));
    token.reset();
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(uncommitted, QStringList());
    IdArray ids;
    EXPECT_EQ(book.getNRSubID(cls, ids), 39);
  }
}

// Every file under `root` with its bytes, by relative path.
std::map<QString, QByteArray> filesUnder(const QString& root) {
  std::map<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    files[QDir(root).relativeFilePath(file)] = f.readAll();
  }
  return files;
}

class BulkExport : public storetest::CopyTest {};

// The workers change nothing a caller can see of an export: the answer, the
// messages in their order, and every file with its bytes, including a
// damaged book that is reported and not counted, books of one name (each
// written, the later ones under numbered names) and a book without a format
// (a name without an extension).
TEST_F(BulkExport, ExportIsTheSameWithAnyNumberOfThreads) {
  ASSERT_TRUE(book.setEncodeType(4));
  const qint32 top = book.insertPathBT("顶层", 1);
  for (int c = 0; c < 4; ++c) {
    const qint32 cls = book.insertPathBT(QString("类%1").arg(c), c == 3 ? top + 1 : top);
    for (int i = 0; i < 15; ++i)
      textBook(cls, QString("书%1").arg(i), storetest::sampleText(c * 100 + i, 200 + i * 500));
  }
  const qint32 last = book.insertPathBT("同名", top);
  textBook(last, "same", "first");
  textBook(last, "same", "second");
  textBook(last, "same", "third");
  const qint32 bare = textBook(last, "copyright", "plain terms");
  book.myDB().execute("UPDATE nr SET gs = '' WHERE id = ?", {bare});
  const qint32 damaged = textBook(last, "damaged", storetest::sampleText(7));
  book.myDB().execute("UPDATE nr SET nr = zeroblob(40) WHERE id = ?", {damaged});
  // Values of other types than the file format gives them: a length kept as
  // text is read as its number, a missing checksum makes the book unreadable.
  const qint32 textSize = textBook(last, "text size", "length as text");
  book.myDB().execute("UPDATE nr SET size = CAST(size AS TEXT) WHERE id = ?", {textSize});
  const qint32 noCrc = textBook(last, "no checksum", "checksum gone");
  book.myDB().execute("UPDATE nr SET crc = NULL WHERE id = ?", {noCrc});

  std::map<QString, QByteArray> alone;
  QStringList aloneMessages;
  for (const qint32 threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    book.setWorkerThreads(threads);
    messages.clear();
    QString target = path(QString("out%1").arg(threads));
    EXPECT_EQ(book.saveToFileLX(top, target), 4 * 15 + 5);
    const auto files = filesUnder(target);
    if (threads == 1) {
      alone = files;
      aloneMessages = messages;
      EXPECT_EQ(files.size(), 4u * 15 + 5);
      EXPECT_EQ(files.at("顶层/同名/text size.txt"), "length as text");
      EXPECT_TRUE(messages.contains("export <no checksum> failure. "));
      EXPECT_EQ(files.at("顶层/同名/same.txt"), "first");
      EXPECT_EQ(files.at("顶层/同名/same (3).txt"), "third");
      EXPECT_EQ(files.at("顶层/同名/copyright"), "plain terms");
      EXPECT_EQ(files.count("顶层/同名/damaged.txt"), 0u);
      EXPECT_TRUE(messages.contains("export <damaged> failure. "));
      EXPECT_EQ(messages.count("export finished."), 6);
      continue;
    }
    EXPECT_TRUE(files == alone);
    EXPECT_EQ(messages, aloneMessages);
  }
}

// Inside a transaction the caller holds open, the export sees the books
// written in it, whatever the number of threads.
TEST_F(BulkExport, BooksOfTheCallersOpenTransactionAreExported) {
  const qint32 cls = book.insertPathBT("docs", 1);
  const qint32 changed = textBook(cls, "changed", "before");
  book.setWorkerThreads(4);
  book.myDB().beginTrans();
  const QByteArray after = "after the change";
  ASSERT_EQ(book.updateBinData(changed, cls, after, qint32(after.size()), "txt"), changed);
  textBook(cls, "pending", "not committed yet");
  QString target = path("out");
  EXPECT_EQ(book.saveToFileLX(cls, target), 2);
  book.myDB().rollback();
  EXPECT_EQ(readFile(target + "/docs/changed.txt"), after);
  EXPECT_EQ(readFile(target + "/docs/pending.txt"), "not committed yet");
}

// Only a missing format drops the dot: titles and folders that end in dots
// for other reasons keep them.
TEST_F(BulkExport, ABookWithoutAFormatIsWrittenWithoutATrailingDot) {
  const qint32 cls = book.insertPathBT("docs.", 1);
  const struct {
    const char* title;
    const char* gs;
    const char* file;
  } cases[] = {
      {"copyright", "", "docs./copyright"},
      {"notes.", "", "docs./notes."},
      {"notes.", "txt", "docs./notes..txt"},
      {"README", "md", "docs./README.md"},
  };
  for (const auto& c : cases) {
    const qint32 id = textBook(cls, c.title, c.title);
    book.myDB().execute("UPDATE nr SET gs = ? WHERE id = ?", {QString(c.gs), id});
  }
  QString target = path("out");
  EXPECT_EQ(book.saveToFileLX(cls, target), 4);
  for (const auto& c : cases) EXPECT_EQ(readFile(target + "/" + c.file), c.title) << c.file;

  QString single = path("single");
  ASSERT_TRUE(QDir().mkpath(single));
  EXPECT_TRUE(book.saveToFile(book.findNrBT(cls, "copyright", ""), single));
  EXPECT_TRUE(QFileInfo(single + "/copyright").isFile());
}

}  // namespace
