// The helper program the file manager's actions run, with the real library
// beside it and stand-ins for the two programs.
#include <QFileInfo>

#include "foundation/command_line.h"
#include "manager/mod_ui.h"
#include "platform/text/encoding.h"
#include "tests/shellext/extension_fixture.h"

namespace shellext {
namespace {

using platform::registry::Registry;
using platform::registry::Root;
using testing::ExtensionTest;
using testing::Finished;
using testing::recordedArguments;
using testing::runBytes;
using testing::waitForArguments;

class VornextRunTest : public ExtensionTest {
 protected:
  // Runs the helper to its end with "work" as its current folder, which decides how relative names
  // are completed. Its error output comes back in the result.
  Finished helper(const QByteArrayList& arguments,
                  const QByteArray& program = QByteArray(VORN_EXTENSION_HELPER)) {
    return runBytes(program, arguments, path(QStringLiteral("work")),
                    path(QStringLiteral("errors.txt")));
  }
  void SetUp() override {
    ExtensionTest::SetUp();
    // The folder has to exist before a process can be started in it.
    QDir().mkpath(path(QStringLiteral("work")));
  }
};

// The selection of every run: blanks, "&&" inside a name, a blank at the
// end, a line break, a leading "-", characters a shell would act on, and a
// byte that is not UTF-8.
const QByteArrayList kSelection{"/books/a b.txt",
                                "/books/Tom && Documents",
                                "/books/one&&two.ebl",
                                "/books/ends in a blank ",
                                "/books/line\nbreak",
                                "/books/-n",
                                "/books/\"q\" 'r';$(touch pwned)`touch pwned`.txt",
                                "/books/\xff"
                                "name.ebl"};

TEST_F(VornextRunTest, EachCommandStartsItsProgramWithTheSelection) {
  registerPrograms();
  const char* options[] = {"", "-n", "-a", "-x"};
  for (int command = 0; command < 4; ++command) {
    QFile::remove(browser + QStringLiteral(".args"));
    QFile::remove(manager + QStringLiteral(".args"));
    // The helper's first argument is the command's number as text; everything after it is the
    // selection.
    QByteArrayList arguments{QByteArray::number(command)};
    arguments += kSelection;
    const Finished run = helper(arguments);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QString started = command == 0 ? browser : manager;
    const QString idle = command == 0 ? manager : browser;
    const auto args = waitForArguments(started);
    ASSERT_TRUE(args) << command;
    EXPECT_TRUE(testing::hasChild()) << "a started program is not this process's child";
    const QByteArray option = options[command];
    // Command 0 has no option, and then no argument may take its place: an empty one would reach
    // the browser as a path.
    EXPECT_EQ(*args, option.isEmpty() ? kSelection : QByteArrayList{option} + kSelection);

    // What the program's parser makes of it: the option and each path whole.
    const manager::ModUI::cmdLineRec rec = testing::parsedCommandLine(started, *args);
    EXPECT_EQ(rec.opt, QString::fromLatin1(option.mid(1)));
    EXPECT_EQ(rec.items.mid(1), testing::decodedPaths(kSelection));
    // The record of the other program is read without waiting, after the expected one has already
    // arrived.
    EXPECT_FALSE(recordedArguments(idle));
  }
  // Had a shell seen the name with "touch pwned" in it, a file of that name would lie in the
  // helper's current folder or the one above.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("work/pwned"))));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pwned"))));
}

TEST_F(VornextRunTest, TheProgramGetsTheEnvironmentTheHelperGot) {
  registerPrograms();
  const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
  for (const QByteArray& value : {QByteArray("xcb"), QByteArray()}) {
    QFile::remove(browser + QStringLiteral(".args"));
    if (value.isNull())
      qunsetenv("QT_QPA_PLATFORM");
    else
      qputenv("QT_QPA_PLATFORM", value);
    const Finished run = helper({"0", "/books/a.ebl"});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    ASSERT_TRUE(waitForArguments(browser));
    EXPECT_EQ(readFile(browser + QStringLiteral(".env")), value.isNull() ? "unset" : value);
  }
  qputenv("QT_QPA_PLATFORM", saved);
}

TEST_F(VornextRunTest, LargeSelectionsArriveWhole) {
  registerPrograms();
  // 1,000 names in a deep folder (beyond one argument of 128 KiB when
  // joined), and 20,000 (the list a file manager can still hand over).
  for (const int count : {1000, 20000}) {
    QFile::remove(manager + QStringLiteral(".args"));
    // With 300 letters, 1,000 paths come to about 316 KB, above the 131,072 bytes one argument may
    // have. For 20,000 paths the folder is shorter, which keeps the total near 1.15 MB so that the
    // helper itself can still be started with them.
    const QByteArray folder = "/deep/" + QByteArray(count == 1000 ? 300 : 40, 'f') + '/';
    QByteArrayList selection;
    for (int i = 0; i < count; ++i) selection << folder + QByteArray::number(i) + " && x ";
    const Finished run = helper(QByteArrayList{"1"} + selection);
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const auto args = waitForArguments(manager, 30000);
    ASSERT_TRUE(args) << count;
    // Only the parsed result is compared, so the test holds whether the paths came as arguments or
    // by way of a list.
    const manager::ModUI::cmdLineRec rec = testing::parsedCommandLine(manager, *args);
    EXPECT_EQ(rec.opt, QStringLiteral("n"));
    EXPECT_EQ(rec.items.mid(1), testing::decodedPaths(selection)) << count;
  }
}

TEST_F(VornextRunTest, RelativeNamesAreTakenFromTheCurrentFolder) {
  // As a file manager's scripts get them: names in the folder it runs in.
  registerPrograms();
  // The "-n" after the command is a file name here. Completed to a full path it no longer starts
  // with a dash, so the manager cannot take it for an option.
  const Finished run = helper(QByteArrayList{"2", "-n", "a b.txt", "sub/c"});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  const QByteArray work = QFile::encodeName(path(QStringLiteral("work")));
  EXPECT_EQ(waitForArguments(manager),
            (QByteArrayList{"-a", work + "/-n", work + "/a b.txt", work + "/sub/c"}));
}

TEST_F(VornextRunTest, ACommandThatStartsNothingSaysSoAndFails) {
  // Only the manager gets a path, and no program is there. Command 0 thus fails for want of a
  // registered path and command 3 at the start itself; both end with status 3 and differ in the
  // message.
  Registry().setString(Root::CurrentUser, testing::kPathKey, QStringLiteral("manager"),
                       path(QStringLiteral("programs/gone")));
  struct Case {
    QByteArray command;
    const char* says;
  } cases[] = {
      {"0", "no path of the browser is registered"},
      {"3", "the manager could not be started: "},
  };
  for (const Case& c : cases) {
    const Finished run = helper({c.command, "/books/a.ebl"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
  }
  expectNothingStarted();
}

TEST_F(VornextRunTest, BadInputIsRefusedAndStartsNothing) {
  // Both programs are registered so that a command wrongly accepted would have something to start
  // and expectNothingStarted would notice it.
  registerPrograms();
  // A helper without its library, and one beside a library without entries.
  const QString alone = path(QStringLiteral("alone/vornext_run"));
  QDir().mkpath(path(QStringLiteral("alone")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_EXTENSION_HELPER), alone));
  const QString beside = path(QStringLiteral("empty/vornext_run"));
  QDir().mkpath(path(QStringLiteral("empty")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_EXTENSION_HELPER), beside));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_LIBRARY_WITHOUT_ENTRIES),
                          path(QStringLiteral("empty/libvornext.so"))));
  struct Case {
    QByteArrayList arguments;
    QByteArray program;
    const char* says;
  };
  // The number has to be written exactly as one digit, so "01" is refused although its value is 1.
  // The last two cases use a valid command in order to get as far as loading the library.
  const Case cases[] = {
      {{}, VORN_EXTENSION_HELPER, "no command"},
      {{"open", "/books/a.ebl"}, VORN_EXTENSION_HELPER, "must be 0, 1, 2 or 3"},
      {{"4", "/books/a.ebl"}, VORN_EXTENSION_HELPER, "must be 0, 1, 2 or 3"},
      {{"-1"}, VORN_EXTENSION_HELPER, "must be 0, 1, 2 or 3"},
      {{"01"}, VORN_EXTENSION_HELPER, "must be 0, 1, 2 or 3"},
      {{"1", "/books/a.ebl"}, QFile::encodeName(alone), "libvornext.so is missing"},
      {{"1", "/books/a.ebl"}, QFile::encodeName(beside), "has no DllGetClassObject"},
  };
  for (const Case& c : cases) {
    const Finished run = helper(c.arguments, c.program);
    // The exact status is left open here; the message tells which check refused the input.
    EXPECT_NE(run.status, 0) << c.says;
    EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
  }
  expectNothingStarted();
}

