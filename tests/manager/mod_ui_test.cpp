/*
 * Checks how a command line becomes an option and a list of items, and what a start of the program
 * does with it. The parsing tests hand argument lists to `parseCommandLine` and
 * `commandLineRequest` directly; two of them go through a list file on disk, whose names must
 * survive as raw bytes. The start tests run `startServices` against a temporary application
 * folder, where it parses the arguments into the shared `ModUI::cmdLine`, opens the settings
 * behind `cini` and writes the log. That state belongs to the process, so `releaseServices` has to
 * run between two starts and after each test.
 */
#include "manager/mod_ui.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <iterator>
#include <vector>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_ui_log.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "tests/support/temp_dir.h"

namespace manager {

namespace {

// One row of the table: `arguments` goes in, `opt` and `items` are what must come out. A null
// `opt` stands for no option, as Qt compares null and empty strings as equal.
struct ParseCase {
  const char* name;
  QStringList arguments;
  QString opt;
  QStringList items;
};

// The command lines the shell extension and users hand over, as arguments
// after the program's name.
const ParseCase kParseCases[] = {
    {"none", {}, {}, {}},
    {"one path", {QStringLiteral("/libs/a.ebl")}, {}, {QStringLiteral("/libs/a.ebl")}},
    {"joined list without its separator argument stays one item",
     {QStringLiteral("-n"), QStringLiteral("&&/a&&/b")},
     QStringLiteral("n"),
     {QStringLiteral("&&/a&&/b")}},
    {"upper-case option",
     {QStringLiteral("-N"), QStringLiteral("x")},
     QStringLiteral("n"),
     {QStringLiteral("x")}},
    {"separator after option",
     {QStringLiteral("-x&&/a.ebl")},
     QStringLiteral("x"),
     {QStringLiteral("&&/a.ebl")}},
    {"separator argument after glued option",
     {QStringLiteral("-x&&/a.ebl"), QStringLiteral("&&")},
     QStringLiteral("x"),
     {QStringLiteral("/a.ebl")}},
    {"text glued to option",
     {QStringLiteral("-x/a.ebl")},
     QStringLiteral("x"),
     {QStringLiteral("/a.ebl")}},
    {"dash alone", {QStringLiteral("-")}, {}, {}},
    {"option alone", {QStringLiteral("-n")}, QStringLiteral("n"), {}},
    {"option with empty pieces",
     {QStringLiteral("-n"), QStringLiteral("&&"), QString(), QStringLiteral("&&")},
     QStringLiteral("n"),
     {}},
    {"blank as option", {QStringLiteral("- n x")}, QStringLiteral(" "), {QStringLiteral("n x")}},
    {"dash alone before arguments",
     {QStringLiteral("-"), QStringLiteral("n"), QStringLiteral("x")},
     QStringLiteral(" "),
     {QStringLiteral("n"), QStringLiteral("x")}},
    {"each argument one item, whole",
     {QStringLiteral("-n"), QStringLiteral("/a/My Papers"), QStringLiteral(" /b/Papers "),
      QStringLiteral("/papers/R&&D"), QStringLiteral("/c/line\nbreak"), QStringLiteral("-x")},
     QStringLiteral("n"),
     {QStringLiteral("/a/My Papers"), QStringLiteral(" /b/Papers "), QStringLiteral("/papers/R&&D"),
      QStringLiteral("/c/line\nbreak"), QStringLiteral("-x")}},
    {"library name holding the separator",
     {QStringLiteral("/libs/Tom && Jerry.ebl")},
     {},
     {QStringLiteral("/libs/Tom && Jerry.ebl")}},
    {"library path with blanks",
     {QStringLiteral("/my libs/a.ebl")},
     {},
     {QStringLiteral("/my libs/a.ebl")}},
    {"two folders",
     {QStringLiteral("-n"), QStringLiteral("/a/Papers"), QStringLiteral("/b/Papers")},
     QStringLiteral("n"),
     {QStringLiteral("/a/Papers"), QStringLiteral("/b/Papers")}},
    {"separator argument joins the line",
     {QStringLiteral("-n"), QStringLiteral("/a/My"), QStringLiteral("Papers"), QStringLiteral("&&"),
      QStringLiteral("/b")},
     QStringLiteral("n"),
     {QStringLiteral("/a/My Papers"), QStringLiteral("/b")}},
    {"separators inside one argument",
     {QStringLiteral("-a"), QStringLiteral("/a && /b"), QStringLiteral("/c")},
     QStringLiteral("a"),
     {QStringLiteral("/a && /b"), QStringLiteral("/c")}},
    {"blank arguments before the option",
     {QString(), QStringLiteral(" "), QStringLiteral(" -x"), QStringLiteral("/l.ebl")},
     QStringLiteral("x"),
     {QStringLiteral("/l.ebl")}},
    {"blanks round separator",
     {QStringLiteral("a"), QStringLiteral("&&"), QStringLiteral("b")},
     {},
     {QStringLiteral("a"), QStringLiteral("b")}},
    {"single ampersand", {QStringLiteral("a&b")}, {}, {QStringLiteral("a&b")}},
    {"quoted path",
     {QStringLiteral("\"/my libs/a.ebl\"")},
     {},
     {QStringLiteral("\"/my libs/a.ebl\"")}},
    {"tab kept", {QStringLiteral("\t/a")}, {}, {QStringLiteral("\t/a")}},
};

// The record is filled with wrong values first, so a field the parser forgets to set fails its
// case. For "none" the option must go from "stale" to empty and the count from 9 to 0.
TEST(ParseCommandLine, TableOfCommandLines) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    ModUI::cmdLineRec rec;
    rec.opt = QStringLiteral("stale");
    rec.count = 9;
    const std::int32_t count = ModUI::parseCommandLine(rec, c.arguments);
    EXPECT_EQ(rec.opt, c.opt);
    EXPECT_EQ(count, c.items.size());
    EXPECT_EQ(rec.count, c.items.size());
    // Items count from index 1. Slot 0 is no item, which is why `rec.count` is compared with the
    // expected size without it.
    EXPECT_EQ(rec.items.mid(1), c.items);
  }
}

