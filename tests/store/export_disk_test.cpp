#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "foundation/mod_public.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"
#include "tests/store/copy_fixture.h"
#include "tests/support/crafted_sql.h"

namespace {

class ExportDisk : public storetest::CopyTest {
 protected:
  void SetUp() override {
    CopyTest::SetUp();
    out = path("out");
    outside = path("outside");
    QDir().mkpath(outside);
    savedLinkTypes = ModPublic::browserTypeExts[9];
    ModPublic::browserTypeExts[9] = "url;lnk;link";
  }
  void TearDown() override {
    ModPublic::browserTypeExts[9] = savedLinkTypes;
    CopyTest::TearDown();
  }
  // Every file and folder under `root`, relative to it, sorted.
  static QStringList listing(const QString& root) {
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
  }
  QString out;
  QString outside;
  QString savedLinkTypes;
};

// A class becomes a folder named after its title, each book a file named
// after its title and format holding the decoded content; the count is the
// number of books written (an empty book writes no file).
TEST_F(ExportDisk, ClassTreeBecomesFoldersAndFiles) {
  ASSERT_TRUE(book.setEncodeType(3));
  const qint32 cls = book.insertPathBT("Class", 1);
  textBook(cls, "Long", storetest::sampleText(3));
  book.insertBinData(cls, "Pic", QByteArray("\x89PNG\0\1\2", 7), 7, "png");
  const qint32 sub = book.insertPathBT("Sub", cls);
  textBook(sub, "Inner", "inner");
  book.insertNRBT("Empty", sub, "txt");
  book.insertPathBT("Nothing", cls);

  QString target = out + "/";
  EXPECT_EQ(book.saveToFileLX(cls, target), 3);
  EXPECT_EQ(target, out);
  EXPECT_EQ(listing(out), QStringList({"Class", "Class/Long.txt", "Class/Nothing", "Class/Pic.png",
                                       "Class/Sub", "Class/Sub/Inner.txt"}));
  EXPECT_EQ(readFile(out + "/Class/Long.txt"), storetest::sampleText(3));
  EXPECT_EQ(readFile(out + "/Class/Pic.png"), QByteArray("\x89PNG\0\1\2", 7));
  EXPECT_TRUE(messages.contains("Exporting <Long>"));
  EXPECT_EQ(messages.count("export finished."), 3);

  // A second run replaces the files of the same names; two books of one
  // title and format are both written, the later one under a numbered name.
  textBook(cls, "Long", "newer");
  EXPECT_EQ(book.saveToFileLX(cls, target), 4);
  EXPECT_EQ(readFile(out + "/Class/Long.txt"), storetest::sampleText(3));
  EXPECT_EQ(readFile(out + "/Class/Long (2).txt"), "newer");
  QString none;
  EXPECT_EQ(book.saveToFileLX(cls, none), 0);
}

// Whatever a title or format holds, everything written lies inside the
// folder chosen, each title being one name.
TEST_F(ExportDisk, HostileTitlesStayInsideTheChosenFolder) {
  const struct {
    QString classTitle;
    QString bookTitle;
    QString gs;
    const char* file;
  } cases[] = {
      {"..", "../x", "txt", "__/.._x.txt"},
      {".", "a/b", "txt", "_/a_b.txt"},
      {"", QString::fromUtf8("nul\0in", 6), "txt", "_/nul_in.txt"},
      {
          "a/../..",
          "ctl\x01\t\n",
          "../..",
          "a_.._../ctl___..._..",
      },
      {"ok", "..", "", "ok/__"},  // no format: no extension, so ".." itself is made safe
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QDir(out).removeRecursively();
    const qint32 cls = book.insertPathBT("tmp", 1);
    book.myDB().execute("UPDATE tree SET bt = ? WHERE id = ?", {c.classTitle, cls});
    const qint32 b = textBook(cls, "tmp", "data");
    book.myDB().execute("UPDATE tree SET bt = ? WHERE id = ?", {c.bookTitle, b});
    book.myDB().execute("UPDATE nr SET gs = ? WHERE id = ?", {c.gs, b});
    QString target = out;
    EXPECT_EQ(book.saveToFileLX(cls, target), 1);
    EXPECT_EQ(readFile(out + "/" + c.file), "data")
        << listing(out).join(" | ").toStdString() << messages.join("|").toStdString();
    EXPECT_TRUE(listing(outside).isEmpty());
    const QStringList top =
        QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : top)
      EXPECT_TRUE(name == "out" || name == "outside" || name.startsWith("Books.ebl") ||
                  name.startsWith("Dest.ebl"))
          << name.toStdString();
  }
}

