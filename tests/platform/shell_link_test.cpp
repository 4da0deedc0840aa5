/*
 * Checks the reader and writer of Windows .lnk files. The builder functions put together shortcut
 * bytes from a header, an id list, link information, counted strings and trailing blocks, and
 * layouts() pairs such bytes with the link they should give. Those samples are parsed as they are,
 * cut at every length and damaged byte by byte. Further tests send links through buildShellLink
 * and back, and read files from disk, including ones that must be refused without being read.
 */
#include "platform/shell/shell_link.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "platform/error.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/text/encoding.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

// ---- builders of shortcut bytes as Windows lays them out ----

QByteArray u16(quint16 v) {
  // Numbers in a shortcut are little-endian whatever the machine running the test.
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

QByteArray u32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

QByteArray utf16(const QString& s) {
  return text::encodeUtf16Le(s);
}

// Bits of the header's flags. All but kUnicode announce a part that follows the header, and the
// parts come in the order of their bits; kUnicode tells how the strings are encoded.
enum : quint32 {
  kIdList = 0x1,
  kLinkInfo = 0x2,
  kName = 0x4,
  kRelative = 0x8,
  kWorkDir = 0x10,
  kArgs = 0x20,
  kIcon = 0x40,
  kUnicode = 0x80,
};

QByteArray header(quint32 flags) {
  // The first field is the size of the header itself: 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 12 = 76
  // bytes, which is 0x4C.
  QByteArray h = u32(0x4C);
  h += QByteArray::fromHex("0114020000000000c000000000000046");
  h += u32(flags);
  h += u32(0x20);               // archive
  h += QByteArray(24, '\x11');  // times
  h += u32(1234);
  h += u32(0);  // icon index
  h += u32(1);  // show normal
  h += QByteArray(12, '\0');
  return h;
}

QByteArray item(const QByteArray& data) {
  // The size counts its own two bytes: the 18 bytes of myComputer() give 20.
  return u16(data.size() + 2) + data;
}

QByteArray myComputer() {
  return item(QByteArray("\x1F\x50", 2) + QByteArray::fromHex("e04fd020ea3a6910a2d808002b30309d"));
}

QByteArray drive(const char* name) {
  QByteArray d("\x2F");
  d += name;
  d += QByteArray(22 - d.size(), '\0');
  return item(d);
}

// A file or folder item with its 8.3 name and, when given, the extension
// block (version 9) with the long name.
QByteArray fileItem(bool folder, const QByteArray& shortName, const QString& longName = {}) {
  QByteArray d;
  d += char(folder ? 0x31 : 0x32);
  d += '\0';
  d += u32(folder ? 0 : 42);
  d += u32(0x5A5A5A5A);  // date
  d += u16(folder ? 0x10 : 0x20);
  d += shortName + '\0';
  // The extension block has to start at an even position. For DOCS, 12 fixed bytes, 4 letters and
  // the zero make 17, so one byte is added.
  if (d.size() % 2) d += '\0';
  if (!longName.isEmpty()) {
    QByteArray ext;
    ext += u16(9);  // version
    ext += u32(0xBEEF0004);
    ext += u32(0) + u32(0);                                       // creation and access
    ext += u16(0x2E);                                             // identifier
    ext += u16(0) + QByteArray(8, '\x07') + QByteArray(8, '\0');  // version 7 fields
    ext += u16(0);                                                // long string size
    ext += u32(0);                                                // version 9 field
    ext += u32(0);                                                // version 8 field
    ext += utf16(longName) + QByteArray(2, '\0');
    ext += u16(0x14);  // first extension block offset
    // The block's size includes these two bytes. For app.exe the block has 44 fixed bytes, 16 for
    // the name with its terminator and 2 at the end, which is 62, so 64 is written.
    d += u16(ext.size() + 2) + ext;
  }
  return item(d);
}

QByteArray idList(const QList<QByteArray>& items) {
  QByteArray list;
  for (const QByteArray& i : items) list += i;
  // An item of size 0 ends the list. Unlike an item's size, the total written in front does not
  // count itself: items of 20 and 24 bytes give 46.
  list += u16(0);
  return u16(list.size()) + list;
}

// Link information of a local file: the short header (ANSI only) or the long
// one that adds the Unicode path.
QByteArray localLinkInfo(const QByteArray& ansiPath, const QString& unicodePath = {}) {
  // Null and not merely empty decides, so leaving out the argument selects the short header.
  const bool longHeader = !unicodePath.isNull();
  // The short header has seven 4-byte fields, 28 bytes; the long one adds two offsets for 36.
  const quint32 headerSize = longHeader ? 0x24 : 0x1C;
  // The volume block is four numbers and the 5-byte label, 21 or 0x15 bytes, with the label at
  // 0x10.
  const QByteArray volume = u32(0x15) + u32(3) + u32(0xCAFE) + u32(0x10) + QByteArray("DATA\0", 5);
  QByteArray body = volume;
  // Offsets count from the start of the link information, so the header size is added to what the
  // body holds so far. With the short header the path starts at 28 + 21 = 49.
  const quint32 localAt = headerSize + body.size();
  body += ansiPath + '\0';
  const quint32 suffixAt = headerSize + body.size();
  // An empty suffix, because the local path is already complete.
  body += '\0';
  quint32 localUnicodeAt = 0, suffixUnicodeAt = 0;
  if (longHeader) {
    localUnicodeAt = headerSize + body.size();
    body += utf16(unicodePath) + QByteArray(2, '\0');
    suffixUnicodeAt = headerSize + body.size();
    body += QByteArray(2, '\0');
  }
  // The fields are total size, header size, the flag for a local path, and the offsets of volume,
  // path, network part and suffix. The volume opens the body, so its offset equals the header
  // size; 0 stands for no network part.
  QByteArray info = u32(headerSize + body.size()) + u32(headerSize) + u32(1) + u32(headerSize) +
                    u32(localAt) + u32(0) + u32(suffixAt);
  if (longHeader) info += u32(localUnicodeAt) + u32(suffixUnicodeAt);
  return info + body;
}

QByteArray networkLinkInfo(const QByteArray& share, const QByteArray& suffix) {
  const quint32 headerSize = 0x1C;
  QByteArray net = u32(0) + u32(0x2) + u32(0x14) + u32(0) + u32(0x20000);
  net += share + '\0';
  // The size is known only once the share name is added, so it replaces the 0 written first. For
  // \\server\share it is 20 + 14 + 1 = 35, which puts the suffix at 28 + 35 = 63.
  qToLittleEndian<quint32>(net.size(), net.data());
  const quint32 suffixAt = headerSize + net.size();
  const QByteArray body = net + suffix + '\0';
  return u32(headerSize + body.size()) + u32(headerSize) + u32(2) + u32(0) + u32(0) +
         u32(headerSize) + u32(suffixAt) + body;
}

QByteArray unicodeString(const QString& s) {
  // The count is in UTF-16 units, not bytes, and no terminator follows: C:\DOCS has count 7 and 14
  // bytes.
  return u16(s.size()) + utf16(s);
}
QByteArray ansiString(const QByteArray& s) {
  return u16(s.size()) + s;
}

QByteArray environmentBlock(const QString& target) {
  QByteArray ansi = text::encodeAnsi(target);
  // Both forms of the target fill fixed fields, padded with zeros. Together with the two numbers
  // in front that makes 4 + 4 + 260 + 520 = 788 bytes, the 0x314 given as the size.
  ansi.resize(260, '\0');
  QByteArray unicode = utf16(target);
  unicode.resize(520, '\0');
  return u32(0x314) + u32(0xA0000001) + ansi + unicode;
}

QByteArray terminal() {
  // A block size of 0 ends the trailing blocks.
  return u32(0);
}

// One sample: the bytes, the link they should parse to, and a name that shows up in failure
// messages.
struct Layout {
  const char* name;
  QByteArray bytes;
  ShellLink expected;
};

QList<Layout> layouts() {
  QList<Layout> list;
  {
    // What the shell writes for a document: id list, link information and
    // Unicode strings.
    Layout l{"id list, link information, relative path and working folder",
             header(kIdList | kLinkInfo | kRelative | kWorkDir | kUnicode) +
                 idList({myComputer(), drive("C:\\"), fileItem(true, "DOCS"),
                         fileItem(false, "REPORT~1.TXT", QStringLiteral("report 2024.txt"))}) +
                 localLinkInfo("C:\\DOCS\\report 2024.txt") +
                 unicodeString(QStringLiteral("..\\DOCS\\report 2024.txt")) +
                 unicodeString(QStringLiteral("C:\\DOCS")) + terminal(),
             {}};
    l.expected.targetPath = QStringLiteral("C:\\DOCS\\report 2024.txt");
    l.expected.relativePath = QStringLiteral("..\\DOCS\\report 2024.txt");
    l.expected.workingDirectory = QStringLiteral("C:\\DOCS");
    list << l;
  }
  {
    Layout l{"id list only, long names from the extension blocks",
             header(kIdList | kArgs | kIcon | kUnicode) +
                 idList({myComputer(), drive("D:\\"),
                         fileItem(true, "PROGRA~1", QStringLiteral("Program Files")),
                         fileItem(false, "APP.EXE", QStringLiteral("app.exe"))}) +
                 unicodeString(QStringLiteral("-x \"a b\"")) +
                 unicodeString(QStringLiteral("%SystemRoot%\\icon.dll")) + terminal(),
             {}};
    // There is no link information, so the path is joined from the items, and the long name
    // Program Files wins over PROGRA~1.
    l.expected.targetPath = QStringLiteral("D:\\Program Files\\app.exe");
    l.expected.arguments = QStringLiteral("-x \"a b\"");
    l.expected.iconLocation = QStringLiteral("%SystemRoot%\\icon.dll");
    list << l;
  }
  {
    Layout l{"link information with a Unicode path that ANSI cannot hold",
             header(kLinkInfo | kName | kWorkDir | kUnicode) +
                 localLinkInfo("D:\\??\\a.ebl", QStringLiteral("D:\\书库\\a.ebl")) +
                 unicodeString(QStringLiteral("我的书库")) +
                 unicodeString(QStringLiteral("D:\\书库")) + terminal(),
             {}};
    // The ANSI path holds question marks in place of the Chinese characters, so the Unicode path
    // has to be preferred.
    l.expected.targetPath = QStringLiteral("D:\\书库\\a.ebl");
    l.expected.description = QStringLiteral("我的书库");
    l.expected.workingDirectory = QStringLiteral("D:\\书库");
    list << l;
  }
  {
    Layout l{"network share and ANSI strings",
             header(kLinkInfo | kName | kWorkDir) +
                 networkLinkInfo("\\\\server\\share", "dir\\f.txt") + ansiString("Desc") +
                 ansiString("\\\\server\\share\\dir") + terminal(),
             {}};
    // The share and the suffix are stored apart without a backslash between them; the reader adds
    // it.
    l.expected.targetPath = QStringLiteral("\\\\server\\share\\dir\\f.txt");
    l.expected.description = QStringLiteral("Desc");
    l.expected.workingDirectory = QStringLiteral("\\\\server\\share\\dir");
    list << l;
  }
  {
    Layout l{
        "environment-variable target only",
        header(kUnicode) + environmentBlock(QStringLiteral("%USERPROFILE%\\x.txt")) + terminal(),
        {}};
    // The target comes from the trailing block alone, and the variable in it is left unexpanded.
    l.expected.targetPath = QStringLiteral("%USERPROFILE%\\x.txt");
    list << l;
  }
  return list;
}

// Compares the text fields only; a test that sets the icon index or the show command compares
// those itself.
void expectSameLink(const ShellLink& got, const ShellLink& want, const char* name) {
  EXPECT_EQ(got.targetPath, want.targetPath) << name;
  EXPECT_EQ(got.workingDirectory, want.workingDirectory) << name;
  EXPECT_EQ(got.relativePath, want.relativePath) << name;
  EXPECT_EQ(got.arguments, want.arguments) << name;
  EXPECT_EQ(got.description, want.description) << name;
  EXPECT_EQ(got.iconLocation, want.iconLocation) << name;
}

TEST(ShellLinkTest, ReadsKnownLayouts) {
  for (const Layout& l : layouts()) {
    // Declared outside the macro because the statement inside it has its own scope.
    ShellLink got;
    ASSERT_NO_THROW(got = parseShellLink(l.bytes)) << l.name;
    expectSameLink(got, l.expected, l.name);
  }
}

// Runs the parser and reports whether it failed with a format error; any
// other outcome than a result or platform::Error is a test failure.
bool failsCleanly(QByteArrayView bytes) {
  try {
    parseShellLink(bytes);
    return false;
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Format);
    EXPECT_FALSE(e.description().isEmpty());
    return true;
  }
}

