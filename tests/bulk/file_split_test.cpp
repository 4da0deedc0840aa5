#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bulk/file_split.h"
#include "platform/text/encoding.h"
#include "store/open_libraries.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::FileSplitter;

// Numbered lines of `lineBytes` bytes each, CR LF included.
QByteArray numberedLines(int count, int lineBytes) {
  QByteArray text;
  text.reserve(static_cast<qsizetype>(count) * lineBytes);
  for (int i = 1; i <= count; ++i) {
    text += QByteArray::number(i).leftJustified(lineBytes - 2, '.') + "\r\n";
  }
  return text;
}

class FileSplitTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    splitter.setStatusSink([this](const QString& text) {
      status << text;
      if (onStatus) onStatus(text);
    });
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  QStringList names(const QString& folder = QString()) const {
    QStringList found =
        QDir(path(folder))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    found.sort();
    return found;
  }
  // The pieces <title>_001.<ext> ... joined.
  QByteArray joined(const QString& stem, const QString& ext, int count) const {
    QByteArray all;
    for (int i = 1; i <= count; ++i) {
      all += readFile(path(stem + QStringLiteral("_%1.").arg(i, 3, 10, QLatin1Char('0')) + ext));
    }
    return all;
  }
  void execute(const QString& target, const QString& threshold = QStringLiteral("1000")) {
    splitter.execute(target, threshold, options);
  }

  FileSplitter splitter;
  FileSplitter::Options options{QStringLiteral("600")};
  QStringList status;
  std::function<void(const QString&)> onStatus;
};

// 1,500 K of 100-byte lines at 600 K: the first piece ends before the last
// line break of its first 614,400 bytes; three pieces hold the lines in
// order; the original goes only with every piece written.
TEST_F(FileSplitTest, SplitsAtTheLastLineBreakOfEachWindow) {
  const QByteArray text = numberedLines(15360, 100);
  const QString file = writeFile(QStringLiteral("Book.TXT"), text);
  options.deleteOriginal = true;
  execute(file);
  EXPECT_EQ(names(), (QStringList{"Book_001.txt", "Book_002.txt", "Book_003.txt"}));
  EXPECT_EQ(readFile(path("Book_001.txt")), text.first(614400));
  EXPECT_EQ(readFile(path("Book_002.txt")), text.sliced(614400, 614400));
  EXPECT_EQ(joined("Book", "txt", 3), text);
  EXPECT_EQ(status.first(), QStringLiteral("dessecting  ...... ") + file);
  EXPECT_TRUE(status.contains(QStringLiteral("dissecting  ...... ") + path("Book_003.txt")));
  EXPECT_EQ(status.last(), QStringLiteral("Dissection finished!"));
}

TEST_F(FileSplitTest, TheOriginalStaysWhenAPieceFails) {
  const QByteArray text = numberedLines(15360, 100);
  const QString file = writeFile(QStringLiteral("Book.txt"), text);
  ASSERT_TRUE(QDir().mkdir(path("Book_002.txt")));
  options.deleteOriginal = true;
  EXPECT_FALSE(splitter.splitFile(file, options));
  EXPECT_EQ(readFile(file), text);
  EXPECT_EQ(readFile(path("Book_001.txt")), text.first(614400));
  EXPECT_FALSE(exists("Book_003.txt"));
}

