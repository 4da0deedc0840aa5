/*
 * Imports a small folder tree into a book library and checks what arrives: titles, formats,
 * contents, sizes, checksums, the classes made from folders and the events sent on the way. Before
 * each test the fixture writes the tree to disk, seven files with content and one empty, and fills
 * the global compression table. The tests run an import on the inherited store object, then look
 * rows up by parent id and title or read the books through SQL. Many expected numbers follow from
 * that tree, so a file added to the fixture changes counts in several tests. Id 1 is the root the
 * imports are placed under.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <map>

#include "foundation/mod_crc32.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/shell/shell_link.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/sample_bytes.h"

namespace {

using platform::dao::Recordset;

using testsupport::utf16WithMark;

// The converter is looked up by name because GB18030 is not one of Qt's built-in encodings; the Qt
// in use must have been built with support for it.
QByteArray gb18030(const QString& text) {
  QStringEncoder encoder("GB18030");
  return encoder.encode(text);
}

// The gradient gives the picture varied bytes. Red and green stay in range by themselves (63 * 4 =
// 252, 47 * 5 = 235), while x * y reaches 2961 and is masked to one byte.
QByteArray png() {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format has to be named, since a buffer has no file extension to take it from.
  image.save(&buffer, "PNG");
  return bytes;
}

// One book as it is stored: the columns of its tree row and content row, plus the content read
// back through the store. books() fills it by position, so the order of the fields matters there.
struct Book {
  qint32 pid = 0;
  QString bt;
  qint32 size = 0;
  qint32 attr = 0;
  QString gs;
  qint32 crc = 0;
  QByteArray content;
};

// A folder tree of mixed files imported into a new library, in every crypt
// mode, compared with what the files hold.
class FolderImport : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ModPublic::initPublicVars();
    // These tables are global, not part of the store. "Other" stands for the formats that have no
    // entry of their own.
    Modini::fileTypeZipAssign = {{"txt", 1}, {"png", 0}, {"Other", 1}};
    Modini::fileTypeZipCount = 3;
    const QString chinese = QString::fromUtf8("中文文本，第一行。\r\n第二行：书库管理。\r\n");
    utf8Text = QString::fromUtf8("UTF-8 书 text\r\n").repeated(40).toUtf8();
    gbText = gb18030(chinese.repeated(30));
    // Kept as a string, not as bytes: the file on disk is UTF-16 with a mark, but the stored
    // content is compared with the UTF-8 form of this text.
    wideText = chinese.repeated(5);
    picture = png();
    root = path("资料");
    writeFile("资料/utf8.txt", utf8Text);
    writeFile("资料/宽字符.txt", utf16WithMark(wideText));
    writeFile("资料/国标.txt", gbText);
    writeFile("资料/picture.png", picture);
    // Has no content and must not become a book. It is the reason for eight progress messages
    // against seven stored books.
    writeFile("资料/empty.txt", "");
    writeFile("资料/子目录/note.doc", "a small document");
    writeFile("资料/子目录/更深/deep.txt", "deep");
    platform::shell::ShellLink link;
    link.targetPath = root + "/utf8.txt";
    link.workingDirectory = root;
    platform::shell::writeShellLinkFile(root + "/快捷方式.lnk", link);
    // The content a stored shortcut must have: target, one zero character, working directory, in
    // UTF-8. The zero is part of the content, so its length cannot be measured as a C string.
    linkText = (link.targetPath + QChar(u'\0') + link.workingDirectory).toUtf8();
  }
  // Empties the global tables again so that the settings do not leak into tests of other fixtures.
  void TearDown() override {
    Modini::fileTypeZipAssign.clear();
    Modini::fileTypeZipCount = 0;
    LibraryTest::TearDown();
  }

  // Reads the books of the open library, keyed "title.format" like a file name. Classes are left
  // out by path = 0. Two books with the same title and format would share one key, so a duplicate
  // shows only when it is counted in the database or by parent.
  std::map<QString, Book> books() {
    std::map<QString, Book> all;
    Recordset rs = book.myDB().openSql(
        "SELECT tree.id, tree.pid, tree.bt, tree.size, tree.attr, nr.gs, nr.crc FROM tree JOIN nr "
        "ON nr.id = tree.id WHERE tree.path = 0");
    for (; !rs.eof(); rs.moveNext()) {
      Book b{rs.field("pid").toInt(),
             rs.field("bt").toString(),
             rs.field("size").toInt(),
             rs.field("attr").toInt(),
             rs.field("gs").toString(),
             rs.field("crc").toInt(),
             {}};
      // The content goes through getNR instead of the query, because the raw column may be
      // compressed or encrypted.
      book.getNR(rs.field("id").toInt(), b.content);
      all[b.bt + "." + b.gs] = b;
    }
    return all;
  }
  // Gives the id of the class with this title directly under pid, or 0 when there is none.
  qint32 classId(qint32 pid, const QString& title) { return book.findPidPath(pid, title); }

  QString root;
  QByteArray utf8Text, gbText, picture, linkText;
  QString wideText;
};

TEST_F(FolderImport, MixedFilesReadBackInEveryCryptMode) {
  // Each mode gets a library of its own, and the mode is set before the import so that the
  // contents are written under it.
  for (qint32 mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    const QString libPath = path(QString("mode%1.ebl").arg(mode));
    ASSERT_TRUE(book.createBookMDB(libPath));
    ASSERT_TRUE(book.openDB(libPath));
    ASSERT_TRUE(book.setEncodeType(mode));

    EXPECT_EQ(book.insertOrUpdateDirs(root, "*", 1), 7);

    const qint32 top = classId(1, QString::fromUtf8("资料"));
    ASSERT_NE(top, 0);
    const qint32 sub = classId(top, QString::fromUtf8("子目录"));
    const qint32 deeper = classId(sub, QString::fromUtf8("更深"));
    // Checking only the deepest class is enough to stop the test early: it is looked up through
    // sub, which is looked up through top.
    ASSERT_NE(deeper, 0);
    EXPECT_EQ(book.attrByid(top) & 0x10, 0x10);

    auto all = books();
    ASSERT_EQ(all.size(), 7u);
    struct Expect {
      QString key;
      qint32 pid;
      QByteArray content;
    } expected[] = {
        {"utf8.txt", top, utf8Text},
        {QString::fromUtf8("宽字符.txt"), top, wideText.toUtf8()},
        {QString::fromUtf8("国标.txt"), top, gbText},
        {"picture.png", top, picture},
        {QString::fromUtf8("快捷方式.lnk"), top, linkText},
        {"note.doc", sub, "a small document"},
        {"deep.txt", deeper, "deep"},
    };
    // Size and checksum are compared with the plain content, so they must describe the book before
    // compression and encryption, whatever the mode.
    for (const Expect& e : expected) {
      SCOPED_TRACE(e.key.toStdString());
      ASSERT_EQ(all.count(e.key), 1u);
      const Book& b = all[e.key];
      EXPECT_EQ(b.pid, e.pid);
      EXPECT_EQ(b.content, e.content);
      EXPECT_EQ(b.size, e.content.size());
      EXPECT_EQ(b.crc, Modcrc32::getCRC32(e.content));
      EXPECT_EQ(b.attr & 0x20, 0x20);
      EXPECT_EQ(b.attr & ~0x3F, 0) << "no bit of the system's own";
    }
    // The last two numbers are the lengths of "a small document" (16) and "deep" (4). Both lie in
    // sub-folders, so the sum covers the whole subtree.
    EXPECT_EQ(book.sizePid(top), utf8Text.size() + wideText.toUtf8().size() + gbText.size() +
                                     picture.size() + linkText.size() + 16 + 4);
    // Seven books and the two classes below top; top itself is not counted.
    EXPECT_EQ(book.countPid(top), 9);
    EXPECT_EQ(QStringDecoder("GB18030")
                  .decode(all[QString::fromUtf8("国标.txt")].content)
                  .
                  operator QString(),
              QStringDecoder("GB18030").decode(gbText).operator QString());

    // Deleting the top class must take the subtree along in each of these tables. Id 1 is excluded
    // because the root row stays.
    ASSERT_TRUE(book.deletePath(top));
    for (const char* table : {"tree", "nr", "note", "file"}) {
      EXPECT_EQ(book.myDB()
                    .openSql(QString("SELECT id FROM \"%1\" WHERE id > 1").arg(table))
                    .recordCount(),
                0)
          << table;
    }
    book.closeDB();
  }
}

TEST_F(FolderImport, ProgressEventsAndTheCallersPath) {
  std::vector<QString> messages;
  std::vector<qint32> parents;
  book.setIhwnd(3);
  const auto onShowMsg = book.showMsg.subscribe([&](qint32 hwnd, const QString& text, bool&) {
    EXPECT_EQ(hwnd, 3);
    messages.push_back(text);
  });
  const auto onUpdateParent =
      book.updateParent.subscribe([&](qint32 pid) { parents.push_back(pid); });

  // importFolder takes the folder by reference and shortens it, hence a named variable and not a
  // temporary.
  QString folder = root + "/";
  const store::FolderImport imported = book.importFolder(folder, "*", 1);
  EXPECT_EQ(imported.stored, 7);
  EXPECT_EQ(imported.emptyLeftOut, 1) << "the empty file is counted apart";
  EXPECT_EQ(folder, root) << "the trailing separator goes from the caller's variable";
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  const qint32 sub = classId(top, QString::fromUtf8("子目录"));
  const qint32 deeper = classId(sub, QString::fromUtf8("更深"));
  // The event carries the parent of a folder that is finished, deepest first: the innermost folder
  // reports sub, the sub-folder reports top, and the imported folder reports the root, 1.
  EXPECT_EQ(parents, (std::vector<qint32>{sub, top, 1}));
  EXPECT_EQ(messages.size(), 8u) << "one per file, the empty one included";
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Importing: " + root + "/empty.txt"),
            messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Importing: " + root + QString::fromUtf8("/子目录/更深/deep.txt")),
            messages.end());
  EXPECT_NE(deeper, 0);

  // A second import updates the same rows.
  const qint32 rowsBefore = book.treeRecCount();
  writeFile("资料/utf8.txt", "changed");
  EXPECT_EQ(book.insertOrUpdateDirs(root, "*", 1), 7);
  EXPECT_EQ(book.treeRecCount(), rowsBefore);
  QByteArray b;
  book.getNR(book.findNrBT(top, "utf8", "txt"), b);
  EXPECT_EQ(b, "changed");
}

TEST_F(FolderImport, OnlyTheAskedFormatAndAFileBesideAClassOfItsTitle) {
  // The title without its extension equals the name of the sub-folder, so a class and a book of
  // the same title end up side by side under top. Neither may be taken for the other.
  writeFile("资料/子目录.txt", "beside the class");
  QString folder = root;
  const store::FolderImport imported = book.importFolder(folder, "txt", 1);
  // The four text files with content from the fixture and the one added above; the empty file also
  // has the asked format and is counted apart.
  EXPECT_EQ(imported.stored, 5);
  EXPECT_EQ(imported.emptyLeftOut, 1);
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  const qint32 sub = classId(top, QString::fromUtf8("子目录"));
  EXPECT_NE(sub, 0);
  const qint32 beside = book.findNrBT(top, QString::fromUtf8("子目录"), "txt");
  EXPECT_NE(beside, 0);
  EXPECT_NE(beside, sub);
  EXPECT_TRUE(book.isPath(sub));
  EXPECT_EQ(book.countPid(sub), 2) << "the sub-sub-class and its text; no .doc";
}

// A library made with table names of its own, a quote and a blank among
// them, finds what an import stored: a second import of the same folder
// updates its books instead of adding them again.
TEST_F(FolderImport, ASecondImportIntoOwnTableNamesAddsNothing) {
  const QString own = path("Own.ebl");
  ASSERT_TRUE(book.createBookMDB(own, "my \"tree\"", "my nr"));
  ASSERT_TRUE(book.openDB(own, "my \"tree\"", "my nr"));
  const qint32 first = book.insertOrUpdateDirs(root, "txt", 1);
  ASSERT_GT(first, 0);
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  ASSERT_NE(top, 0);
  EXPECT_NE(book.findNrBT(top, "utf8", "txt"), 0);
  const qint32 before = book.countPid(1);
  // Equal results alone would not prove an update, since a repeated import that added everything
  // again would return the same number. The child count and the unchanged class id settle it.
  EXPECT_EQ(book.insertOrUpdateDirs(root, "txt", 1), first);
  EXPECT_EQ(book.countPid(1), before);
  EXPECT_EQ(classId(1, QString::fromUtf8("资料")), top);
}

TEST_F(FolderImport, SymbolicLinksAreNotFollowed) {
  // This link points back to the folder it lies in, so a walk that followed it would go round in
  // circles. The second link would only add a book. The .lnk file of the fixture is an ordinary
  // file and is still imported, which keeps the count at 7.
  ASSERT_TRUE(QFile::link(root, root + "/loop"));
  ASSERT_TRUE(QFile::link(root + "/utf8.txt", root + "/linked.txt"));
  EXPECT_EQ(book.insertOrUpdateDirs(root, "*", 1), 7);
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  EXPECT_EQ(classId(top, "loop"), 0);
  EXPECT_EQ(book.findNrBT(top, "linked"), 0);
}

// A pipe, a socket and links to a pipe and to a device are no books: the
// walk passes them by unopened, imports the rest and says how many pipes,
// sockets and devices it left out (links are never followed, so they are
// not counted, nor is a dot name). The import runs in a child with a time
// limit, since a pipe opened for reading waits for ever.
TEST_F(FolderImport, PipesSocketsAndDevicesAreLeftOutOfTheWalk) {
  for (const char* name : {"/pipe.txt", "/子目录/deeper-pipe", "/.hidden-pipe"}) {
    const QByteArray pipe = QFile::encodeName(root + name);
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0) << name;
  }
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  // The braces fill the address with zeros. As the name is checked to be shorter than sun_path,
  // the copied bytes are still followed by a terminating zero.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketName = QFile::encodeName(root + "/socket.txt");
  ASSERT_LT(socketName.size(), static_cast<qsizetype>(sizeof address.sun_path));
  std::memcpy(address.sun_path, socketName.constData(), socketName.size());
  // Binding is what creates the socket file in the folder; nothing needs to listen or connect.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(QFile::link(root + "/pipe.txt", root + "/to-pipe.txt"));
  ASSERT_TRUE(QFile::link("/dev/zero", root + "/zero.txt"));
  // The child opens the library with a store object of its own, so it is closed here and opened
  // again afterwards to look at the rows.
  book.closeDB();
  const testsupport::ChildRun run = testsupport::runInChild(
      [&] {
        ctreebook importer;
        if (!importer.openDB(lib)) return QByteArray("not opened");
        QString folder = root;
        const store::FolderImport all = importer.importFolder(folder, "*", 1);
        const store::FolderImport texts = importer.importFolder(folder, "txt", 1);
        QByteArray counts;
        for (const store::FolderImport& done : {all, texts}) {
          // For "*" this gives 7 stored and 3 left out: pipe.txt, deeper-pipe and socket.txt. For
          // "txt" it gives 4 and 2, as deeper-pipe has no such extension. The dot name and the
          // links are in neither number.
          counts +=
              QByteArray::number(done.stored) + ' ' + QByteArray::number(done.specialLeftOut) + ';';
        }
        return counts;
      },
      60);
  ::close(listening);
  ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned);
  EXPECT_EQ(run.output, "7 3;4 2;") << "stored and left out, of every format and of text files";
  ASSERT_TRUE(book.openDB(lib));
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  for (const char* title : {"pipe", "socket", "to-pipe", "zero"})
    EXPECT_EQ(book.findNrBT(top, title), 0) << title;
}

// A file too long for a book's 32-bit length is reported and skipped unread,
// by the folder import and by the single-file entry points alike.
TEST_F(FolderImport, AFileOfTwoGibibytesIsReportedAndTheImportGoesOn) {
  const QString huge = root + "/huge.bin";
  QFile f(huge);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 2147483648 bytes, one more than a qint32 can hold. The shift is done in 64 bits because it
  // would not fit an int.
  ASSERT_TRUE(f.resize(qint64(1) << 31));  // sparse
  f.close();
  QStringList messages;
  const auto onShowMsg2 =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
  EXPECT_EQ(book.insertOrUpdateDirs(root, "*", 1), 7);
  const qint32 top = classId(1, QString::fromUtf8("资料"));
  EXPECT_EQ(book.findNrBT(top, "huge", "bin"), 0);
  EXPECT_TRUE(messages.contains(huge + " is too large to be stored."));
  EXPECT_EQ(book.insertFile(top, huge), 0);
  EXPECT_EQ(book.insertOrUpdateFile(top, huge), 0);
}

TEST_F(FolderImport, AMissingFolderOrAClosedLibraryImportsNothing) {
  std::vector<qint32> parents;
  const auto onUpdateParent2 =
      book.updateParent.subscribe([&](qint32 pid) { parents.push_back(pid); });
  EXPECT_EQ(book.insertOrUpdateDirs(path("nowhere"), "*", 1), 0);
  const qint32 made = classId(1, "nowhere");
  // Whether a missing folder leaves an empty class behind is left open; if it does, the class must
  // carry the normal attribute of a class.
  if (made != 0) {
    EXPECT_EQ(book.attrByid(made), 16) << "never the all-bits word of a failed query";
  }
  book.closeDB();
  // The first import may have sent events, so the list is emptied before checking that a closed
  // library sends none.
  parents.clear();
  EXPECT_EQ(book.insertOrUpdateDirs(root, "*", 1), 0);
  EXPECT_TRUE(parents.empty());
}

TEST_F(FolderImport, FileListImportInTitleOrder) {
  const qint32 cls = book.insertPathBT("List", 1);
  // The call returns false even though the books are stored, so the outcome is read from the rows.
  EXPECT_FALSE(book.loadFromFileLX(cls, root + "/"));
  IdArray ids;
  const qint32 n = book.getNRSubID(cls, ids);
  ASSERT_EQ(n, 5) << "files only, the empty one left out, no sub-folders";
  QStringList titles;
  // The id array is filled from index 1, so the loop runs from 1 to n inclusive.
  for (qint32 i = 1; i <= n; ++i) titles << book.BTByID(ids[i]);
  QStringList sorted = titles;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(titles, sorted);
  // Without the trailing separator the same books must be found again, so the count stays at 5.
  EXPECT_FALSE(book.loadFromFileLX(cls, root));
  EXPECT_EQ(book.getNRSubID(cls, ids), 5);
}

}  // namespace