TEST(ShellLinkTest, EveryTruncationFailsCleanly) {
  for (const Layout& l : layouts()) {
    // A copy of exactly the prefix, so a read past its end would leave the buffer.
    for (qsizetype n = 0; n < l.bytes.size(); ++n) {
      const QByteArray prefix = l.bytes.left(n);
      EXPECT_TRUE(failsCleanly(prefix)) << l.name << " cut at " << n;
    }
  }
}

TEST(ShellLinkTest, DamagedBytesNeverReadOutOfRange) {
  for (const Layout& l : layouts()) {
    for (qsizetype at = 0; at < l.bytes.size(); ++at) {
      // Zero empties sizes and offsets, while 0xFF and 0x7F in a high byte make them far larger
      // than the data. Some damage still leaves a valid shortcut, so a result and an Error are
      // both accepted, and only another exception or a crash fails the test.
      for (char value : {'\x00', '\xFF', '\x7F'}) {
        QByteArray damaged = l.bytes;
        damaged[at] = value;
        try {
          parseShellLink(damaged);
        } catch (const Error&) {
        }
      }
    }
  }
}

TEST(ShellLinkTest, RejectsFilesThatAreNoShortcuts) {
  // Padded to 100 bytes, more than the 76 of a header, so that it is refused for its content and
  // not its length.
  const QByteArray notLink =
      QByteArray("[InternetShortcut]\r\nURL=http://x/\r\n").leftJustified(100, ' ');
  QByteArray wrongClsid = layouts().first().bytes;
  // Byte 4 is the first one of the class identifier, right after the 4-byte header size.
  wrongClsid[4] = 0x02;
  // The 16 bytes announced are all present, but they are fewer than the 28 of the smallest header
  // used here, so the declared size is the error.
  QByteArray shortLinkInfo = header(kLinkInfo) + u32(0x10) + QByteArray(12, '\0') + terminal();
  for (const QByteArray& bytes : {notLink, wrongClsid, shortLinkInfo})
    EXPECT_TRUE(failsCleanly(bytes));
}