// Where a piece ends: line breaks of every kind, none, or one at the
// window's start only (50 K windows, the smallest piece size).
TEST_F(FileSplitTest, CutRuleCases) {
  const QByteArray a(51300, 'a');
  struct Case {
    const char* name;
    QByteArray text;
    QList<QByteArray> pieces;
  };
  const QByteArray lf = a.first(51000) + "\n" + a.first(500);
  const QByteArray cr = a.first(51000) + "\r" + a.first(500);
  // A CR LF pair split by the window's end is one break.
  const QByteArray pairAtEnd = a.first(51199) + "\r\n" + a.first(500);
  const QList<Case> cases = {
      {"none.txt", a, {a + "\r\n"}},
      {"lf.txt", lf, {a.first(51000) + "\r\n", a.first(500) + "\r\n"}},
      {"cr.txt", cr, {a.first(51000) + "\r\n", a.first(500) + "\r\n"}},
      {"pair.txt", pairAtEnd, {a.first(51199) + "\r\n", a.first(500) + "\r\n"}},
      {"startlf.txt", "\n" + a, {"\n" + a + "\r\n"}},
      {"startpair.txt", "\r\n" + a, {"\r\n" + a + "\r\n"}},
      // The last piece keeps its own line end and gets no second one.
      {"ends.txt",
       a.first(51000) + "\r\n" + a.first(300) + "\n",
       {a.first(51000) + "\r\n", a.first(300) + "\n"}},
  };
  options.pieceSize = QStringLiteral("50");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = writeFile(QString::fromLatin1(c.name), c.text);
    EXPECT_TRUE(splitter.splitFile(file, options));
    const QString stem = QFileInfo(file).completeBaseName();
    for (int i = 0; i < c.pieces.size(); ++i) {
      EXPECT_EQ(readFile(path(stem + QStringLiteral("_00%1.txt").arg(i + 1))), c.pieces[i]);
    }
    EXPECT_FALSE(exists(stem + QStringLiteral("_00%1.txt").arg(c.pieces.size() + 1)));
  }
}

// The threshold box below 50 works as 50, the piece size below 50 as 500;
// sizes in K are rounded, halves to even.
TEST_F(FileSplitTest, ThresholdsAndRounding) {
  EXPECT_EQ(FileSplitter::threshold(QStringLiteral(" 30 ")), 50);
  EXPECT_EQ(FileSplitter::pieceBytes(QStringLiteral("30")), 500 * 1024);
  EXPECT_EQ(FileSplitter::pieceBytes(QStringLiteral("50")), 50 * 1024);
  EXPECT_EQ(FileSplitter::sizeInK(1024410), 1000);  // 1,000.4 K
  EXPECT_EQ(FileSplitter::sizeInK(1024512), 1000);  // 1,000.5 K
  EXPECT_EQ(FileSplitter::sizeInK(1024614), 1001);  // 1,000.6 K
  EXPECT_EQ(FileSplitter::sizeInK(1025536), 1002);  // 1,001.5 K

  const QByteArray line = QByteArray(98, 'x') + "\r\n";
  writeFile("d/k1000_4.txt", line.repeated(10245).first(1024410));
  writeFile("d/k1000_6.txt", line.repeated(10247).first(1024614));
  writeFile("d/k40.txt", line.repeated(410));
  writeFile("d/k60.TXT", line.repeated(615));
  writeFile("d/big.htm", line.repeated(20000));
  execute(path("d"), QStringLiteral("1000"));
  EXPECT_EQ(names("d"), (QStringList{"big.htm", "k1000_4.txt", "k1000_6.txt", "k1000_6_001.txt",
                                     "k1000_6_002.txt", "k40.txt", "k60.TXT"}));
  execute(path("d"), QStringLiteral("30"));
  EXPECT_TRUE(exists("d/k60_001.txt"));
  EXPECT_FALSE(exists("d/k40_001.txt"));
  // 700 K at "30" K pieces: pieces of 500 K.
  options.pieceSize = QStringLiteral("30");
  const QString big = writeFile("e/big.txt", line.repeated(7168));
  EXPECT_TRUE(splitter.splitFile(big, options));
  EXPECT_EQ(QFileInfo(path("e/big_001.txt")).size(), 512000);
}