// A class folder that already exists as a link to a place outside is not
// written through.
TEST_F(ExportDisk, FolderLinkedOutsideIsNotWrittenThrough) {
  const qint32 cls = book.insertPathBT("Linked", 1);
  textBook(cls, "B", "data");
  QDir().mkpath(out);
  ASSERT_TRUE(QFile::link(outside, out + "/Linked"));
  QString target = out;
  book.saveToFileLX(cls, target);
  EXPECT_TRUE(listing(outside).isEmpty());
  EXPECT_TRUE(messages.filter("export error: ").size() == 1);
}

// Link books are written as shortcut files holding their target.
TEST_F(ExportDisk, LinkBooksBecomeShortcutFiles) {
  const qint32 cls = book.insertPathBT("Links", 1);
  const QByteArray lnk = QByteArray("/data/file.pdf") + '\0' + "/data";
  book.insertBinData(cls, "Doc", lnk, static_cast<qint32>(lnk.size()), "lnk");
  book.insertBinData(cls, "Site", "https://example.org/", 20, "url");
  QString target = out;
  EXPECT_EQ(book.saveToFileLX(cls, target), 2);
  ASSERT_EQ(listing(out), QStringList({"Links", "Links/Doc.lnk", "Links/Site.url"}))
      << messages.join("|").toStdString();
  const platform::shell::ShellLink link =
      platform::shell::readShellLinkFile(out + "/Links/Doc.lnk");
  EXPECT_EQ(link.targetPath, "/data/file.pdf");
  EXPECT_EQ(link.workingDirectory, "/data");
  EXPECT_EQ(platform::shell::readInternetShortcut(out + "/Links/Site.url"), "https://example.org/");
}

// A media book exports as its whole disk file with the real head, without
// touching the protected original; a missing disk file exports nothing.
TEST_F(ExportDisk, MediaBooksExportTheirWholeFile) {
  QByteArray original(6000, '\0');
  for (int i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 7);
  QByteArray protectedCopy = original;
  for (int i = 1; i < 4096; ++i) protectedCopy[i] = 'R';
  const QString disk = writeFile("media/movie.avi", protectedCopy);
  const qint32 cls = book.insertPathBT("Media", 1);
  const qint32 m = book.insertBinData(cls, "movie", original.left(4096), 4096, "avi");
  makeMedia(book, m, disk, 6000);
  const qint32 gone = book.insertBinData(cls, "gone", original.left(10), 10, "avi");
  makeMedia(book, gone, path("media/missing.avi"), 10);

  QString target = out;
  EXPECT_EQ(book.saveToFileLX(cls, target), 1);
  EXPECT_EQ(readFile(out + "/Media/movie.avi"), original);
  EXPECT_FALSE(QFileInfo::exists(out + "/Media/gone.avi"));
  EXPECT_TRUE(messages.contains("export <gone> failure. "));
  EXPECT_EQ(readFile(disk), protectedCopy);
  EXPECT_TRUE(book.saveToFileByID(m, path("single.avi")));
  EXPECT_EQ(readFile(path("single.avi")), original);
  EXPECT_FALSE(book.saveToFileByID(gone, path("gone.avi")));
}

