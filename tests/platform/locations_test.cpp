/*
 * Checks where the program keeps its settings, logs and temporary files, and how it guards the
 * folders it makes. The layout functions are given an executable folder or a made-up environment,
 * while the other calls rely on an application path shared by the whole process. The fixture
 * points that path into a scratch directory before each of its tests and resets it afterwards. The
 * temporary folder depends on that path and on the process id, so the tests build the expected
 * path themselves and compare it, with its mode, against what is on disk. Cleanup at exit is
 * observed by running this same executable again as a child.
 */
#include "platform/locations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace loc = platform::locations;

namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask drops
// the file type bits: a private folder gives 0700, not 040700. A path that cannot be examined
// gives 0, which fails the comparisons with 0700 and 0600.
mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The id of a process that has ended.
qint64 deadProcessId() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, which would
  // otherwise run in the child as well.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for by now. Without that it would stay a zombie, whose id still
  // counts as an existing process.
  return child;
}

// The base SetUp comes first because dir() supplies the application path. TearDown removes the
// temporary folder while that path still names the scratch directory, and only then hands the
// choice back to the default rule.
class LocationsTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    loc::setAppPath(dir());
  }
  void TearDown() override {
    loc::removeTempFolder();
    loc::setAppPath(QString());
  }
  // Builds the expected path by hand, so that tempFolder() is not checked against itself. For
  // process 4321 it is tmp/4321/ below the scratch directory; the final slash counts, as the tests
  // compare whole strings.
  QString ownTempPath() const {
    return dir() + QStringLiteral("tmp/") + QString::number(QCoreApplication::applicationPid()) +
           QLatin1Char('/');
  }
};

// A default-constructed environment is empty, so XDG variables set on the machine running the
// tests cannot change the expected folders.
QProcessEnvironment homeOnly(const QString& home) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("HOME"), home);
  return environment;
}

// With only HOME set, settings go below .config, while logs and temporary files share
// .local/state.
TEST_F(LocationsTest, EachHomeHasItsOwnFolders) {
  const QString exeFolder = path(QStringLiteral("bin"));
  QDir().mkpath(exeFolder);  // writable, yet not portable without the marker
  for (const QString& home : {path(QStringLiteral("ann")), path(QStringLiteral("bob"))}) {
    const loc::Layout layout = loc::layoutFor(exeFolder, homeOnly(home));
    EXPECT_EQ(layout.appPath, home + QStringLiteral("/.config/vorn/"));
    EXPECT_EQ(layout.logFolder, home + QStringLiteral("/.local/state/vorn/"));
    EXPECT_EQ(layout.tempRoot, home + QStringLiteral("/.local/state/vorn/tmp/"));
  }
}

// Each base folder gets vorn/ appended, with a single slash whether the variable ends in one
// (state/) or not (conf).
TEST_F(LocationsTest, AbsoluteXdgVariablesNameTheBaseFolders) {
  QProcessEnvironment environment = homeOnly(path(QStringLiteral("home")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("conf")));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state/")));
  EXPECT_EQ(loc::userLayout(environment).appPath, path(QStringLiteral("conf/vorn/")));
  EXPECT_EQ(loc::userLayout(environment).logFolder, path(QStringLiteral("state/vorn/")));

  // A relative value is ignored rather than resolved against the current directory, so the
  // settings folder falls back to .config below HOME.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative/conf"));
  EXPECT_EQ(loc::userLayout(environment).appPath, path(QStringLiteral("home/.config/vorn/")));
}

// The marker is an empty file: its presence decides, not its content. It overrides HOME for all
// three folders, and logs then lie directly beside the settings.
TEST_F(LocationsTest, APortableMarkerKeepsEverythingBesideTheExecutable) {
  const QString exeFolder = path(QStringLiteral("bin"));
  writeFile(QStringLiteral("bin/portable"), "");
  const loc::Layout layout = loc::layoutFor(exeFolder, homeOnly(path(QStringLiteral("home"))));
  EXPECT_EQ(layout.appPath, exeFolder + "/");
  EXPECT_EQ(layout.logFolder, exeFolder + "/");
  EXPECT_EQ(layout.tempRoot, exeFolder + QStringLiteral("/tmp/"));
  // A folder of that name is no marker.
  QDir().mkpath(path(QStringLiteral("other/portable")));
  EXPECT_EQ(
      loc::layoutFor(path(QStringLiteral("other")), homeOnly(path(QStringLiteral("home")))).appPath,
      path(QStringLiteral("home/.config/vorn/")));
}