// A file named in the path box is split whatever its size and type; a
// folder needs a number as threshold, and every piece size that is not a
// number splits nothing.
TEST_F(FileSplitTest, PathAndBoxTexts) {
  const QString small = writeFile("a.bin", "12\n34");
  execute(QStringLiteral("  ") + small + QStringLiteral(" "));
  EXPECT_EQ(readFile(path("a_001.bin")), "12\n34\r\n");
  writeFile("README", "text");
  execute(path("README"));
  EXPECT_TRUE(exists("README_001"));

  execute(QStringLiteral(" "));
  EXPECT_EQ(status.last(), QStringLiteral("select path first!"));
  execute(path("missing"));
  EXPECT_EQ(status.last(), QStringLiteral("selected path not exist!"));

  writeFile("d/big.txt", numberedLines(12000, 100));
  status.clear();
  execute(path("d/"), QStringLiteral("abc"));
  EXPECT_TRUE(status.isEmpty());
  options.pieceSize = QStringLiteral("six");
  execute(path("d/"), QStringLiteral("50"));
  EXPECT_EQ(names("d"), QStringList{"big.txt"});
  EXPECT_EQ(status.first(), QStringLiteral("Processing ... ") + path("d/big.txt"));
  EXPECT_EQ(status.last(), QStringLiteral("Dissection finished!"));
}

// Sub-folders on request; the piece folders this run made are not walked
// and no piece is split again, with the threshold below the piece size.
TEST_F(FileSplitTest, WalkWithSubFoldersAndPieceFolders) {
  const QByteArray text = numberedLines(15360, 100);
  writeFile("top/Book.txt", text);
  writeFile("top/sub/Notes.txt", text);
  writeFile("top/sub/.hidden.txt", text);
  options.createSubPath = true;
  options.lowerLevels = true;
  execute(path("top"), QStringLiteral("60"));
  EXPECT_EQ(names("top/Book"), (QStringList{"Book_001.txt", "Book_002.txt", "Book_003.txt"}));
  EXPECT_EQ(names("top/sub/Notes"),
            (QStringList{"Notes_001.txt", "Notes_002.txt", "Notes_003.txt"}));
  EXPECT_EQ(joined("top/sub/Notes/Notes", "txt", 3), text);
  EXPECT_FALSE(exists("top/sub/.hidden"));
  EXPECT_FALSE(status.contains(QStringLiteral("Processing ... ") + path("top/Book/Book_001.txt")));

  // Without "create sub path" the pieces lie beside the file and are not
  // split again even when the walk meets them.
  options.createSubPath = false;
  options.pieceSize = QStringLiteral("100");
  writeFile("flat/a.txt", text);
  writeFile("flat/a_002.txt", "old");
  execute(path("flat"), QStringLiteral("50"));
  EXPECT_EQ(joined("flat/a", "txt", 15), text);
  EXPECT_FALSE(exists("flat/a_002_001.txt"));
}