// A media file is copied in pieces with its head put back, however long it
// is; a file whose length is not the recorded one is not the book's file
// and is not exported.
TEST_F(ExportDisk, MediaBooksAreCopiedInPiecesAndTheirLengthChecked) {
  QByteArray original(3 * 1024 * 1024 + 17, '\0');
  for (int i = 0; i < original.size(); ++i) original[i] = static_cast<char>((i * 7) ^ (i >> 12));
  QByteArray protectedCopy = original;
  for (int i = 1; i < 4096; ++i) protectedCopy[i] = 'R';
  const QString disk = writeFile("media/long.avi", protectedCopy);
  const QString other = writeFile("media/other.avi", protectedCopy + "x");
  const qint32 cls = book.insertPathBT("Media", 1);
  const qint32 m = book.insertBinData(cls, "long", original.left(4096), 4096, "avi");
  makeMedia(book, m, disk, original.size());
  const qint32 changed = book.insertBinData(cls, "other", original.left(4096), 4096, "avi");
  makeMedia(book, changed, other, original.size());

  QString target = out;
  book.saveToFileLX(cls, target);
  EXPECT_EQ(readFile(out + "/Media/long.avi"), original);
  EXPECT_FALSE(QFileInfo::exists(out + "/Media/other.avi"));
  EXPECT_TRUE(messages.contains("export <other> failure. "));
  EXPECT_FALSE(book.saveToFileByID(changed, path("other.avi")));
  EXPECT_FALSE(QFileInfo::exists(path("other.avi")));
  EXPECT_EQ(readFile(disk), protectedCopy);
}

// One book into a folder, or into a file: true only when a file was written.
TEST_F(ExportDisk, SingleBookExports) {
  const qint32 t = textBook(1, "Note", "hello");
  const qint32 empty = book.insertNRBT("Empty", 1, "txt");
  const qint32 cls = book.insertPathBT("Class", 1);
  QString target = out + "/";
  EXPECT_TRUE(book.saveToFile(t, target));
  EXPECT_EQ(target, out);
  EXPECT_EQ(readFile(out + "/Note.txt"), "hello");
  EXPECT_EQ(messages.last(), "<Note> exported. ");
  EXPECT_FALSE(book.saveToFile(empty, target));
  EXPECT_EQ(messages.last(), "<Empty> export failure! ");
  EXPECT_FALSE(book.saveToFile(cls, target));

  EXPECT_TRUE(book.saveToFileByID(t, path("chosen.name")));
  EXPECT_EQ(readFile(path("chosen.name")), "hello");
  EXPECT_FALSE(book.saveToFileByID(empty, path("empty.txt")));
  EXPECT_FALSE(QFileInfo::exists(path("empty.txt")));
  EXPECT_FALSE(book.saveToFileByID(t, path("no/such/folder/x.txt")));
}

// What lies under a locked class is not exported, and the count left out is
// reported.
TEST_F(ExportDisk, LockedClassIsLeftOut) {
  const qint32 cls = book.insertPathBT("Open", 1);
  textBook(cls, "Visible", "v");
  const qint32 locked = book.insertPathBT("Locked", cls);
  book.myDB().execute("UPDATE tree SET attr = attr | 4096 WHERE id = ?", {locked});
  const qint32 secret = textBook(locked, "Secret", "s");
  QString target = out;
  EXPECT_EQ(book.saveToFileLX(cls, target), 1);
  EXPECT_EQ(listing(out), QStringList({"Open", "Open/Visible.txt"}));
  EXPECT_TRUE(messages.contains("1 books under a locked class were left out."));
  EXPECT_FALSE(book.saveToFile(secret, target));
  EXPECT_FALSE(book.saveToFileByID(secret, path("s.txt")));
}

}  // namespace