TEST(ShellLinkTest, IdListOfShellFoldersGivesNoTarget) {
  const QByteArray guidVolume =
      item(QByteArray("\x2E\x00", 2) + QByteArray::fromHex("d0aa2a5ac5f14044b8ca6bad41fa8ec2"));
  const QByteArray controlPanel = item(QByteArray("\x71\x00", 2) + QByteArray(16, '\x01'));
  for (const QByteArray& items : {guidVolume, controlPanel}) {
    const QByteArray bytes = header(kIdList | kUnicode) +
                             idList({myComputer(), items, fileItem(false, "A.TXT")}) + terminal();
    // Such an item has no place in a file system path. The result must be an empty target, neither
    // an error nor a path made of the remaining items.
    EXPECT_EQ(parseShellLink(bytes).targetPath, QString());
  }
}

TEST(ShellLinkTest, WrittenShortcutsReadBack) {
  // Fills every field that is compared, with an icon index and a show command that differ from the
  // 0 and 1 used by header().
  ShellLink full;
  full.targetPath = QStringLiteral("C:\\书库\\lib one.ebl");
  full.workingDirectory = QStringLiteral("C:\\书库");
  full.relativePath = QStringLiteral(".\\lib one.ebl");
  full.arguments = QStringLiteral("-a x");
  full.description = QStringLiteral("描述");
  full.iconLocation = QStringLiteral("C:\\icons.dll");
  full.iconIndex = 3;
  full.showCommand = 7;
  ShellLink targetOnly;
  targetOnly.targetPath = QStringLiteral("/home/user/books/a.txt");
  ShellLink network;
  // The ANSI check below looks for the first four backslash-separated pieces. Here these are two
  // empty ones, server and share, thus \\server\share, since the rest of a network path can be
  // stored apart. The other targets have at most four pieces and are looked for whole.
  network.targetPath = QStringLiteral("\\\\server\\share\\dir\\f.txt");
  ShellLink bareShare;
  bareShare.targetPath = QStringLiteral("\\\\server\\share");
  for (const ShellLink& link : {full, targetOnly, network, bareShare}) {
    const QByteArray bytes = buildShellLink(link);
    const ShellLink back = parseShellLink(bytes);
    expectSameLink(back, link, qPrintable(link.targetPath));
    EXPECT_EQ(back.iconIndex, link.iconIndex);
    EXPECT_EQ(back.showCommand, link.showCommand);
    // The ANSI path is there too, for readers that do not look at the Unicode one.
    EXPECT_TRUE(bytes.contains(text::encodeAnsi(link.targetPath.section(QLatin1Char('\\'), 0, 3))));
  }
}

