/*
 * Writes single records into a book library and checks the rows that result: ids, parents, titles,
 * formats, attributes, sizes and contents. The first group of tests passes texts and buffers
 * directly; the second goes through files, links and pipes on disk. They share a fixture whose
 * helpers read one row back by id, so a test usually keeps the id an insert returned and compares
 * the tree row, the content row and the content. A new library already holds the root row with id
 * 1, which is why tree counts are one above the number of records added. Failed writes return 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "foundation/mod_crc32.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/sample_bytes.h"

namespace {

using platform::dao::Recordset;

using testsupport::utf16WithMark;

// The defaults of -1 are values that the tests do not expect from a real row, so a missing row
// fails a comparison instead of passing as zeros.
struct TreeRow {
  qint32 pid = -1;
  QString bt;
  bool path = false;
  qint32 size = -1;
  qint32 attr = -1;
  QDateTime dt;
};

class InsertRecords : public storetest::LibraryTest {
 protected:
  // The compression table is global and is emptied again in TearDown. "Other" decides for formats
  // without an entry, for example pdf.
  void SetUp() override {
    LibraryTest::SetUp();
    ModPublic::initPublicVars();
    Modini::fileTypeZipAssign = {{"txt", 1}, {"jpg", 0}, {"Other", 1}};
    Modini::fileTypeZipCount = 3;
  }
  void TearDown() override {
    Modini::fileTypeZipAssign.clear();
    Modini::fileTypeZipCount = 0;
    LibraryTest::TearDown();
  }
  // Reads one row of the tree, or gives a default TreeRow when the id does not exist. The values
  // are listed in the order of the struct's fields.
  TreeRow tree(qint32 id) {
    Recordset rs = book.myDB().openSql("SELECT * FROM tree WHERE id = ?", {id});
    if (rs.eof()) return {};
    return {rs.field("pid").toInt(),  rs.field("bt").toString(), rs.field("path").toBool(),
            rs.field("size").toInt(), rs.field("attr").toInt(),  rs.field("dt").toDateTime()};
  }
  // The id must be that of a book; a class has no row in nr to read a format from.
  QString format(qint32 id) {
    return book.myDB().openSql("SELECT gs FROM nr WHERE id = ?", {id}).field("gs").toString();
  }
  // Tells whether the content is stored compressed. content() gives the plain bytes either way.
  bool zed(qint32 id) {
    return book.myDB().openSql("SELECT zed FROM nr WHERE id = ?", {id}).field("zed").toBool();
  }
  // The name is quoted here, so pass it bare. For "tree" the number includes the root row.
  int rows(const QString& table) {
    return book.myDB().openSql("SELECT id FROM \"" + table + "\"").recordCount();
  }
  QByteArray content(qint32 id) {
    QByteArray b;
    book.getNR(id, b);
    return b;
  }
};

// The store reads the highest id when it opens and counts on from there. The root is 1, so A gets
// 2 and B gets 3. Deleting 3 does not lower the count, and C gets 4. After closing and opening,
// the highest id left is 2, so D gets 3: an id can be given out again once the library was
// reopened.
TEST_F(InsertRecords, IdsFollowTheHighestIdReadOncePerOpen) {
  const qint32 a = book.insertPathBT("A", 1);
  const qint32 b = book.insertText(a, "B", "text");
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  ASSERT_TRUE(book.deleteNRRecWithBT(b));
  EXPECT_EQ(book.insertText(a, "C", "text"), 4);
  ASSERT_TRUE(book.deleteNRRecWithBT(4));
  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(book.insertText(a, "D", "text"), 3);
}

// Rows written through another store object on the same library (a paste or
// a merge) take ids this store has not counted yet; its next insert takes a
// free one instead of failing.
TEST_F(InsertRecords, AnInsertAfterAnotherStoresRowsTakesAFreeId) {
  // Both stores count from 2 at this point. The other one then uses 3 and 4, so this one's own
  // next number, 3, is taken and it has to move on to 5.
  ASSERT_EQ(book.insertPathBT("Mine", 1), 2);
  ctreebook other;
  ASSERT_TRUE(other.openDB(lib));
  EXPECT_EQ(other.insertPathBT("Theirs", 1), 3);
  EXPECT_EQ(other.insertText(1, "Theirs too", "x"), 4);
  other.closeDB();
  EXPECT_EQ(book.insertText(2, "Next", "y"), 5);
  // The inserts that follow must go on from the corrected number, for a class and for an empty
  // book as well.
  EXPECT_EQ(book.insertPathBT("Class", 1), 6);
  EXPECT_EQ(book.insertNRBT("Empty", 1, "doc"), 7);
  EXPECT_EQ(tree(4).bt, "Theirs too");
  EXPECT_EQ(content(4), "x");
}

// The tree row and the content row of a book are written together: when the
// content row cannot be written, neither is.
TEST_F(InsertRecords, ABookIsWrittenWholeOrNotAtAll) {
  const qint32 first = book.insertText(1, "Before", "kept");
  ASSERT_NE(first, 0);
  // The trigger lets the tree row through and refuses the content row, so a tree row written first
  // has to be undone. Three ways of inserting are tried, since each must keep the pair together.
  book.myDB().execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON nr BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(book.insertText(1, "Lost", "content"), 0);
  EXPECT_EQ(book.insertBinData(1, "Lost", "abc", 3, "bin"), 0);
  EXPECT_EQ(book.insertNRBT("Lost", 1, "doc"), 0);
  // The root and the book from before; the three refused inserts left nothing in either table.
  EXPECT_EQ(rows("tree"), 2);
  EXPECT_EQ(rows("nr"), 1);

  book.myDB().execute(
      "CREATE TRIGGER refuseEdit BEFORE UPDATE ON nr BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // The same rule for an update: the tree row must keep its old title when the content cannot be
  // changed.
  EXPECT_EQ(book.updateRec(first, 1, "Renamed", "txt", "new", 3, 0, false, 32), 0);
  EXPECT_EQ(tree(first).bt, "Before");
  EXPECT_EQ(content(first), "kept");
}

TEST_F(InsertRecords, TextsAndBuffers) {
  // An empty text is no book: 0 comes back. An empty document is made with insertNRBT instead.
  EXPECT_EQ(book.insertText(1, "Empty", ""), 0);
  const qint32 one = book.insertText(1, "One", "a");
  ASSERT_NE(one, 0);
  EXPECT_EQ(tree(one).size, 1);
  EXPECT_EQ(tree(one).attr, 32);
  EXPECT_FALSE(tree(one).path);
  EXPECT_EQ(format(one), "txt");
  EXPECT_EQ(content(one), "a");
  // Without an attribute argument a book gets 32; a given one is stored as it is.
  EXPECT_EQ(tree(book.insertText(1, "Attr", "a", 33)).attr, 33);

  const QByteArray bytes(5000, 'z');
  const qint32 zipped = book.insertBinData(1, "Zipped", bytes, 5000, "PDF");
  // Formats are stored in lower case whatever the caller passes.
  EXPECT_EQ(format(zipped), "pdf");
  EXPECT_TRUE(zed(zipped)) << "\"Other\" asks for compression";
  const qint32 picture = book.insertBinData(1, "Picture", bytes, 5000, "jpg");
  EXPECT_FALSE(zed(picture));
  EXPECT_EQ(content(picture), bytes);
  // Only n bytes of the buffer are the content.
  const qint32 part = book.insertBinData(1, "Part", "abcdef", 4, "bin");
  EXPECT_EQ(content(part), "abcd");
  EXPECT_EQ(tree(part).size, 4);
  // The length decides, not the buffer: with a length of 0 nothing is stored although "abc" is
  // there.
  EXPECT_EQ(book.insertBinData(1, "None", "abc", 0, "bin"), 0);
  EXPECT_EQ(book.insertOrUpdateBin(1, "None", "abc", 0, "bin"), 0);
}

// A title keeps 70 characters and a format 6. Lookups must cut in the same way before they
// compare, or a second import of a long title would miss its own book and add another.
TEST_F(InsertRecords, TitlesAndFormatsAreCutToTheirFields) {
  const QString longTitle(100, QChar(u'书'));
  const qint32 id = book.insertBinData(1, longTitle, "abc", 3, "longformat");
  EXPECT_EQ(tree(id).bt, longTitle.left(70));
  EXPECT_EQ(format(id), "longfo");
  // Found again under its stored title and format.
  EXPECT_EQ(book.insertOrUpdateBin(1, longTitle, "xyz", 3, "longformat"), id);
  EXPECT_EQ(content(id), "xyz");
  // An update cuts as well: the 101-character title goes to its field limit and "eightchr" becomes
  // "eightc".
  EXPECT_EQ(book.updateRec(id, 1, longTitle + "2", "eightchr", "q", 1, 0, false, 32), id);
  EXPECT_EQ(format(id), "eightc");
  const qint32 empty = book.insertNRBT("New document", 1, "docxxxxx");
  ASSERT_NE(empty, 0);
  EXPECT_EQ(format(empty), "docxxx");
  EXPECT_EQ(tree(empty).size, 0);
  EXPECT_EQ(tree(empty).attr, 32);
  // The same title and format give the existing book back, not a second one.
  EXPECT_EQ(book.insertNRBT("New document", 1, "docxxxxx"), empty);
}

// A character beyond U+FFFF at the edge of a field is left out whole, so the
// stored text holds no lone half ("?") and a second import finds it again.
TEST_F(InsertRecords, CutsLeaveOutACharacterTheyWouldSplit) {
  // U+20000 takes two UTF-16 units. After 69 letters it fills units 70 and 71, so a plain cut at
  // 70 would keep only its first half; the stored title therefore ends after the 69 letters.
  const QString wide = QString::fromUcs4(U"\U00020000");
  const QString title = QString(69, 'a') + wide + "tail";
  const qint32 id = book.insertBinData(1, title, "abc", 3, "txt");
  ASSERT_NE(id, 0);
  EXPECT_EQ(tree(id).bt, QString(69, 'a'));
  EXPECT_EQ(book.insertOrUpdateBin(1, title, "xyz", 3, "txt"), id);
  EXPECT_EQ(book.insertNRBT(title, 1, "txt"), id);
  EXPECT_EQ(rows("tree"), 2);

  // Also a pair of two units, given here as its UTF-8 bytes.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // One row for each writer with a limited field. The text is always one unit short of the limit
  // before the wide character, so the cut falls between its halves: 69 of 70, 5 of 6, 19 of 20, 9
  // of 10 and 39 of 40. All the queries take the book's id; the class is found at id + 1 because
  // it is the next row inserted after the book.
  const struct {
    const char* what;
    std::function<void()> write;
    const char* sql;
    QString stored;
  } cases[] = {
      {"title", [&] { book.changeBT(id, QString(69, 'b') + emoji); },
       "SELECT bt FROM tree WHERE id = ?", QString(69, 'b')},
      {"class", [&] { book.insertPathBT(QString(69, 'c') + wide, 1); },
       "SELECT bt FROM tree WHERE id = ? + 1", QString(69, 'c')},
      {"format", [&] { book.changeGS(id, "abcde" + wide); }, "SELECT gs FROM nr WHERE id = ?",
       "abcde"},
      {"bookmark", [&] { book.addBookmark(id, 0, QString(19, 'm') + wide); },
       "SELECT bookmarkName FROM bookmark WHERE bookID = ?", QString(19, 'm')},
      {"pinyin", [&] { book.insertPYCode(id, QString(9, 'p') + emoji); },
       "SELECT pycode FROM note WHERE id = ?", QString(9, 'p')},
      {"file title", [&] { book.saveAMediaFileName(id, QString(39, 'f') + wide, ""); },
       "SELECT bt FROM file WHERE id = ?", QString(39, 'f')},
  };
  for (const auto& c : cases) {
    c.write();
    Recordset rs = book.myDB().openSql(c.sql, {id});
    ASSERT_FALSE(rs.eof()) << c.what;
    // Read by position, as the column has a different name in each query.
    EXPECT_EQ(rs.field(0).toString(), c.stored) << c.what;
  }
}

TEST_F(InsertRecords, UpdatesKeepWhatTheyDoNotWrite) {
  const qint32 cls = book.insertPathBT("Class", 1);
  const qint32 id = book.insertBinData(1, "Title", "first", 5, "doc");
  // Set behind the store's back, so that values the update keeps can be told from values it
  // writes.
  book.myDB().execute(
      "UPDATE tree SET dt = '2001-02-03 04:05:06', readed = 1, attr = 7 WHERE id = ?", {id});
  // Without a format argument the title, the date and the format stay. The parent, the content,
  // the size and the attribute are written: 7 becomes 32 again.
  EXPECT_EQ(book.updateBinData(id, cls, "second!", 7), id);
  const TreeRow row = tree(id);
  EXPECT_EQ(row.bt, "Title");
  EXPECT_EQ(row.pid, cls);
  EXPECT_EQ(row.attr, 32);
  EXPECT_EQ(row.size, 7);
  EXPECT_EQ(row.dt, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
  EXPECT_EQ(format(id), "doc");
  EXPECT_EQ(content(id), "second!");
  EXPECT_EQ(book.updateBinData(id, cls, "third", 5, "RTF"), id);
  EXPECT_EQ(format(id), "rtf");
  // An unknown id is refused and not turned into an insert. The three rows are the root, the class
  // and the book.
  EXPECT_EQ(book.updateBinData(999, cls, "x", 1), 0);
  EXPECT_EQ(book.updateRec(999, 1, "x", "txt", "x", 1, 0, false, 32), 0);
  EXPECT_EQ(rows("tree"), 3);
}

TEST_F(InsertRecords, ClassesByTitleAndByPath) {
  const qint32 a = book.insertPathBT("A", 1, 0x11);
  EXPECT_EQ(tree(a).attr, 0x11);
  EXPECT_TRUE(tree(a).path);
  // An existing class is returned untouched, so the attribute passed here has no effect.
  EXPECT_EQ(book.insertPathBT("A", 1, 0x30), a);
  EXPECT_EQ(tree(a).attr, 0x11);
  EXPECT_EQ(tree(book.insertPathBT("B", 1)).attr, 16);
  // Titles of classes are compared with regard to case.
  EXPECT_NE(book.insertPathBT("a", 1), a);

  // Each part between slashes becomes one class below the previous one, and the existing A is used
  // again. Blanks around a name belong to the title, while the trailing slash adds nothing.
  const qint32 c = book.insertPath("A/ B /C/", 1);
  EXPECT_EQ(tree(c).bt, "C");
  EXPECT_EQ(tree(tree(c).pid).bt, " B ");
  EXPECT_EQ(tree(tree(c).pid).pid, a);
  EXPECT_EQ(book.insertPath("A/ B /C", 1), c);
  // Parts that are empty or blank make no class, so the starting id comes back unchanged.
  EXPECT_EQ(book.insertPath("/ /", 5), 5);
  EXPECT_EQ(book.insertNRBT("A", 1, "txt"), a) << "an existing class of that title";
}

// Every writer gives each Yes/No field 0 or 1: in a new library, and in one
// written before its fields had a default.
class YesNoFields : public testsupport::TempDirTest, public ::testing::WithParamInterface<bool> {};

// Runs twice, for a new library and for one whose field defaults were removed. In the second case
// the database cannot fill in a field the writer leaves out, so each writer has to name it.
TEST_P(YesNoFields, EveryWriterStoresZeroOrOne) {
  const bool olderLibrary = GetParam();
  const QString lib = path("Books.ebl");
  ctreebook book;
  ASSERT_TRUE(book.createBookMDB(lib));
  if (olderLibrary) {
    // Done while the library is not open in the store, so that openDB meets the table without
    // defaults. An empty result means that the statement ran.
    ASSERT_EQ(testsupport::craftSql(lib,
                                    "UPDATE vorn_dao_fields SET dflt = NULL "
                                    "WHERE name IN ('path', 'readed', 'zed')"),
              "");
  }
  ASSERT_TRUE(book.openDB(lib));
  qint32 locked = book.insertPathBT("Class", 1);
  ASSERT_NE(book.insertBinData(locked, "Book", "abc", 3, "txt"), 0);
  ASSERT_NE(book.insertNRBT("Empty", 1, "doc"), 0);
  ASSERT_NE(book.insertPath("A/B", 1), 0);
  ASSERT_TRUE(book.putPasswd("pw", locked));
  for (const char* sql : {"SELECT count(*) FROM tree WHERE path IS NULL OR readed IS NULL",
                          "SELECT count(*) FROM nr WHERE zed IS NULL"}) {
    EXPECT_EQ(book.myDB().openSql(sql).field(0).toInt(), 0) << sql;
  }
  // Root, Class, Book, Empty, A and B. A NULL would not match "= 0", so the number also catches a
  // row that was left unset.
  EXPECT_EQ(book.myDB().openSql("SELECT count(*) FROM tree WHERE readed = 0").field(0).toInt(), 6);
  book.closeDB();
}

INSTANTIATE_TEST_SUITE_P(NewAndOlder, YesNoFields, ::testing::Bool());

// Adds no members; it gives the tests that read from disk a name of their own and the same
// helpers.
class InsertFiles : public InsertRecords {};

// The same UTF-16 bytes are stored in two ways: as UTF-8 when the format is txt, unchanged
// otherwise. Size and checksum belong to the converted text, not to the file.
TEST_F(InsertFiles, TextFilesAreBroughtToAnsiOnlyAsTxt) {
  const QString text = QString::fromUtf8("第一行 line one\r\n第二行\r\n");
  const QByteArray wide = utf16WithMark(text);
  const QString txt = writeFile("wide.txt", wide);
  const QString dat = writeFile("wide.dat", wide);
  const qint32 a = book.insertFile(1, txt);
  const qint32 b = book.insertFile(1, dat);
  EXPECT_EQ(content(a), text.toUtf8());
  EXPECT_EQ(tree(a).size, text.toUtf8().size());
  EXPECT_EQ(book.myDB().openSql("SELECT crc FROM nr WHERE id = ?", {a}).field("crc").toInt(),
            Modcrc32::getCRC32(text.toUtf8()));
  EXPECT_EQ(content(b), wide);
  EXPECT_EQ(tree(a).bt, "wide");
  EXPECT_EQ(format(b), "dat");
  // A given format takes the place of the extension.
  const qint32 c = book.insertFile(1, dat, "TXT");
  EXPECT_EQ(format(c), "txt");
  EXPECT_EQ(content(c), text.toUtf8());
}

// The bytes FF FE inside a text are text: a Latin-1 "\u00FF\u00FE" keeps its
// bytes, where taking them for a UTF-16 mark turned the file into garbage.
TEST_F(InsertFiles, ATextWithFfFeAfterItsStartIsStoredAsItIs) {
  // The blanks after \xE9 and \xFE also end the hex escapes, which would otherwise take in any hex
  // digits that follow.
  const QByteArray latin1("caf\xE9 \xFF\xFE and more words of a Latin-1 text\r\n");
  const qint32 id = book.insertFile(1, writeFile("latin1.txt", latin1));
  EXPECT_EQ(content(id), latin1);
}

TEST_F(InsertFiles, EmptyAndMissingFilesAreNotStored) {
  EXPECT_EQ(book.insertFile(1, writeFile("empty.txt", "")), 0);
  EXPECT_EQ(book.insertFile(1, path("missing.txt")), 0);
  EXPECT_EQ(book.insertOrUpdateFile(1, writeFile("empty.doc", "")), 0);
  // Only the root row is there, and it has no content row.
  EXPECT_EQ(rows("tree"), 1);
  EXPECT_EQ(rows("nr"), 0);
}

TEST_F(InsertFiles, InsertOrUpdateFindsTheSameBookAgain) {
  const QString file = writeFile("Report.doc", "version one");
  const qint32 id = book.insertOrUpdateFile(1, file);
  ASSERT_NE(id, 0);
  writeFile("Report.doc", "version two");
  // "*" as the format means the file's own extension, so the book is found again under "Report"
  // and "doc".
  EXPECT_EQ(book.insertOrUpdateFile(1, file, "*"), id);
  EXPECT_EQ(content(id), "version two");
  EXPECT_EQ(rows("tree"), 2);
  // Comes after the row count because it adds a book: title and format together identify one.
  EXPECT_NE(book.insertOrUpdateFile(1, file, "rtf"), id) << "another format is another book";

  // updateFile with onlynr keeps the stored title.
  book.changeBT(id, "Kept title");
  EXPECT_EQ(book.updateFile(id, 1, writeFile("Other.doc", "three"), "", true), id);
  EXPECT_EQ(tree(id).bt, "Kept title");
  EXPECT_EQ(content(id), "three");
  // Without that flag the title follows the file name again.
  EXPECT_EQ(book.updateFile(id, 1, file), id);
  EXPECT_EQ(tree(id).bt, "Report");
  EXPECT_EQ(book.updateFile(999, 1, file), 0);
}

TEST_F(InsertFiles, LinksStoreTheirTargetText) {
  platform::shell::ShellLink link;
  // No file is created at the target. The stored text comes from the shortcut itself, so the
  // target need not exist.
  link.targetPath = path("目标/file.txt");
  link.workingDirectory = path("目标");
  // The upper-case extension is deliberate: it must be recognised all the same and stored as
  // "lnk".
  const QString lnk = path("Shortcut.LNK");
  platform::shell::writeShellLinkFile(lnk, link);
  const QString url = path("Site.url");
  platform::shell::writeInternetShortcut(url, "https://example.org/a?b=1");

  const qint32 fromLnk = book.insertFile(1, lnk);
  EXPECT_EQ(format(fromLnk), "lnk");
  EXPECT_EQ(content(fromLnk), (link.targetPath + QChar(u'\0') + link.workingDirectory).toUtf8());
  const qint32 fromUrl = book.insertOrUpdateFile(1, url);
  EXPECT_EQ(content(fromUrl), "https://example.org/a?b=1");
  EXPECT_EQ(format(fromUrl), "url");

  // Imported as a link, any item stores its own path, and a missing one gets
  // the attribute word of a book.
  const QString picture = writeFile("图片.png", "not really a picture");
  // With the last argument true the file is not read: its path is the content, without the zero
  // character and working directory of a real shortcut.
  const qint32 asLink = book.insertFile(1, picture, "", true);
  EXPECT_EQ(format(asLink), "lnk");
  EXPECT_EQ(content(asLink), picture.toUtf8());
  EXPECT_EQ(tree(asLink).bt, QString::fromUtf8("图片"));
  const qint32 gone = book.insertFile(1, path("gone.doc"), "", true);
  EXPECT_EQ(content(gone), path("gone.doc").toUtf8());
  EXPECT_EQ(tree(gone).attr, 32);
}

// A file added or updated one at a time is stored as its link string when
// its format is one of the settings' link formats; what an import stores or
// updates by its title is a link only when it is a shortcut ("url", "lnk"),
// so a user's own link format never leaves a folder's file behind as an
// empty link.
TEST_F(InsertFiles, EachFileReaderTakesItsOwnLinkFormats) {
  const QString url = path("links/Site.url");
  // Brings the links folder into being; the shortcut is then written over this empty file.
  writeFile("links/Site.url", "");
  platform::shell::writeInternetShortcut(url, "https://example.org/a");
  writeFile("links/Note.link", "kept as it is");
  QFile file(url);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  const QByteArray address = "https://example.org/a";
  enum Rule { Settings, Shortcuts };
  // Finds the Note book below the class that the folder import makes. Its format is a link format
  // in both settings tried, yet its text must be kept.
  const auto importedLink = [&] {
    return book.findPidBT(book.findPidPath(1, "links"), "Note", "link");
  };
  struct Reader {
    const char* name;
    Rule rule;
    std::function<qint32()> read;
  };
  // Each entry stores Site.url in its own way and returns the id of the book, so that one loop can
  // check them all. updateFile needs an existing book and makes one first.
  const std::vector<Reader> readers = {
      {"insertFile", Settings, [&] { return book.insertFile(1, url); }},
      {"updateFile", Settings,
       [&] { return book.updateFile(book.insertText(1, "Site", "x"), 1, url, "", true); }},
      {"insertOrUpdateFile", Shortcuts, [&] { return book.insertOrUpdateFile(1, url); }},
      {"insertOrUpdateDirs", Shortcuts,
       [&] {
         book.insertOrUpdateDirs(path("links"), "*", 1);
         EXPECT_EQ(content(importedLink()), "kept as it is");
         return book.findPidBT(book.findPidPath(1, "links"), "Site", "url");
       }},
      {"loadFromFileLX", Shortcuts,
       [&] {
         book.loadFromFileLX(1, path("links"));
         EXPECT_EQ(content(book.findPidBT(1, "Note", "link")), "kept as it is");
         return book.findPidBT(1, "Site", "url");
       }},
  };
  for (const QString& linkFormats : {QString("url;lnk;link"), QString("lnk;link")}) {
    ModPublic::browserTypeExts[9] = linkFormats;
    for (const auto& [name, rule, read] : readers) {
      // The parentheses matter: name and " with " are both plain character pointers and cannot be
      // added, so the string has to be built first.
      SCOPED_TRACE(name + (" with " + linkFormats.toStdString()));
      const qint32 id = read();
      ASSERT_NE(id, 0);
      EXPECT_EQ(format(id), "url");
      // With "url;lnk;link" all the readers store the address. With "lnk;link" insertFile and
      // updateFile store the whole shortcut file, and the other three still store the address.
      const bool asLink = rule == Shortcuts || linkFormats.startsWith("url");
      EXPECT_EQ(content(id), asLink ? address : whole);
      // Removes the book so that the next reader has to store it itself and does not merely find
      // it.
      book.deleteNRRecWithBT(id);
    }
  }
}

// A file the one-file entry points cannot read is said, named, and kept as
// the last error; nothing is stored.
TEST_F(InsertFiles, AFileThatCannotBeReadIsSaidByEveryOneFileEntryPoint) {
  const QString missing = path("gone.txt");
  QStringList said;
  const auto watch =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { said << text; });
  const qint32 kept = book.insertText(1, "kept", "kept");
  const std::vector<std::pair<const char*, std::function<qint32()>>> readers = {
      {"insertFile", [&] { return book.insertFile(1, missing); }},
      {"updateFile", [&] { return book.updateFile(kept, 1, missing); }},
      {"insertOrUpdateFile", [&] { return book.insertOrUpdateFile(1, missing); }},
  };
  for (const auto& [name, read] : readers) {
    SCOPED_TRACE(name);
    // Emptied for each reader, since exactly one message is expected from each call.
    said.clear();
    EXPECT_EQ(read(), 0);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("<" + missing + "> was not stored: ")) << said[0].toStdString();
    EXPECT_FALSE(book.lastError().isEmpty());
  }
  // The refused update has left the book's old content in place.
  EXPECT_EQ(content(kept), "kept");
  EXPECT_EQ(rows("tree"), 2);
}

// A named pipe is no book: whatever its name says (a text, a shortcut or an
// internet shortcut), and reached directly or through a link, every one-file
// entry point refuses it at once, unopened for reading, and says so. Each
// import runs in a child with a time limit, since a pipe opened for reading
// waits for a writer that never comes.
TEST_F(InsertFiles, APipeOfAnyNameIsRefusedAtOnceWithAMessage) {
  QStringList pipes;
  // The three names lead to different ways of reading: as text, as a shortcut and as an internet
  // shortcut.
  for (const char* name : {"notes.txt", "x.lnk", "x.url"}) {
    pipes << path(QString::fromLatin1(name));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipes.back()).constData(), 0600), 0);
  }
  // A link to the first pipe, so the check has to look at what the link points to.
  pipes << path("to-pipe.txt");
  ASSERT_TRUE(QFile::link(pipes.front(), pipes.back()));
  const std::vector<std::pair<const char*, std::function<qint32(const QString&)>>> readers = {
      {"insertFile", [&](const QString& p) { return book.insertFile(1, p); }},
      {"updateFile", [&](const QString& p) { return book.updateFile(2, 1, p); }},
      {"insertOrUpdateFile", [&](const QString& p) { return book.insertOrUpdateFile(1, p); }},
  };
  // updateFile above is called with the fixed id 2, so this book must get exactly that id. It is
  // the first one after the root.
  ASSERT_EQ(book.insertText(1, "kept", "kept"), 2);
  for (const QString& pipe : pipes) {
    for (const auto& [name, read] : readers) {
      SCOPED_TRACE(name + (" of " + pipe.toStdString()));
      const testsupport::ChildRun run = testsupport::runInChild(
          [&] {
            // Variables changed in the child are not seen by the parent, so the id and the
            // messages travel back as bytes: the id, a line break, then the messages.
            QStringList said;
            const auto watch =
                book.showMsg.subscribe([&](qint32, const QString& text, bool&) { said << text; });
            const qint32 id = read(pipe);
            return QByteArray::number(id) + '\n' + said.join('\n').toUtf8();
          },
          10);
      ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned);
      const QString output = QString::fromUtf8(run.output);
      // The leading 0 is the returned id, and the message follows directly after the line break.
      EXPECT_TRUE(output.startsWith("0\n<" + pipe + "> was not stored: ")) << output.toStdString();
      EXPECT_TRUE(output.contains("not a regular file")) << output.toStdString();
    }
  }
  EXPECT_EQ(content(2), "kept");
  EXPECT_EQ(rows("tree"), 2);
}

}  // namespace