namespace {

// Titles crafted into a library: a class " .. " makes no folder above the
// chosen one, books whose safe names collide are all written under numbered
// names, and a name the file system refuses is reported and not counted.
TEST_F(ExportDisk, CraftedTitlesNeverLeaveTheFolderOrLoseABook) {
  const qint32 cls = book.insertPathBT("Top", 1);
  const qint32 dots = book.insertPathBT("dots", cls);
  const qint32 inner = book.insertPathBT("x", dots);
  textBook(inner, "b", "inner");
  // 70 characters beyond U+FFFF: 280 bytes, more than a file name may hold.
  const QString tooLong = QString::fromUcs4(U"\U0001F600").repeated(70);
  const qint32 longClass = book.insertPathBT("long", cls);
  textBook(longClass, "lost", "never counted");
  struct Title {
    QString bt;
    QString gs;
    const char* content;
  };
  const Title titles[] = {{"", "", "empty"},
                          {" ", "", "blank"},
                          {"a/b", "txt", "slash"},
                          {"a_b", "txt", "under"},
                          {"long", "txt", "refused"}};
  QStringList sql = {QString("UPDATE tree SET bt=' .. ' WHERE id=%1;").arg(dots),
                     QString("UPDATE tree SET bt='%1' WHERE id=%2;").arg(tooLong).arg(longClass)};
  for (const Title& t : titles) {
    const qint32 id = textBook(cls, "tmp", t.content);
    const QString bt = t.bt == "long" ? tooLong : t.bt;
    sql << QString("UPDATE tree SET bt='%1' WHERE id=%2; UPDATE nr SET gs='%3' WHERE id=%2;")
               .arg(bt)
               .arg(id)
               .arg(t.gs);
  }
  ASSERT_EQ(testsupport::craftSql(lib, sql.join("")), "");

  QString target = out;
  EXPECT_EQ(book.saveToFileLX(cls, target), 5);
  EXPECT_EQ(listing(out), QStringList({"Top", "Top/_", "Top/_ (2)", "Top/__", "Top/__/x",
                                       "Top/__/x/b.txt", "Top/a_b (2).txt", "Top/a_b.txt"}));
  EXPECT_EQ(readFile(out + "/Top/_"), "empty");
  EXPECT_EQ(readFile(out + "/Top/_ (2)"), "blank");
  EXPECT_EQ(readFile(out + "/Top/a_b.txt"), "slash");
  EXPECT_EQ(readFile(out + "/Top/a_b (2).txt"), "under");
  EXPECT_EQ(messages.filter(" failure. ").size(), 2) << messages.join("|").toStdString();
  const QStringList top = QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QString& name : top)
    EXPECT_TRUE(name == "out" || name == "outside" || name.startsWith("Books.ebl") ||
                name.startsWith("Dest.ebl"))
        << name.toStdString();
}

}  // namespace

namespace {

// Gives every page of `file` that holds nothing but `filler` after its first
// four bytes (an overflow page of a long row) a next-page number past the
// file's end, so reading that row fails as on a damaged disk.
void breakOverflowChain(const QString& file, char filler) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const int pageSize =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  ASSERT_GE(pageSize, 512);
  int broken = 0;
  for (qsizetype page = 0; page + pageSize <= bytes.size(); page += pageSize) {
    const QByteArray rest = bytes.mid(page + 4, pageSize - 4);
    if (rest.count(filler) != rest.size()) continue;
    bytes.replace(page, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
    ++broken;
  }
  ASSERT_GT(broken, 0);
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A book whose row the library cannot read (a damaged file) is reported
// with the library's message and counted as failed; the export goes on and
// answers the books it wrote, with and without the reader working ahead.
TEST_F(ExportDisk, ADamagedBookFailsWithItsMessageAndTheRestIsExported) {
  const qint32 cls = book.insertPathBT("Top", 1);
  textBook(cls, "Good", "fine");
  const qint32 bad = textBook(cls, "Bad", "soon long");
  textBook(cls, "Later", "also fine");
  ASSERT_EQ(testsupport::craftSql(
                lib, QString("UPDATE nr SET nr=CAST(replace(hex(zeroblob(12000)), '0', 'D') AS "
                             "BLOB), zed=0, size=24000 WHERE id=%1;")
                         .arg(bad)),
            "");
  book.closeDB();
  breakOverflowChain(lib, 'D');
  ASSERT_TRUE(book.openDB(lib));
  for (const qint32 threads : {1, 4}) {
    SCOPED_TRACE(threads);
    book.setWorkerThreads(threads);
    messages.clear();
    QDir(out).removeRecursively();
    QString target = out;
    EXPECT_EQ(book.saveToFileLX(cls, target), 2);
    EXPECT_EQ(listing(out), QStringList({"Top", "Top/Good.txt", "Top/Later.txt"}));
    EXPECT_EQ(messages.filter("export error: ").size(), 1) << messages.join("|").toStdString();
    EXPECT_EQ(messages.filter("damaged").size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages.contains("export <Bad> failure. "));
  }
}

}  // namespace