class ItemListTest : public testsupport::TempDirTest {};

TEST_F(ItemListTest, AListFileStandsForTheItemsItHolds) {
  // Names that would be changed if the list were treated like typed arguments: the separator
  // inside a name and as a whole name, a closing blank, a line break, something like an option,
  // bytes that are no UTF-8, and a byte-order mark.
  const QByteArray names[] = {"/a/Tom && Documents",    "/a/ends in a blank ",
                              "/a/line\nbreak",         "/a/-x",
                              "/a/\xff\xfe.ebl",        "&&",
                              "\xef\xbb\xbfmarked.txt", "/a/\xff\xef\xbb\xbf.txt"};
  QByteArray list;
  QStringList items;
  for (const QByteArray& name : names) {
    // A zero byte ends each name, since a line break may be part of a file name and a zero byte
    // may not.
    list += name + '\0';
    items << platform::text::decodeFileName(name);
  }
  // The length is given because the text starts with zero bytes, where a plain C string would end:
  // 2 zeros and 18 characters make 20. The zeros form two empty names, which must be dropped, and
  // the last name counts although no zero closes it.
  const QByteArray last("\0\0/last/without/zero", 20);
  const QString file = writeFile(QStringLiteral("list"), list + last);
  items << QStringLiteral("/last/without/zero");
  ModUI::cmdLineRec rec;
  // The list's items take the place of the marker and its file, between the arguments around them:
  // 8 names and the unclosed one make 9, with "/first" and "/after" 11. The "&&" from the list
  // stays an item and does not join the line as a typed one would.
  EXPECT_EQ(ModUI::parseCommandLine(rec, {QStringLiteral("-n"), QStringLiteral("/first"),
                                          ModUI::kItemsFromOption, file, QStringLiteral("/after")}),
            items.size() + 2);
  EXPECT_EQ(rec.opt, QStringLiteral("n"));
  EXPECT_EQ(rec.items.mid(1),
            QStringList{QStringLiteral("/first")} + items + QStringList{QStringLiteral("/after")});
  // Each name comes back as the bytes the list holds, a leading byte-order
  // mark included.
  for (qsizetype i = 0; i < std::ssize(names); ++i)
    EXPECT_EQ(platform::text::encodeFileName(rec.items.at(i + 2)), names[i]) << i;

  // The list alone, as the browser gets it: no option.
  EXPECT_EQ(ModUI::parseCommandLine(rec, {ModUI::kItemsFromOption, file}), items.size());
  // The record is reused and still held "n" from the call before, so this also shows that a parse
  // clears an old option.
  EXPECT_EQ(rec.opt, QString());
  EXPECT_EQ(ModUI::commandLineRequest({ModUI::kItemsFromOption, file}),
            ModUI::CommandLineRequest::Run);
}