// UTF-16 (characters beyond U+FFFF too) becomes UTF-8; GB18030 keeps its
// bytes and is cut only at line breaks.
TEST_F(FileSplitTest, EncodingsOfThePieces) {
  QString lines;
  for (int i = 0; i < 4000; ++i) lines += QStringLiteral("第%1行 😀 汉字文本\r\n").arg(i);
  const QByteArray utf16 = "\xFF\xFE" + platform::text::encodeUtf16Le(lines);
  const QByteArray gb = platform::text::encodeGb18030(lines);
  const QByteArray utf8 = lines.toUtf8();
  options.pieceSize = QStringLiteral("50");
  const QString u16 = writeFile("u16.txt", utf16);
  const QString g = writeFile("gb.txt", gb);
  const QString u8 = writeFile("u8.txt", "\xEF\xBB\xBF" + utf8);
  for (const QString& file : {u16, g, u8}) EXPECT_TRUE(splitter.splitFile(file, options));
  const int n16 = static_cast<int>(names().filter(QStringLiteral("u16_")).size());
  const int ngb = static_cast<int>(names().filter(QStringLiteral("gb_")).size());
  const int n8 = static_cast<int>(names().filter(QStringLiteral("u8_")).size());
  ASSERT_GT(n16, 1);
  ASSERT_GT(ngb, 1);
  EXPECT_EQ(joined("u16", "txt", n16), utf8);
  EXPECT_EQ(joined("gb", "txt", ngb), gb);
  EXPECT_EQ(joined("u8", "txt", n8), "\xEF\xBB\xBF" + utf8);
  for (int i = 1; i <= ngb; ++i) {
    const QByteArray piece =
        readFile(path(QStringLiteral("gb_%1.txt").arg(i, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(piece.endsWith("\r\n"));
    EXPECT_EQ(platform::text::encodeGb18030(platform::text::decodeGb18030(piece)), piece);
  }
}

// Stop, asked by the status receiver while a file is split, ends the walk
// after that file; the file itself is split whole.
TEST_F(FileSplitTest, StopEndsTheRunAfterTheCurrentFile) {
  const QByteArray text = numberedLines(15360, 100);
  writeFile("d/a.txt", text);
  writeFile("d/b.txt", text);
  onStatus = [this](const QString& s) {
    if (s.startsWith(QStringLiteral("dissecting"))) splitter.stop();
  };
  execute(path("d"), QStringLiteral("50"));
  EXPECT_EQ(joined("d/a", "txt", 3), text);
  EXPECT_FALSE(exists("d/b_001.txt"));
  EXPECT_EQ(status.last(), QStringLiteral("Dissection finished!"));
  onStatus = nullptr;
  execute(path("d/b.txt"));
  EXPECT_TRUE(exists("d/b_003.txt"));
}

// A name that is not valid UTF-8 is never taken for another file: the walk
// passes it by, and its decoded form (with replacement characters) splits
// nothing, even where a file of exactly that decoded name exists.
TEST_F(FileSplitTest, NamesThatAreNotUtf8AreNeverTakenForAnother) {
  const QByteArray text = numberedLines(15360, 100);
  const QByteArray gbName = QFile::encodeName(path("d/")) + "\xD6\xD0\xCE\xC4.txt";
  writeFile("d/ok.txt", text);
  const int fd = ::open(gbName.constData(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.constData(), text.size()), text.size());
  ::close(fd);
  const QString decoded = QFile::decodeName(gbName);
  writeFile(decoded.mid(dir().size()), text);
  options.deleteOriginal = true;
  execute(path("d"), QStringLiteral("50"));
  EXPECT_TRUE(exists("d/ok_003.txt"));
  EXPECT_EQ(names("d").filter(QStringLiteral("_00")).size(), 3);
  execute(decoded);
  EXPECT_EQ(names("d").filter(QStringLiteral("_00")).size(), 3);
  EXPECT_EQ(readFile(decoded), text);
  EXPECT_EQ(::access(gbName.constData(), F_OK), 0);
  // Qt cannot name it, so the folder's clean-up cannot remove it.
  ::unlink(gbName.constData());
}

// An open library is never split and deleted; a piece replaces a symbolic
// link rather than writing through it, and a piece folder that is a link is
// refused.
TEST_F(FileSplitTest, OpenLibrariesAndLinks) {
  const QByteArray text = numberedLines(15360, 100);
  const QString lib = writeFile("lib.ebl", text);
  const QString key = store::noteLibraryOpened(lib);
  options.deleteOriginal = true;
  EXPECT_FALSE(splitter.splitFile(lib, options));
  EXPECT_EQ(status.last(),
            QStringLiteral("Library <") + lib + QStringLiteral("> is open, can't be changed."));
  EXPECT_EQ(readFile(lib), text);
  EXPECT_FALSE(exists("lib_001.ebl"));
  store::noteLibraryClosed(key);

  const QString outside = writeFile("out/keep.txt", "keep");
  const QString file = writeFile("w/Book.txt", text);
  ASSERT_TRUE(QFile::link(outside, path("w/Book_001.txt")));
  options.deleteOriginal = false;
  EXPECT_TRUE(splitter.splitFile(file, options));
  EXPECT_EQ(readFile(outside), "keep");
  EXPECT_FALSE(QFileInfo(path("w/Book_001.txt")).isSymLink());

  ASSERT_TRUE(QFile::link(path("out"), path("w/Book")));
  options.createSubPath = true;
  EXPECT_FALSE(splitter.splitFile(file, options));
  EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList{"keep.txt"});
}

}  // namespace