class ShellLinkFileTest : public testsupport::TempDirTest {};

TEST_F(ShellLinkFileTest, FilesRoundTripAndRelativeTargetsResolve) {
  ShellLink link;
  link.targetPath = QStringLiteral("C:\\a\\b.txt");
  link.workingDirectory = QStringLiteral("C:\\a");
  writeShellLinkFile(path(QStringLiteral("A.LNK")), link);
  expectSameLink(readShellLinkFile(path(QStringLiteral("A.LNK"))), link, "file");

  // With only a relative path, the file reader resolves it against the shortcut's own folder: from
  // sub, ..\docs\c.txt leads to docs/c.txt in the temporary folder. The target was never created,
  // so it need not exist.
  const QString onlyRelative = writeFile(
      QStringLiteral("sub/rel.lnk"),
      header(kRelative | kUnicode) + unicodeString(QStringLiteral("..\\docs\\c.txt")) + terminal());
  EXPECT_EQ(readShellLinkFile(onlyRelative).targetPath, dir() + QStringLiteral("docs/c.txt"));

  try {
    readShellLinkFile(path(QStringLiteral("missing.lnk")));
    ADD_FAILURE() << "a missing shortcut was read";
  } catch (const Error& e) {
    // A missing file is told apart from a damaged one, which gives a Format error.
    EXPECT_EQ(e.kind(), ErrorKind::NotFound);
  }
}

