#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bulk/file_bulk.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/bulk/fake_list.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"

namespace {

using bulk::FileBulk;
using bulktest::FakeList;

class FileBulkTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    engine.setStatusSink([this](const QString& text) {
      status << text;
      if (onStatus) onStatus(text);
    });
  }
  // The root: the test's folder without its trailing "/".
  QString root() const { return dir().chopped(1); }
  QStringList workPaths() const {
    QStringList t;
    for (int i = 1; i <= engine.workCount(); ++i) t << engine.row(i).oldPath.mid(dir().size());
    return t;
  }
  // A computed work list of (old, new, text) shown in `list`.
  void compute(FakeList& list, const std::vector<std::tuple<QString, QString, QString>>& rows) {
    engine.clearWorkList();
    for (const auto& [o, n, t] : rows) engine.addWorkRow(o, n, t);
    engine.setupColumns(list, bulk::Layout::NewAndOld);
    engine.fillList(list, bulk::Layout::NewAndOld);
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

  FileBulk engine;
  QStringList status;
  std::function<void(const QString&)> onStatus;
};

// The filter and the walk: name order without regard to case, a folder's own
// files before its sub-folders', depth first; no hidden names.
TEST_F(FileBulkTest, SearchFilesByFilterInNameOrder) {
  for (const char* name : {"b.TXT", "a.txt", "C.htm", "readme", ".hidden.txt", "Zeta/z.txt",
                           "alpha/y.txt", "alpha/deep/x.TXT", "beta/w.htm"}) {
    writeFile(name, "x");
  }
  struct Case {
    const char* filter;
    bool lower;
    QStringList paths;
  };
  const std::vector<Case> cases = {
      {"", false, {"a.txt", "b.TXT", "C.htm", "readme"}},
      {"*", false, {"a.txt", "b.TXT", "C.htm", "readme"}},
      {"TXT", true, {"a.txt", "b.TXT", "alpha/y.txt", "alpha/deep/x.TXT", "Zeta/z.txt"}},
      {"*.txt", false, {"a.txt", "b.TXT"}},
      {"htm", true, {"C.htm", "beta/w.htm"}},
  };
  for (const Case& k : cases) {
    FakeList list;
    status.clear();
    const int found = engine.searchToList(list, dir(), k.filter, true, k.lower);
    EXPECT_EQ(workPaths(), k.paths) << k.filter;
    EXPECT_EQ(found, k.paths.size());
    EXPECT_EQ(list.count(), k.paths.size());
    EXPECT_EQ(status.last(), QString::number(found) + " files searched.");
  }
  engine.searchFolders(root(), true);
  FakeList list;
  engine.searchToList(list, root(), "", false, true);
  EXPECT_EQ(workPaths(), (QStringList{"alpha", "beta", "Zeta", "alpha/deep"}));
}

TEST_F(FileBulkTest, DeletesSelectedFilesLastFirst) {
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) writeFile(name, "x");
  FakeList list;
  engine.searchToList(list, root(), "txt", true, false);
  list.select({1, 3});
  status.clear();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opDelete), 2);
  EXPECT_EQ(status, (QStringList{"Processing<" + path("3.txt") + "> ...",
                                 "Processing<" + path("1.txt") + "> ..."}));
  EXPECT_EQ(list.count(), 1);
  EXPECT_FALSE(exists("1.txt"));
  EXPECT_TRUE(exists("2.txt"));
  EXPECT_FALSE(exists("3.txt"));
}