// The path is given without a final slash and comes back with one. A path set this way also serves
// as the log folder, unlike the split layout built from HOME. Parents created on the way must be
// private too, not just the last folder.
TEST_F(LocationsTest, FoldersAreMadePrivateWhenFirstAskedFor) {
  loc::setAppPath(path(QStringLiteral("fresh/home/.config/vorn")));
  EXPECT_EQ(loc::appPath(), path(QStringLiteral("fresh/home/.config/vorn/")));
  EXPECT_EQ(loc::logFolder(), loc::appPath());
  for (const char* made : {"fresh", "fresh/home/.config", "fresh/home/.config/vorn"}) {
    EXPECT_EQ(modeOf(path(QString::fromLatin1(made))), 0700u) << made;
  }
}

// True means that a file was really taken over. It is copied, not moved: the original in bin
// stays, and the copy is readable by its owner only.
TEST_F(LocationsTest, SettingsBesideTheExecutableAreTakenOverOnce) {
  const QString exeFolder = path(QStringLiteral("bin"));
  const QString userFolder = path(QStringLiteral("user"));
  QDir().mkpath(userFolder);
  writeFile(QStringLiteral("bin/P.INI"), "old");

  EXPECT_TRUE(loc::adoptFile(QStringLiteral("P.INI"), exeFolder, userFolder));
  EXPECT_EQ(readFile(path(QStringLiteral("user/P.INI"))), QByteArray("old"));
  EXPECT_EQ(modeOf(path(QStringLiteral("user/P.INI"))), 0600u);

  // A file already in the user's folder wins, so a later start cannot overwrite newer settings
  // with the old ones.
  writeFile(QStringLiteral("user/P.INI"), "mine");
  EXPECT_FALSE(loc::adoptFile(QStringLiteral("P.INI"), exeFolder, userFolder));
  EXPECT_EQ(readFile(path(QStringLiteral("user/P.INI"))), QByteArray("mine"));
  EXPECT_EQ(readFile(path(QStringLiteral("bin/P.INI"))), QByteArray("old"));
  // Nothing to take over, or the two folders are one (a portable install).
  EXPECT_FALSE(loc::adoptFile(QStringLiteral("none.INI"), exeFolder, userFolder));
  EXPECT_FALSE(loc::adoptFile(QStringLiteral("P.INI"), exeFolder, exeFolder));
}

TEST_F(LocationsTest, AppPathCanBeReplacedAndRestored) {
  // The default depends on the machine, so the test records it instead of spelling it out. An
  // empty path selects the default rule, and selecting it again at the end must give the same
  // answer.
  const QString byRule = [] {
    loc::setAppPath(QString());
    return loc::appPath();
  }();
  EXPECT_TRUE(byRule.endsWith('/'));
  loc::setAppPath(path(QStringLiteral("elsewhere")));
  EXPECT_EQ(loc::appPath(), path(QStringLiteral("elsewhere/")));
  loc::setAppPath(QString());
  EXPECT_EQ(loc::appPath(), byRule);
}