// A missing file, a folder, a file over the size limit and a pipe each give zero items, while the
// option before the marker is still parsed.
TEST_F(ItemListTest, AListThatCannotBeReadGivesNoItems) {
  QFile big(path(QStringLiteral("big")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // One byte over the limit, the smallest size that has to be refused.
  ASSERT_TRUE(big.resize(ModUI::kMaxItemListBytes + 1));
  big.close();
  // A pipe is refused unopened for reading: nothing waits for a writer.
  const QString pipe = path(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const QString& file : {path(QStringLiteral("missing")), dir(), big.fileName(), pipe}) {
    ModUI::cmdLineRec rec;
    EXPECT_EQ(ModUI::parseCommandLine(rec, {QStringLiteral("-a"), ModUI::kItemsFromOption, file}),
              0)
        << file.toStdString();
    EXPECT_EQ(rec.opt, QStringLiteral("a"));
  }
}

// The program's arguments are file names: each comes back as its bytes, a
// leading byte-order mark and bytes that are no UTF-8 included.
TEST(ProgramArguments, EachArgumentComesBackByteForByte) {
  QByteArray arguments[] = {"VORNManager", "-n", "\xef\xbb\xbfnotes.txt", "/a/\xff\xef\xbb\xbf.txt",
                            "/书/a b.txt"};
  // The pointers lead into `arguments`, which must outlive the call. No null pointer closes the
  // vector, so `programArguments` has to go by the count alone.
  std::vector<char*> argv;
  for (QByteArray& argument : arguments) argv.push_back(argument.data());
  const QStringList decoded = ModUI::programArguments(static_cast<int>(argv.size()), argv.data());
  // The program's own name is left out, so decoded item `i` belongs to argument `i + 1`.
  ASSERT_EQ(decoded.size(), std::ssize(arguments) - 1);
  for (qsizetype i = 0; i < decoded.size(); ++i)
    EXPECT_EQ(platform::text::encodeFileName(decoded.at(i)), arguments[i + 1]) << i;
}

// Only the start of the line decides: "-z" before a path is unknown, but after "/a.ebl" it is an
// item and the program runs. "--help" must be the whole argument, so "--helpme" is unknown and
// "/a/--help" is a path.
TEST(CommandLineRequest, HelpAndUnknownOptionsAreToldApart) {
  using ModUI::CommandLineRequest;
  const struct {
    QStringList arguments;
    CommandLineRequest request;
  } cases[] = {
      {{}, CommandLineRequest::Run},
      {{QStringLiteral("--help")}, CommandLineRequest::Help},
      {{QStringLiteral("--help"), QStringLiteral("/a")}, CommandLineRequest::Help},
      {{QStringLiteral("/a/--help")}, CommandLineRequest::Run},
      {{QStringLiteral("-n"), QStringLiteral("/a")}, CommandLineRequest::Run},
      {{QStringLiteral("-A"), QStringLiteral("/a")}, CommandLineRequest::Run},
      {{QStringLiteral("-x/l.ebl")}, CommandLineRequest::Run},
      {{QStringLiteral("-")}, CommandLineRequest::Run},
      {{QStringLiteral("- n x")}, CommandLineRequest::Run},
      {{QStringLiteral("/a.ebl"), QStringLiteral("-z")}, CommandLineRequest::Run},
      {{QStringLiteral("-z"), QStringLiteral("/a")}, CommandLineRequest::Unknown},
      {{QStringLiteral("--version")}, CommandLineRequest::Unknown},
      {{QStringLiteral("--helpme")}, CommandLineRequest::Unknown},
      {{QStringLiteral("-h")}, CommandLineRequest::Unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModUI::commandLineRequest(c.arguments), c.request)
        << c.arguments.join(QLatin1Char('|')).toStdString();
  }
}

// The start in a temporary application folder.
class StartServicesTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::locations::setAppPath(dir());
  }
  // The services go before the application path they were started with is cleared, so the next
  // test starts with neither.
  void TearDown() override {
    ModUI::releaseServices();
    platform::locations::setAppPath({});
  }
  // Splitting leaves an empty string after the last line end: "a\r\n" gives "a" and "".
  QStringList logLines() const {
    const QString text = QString::fromUtf8(readFile(path(ModUI::kLogFileName)));
    return text.split(QStringLiteral("\r\n"));
  }
};