// A rename that would replace a file, leave the folder or take a name the
// file system of the user's other systems refuses fails its row only.
TEST_F(FileBulkTest, RenamesRefuseBadOrTakenNames) {
  writeFile("a.txt", "a");
  writeFile("taken.txt", "t");
  writeFile("sub/keep.txt", "k");
  struct Case {
    const char* newName;
    bool done;
  };
  const std::vector<Case> cases = {
      {"taken.txt", false}, {"st*r.txt", false}, {"sub/a.txt", false}, {"../a.txt", false},
      {"..", false},        {"", false},         {"c:d.txt", false},   {"ok.txt", true},
  };
  for (const Case& k : cases) {
    const QString from = exists("a.txt") ? path("a.txt") : path("ok.txt");
    FakeList list;
    compute(list, {{from, path(k.newName), ""}});
    list.selectAll();
    EXPECT_EQ(engine.doSelected(list, FileBulk::opRename), k.done ? 1 : 0) << k.newName;
    EXPECT_EQ(list.count(), k.done ? 0 : 1) << k.newName;
  }
  EXPECT_TRUE(exists("ok.txt"));
  EXPECT_EQ(readFile(path("taken.txt")), "t");
  EXPECT_EQ(readFile(path("sub/keep.txt")), "k");
  EXPECT_FALSE(exists("sub/a.txt"));

  // Right after a search no new name was computed: nothing is renamed.
  FakeList list;
  engine.searchToList(list, root(), "txt", true, false);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRename), 0);
  EXPECT_TRUE(exists("ok.txt"));
}

TEST_F(FileBulkTest, MovesCreateTheirFoldersAndNeedASubPath) {
  writeFile("a.txt", "a");
  writeFile("b.txt", "b");
  FakeList list;
  compute(list, {{path("a.txt"), path("into/a.txt"), ""}, {path("b.txt"), path("s/b.txt"), "s"}});
  list.select({1});
  EXPECT_EQ(engine.doSelected(list, FileBulk::opMoveToSubPath), 0);
  EXPECT_EQ(list.count(), 2);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opMoveToSubPath), 1);
  EXPECT_TRUE(exists("s/b.txt"));
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opMoveToPath), 1);
  EXPECT_EQ(readFile(path("into/a.txt")), "a");
}

// Codes 4 and 7 keep the text of every encoding and write each back in the
// encoding, mark and line ends it came in; a file that is no text, or would
// be left empty, stays as it was and fails its row.
TEST_F(FileBulkTest, RewritesKeepTheTextOfEveryEncoding) {
  const QString text = QString::fromUtf8("中文 line\r\n\r\n  \r\nsecond 𝄞");
  const QString expected = QString::fromUtf8("中文 line\r\nsecond 𝄞");
  QByteArray utf16("\xFF\xFE", 2);
  utf16 += platform::text::encodeUtf16Le(text);
  struct Case {
    const char* name;
    QByteArray bytes;
    QByteArray written;
  };
  const std::vector<Case> cases = {
      {"utf8.txt", text.toUtf8(), expected.toUtf8()},
      {"bom.txt", "\xEF\xBB\xBF" + text.toUtf8(), "\xEF\xBB\xBF" + expected.toUtf8()},
      {"gb.txt", platform::text::encodeGb18030(text), platform::text::encodeGb18030(expected)},
      {"utf16.txt", utf16, "\xFF\xFE" + platform::text::encodeUtf16Le(expected)},
  };
  FakeList list("11");
  engine.clearWorkList();
  for (const Case& k : cases) engine.addWorkRow(writeFile(k.name, k.bytes), {}, {});
  const QByteArray binary("ab\0\r\n\r\ncd", 9);
  engine.addWorkRow(writeFile("binary.txt", binary), {}, {});
  engine.addWorkRow(writeFile("blank.txt", " \r\n\r\n"), {}, {});
  engine.fillList(list, bulk::Layout::Plain);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opDelNullLines), 4);
  for (const Case& k : cases) EXPECT_EQ(readFile(path(k.name)), k.written) << k.name;
  EXPECT_EQ(readFile(path("binary.txt")), binary);
  EXPECT_EQ(readFile(path("blank.txt")), " \r\n\r\n");
  EXPECT_EQ(engine.notes(),
            QStringList{"binary.txt: not a text in a known encoding; left as it was."});
  EXPECT_EQ(list.count(), 6);

  // Replacement on the same rows; a text in which nothing matched is not
  // written and not counted, and one replaced by nothing is left.
  engine.replacements().srcRep(QString::fromUtf8("中文\\#/汉字\r\nsecond 𝄞\\#/"));
  EXPECT_EQ(engine.doSelected(list, FileBulk::opReplace), 4);
  EXPECT_EQ(readFile(path("gb.txt")),
            platform::text::encodeGb18030(QString::fromUtf8("汉字 line\r\n")));
  EXPECT_EQ(readFile(path("blank.txt")), " \r\n\r\n");
  writeFile("only.txt", "drop");
  engine.replacements().srcRep("drop\\#/");
  compute(list, {{path("only.txt"), "", ""}});
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opReplace), 0);
  EXPECT_EQ(readFile(path("only.txt")), "drop");
}