// Both shortcut readers take only a regular file of at most what their
// format holds: a pipe (no writer, so an open for reading would wait for
// ever), a folder, and a sparse file of 1.5 GB (no disk taken), reached
// directly and through a link, are refused at once with the reason and
// without reading. Each read runs in a child with a time limit.
TEST_F(ShellLinkFileTest, OnlyRegularFilesOfAShortcutsSizeAreRead) {
  for (const char* name : {"pipe.lnk", "pipe.url"})
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QString::fromLatin1(name))).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.lnk"))));
  // Starts with a valid shortcut and is then extended, so it can be refused for its size only and
  // not for its first bytes.
  QFile huge(path(QStringLiteral("huge.lnk")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.write(buildShellLink({})));
  ASSERT_TRUE(huge.resize(qint64(1536) * 1024 * 1024));
  huge.close();
  // One link leads to the large file and one to the pipe, so the checks must look at what a link
  // points to. The .url name also sends the large file to the other reader.
  ASSERT_TRUE(QFile::link(huge.fileName(), path(QStringLiteral("huge.url"))));
  ASSERT_TRUE(QFile::link(path(QStringLiteral("pipe.lnk")), path(QStringLiteral("to-pipe.lnk"))));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"pipe.lnk", "not a regular file"},    {"pipe.url", "not a regular file"},
      {"to-pipe.lnk", "not a regular file"}, {"folder.lnk", "it is a folder"},
      {"huge.lnk", "larger than"},           {"huge.url", "larger than"},
  };
  for (const auto& c : cases) {
    const QString file = path(QString::fromLatin1(c.name));
    // The child sends back the error text, or the word read if the file was accepted, which
    // matches none of the reasons. The last argument is the time limit, so a reader stuck on the
    // pipe cannot hang the test.
    const testsupport::ChildRun run = testsupport::runInChild(
        [&] {
          try {
            if (file.endsWith(QStringLiteral(".url"))) {
              readInternetShortcut(file);
            } else {
              readShellLinkFile(file);
            }
            return QByteArray("read");
          } catch (const Error& e) {
            return e.description().toUtf8();
          }
        },
        10);
    // Returned rules out a child that was stopped at the limit or crashed.
    ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned) << c.name;
    EXPECT_TRUE(run.output.contains(c.reason)) << c.name << ": " << run.output.constData();
    EXPECT_TRUE(run.output.contains(QFile::encodeName(file))) << c.name;
    // The memory bound of 16 MB is far below the large file's 1536 MB, so loading the content
    // would exceed it. It is left out in sanitizer builds, which use extra memory of their own.
    if (!testsupport::kSanitized) {
      EXPECT_LT(run.grownKilobytes(), 16 * 1024) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform::shell