// The second start adds to the log of the first. Its command line is empty, so the file holds "-n
// /a", "later" and a blank line; the split then gives two empty strings at the end. The log is
// read before the services are released, so lines must be in the file by then.
TEST_F(StartServicesTest, EachStartWritesItsRawCommandLineFirst) {
  ModUI::startServices(ModUI::managerFiles(), {QStringLiteral("-n"), QStringLiteral("/a")});
  EXPECT_EQ(cini->path(), path(QStringLiteral("VORNManager.INI")));
  EXPECT_EQ(ModUI::cmdLine.opt, QStringLiteral("n"));
  EXPECT_EQ(ModUI::cmdLine.items.mid(1), QStringList{QStringLiteral("/a")});
  ModUI::writeLog(QStringLiteral("later"));
  ModUI::releaseServices();

  ModUI::startServices(ModUI::managerFiles(), {});
  EXPECT_EQ(ModUI::cmdLine.count, 0);
  EXPECT_EQ(logLines(),
            (QStringList{QStringLiteral("-n /a"), QStringLiteral("later"), QString(), QString()}));
}

// Just one colour is in the file, so 123 replaces its preset while the other three must keep
// theirs. A reader that set missing keys to 0 would fail on `cllxCOLOR` and `readedCOLOR`.
TEST_F(StartServicesTest, StoredColoursReplaceThePresets) {
  writeFile(QStringLiteral("VORNManager.INI"),
            "[systemOptions]\r\nclzlxCOLOR=123\r\nregShellEx=1\r\n");
  ModUI::startServices(ModUI::managerFiles(), {});
  EXPECT_EQ(Modini::clzlxCOLOR, 123);
  EXPECT_EQ(Modini::cllxCOLOR, 0xFF0000);
  EXPECT_EQ(Modini::clnrCOLOR, 0);
  EXPECT_EQ(Modini::readedCOLOR, 0x00FF00);
  EXPECT_EQ(Modini::regShellEx, 1);
}

TEST_F(StartServicesTest, ALogThatCannotBeOpenedLosesItsLinesOnly) {
  ASSERT_TRUE(QDir().mkpath(path(ModUI::kLogFileName)));  // a folder in the log's place
  ModUI::startServices(ModUI::managerFiles(), {QStringLiteral("/libs/a.ebl")});
  ModUI::writeLog(QStringLiteral("dropped"));
  // The command line and the settings must be ready even though the log could not be opened.
  EXPECT_EQ(ModUI::cmdLine.count, 1);
  ASSERT_NE(cini, nullptr);
  EXPECT_TRUE(QFileInfo(path(ModUI::kLogFileName)).isDir());
}

}  // namespace

}  // namespace manager