// Only what is replaced changes: texts that read cleanly in no encoding
// (Latin-1, bytes FF FE inside an 8-bit text) are left byte for byte and
// reported; UTF-16 without a mark is found by its clean reading and stays
// UTF-16; LF line ends stay LF; a text without a match is not written.
TEST_F(FileBulkTest, RewritesChangeOnlyWhatTheyReplace) {
  const QByteArray latin1 = "caf\xE9 old\r\nna\xEFve old\r\n";
  const QByteArray ffFe = "old text \xFF\xFE with a mark inside\r\n";
  const QByteArray bareUtf16 = platform::text::encodeUtf16Le(QString::fromUtf8("书 old\r\n"));
  const QByteArray lfOnly = "old\n\n  \nkept\n";
  const QByteArray noMatch = "nothing here\r\n\r\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    QByteArray replaced;
    QByteArray withoutBlanks;
  };
  const std::vector<Case> cases = {
      {"latin1.txt", latin1, latin1, latin1},
      {"fffe.txt", ffFe, ffFe, ffFe},
      {"bare16.txt", bareUtf16, platform::text::encodeUtf16Le(QString::fromUtf8("书 new\r\n")),
       platform::text::encodeUtf16Le(QString::fromUtf8("书 new\r\n"))},
      {"lf.txt", lfOnly, "new\n\n  \nkept\n", "new\nkept\n"},
      {"nomatch.txt", noMatch, noMatch, "nothing here\r\n"},
  };
  FakeList list("11");
  engine.clearWorkList();
  for (const Case& k : cases) engine.addWorkRow(writeFile(k.name, k.bytes), {}, {});
  engine.fillList(list, bulk::Layout::Plain);
  list.selectAll();
  engine.replacements().srcRep("old\\#/new");
  EXPECT_EQ(engine.doSelected(list, FileBulk::opReplace), 2);
  for (const Case& k : cases) EXPECT_EQ(readFile(path(k.name)), k.replaced) << k.name;
  EXPECT_EQ(engine.notes(),
            (QStringList{"fffe.txt: not a text in a known encoding; left as it was.",
                         "latin1.txt: not a text in a known encoding; left as it was."}));
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opDelNullLines), 2);
  for (const Case& k : cases) EXPECT_EQ(readFile(path(k.name)), k.withoutBlanks) << k.name;
}

// Two pages of one name into one destination: the second gets a numbered
// name instead of replacing the first one's text, so each page is deleted
// only with its own text kept.
TEST_F(FileBulkTest, PagesOfOneNameNeverReplaceEachOthersText) {
  writeFile("one/index.htm", "<html><body>first page</body></html>");
  writeFile("two/index.htm", "<html><body>second page</body></html>");
  FakeList pages;
  engine.clearWorkList();
  for (const char* name : {"one/index.htm", "two/index.htm"}) engine.addWorkRow(path(name), {}, {});
  engine.fillList(pages, bulk::Layout::Plain);
  pages.selectAll();
  EXPECT_EQ(engine.doSelected(pages, FileBulk::opHtmToTxt, true, path("out")), 2);
  const QStringList written = QDir(path("out")).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(written.size(), 2) << written.join(' ').toStdString();
  QByteArray texts;
  for (const QString& name : written) texts += readFile(path("out/" + name));
  EXPECT_TRUE(texts.contains("first page"));
  EXPECT_TRUE(texts.contains("second page"));
  EXPECT_FALSE(exists("one/index.htm"));
  EXPECT_FALSE(exists("two/index.htm"));
}