TEST_F(VornextRunTest, APathThatDoesNotExistIsPassedOn) {
  registerPrograms();
  // Neither the helper nor the library checks that a path exists; that is left to the program,
  // which gets the name as it was given.
  const Finished run = helper(QByteArrayList{"3", "/no/such/library.ebl"});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_EQ(waitForArguments(manager), (QByteArrayList{"-x", "/no/such/library.ebl"}));
}

TEST_F(VornextRunTest, FromTheHelpersStartToTheProgramsStart) {
  // No target: the figure is what a user waits for after picking a command.
  // The stand-in notes the time it started, in nanoseconds.
  const QString timed =
      writeFile(QStringLiteral("programs/timed"),
                "#!/bin/sh\ndate +%s%N > \"$0.part\"\nmv \"$0.part\" \"$0.at\"\n");
  // The script can be started only once it has the right to be executed.
  QFile::setPermissions(timed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Registry().setString(Root::CurrentUser, testing::kPathKey, QStringLiteral("browser"), timed);
  std::vector<qint64> ms;
  for (int i = 0; i < 7; ++i) {
    // The file's appearance ends the wait below, so the one from the previous round has to go
    // first. The script renames it into place when it is complete, so a half-written time is never
    // read.
    QFile::remove(timed + QStringLiteral(".at"));
    // The start is taken from the system clock because the script's date command reads the same
    // one; the elapsed timer below only limits the wait to ten seconds.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(helper(QByteArrayList{"0", "/books/a.ebl"}).status, 0);
    QElapsedTimer wait;
    wait.start();
    while (!QFileInfo::exists(timed + QStringLiteral(".at")) && wait.elapsed() < 10000)
      QThread::msleep(2);
    // Nanoseconds divided by 1,000,000 give milliseconds, the unit of the start time.
    const qint64 at = readFile(timed + QStringLiteral(".at")).trimmed().toLongLong() / 1000000;
    ms.push_back(at - start);
  }
  // Of seven sorted values, index 3 has three on each side, so a single slow run does not shift
  // the printed figure.
  std::sort(ms.begin(), ms.end());
  std::cout << "vornext_run start to program start, median of 7: " << ms[3] << " ms\n";
}

}  // namespace
}  // namespace shellext
