#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "bulk/file_bulk.h"
#include "bulk/help_files.h"
#include "platform/locations.h"
#include "tests/bulk/fake_list.h"
#include "tests/support/temp_dir.h"

namespace {

const QString kHelp = QStringLiteral(VORN_FIXTURES_DIR "help/");

QStringList helpFilesBelow(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next().mid(folder.size() + 1);
  found.sort();
  return found;
}

// What the program's temporary folder holds of help-file work.
QStringList workFolders() {
  return QDir(platform::locations::tempFolder()).entryList({QStringLiteral("chm-*")}, QDir::Dirs);
}

class HelpFileTest : public testsupport::TempDirTest {};

// The pages come out in their folders, byte for byte; a second conversion
// into the same folder stops at the first name there and touches nothing.
TEST_F(HelpFileTest, ConvertsIntoTheTitleFolderOnce) {
  const QString chm = path("Guide.chm");
  ASSERT_TRUE(QFile::copy(kHelp + "Guide.chm", chm));
  EXPECT_TRUE(bulk::opChmToHtm(chm, path("out/")));
  const QStringList pages = helpFilesBelow(path("out/Guide"));
  for (const char* name :
       {"index.htm", "pages/chapter one.htm", "pages/chapter2.htm", "pages/img/dot.txt"}) {
    EXPECT_TRUE(pages.contains(name)) << name;
    EXPECT_EQ(readFile(path("out/Guide/") + name), readFile(kHelp + "src/" + name)) << name;
  }
  QFile index(path("out/Guide/index.htm"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("changed");
  index.close();
  EXPECT_FALSE(bulk::opChmToHtm(chm, path("out")));
  EXPECT_EQ(readFile(path("out/Guide/index.htm")), "changed");
  EXPECT_EQ(helpFilesBelow(path("out/Guide")), pages);
  // With no destination the pages go beside the help file.
  EXPECT_TRUE(bulk::opChmToHtm(chm, QString()));
  EXPECT_TRUE(QFileInfo::exists(path("Guide/pages/img/dot.txt")));
  EXPECT_EQ(workFolders(), QStringList{});
}

// The help file with one word of its LZX control data (counted in words
// after the "LZXC" signature: version, reset interval, window size, windows
// per reset) set to `value`.
QByteArray withControlWord(QByteArray chm, int word, quint32 value) {
  const qsizetype signature = chm.indexOf("LZXC");
  if (signature < 0) return {};
  qToLittleEndian(value, chm.data() + signature + 4 + 4 * word);
  return chm;
}

// The help file's directory header: where it lies, and the offsets of its
// own length, its chunk length and its first listing chunk; a listing
// chunk's offset of the next one.
constexpr qsizetype kDirectoryAt = 0x48;
constexpr qsizetype kHeaderLengthAt = 0x08;
constexpr qsizetype kChunkLengthAt = 0x10;
constexpr qsizetype kFirstListingAt = 0x20;
constexpr qsizetype kNextListingAt = 0x10;

qint32 wordAt(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<qint32>(bytes.constData() + at);
}

// The help file with its first listing chunk naming itself as the next one.
QByteArray withListingLoop(QByteArray chm) {
  const qsizetype directory = wordAt(chm, kDirectoryAt);
  const qint32 first = wordAt(chm, directory + kFirstListingAt);
  const qsizetype chunks = directory + wordAt(chm, directory + kHeaderLengthAt);
  const qsizetype next = chunks + first * wordAt(chm, directory + kChunkLengthAt) + kNextListingAt;
  qToLittleEndian(first, chm.data() + next);
  return chm;
}

// The help file with chunks of nearly 4 GiB.
QByteArray withHugeChunks(QByteArray chm) {
  qToLittleEndian(quint32{0xFFFF1000}, chm.data() + wordAt(chm, kDirectoryAt) + kChunkLengthAt);
  return chm;
}

// A truncated copy, random bytes, control data that no LZX decoder can work
// with (a window of 2 bytes as version 0 counts it, a window of 4 MiB, no
// block between resets), a chain of listing chunks that comes back round
// and chunks longer than the file fail at once and leave nothing behind;
// so do a file whose header makes chmlib's own open divide by zero and one
// whose reset table asks for a block of gigabytes (both found by fuzzing).
TEST_F(HelpFileTest, DamagedFilesFailCleanly) {
  const QByteArray whole = readFile(kHelp + "Guide.chm");
  ASSERT_FALSE(whole.isEmpty());
  QByteArray noise(8192, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  for (const auto& [name, bytes] :
       {std::pair{"cut.chm", whole.first(whole.size() / 2)},
        std::pair{"cut2.chm", whole.first(200)}, std::pair{"noise.chm", noise},
        std::pair{"version0.chm", withControlWord(whole, 0, 0)},
        std::pair{"window.chm", withControlWord(whole, 2, 0x80)},
        std::pair{"noreset.chm", withControlWord(whole, 3, 0)},
        std::pair{"loop.chm", withListingLoop(whole)}, std::pair{"huge.chm", withHugeChunks(whole)},
        std::pair{"divides.chm", readFile(kHelp + "damaged/open_divides.chm")},
        std::pair{"block.chm", readFile(kHelp + "damaged/huge_block.chm")}}) {
    SCOPED_TRACE(name);
    const QString file = writeFile(QString::fromLatin1(name), bytes);
    EXPECT_FALSE(bulk::opChmToHtm(file, path("out")));
    EXPECT_FALSE(QFileInfo::exists(path("out")));
  }
  EXPECT_EQ(workFolders(), QStringList{});
}

// Code 8 of the file engine: a converted file leaves the list; a failing
// one stays.
TEST_F(HelpFileTest, TheEngineConvertsSelectedRows) {
  QFile::copy(kHelp + "Guide.chm", path("src/Guide.chm"));
  QDir().mkpath(path("src/deep"));
  QFile::copy(kHelp + "Guide.chm", path("src/Guide.chm"));
  writeFile("src/deep/bad.chm", "not a help file");
  bulk::FileBulk engine;
  bulktest::FakeList list;
  engine.searchToList(list, path("src"), "chm", true, true);
  ASSERT_EQ(list.count(), 2);
  list.select({1, 2});
  EXPECT_EQ(engine.doSelected(list, bulk::FileBulk::opChmToHtm, false, path("dest")), 1);
  EXPECT_EQ(list.count(), 1);
  EXPECT_TRUE(QFileInfo::exists(path("dest/Guide/index.htm")));
  EXPECT_FALSE(QFileInfo::exists(path("dest/bad")));
}

}  // namespace