// A name whose bytes are not UTF-8 reads as the name of another file ("x"
// FF ".tmp" and "x" U+FFFD ".tmp" both read "x\uFFFD.tmp"): such rows are
// listed with a mark and every command passes them over with a message, so
// acting on one never touches the other.
TEST_F(FileBulkTest, NamesThatAreNotUtf8AreMarkedAndLeftAlone) {
  QDir().mkpath(path("names"));
  const QByteArray folder = QFile::encodeName(path("names"));
  for (const QByteArray& name : {QByteArray("x\xFF.tmp"), QByteArray("x\xEF\xBF\xBD.tmp")}) {
    const int fd = ::open((folder + "/" + name).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, name.constData(), name.size()), name.size());
    ::close(fd);
  }
  writeFile("names/plain.tmp", "plain");
  FakeList list;
  engine.searchToList(list, path("names"), "tmp", true, false);
  // The listing reads both names as one.
  ASSERT_EQ(list.count(), 2);
  int marked = 0;
  for (const QString& text : list.texts()) marked += text.startsWith("(?) ") ? 1 : 0;
  EXPECT_EQ(marked, 1);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opDelete), 1);
  EXPECT_EQ(::access((folder + "/x\xFF.tmp").constData(), F_OK), 0);
  EXPECT_EQ(::access((folder + "/x\xEF\xBF\xBD.tmp").constData(), F_OK), 0);
  EXPECT_EQ(engine.notes().size(), 1);
  EXPECT_TRUE(engine.notes().value(0).endsWith(": the name is not UTF-8; skipped."));
}

TEST_F(FileBulkTest, PagesBecomeTextFilesBesideThemOrInTheDestination) {
  writeFile("one/p1.htm", "<html><body>first page</body></html>");
  writeFile("two/p2.html", "<html><body>second page</body></html>");
  writeFile("two/empty.htm", "<html><body></body></html>");
  FakeList list;
  engine.searchToList(list, root(), "", true, true);
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opHtmToTxt), 2);
  EXPECT_TRUE(readFile(path("one/p1.txt")).contains("first page"));
  EXPECT_TRUE(readFile(path("two/p2.txt")).contains("second page"));

  engine.searchToList(list, root(), "htm*", true, true);
  FakeList pages;
  engine.clearWorkList();
  for (const char* name : {"one/p1.htm", "two/p2.html", "two/empty.htm"}) {
    engine.addWorkRow(path(name), {}, {});
  }
  engine.fillList(pages, bulk::Layout::Plain);
  pages.selectAll();
  EXPECT_EQ(engine.doSelected(pages, FileBulk::opHtmToTxt, true, path("out") + "/"), 2);
  EXPECT_TRUE(exists("out/p1.txt"));
  EXPECT_TRUE(exists("out/p2.txt"));
  EXPECT_FALSE(exists("one/p1.htm"));
  EXPECT_TRUE(exists("two/empty.htm"));
  EXPECT_EQ(pages.count(), 1);
}