TEST_F(LocationsTest, TempFolderIsPrivateToThisProgram) {
  const QString folder = loc::tempFolder();
  EXPECT_EQ(folder, ownTempPath());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(modeOf(folder), 0700u);
  // Asking again returns the same folder, so callers need not keep the path.
  EXPECT_EQ(loc::tempFolder(), folder);

  const QString file = folder + QStringLiteral("书 1.txt");
  loc::writePrivateFile(file, "content");
  EXPECT_EQ(readFile(file), QByteArray("content"));
  EXPECT_EQ(modeOf(file), 0600u);
  // Overwriting replaces the whole content and must leave the mode at 0600.
  loc::writePrivateFile(file, "replaced");
  EXPECT_EQ(readFile(file), QByteArray("replaced"));
  EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(LocationsTest, TempFolderIsEmptiedAndRemoved) {
  const QString folder = loc::tempFolder();
  loc::writePrivateFile(folder + QStringLiteral("a.dat"), "a");
  QDir().mkpath(folder + QStringLiteral("sub/deeper"));
  loc::writePrivateFile(folder + QStringLiteral("sub/deeper/b.dat"), "b");

  // Clearing removes files and nested folders but keeps the folder itself usable;
  // removeTempFolder() below takes the folder away as well.
  loc::clearTempFolder();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // QDir leaves out dot files unless Hidden is given, so without it such a leftover would go
  // unnoticed.
  EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

  loc::removeTempFolder();
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// Process ids are reused, so a folder with this program's id may stem from an earlier run. The
// first tempFolder() call must drop its content and tighten the mode from 0777 to 0700 before
// anything is written there.
TEST_F(LocationsTest, AFolderLeftBehindUnderTheSameIdIsEmptiedAndProtected) {
  const QString left = ownTempPath();
  writeFile(QStringLiteral("tmp/%1/old.txt").arg(QCoreApplication::applicationPid()), "old");
  ::chmod(QFile::encodeName(left).constData(), 0777);

  EXPECT_EQ(loc::tempFolder(), left);
  EXPECT_FALSE(QFileInfo::exists(left + QStringLiteral("old.txt")));
  EXPECT_EQ(modeOf(left), 0700u);
}

TEST_F(LocationsTest, ALinkInPlaceOfTheFolderIsRefused) {
  const QString outside = path(QStringLiteral("outside"));
  QDir().mkpath(outside);
  QDir().mkpath(dir() + QStringLiteral("tmp"));
  // The final slash is cut off because the link itself has to carry the process id as its name. If
  // the link were followed, private files would land in the outside folder.
  ASSERT_TRUE(QFile::link(outside, ownTempPath().chopped(1)));
  EXPECT_THROW(loc::tempFolder(), platform::Error);
}

TEST_F(LocationsTest, StaleFoldersOfEndedProgramsAreRemovedAtStart) {
  const QString dead = QString::number(deadProcessId());
  const QString own = QString::number(QCoreApplication::applicationPid());
  const QString outside = writeFile(QStringLiteral("outside/keep.txt"), "keep");
  writeFile(QStringLiteral("tmp/%1/book.doc").arg(dead), "x");
  // The link leads to the folder that holds keep.txt, so a removal that descended through links
  // would delete that file.
  ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(),
                          path(QStringLiteral("tmp/%1/link").arg(dead))));
  writeFile(QStringLiteral("tmp/%1/mine.txt").arg(own), "mine");
  writeFile(QStringLiteral("tmp/notes/n.txt"), "n");

  // Of three folders only the one named after the ended process counts. The folder of the running
  // process stays, and so does notes, whose name is no process id.
  EXPECT_EQ(loc::removeStaleTempFolders(), 1);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmp/") + dead)));
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("tmp/%1/mine.txt").arg(own))));
  EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("tmp/notes/n.txt"))));
  // What a link in a stale folder pointed to is left alone.
  EXPECT_EQ(readFile(outside), QByteArray("keep"));
}

// Run in a child process by TempFolderIsRemovedWhenTheProgramEnds; does
// nothing in an ordinary run.
TEST(LocationsExitProbe, MakesATempFolderAndEnds) {
  const QString appPath = qEnvironmentVariable("VORN_EXIT_PROBE_APP_PATH");
  if (appPath.isEmpty()) return;
  loc::setAppPath(appPath);
  loc::writePrivateFile(loc::tempFolder() + QStringLiteral("left.txt"), "x");
}

TEST_F(LocationsTest, TempFolderIsRemovedWhenTheProgramEnds) {
  QProcess child;
  // The child starts from the full system environment, since it may need variables such as library
  // paths to run; only the probe's variable is added.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VORN_EXIT_PROBE_APP_PATH"), dir());
  child.setProcessEnvironment(env);
  // The filter limits the child to the probe. Without it the child would run this test too and
  // start another child.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=LocationsExitProbe.*")});
  ASSERT_TRUE(child.waitForFinished(60'000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  const QString tmp = dir() + QStringLiteral("tmp");
  // The probe also passes when it does not see its variable, so exit code 0 alone proves little.
  // The tmp folder that remains shows that a temporary folder was made, and its emptiness that it
  // was removed again.
  ASSERT_TRUE(QFileInfo(tmp).isDir()) << "the child made no temporary folder";
  EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(ShippedFilesTest, FoundBesideTheExecutableFirst) {
  // The test executable serves as a file certain to lie beside the executable. A name found
  // nowhere gives an empty path, not an error.
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  EXPECT_EQ(loc::findShippedFile(exe.fileName()), exe.absoluteFilePath());
  EXPECT_EQ(loc::findShippedFile(QStringLiteral("no-such-file.dat")), QString());
  EXPECT_TRUE(loc::installShareFolder().endsWith(QStringLiteral("/share/vorn/")));
}

}  // namespace