// The engine never deletes, renames or moves a library this program holds
// open, nor renames a folder holding one.
TEST_F(FileBulkTest, OpenLibrariesAreLeftAlone) {
  ctreebook book;
  const QString lib = path("lib/Books.ebl");
  QDir().mkpath(path("lib"));
  ASSERT_TRUE(book.createBookMDB(lib));
  ASSERT_TRUE(book.openDB(lib));
  FakeList list;
  compute(list, {{lib, path("lib/Other.ebl"), "x"}});
  for (int code :
       {FileBulk::opDelete, FileBulk::opRename, FileBulk::opMoveToPath, FileBulk::opDelNullLines}) {
    list.selectAll();
    EXPECT_EQ(engine.doSelected(list, code), 0) << code;
  }
  compute(list, {{path("lib"), path("renamed"), ""}});
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRenamePath), 0);
  EXPECT_TRUE(QFileInfo::exists(lib));
  book.closeDB();
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRenamePath), 1);
}

TEST_F(FileBulkTest, VanishedFilesAndReadOnlyFoldersFailOnlyTheirRows) {
  writeFile("a.txt", "a");
  writeFile("gone.txt", "g");
  writeFile("b.txt", "b");
  FakeList list;
  engine.searchToList(list, root(), "txt", true, false);
  QFile::remove(path("gone.txt"));
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opDelete), 2);
  EXPECT_EQ(list.texts().size(), 1);
  EXPECT_FALSE(exists("a.txt"));
  EXPECT_FALSE(exists("b.txt"));

  writeFile("ro/c.txt", "c");
  writeFile("d.txt", "d");
  const testsupport::WriteLock lock(path("ro"));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  compute(list, {{path("ro/c.txt"), path("ro/c2.txt"), ""}, {path("d.txt"), path("d2.txt"), ""}});
  list.selectAll();
  EXPECT_EQ(engine.doSelected(list, FileBulk::opRename), 1);
  EXPECT_TRUE(exists("ro/c.txt"));
  EXPECT_TRUE(exists("d2.txt"));
}

// Stop during a long run: the rows done are renamed and gone from the list,
// the others stay whole under their old names, and the count says so.
TEST_F(FileBulkTest, StopDuringManyRenamesLeavesEveryFileWhole) {
  constexpr int kFiles = 1000;
  engine.clearWorkList();
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QString("f%1.txt").arg(i, 4, 10, QChar('0'));
    engine.addWorkRow(writeFile(name, name.toUtf8()), path("n" + name), {});
  }
  FakeList list;
  engine.fillList(list, bulk::Layout::NewAndOld);
  list.selectAll();
  int rows = 0;
  onStatus = [&](const QString&) {
    if (++rows == 400) engine.stop();
  };
  const int done = engine.doSelected(list, FileBulk::opRename);
  EXPECT_GE(done, 399);
  EXPECT_LE(done, 400);
  EXPECT_EQ(list.count(), kFiles - done);
  int renamed = 0;
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QString("f%1.txt").arg(i, 4, 10, QChar('0'));
    const bool atNew = exists("n" + name);
    EXPECT_NE(atNew, exists(name)) << name.toStdString();
    EXPECT_EQ(readFile(path(atNew ? "n" + name : name)), name.toUtf8());
    renamed += atNew;
  }
  EXPECT_EQ(renamed, done);
}

TEST(BulkNames, NormalizeTypeAndNameCheck) {
  const std::vector<std::pair<QString, QString>> types = {
      {"TXT", "txt"}, {"*.txt", "txt"}, {"", "*"}, {"  ", "*"}, {"a.b.C", "b.c"}, {" Htm ", "htm"}};
  for (const auto& [in, out] : types) EXPECT_EQ(bulk::normalizeType(in), out) << in.toStdString();
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a:b", "a*", "a?", "\"a", "<a", "a>", "a|b",
                          "a\tb", "a\nb"}) {
    EXPECT_FALSE(bulk::isAllowedName(bad)) << bad;
  }
  for (const char* good : {"a.txt", "...x", ".htm", "中文 名.txt", "a b"}) {
    EXPECT_TRUE(bulk::isAllowedName(QString::fromUtf8(good))) << good;
  }
}

}  // namespace
