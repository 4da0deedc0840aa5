#include "manager/modfilerelate.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <iostream>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"

namespace manager {

namespace Modfilerelate {
namespace {

using platform::registry::DesktopIntegration;
using platform::registry::HiveFiles;
using platform::registry::Registry;
using platform::registry::Root;

// The class id the extension library writes for itself when its registration entry runs; the
// expected handler keys are built from it.
const QString kClsid = QStringLiteral("{C29C9C17-4F39-41AF-9944-16E19B4A57D3}");
// Holds the stored program paths as the values "browser" and "manager". The tests look at it in
// the user's hive and in the machine's.
const QString kPathKey = QStringLiteral("SOFTWARE\\Tevo\\vorn\\path");
const QString kApproved =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved");
const QString kExplorer = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");
const QString kLibraryIcon = QStringLiteral("application-x-vorn-library");

// Both hives, the program folder (with a blank in its name) and the data
// folder in a temporary folder; the machine hive is read-only, as for a
// normal user. The desktop refresh is recorded instead of run.
class ModfilerelateTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The flag beside each path is `readOnly`. The tested code therefore gets a refusal for
    // machine-wide rows and has to go on without them.
    files.machine = {path(QStringLiteral("etc/machine.json")), true};
    files.user = {path(QStringLiteral("home/user.json")), false};
    // A `Registry` made without arguments uses these files, in the tested code and in the checks
    // alike, so this must come before the first access.
    Registry::setDefaultHiveFiles(files);
    programs = path(QStringLiteral("program files"));
    QDir().mkpath(programs);
    setProgramFolder(programs);
    useDataFolder(path(QStringLiteral("data")));
  }
  // The desktop integration holds callbacks that point to this fixture, so it must be taken out
  // before the fixture is destroyed.
  void TearDown() override {
    setProgramFolder({});
    setDesktopIntegration(std::nullopt);
  }

  // Gives the tested code an integration that writes real files but only records its refreshes. A
  // test may call it again to move the data folder.
  void useDataFolder(const QString& folder) {
    DesktopIntegration desktop(folder);
    desktop.setRefresh([this](const QString& f) { refreshed << f; });
    desktop.setIconRefresh([this](const QString& f) { iconsRefreshed << f; });
    setDesktopIntegration(desktop);
    // A copy kept for the checks, which ask it where a desktop entry, icon or type file belongs.
    data = desktop;
  }

  // Puts `library` into the program folder as the extension library.
  void installExtension(const QString& library = QStringLiteral(VORN_REGISTRATION_LIBRARY)) {
    // `QFile::copy` does not overwrite, so an extension placed earlier must be removed first. A
    // failed assertion here leaves only this helper; the test itself goes on.
    ASSERT_TRUE(QFile::copy(library, extensionPath()));
  }
  QString extensionPath() const {
    return programs + QLatin1Char('/') + QLatin1String(kExtensionLibrary);
  }
  QString inPrograms(const QString& name) const { return programs + QLatin1Char('/') + name; }
  // An executable stand-in for a program at `path`.
  void standIn(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // `setPermissions` replaces the whole set, so reading and writing are named beside the execute
    // right.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Both programs in the program folder.
  void installPrograms() {
    standIn(inPrograms(QStringLiteral("VORNBrowser")));
    standIn(inPrograms(QStringLiteral("VORNManager")));
  }

  // The machine hive as an administrator writes it.
  Registry machineAdmin() const {
    // Works on a copy, so only the returned object may write the machine hive. The default hives
    // stay read-only for the tested code.
    HiveFiles admin = files;
    admin.machine.readOnly = false;
    return Registry(admin);
  }

  // Reads through a new `Registry` each time, so the answer does not come from an object that made
  // the change.
  bool classesKey(const QString& key) const { return Registry().keyExists(Root::ClassesRoot, key); }
  QString classesText(const QString& key, const QString& name = QString()) const {
    return Registry().readText(Root::ClassesRoot, key, name);
  }

  // Tests that change a flag in here hand the whole set to `setDefaultHiveFiles` again.
  HiveFiles files;
  QString programs;
  // Empty until `useDataFolder` fills it, since the integration needs a folder to be made.
  std::optional<DesktopIntegration> data;
  // The folders handed to the two refresh callbacks, one entry for each call, so a test can tell
  // how often a refresh was asked for.
  QStringList refreshed;
  QStringList iconsRefreshed;
};

// The default icon names the running program's file inside the program folder. In a test that
// program is the test binary, so its name is looked up and not written out.
QString selfName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The order shows in the open command: it holds the full browser path, which is read from the
// stored rows. Had the command been written first, it would name an empty program, as it does when
// the library cannot be used.
TEST_F(ModfilerelateTest, FirstRegistrationWritesThePathsBeforeTheOpenCommand) {
  installExtension();
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")))
      << lastFailure().toStdString();
  // Printed for information; no time limit is checked.
  std::cout << "first registration: " << timer.elapsed() << " ms\n";

  const QString browser = inPrograms(QStringLiteral("VORNBrowser"));
  EXPECT_EQ(Registry().readText(Root::CurrentUser, kPathKey, QStringLiteral("browser")), browser);
  EXPECT_EQ(Registry().readText(Root::CurrentUser, kPathKey, QStringLiteral("manager")),
            inPrograms(QStringLiteral("VORNManager")));
  // The machine hive cannot be written by a user: its rows are simply missing.
  EXPECT_FALSE(Registry().keyExists(Root::LocalMachine, kPathKey));
  EXPECT_FALSE(Registry().keyExists(Root::LocalMachine, kApproved));

  EXPECT_EQ(classesText(QStringLiteral(".ebl")), QStringLiteral("vorn"));
  EXPECT_EQ(classesText(QStringLiteral(".ebl\\ShellNew"), QStringLiteral("FileName")),
            inPrograms(QStringLiteral("vornnew.dat")));
  EXPECT_EQ(classesText(QStringLiteral("vorn")), QStringLiteral("vorn file"));
  EXPECT_EQ(classesText(QStringLiteral("vorn\\DefaultIcon")),
            inPrograms(selfName()) + QStringLiteral(",1"));
  // Both words are quoted, because the program folder's blank would otherwise split the path in
  // two.
  EXPECT_EQ(classesText(QStringLiteral("vorn\\shell\\open\\command")),
            QLatin1Char('"') + browser + QStringLiteral("\" \"%1\""));

  // Here the class id is the name of a key, while the drop handler and the four `vorn` handlers
  // below carry it as their default value.
  EXPECT_TRUE(classesKey(QStringLiteral("vorn\\shellex\\ContextMenuHandlers\\") + kClsid));
  EXPECT_EQ(classesText(QStringLiteral("vorn\\shellex\\DropHandler")), kClsid);
  EXPECT_EQ(classesText(QStringLiteral("CLSID\\") + kClsid), QStringLiteral("vorn"));
  const QString server = QStringLiteral("CLSID\\") + kClsid + QStringLiteral("\\InProcServer32");
  EXPECT_EQ(classesText(server), extensionPath());
  EXPECT_EQ(classesText(server, QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
  for (const char* parent : {"*", "Directory"})
    for (const char* kind : {"ContextMenuHandlers", "DragDropHandlers"})
      EXPECT_EQ(classesText(QLatin1String(parent) + QStringLiteral("\\shellex\\") +
                            QLatin1String(kind) + QStringLiteral("\\vorn")),
                kClsid);
  EXPECT_EQ(Registry().value(Root::CurrentUser, kExplorer, QStringLiteral("DesktopProcess"))->dword,
            1u);
  EXPECT_FALSE(refreshed.isEmpty());
  // The programs' icons are written together and their cache made once.
  EXPECT_EQ(iconsRefreshed, QStringList{path(QStringLiteral("data"))});
}

TEST_F(ModfilerelateTest, TheFileManagerActionsRunTheHelperWithTheCommandOffset) {
  installExtension();
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  const QDir folder(data->dataFolder() + QStringLiteral("/file-manager/actions"));
  // `entryList` sorts by name unless told otherwise, so `actions[offset]` is the file of command
  // `offset`.
  const QStringList actions = folder.entryList({QStringLiteral("*.desktop")}, QDir::Files);
  // Must stop the test when it fails, as the loop below reads the entries 0 to 3.
  ASSERT_EQ(actions.size(), 4);
  // The file managers list them in this order, not by their names.
  EXPECT_EQ(readFile(folder.filePath(QStringLiteral("level-zero.directory"))),
            "[Desktop Entry]\nItemsList=vornext-command0;vornext-command1;vornext-command2;"
            "vornext-command3;\n");
  const QString captions[] = {QStringLiteral("Open By VORN Browser"),
                              QStringLiteral("Add to A new Book Library..."),
                              QStringLiteral("Add to A Old Book Library..."),
                              QStringLiteral("Export A Book Library to A Folder...")};
  for (int offset = 0; offset < 4; ++offset) {
    const QString text = QString::fromUtf8(
        readFile(data->dataFolder() + QStringLiteral("/file-manager/actions/") + actions[offset]));
    EXPECT_TRUE(text.contains(QStringLiteral("Name=") + captions[offset] + QLatin1Char('\n')));
    // The icon of library files, which the association installs.
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=") + kLibraryIcon + QLatin1Char('\n')));
    // Cuts out the value of the Exec line: the first `section` takes what follows "Exec=", the
    // second ends it at the line break.
    const QString exec = text.section(QStringLiteral("Exec="), 1).section(QLatin1Char('\n'), 0, 0);
    // Splitting undoes the quoting, so the helper's path must come back as one word despite its
    // blank. The offset tells the helper which command to run, and "%F" is the desktop's field
    // code for a list of files.
    EXPECT_EQ(QProcess::splitCommand(exec),
              (QStringList{inPrograms(QStringLiteral("vornext_run")), QString::number(offset),
                           QStringLiteral("%F")}));
  }
  EXPECT_TRUE(QFile::exists(data->iconFile(QStringLiteral("mimetypes"), kLibraryIcon, 48)));
  const QString menu = QString::fromUtf8(
      readFile(data->dataFolder() + QStringLiteral("/kio/servicemenus/vornext.desktop")));
  // The service menu keeps its four actions in one file, so the icon line is counted and not just
  // looked for.
  EXPECT_EQ(menu.count(QStringLiteral("\nIcon=") + kLibraryIcon + QLatin1Char('\n')), 4);
}

TEST_F(ModfilerelateTest, TheDesktopFilesOpenLibrariesWithTheBrowser) {
  installExtension();
  installPrograms();
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  const QString mime = QString::fromUtf8(
      readFile(data->mimePackageFile(QString::fromLatin1(platform::registry::kLibraryMimeType))));
  EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.ebl\"/>")));
  // The installed icon is the type's generic icon too, so no theme's
  // generic file icon is found before it.
  EXPECT_TRUE(mime.contains(QStringLiteral("<generic-icon name=\"") + kLibraryIcon +
                            QStringLiteral("\"/>")));
  for (const auto& [id, program] :
       {std::pair{QStringLiteral("vorn-browser"), QStringLiteral("VORNBrowser")},
        std::pair{QStringLiteral("vorn-manager"), QStringLiteral("VORNManager")}}) {
    const QString entry = QString::fromUtf8(readFile(data->desktopEntryFile(id)));
    const QString exec = entry.section(QStringLiteral("Exec="), 1).section(QLatin1Char('\n'), 0, 0);
    // The program folder has a blank: the path is one word and the opened
    // library (with blanks or not) is the one field code after it.
    EXPECT_EQ(QProcess::splitCommand(exec),
              (QStringList{inPrograms(program), QStringLiteral("%f")}))
        << exec.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Icon=") + id + QLatin1Char('\n')));
  }
  // Makes the browser the default program of the type. The manager has a desktop entry too but
  // must not take this place.
  EXPECT_TRUE(QString::fromUtf8(readFile(data->mimeAppsFile()))
                  .contains(QStringLiteral("application/x-vorn-library=vorn-browser.desktop;")));
  // Each size has its own file, for both programs and for the library type.
  for (int size : {16, 32, 48, 256}) {
    for (const QString& name : {QStringLiteral("vorn-browser"), QStringLiteral("vorn-manager")})
      EXPECT_TRUE(QFile::exists(data->iconFile(QStringLiteral("apps"), name, size))) << size;
    const QByteArray png =
        readFile(data->iconFile(QStringLiteral("mimetypes"), kLibraryIcon, size));
    // The first four bytes of the PNG signature, enough to tell an image from an empty or missing
    // file.
    EXPECT_TRUE(png.startsWith("\x89PNG")) << size;
  }
}

// With the manager alone in place the association still succeeds. The file of default programs is
// left out as well, since the browser it would name is not there.
TEST_F(ModfilerelateTest, AProgramThatIsNotThereGetsNoDesktopEntry) {
  installExtension();
  standIn(inPrograms(QStringLiteral("VORNManager")));
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_TRUE(QFile::exists(data->desktopEntryFile(QStringLiteral("vorn-manager"))));
  EXPECT_FALSE(QFile::exists(data->desktopEntryFile(QStringLiteral("vorn-browser"))));
  EXPECT_FALSE(QFile::exists(data->mimeAppsFile()));
}

TEST_F(ModfilerelateTest, StoredProgramPathsStayWhileTheyNameProgramsAndLoseTheirQuotes) {
  installExtension();
  installPrograms();
  const QString other = path(QStringLiteral("other place"));
  // Only the browser is placed in the other folder. The manager path stored below therefore names
  // nothing.
  standIn(other + QStringLiteral("/VORNBrowser"));
  // The user's own paths win over machine-wide ones.
  machineAdmin().setString(Root::LocalMachine, kPathKey, QStringLiteral("browser"),
                           QStringLiteral("/opt/elsewhere/VORNBrowser"));
  // Stored with quotes around it, which the registration must strip while keeping the path itself.
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("browser"),
                       QLatin1Char('"') + other + QStringLiteral("/VORNBrowser\""));
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("manager"),
                       other + QStringLiteral("/VORNManager"));
  // Two reasons for a repair meet here: the quotes round the browser's path and the manager that
  // does not exist.
  EXPECT_TRUE(programPathsNeedRepair(QStringLiteral("vorn")));
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  // The browser there stays; the manager that is not there is replaced by
  // the program folder's.
  EXPECT_EQ(getProgramPath(QStringLiteral("vorn"), QStringLiteral("browser")),
            other + QStringLiteral("/VORNBrowser"));
  // An empty name asks for the manager.
  EXPECT_EQ(getProgramPath(QStringLiteral("vorn"), QString()),
            inPrograms(QStringLiteral("VORNManager")));
  EXPECT_EQ(classesText(QStringLiteral("vorn\\shell\\open\\command")),
            QLatin1Char('"') + other + QStringLiteral("/VORNBrowser\" \"%1\""));
  EXPECT_FALSE(programPathsNeedRepair(QStringLiteral("vorn")));
}

TEST_F(ModfilerelateTest, ThePathOfTheRunningProgramNamesIt) {
  // The program folder's manager is this running program; the stored one
  // is another, still there.
  installExtension();
  // Through this link the program folder's manager is the running test binary, which is how the
  // tested code can recognise itself there.
  ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(),
                          inPrograms(QStringLiteral("VORNManager"))));
  const QString other = path(QStringLiteral("old build"));
  standIn(other + QStringLiteral("/VORNManager"));
  standIn(other + QStringLiteral("/VORNBrowser"));
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("manager"),
                       other + QStringLiteral("/VORNManager"));
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("browser"),
                       other + QStringLiteral("/VORNBrowser"));
  // Both stored paths name existing programs, so existence alone is not enough: the manager's path
  // must also lead to the program that is running.
  EXPECT_TRUE(programPathsNeedRepair(QStringLiteral("vorn")));
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_EQ(getProgramPath(QStringLiteral("vorn"), QString()),
            inPrograms(QStringLiteral("VORNManager")));
  // The browser is not the running program, so its stored path stays although the manager's was
  // replaced.
  EXPECT_EQ(getProgramPath(QStringLiteral("vorn"), QStringLiteral("browser")),
            other + QStringLiteral("/VORNBrowser"));
  EXPECT_FALSE(programPathsNeedRepair(QStringLiteral("vorn")));

  // Removed paths are no repair: a removal stays removed.
  ASSERT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_FALSE(programPathsNeedRepair(QStringLiteral("vorn")));
}

TEST_F(ModfilerelateTest, ExtensionsAreRegisteredTrimmedLowerCaseWithTheirDot) {
  installExtension();
  for (const QString& ext :
       {QStringLiteral(" EBL"), QStringLiteral("ebl"), QStringLiteral(".EBL ")}) {
    // Every spelling starts from an empty user hive; a key left by the one before would let a
    // wrong spelling pass.
    QFile::remove(files.user.path);
    ASSERT_TRUE(createFileAssociation(ext, QStringLiteral("vorn"))) << ext.toStdString();
    // The filter ignores case and matches inside names, so a key such as ".EBL" or " ebl" would
    // show up beside the expected one.
    EXPECT_EQ(Registry()
                  .subKeys(Root::ClassesRoot, QString())
                  .filter(QStringLiteral("ebl"), Qt::CaseInsensitive),
              QStringList{QStringLiteral(".ebl")});
    EXPECT_EQ(classesText(QStringLiteral(".ebl")), QStringLiteral("vorn"));
  }
}

// The association is written before the library is tried, so its rows are there although the call
// reports failure. The steps that need the library, handlers, program paths and file manager
// actions, must leave nothing.
TEST_F(ModfilerelateTest, WithoutAWorkingLibraryOnlyTheAssociationIsWritten) {
  struct Case {
    const char* what;
    // Puts the case's library, if it has one, into the program folder.
    std::function<void()> place;
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"random bytes",
       [this] {
         // The name must be the one `extensionPath()` gives, or this case would be a second test
         // of a missing library.
         writeFile(QStringLiteral("program files/libvornext.so"),
                   QByteArrayLiteral("\x13\x7f\xa0 not a library"));
       }},
      {"no entries", [this] { installExtension(QStringLiteral(VORN_NO_ENTRIES_LIBRARY)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(files.user.path);
    // Needed before `place` runs, because copying a library onto an existing file fails.
    QFile::remove(extensionPath());
    c.place();
    EXPECT_FALSE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
    for (const char* key :
         {".ebl", ".ebl\\ShellNew", "vorn", "vorn\\DefaultIcon", "vorn\\shell\\open\\command"})
      EXPECT_TRUE(classesKey(QLatin1String(key))) << key;
    // No browser path is stored yet: the command names an empty program.
    EXPECT_EQ(classesText(QStringLiteral("vorn\\shell\\open\\command")),
              QStringLiteral("\"\" \"%1\""));
    EXPECT_FALSE(classesKey(QStringLiteral("vorn\\shellex")));
    EXPECT_FALSE(classesKey(QStringLiteral("CLSID")));
    EXPECT_FALSE(Registry().keyExists(Root::CurrentUser, kPathKey));
    EXPECT_TRUE(data->fileManagerActionFiles(QStringLiteral("vornext")).isEmpty());
  }
}

// The entry waits inside the library until the test lets it go, so the call has to give up on it
// and report failure. Unloading the library then would take the code away from under the running
// worker.
TEST_F(ModfilerelateTest, AnEntryThatBlocksIsLeftRunningWithItsLibraryLoaded) {
  const QString library = QStringLiteral(VORN_BLOCKING_LIBRARY);
  EXPECT_FALSE(callDllRegistration(library, false, 50));
  // With `RTLD_NOLOAD` a handle comes back only if the library is already loaded, so a handle that
  // is not null proves the call left it in place.
  void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(lastFailure().contains(QStringLiteral("did not end in time")));
  // Nothing is written while the entry is still held back. The same key must appear once it is
  // released.
  EXPECT_FALSE(classesKey(QStringLiteral("vornExtMenu.vornExt")));
  // The worker finishes its writes before the hives go away. The library
  // stays loaded after this handle closes: the detached worker's load is
  // never let go.
  reinterpret_cast<void (*)()>(dlsym(handle, "releaseRegistration"))();
  const auto written = reinterpret_cast<bool (*)()>(dlsym(handle, "registrationWritten"));
  // Waits in steps of 10 ms, 1000 at most, so about 10 seconds before the check below fails.
  for (int i = 0; i < 1000 && !written(); ++i) QThread::msleep(10);
  EXPECT_TRUE(written());
  EXPECT_TRUE(classesKey(QStringLiteral("vornExtMenu.vornExt\\CLSID")));
  // Drops just the reference taken by `dlopen` above.
  dlclose(handle);
}

// The second argument chooses the entry: false registers, true takes the registration back. A
// missing library and one without entries both count as failures.
TEST_F(ModfilerelateTest, RegistrationEntriesRunToTheirEnd) {
  const QString library = QStringLiteral(VORN_REGISTRATION_LIBRARY);
  ASSERT_TRUE(callDllRegistration(library, false));
  // `getClsidOfProgId` leaves its argument alone when the program id is unknown. The preset text
  // makes that visible, and it must be set again before the second lookup or the old id would
  // still be there.
  QString clsid = QStringLiteral("unchanged");
  getClsidOfProgId(QStringLiteral("vornExtMenu.vornExt"), clsid);
  EXPECT_EQ(clsid, kClsid);
  ASSERT_TRUE(callDllRegistration(library, true));
  clsid = QStringLiteral("unchanged");
  getClsidOfProgId(QStringLiteral("vornExtMenu.vornExt"), clsid);
  EXPECT_EQ(clsid, QStringLiteral("unchanged"));
  EXPECT_FALSE(callDllRegistration(path(QStringLiteral("missing.so")), false));
  EXPECT_FALSE(callDllRegistration(QStringLiteral(VORN_NO_ENTRIES_LIBRARY), true));
}

TEST_F(ModfilerelateTest, RemovalKeepsTheAssociationRowsAndTakesTheRest) {
  installExtension();
  installPrograms();
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  // Another program's handler and settings beside ours stay.
  Registry().setString(Root::ClassesRoot, QStringLiteral("*\\shellex\\ContextMenuHandlers\\other"),
                       QString(), QStringLiteral("{0}"));
  // A second value in the key that holds `DesktopProcess`: removal has to delete its own value and
  // not the whole key.
  setRegString(RegRoot::CurrentUser, kExplorer, QStringLiteral("Other"), QStringLiteral("x"));

  EXPECT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")))
      << lastFailure().toStdString();
  for (const char* key : {".ebl", "vorn", "vorn\\shell\\open", "vorn\\DefaultIcon",
                          "vorn\\shell\\open\\command", "*\\shellex\\ContextMenuHandlers\\other"})
    EXPECT_TRUE(classesKey(QLatin1String(key))) << key;
  // The open command must keep its text and not just its key, so libraries still have a program to
  // open them.
  EXPECT_FALSE(classesText(QStringLiteral("vorn\\shell\\open\\command")).isEmpty());
  for (const QString& key :
       {QStringLiteral(".ebl\\ShellNew"), QStringLiteral("vorn\\shellex"),
        QStringLiteral("CLSID\\") + kClsid, QStringLiteral("vornExtMenu.vornExt"),
        QStringLiteral("*\\shellex\\ContextMenuHandlers\\vorn"),
        QStringLiteral("*\\shellex\\DragDropHandlers\\vorn"),
        QStringLiteral("Directory\\shellex\\ContextMenuHandlers\\vorn"),
        QStringLiteral("Directory\\shellex\\DragDropHandlers\\vorn")})
    EXPECT_FALSE(classesKey(key)) << key.toStdString();
  EXPECT_FALSE(Registry().keyExists(Root::CurrentUser, kPathKey));
  // Removal ends at the `path` key; the key above it stays.
  EXPECT_TRUE(Registry().keyExists(Root::CurrentUser, QStringLiteral("SOFTWARE\\Tevo\\vorn")));
  EXPECT_FALSE(Registry().value(Root::CurrentUser, kExplorer, QStringLiteral("DesktopProcess")));
  EXPECT_EQ(getRegString(RegRoot::CurrentUser, kExplorer, QStringLiteral("Other")),
            QStringLiteral("x"));
  // The desktop's files go, so the desktop knows the type no more.
  EXPECT_TRUE(data->fileManagerActionFiles(QStringLiteral("vornext")).isEmpty());
  EXPECT_FALSE(QFile::exists(data->desktopEntryFile(QStringLiteral("vorn-browser"))));
  EXPECT_FALSE(QFile::exists(data->desktopEntryFile(QStringLiteral("vorn-manager"))));
  EXPECT_FALSE(QFile::exists(
      data->mimePackageFile(QString::fromLatin1(platform::registry::kLibraryMimeType))));
  EXPECT_FALSE(QFile::exists(data->iconFile(QStringLiteral("mimetypes"), kLibraryIcon, 256)));
  EXPECT_FALSE(QFile::exists(data->mimeAppsFile()));
  EXPECT_FALSE(refreshed.isEmpty());
}

// What the desktop's own tools report of a library file: its type, and the
// default program of the library type.
struct DesktopView {
  // Empty when the tool's output has no content type.
  QString type;
  // The name of a desktop entry, or empty when the type has no default program.
  QString defaultProgram;
};

// Runs a tool with `dataHome` as the user's data folder and the rest of the environment unchanged.
// A tool still running after 30 seconds fails the test without ending it, and what it wrote so far
// is returned.
QString toolOutput(const QString& program, const QStringList& arguments, const QString& dataHome) {
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  run.setProcessEnvironment(env);
  run.start(program, arguments);
  if (!run.waitForFinished(30000)) ADD_FAILURE() << program.toStdString() << " did not end";
  return QString::fromUtf8(run.readAllStandardOutput());
}

DesktopView desktopView(const QString& library, const QString& dataHome) {
  const QString info = toolOutput(QStringLiteral("gio"),
                                  {QStringLiteral("info"), QStringLiteral("-a"),
                                   QStringLiteral("standard::content-type"), library},
                                  dataHome);
  const QString label = QStringLiteral("standard::content-type: ");
  // Takes the rest of the line after the label: from "standard::content-type: text/plain" it keeps
  // "text/plain".
  const qsizetype at = info.indexOf(label);
  return {at < 0 ? QString() : info.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0),
          toolOutput(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"),
                      QString::fromLatin1(platform::registry::kLibraryMimeType)},
                     dataHome)
              .trimmed()};
}

// Files under `folder` whose name or text mentions the programs.
QStringList filesMentioningUs(const QString& folder) {
  QStringList found;
  QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // The name is checked without the leading folder, whose own path could contain the word and
    // make every file a match. Contents are read only when the name does not match already.
    if (file.fileName().mid(folder.size()).contains(QStringLiteral("vorn")) ||
        (file.open(QIODevice::ReadOnly) && file.readAll().contains("vorn")))
      found << file.fileName();
  }
  return found;
}

// With the desktop's real tools refreshing the caches, registration makes
// the type and its program known to them, and removal leaves nothing they
// or anyone else could find.
TEST_F(ModfilerelateTest, RemovalLeavesNothingTheDesktopToolsSee) {
  for (const char* tool : {"gio", "xdg-mime", "update-mime-database", "update-desktop-database"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
      GTEST_SKIP() << tool << " is not installed";
  installExtension();
  installPrograms();
  const QString dataHome = path(QStringLiteral("share"));
  const QString configHome = path(QStringLiteral("config"));
  // Takes the place of the recording integration from `SetUp`. `data` still describes the old
  // folder, so the checks below use `dataHome` and `configHome` instead.
  setDesktopIntegration(DesktopIntegration(dataHome, configHome, {}));
  const QString library = writeFile(QStringLiteral("books/lib.ebl"), "SQLite format 3\0library");

  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")))
      << lastFailure().toStdString();
  const DesktopView registered = desktopView(library, dataHome);
  EXPECT_EQ(registered.type, QString::fromLatin1(platform::registry::kLibraryMimeType));
  EXPECT_EQ(registered.defaultProgram, QStringLiteral("vorn-browser.desktop"));

  ASSERT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")))
      << lastFailure().toStdString();
  const DesktopView removed = desktopView(library, dataHome);
  // The file still exists, so the tool must name some type for it. An empty answer would mean its
  // output could not be read, and the comparison below would then prove nothing.
  EXPECT_FALSE(removed.type.isEmpty());
  EXPECT_NE(removed.type, registered.type);
  EXPECT_TRUE(removed.defaultProgram.isEmpty()) << removed.defaultProgram.toStdString();
  // Searches the caches made by the tools too, as they lie in the same folder as the files they
  // were built from.
  EXPECT_EQ(filesMentioningUs(dataHome), QStringList());
  EXPECT_EQ(filesMentioningUs(configHome), QStringList());
}

// Tried without the extension library and then with it: entries that do not exist are no failure,
// and neither is a library that is not there to be called.
TEST_F(ModfilerelateTest, RemovalWithNothingRegisteredSucceeds) {
  EXPECT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  installExtension();
  EXPECT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
}

TEST_F(ModfilerelateTest, RemovalFailsWhenAnEntryThatExistsStays) {
  installExtension();
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  HiveFiles locked = files;
  // The rows exist but can no longer be deleted, which must be reported, unlike rows that were
  // never there.
  locked.user.readOnly = true;
  Registry::setDefaultHiveFiles(locked);
  EXPECT_FALSE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_FALSE(lastFailure().isEmpty());
}

TEST_F(ModfilerelateTest, RegistrationAndRemovalLeaveTheMachineHiveAlone) {
  installExtension();
  installPrograms();
  machineAdmin().setString(Root::LocalMachine, kPathKey, QStringLiteral("browser"),
                           QStringLiteral("/opt/VORNBrowser"));
  // The exact bytes are kept, so even a rewrite with the same rows in another layout would be
  // noticed.
  const QByteArray machine = readFile(files.machine.path);
  // A hive root may write to: what the standard hives would be for root.
  files.machine.readOnly = false;
  Registry::setDefaultHiveFiles(files);
  ASSERT_TRUE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  // The user's new row wins over the machine-wide browser path, which stays in its hive.
  EXPECT_EQ(getProgramPath(QStringLiteral("vorn"), QStringLiteral("browser")),
            inPrograms(QStringLiteral("VORNBrowser")));
  EXPECT_TRUE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_EQ(readFile(files.machine.path), machine);
}

TEST_F(ModfilerelateTest, ADamagedHiveFailsTheRegistrationAndStaysAsItWas) {
  installExtension();
  // JSON that breaks off in the middle. Treating it as an empty hive and saving would wipe out
  // whatever the user had in it, so registration and removal must both stop before writing.
  const QByteArray damaged("{\"keys\": [ {\"name\": \"Software\", ");
  writeFile(QStringLiteral("home/user.json"), damaged);
  EXPECT_FALSE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_FALSE(lastFailure().isEmpty());
  EXPECT_EQ(readFile(files.user.path), damaged);
  EXPECT_FALSE(removeFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_EQ(readFile(files.user.path), damaged);
}

TEST_F(ModfilerelateTest, AHiveOrDataFolderThatCannotBeWrittenFailsTheRegistration) {
  installExtension();
  // Gives the user hive a row of its own, so there is a real file whose bytes can be compared
  // after the refused registration.
  Registry().setString(Root::CurrentUser, QStringLiteral("Software\\Other"), QString(),
                       QStringLiteral("kept"));
  const QByteArray before = readFile(files.user.path);
  files.user.readOnly = true;
  Registry::setDefaultHiveFiles(files);
  EXPECT_FALSE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_EQ(readFile(files.user.path), before);

  // The hive can be written again, so the next failure has to come from the data folder, which is
  // now a plain file where no folders can be made.
  files.user.readOnly = false;
  Registry::setDefaultHiveFiles(files);
  useDataFolder(writeFile(QStringLiteral("data file"), "not a folder"));
  EXPECT_FALSE(createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")));
  EXPECT_FALSE(lastFailure().isEmpty());
}

TEST_F(ModfilerelateTest, RegistryHelpers) {
  const QString key = QStringLiteral("Software\\Test");
  // One slash and 9999 letters make 10000 characters, which must come back without being cut.
  const QString longPath = QLatin1Char('/') + QString(9999, QLatin1Char('p'));
  EXPECT_EQ(setRegString(RegRoot::CurrentUser, key, QStringLiteral("long"), longPath), 0);
  EXPECT_EQ(getRegString(RegRoot::CurrentUser, key, QStringLiteral("long")), longPath);
  EXPECT_EQ(setRegString(RegRoot::CurrentUser, key, QStringLiteral("empty"), QString()), 0);
  // `setRegString` stores an empty text as a single blank, while `setKeyString` below keeps it
  // empty. Callers that compare with an empty string must know which of the two wrote the value.
  EXPECT_EQ(getRegString(RegRoot::CurrentUser, key, QStringLiteral("empty")), QStringLiteral(" "));
  EXPECT_TRUE(setKeyString({RegRoot::CurrentUser, key}, QStringLiteral("none"), QString()));
  EXPECT_EQ(getRegString(RegRoot::CurrentUser, key, QStringLiteral("none")), QString());
  EXPECT_EQ(setRegDword(RegRoot::CurrentUser, key, QStringLiteral("n"), 7), 0);
  EXPECT_EQ(Registry().value(Root::CurrentUser, key, QStringLiteral("n"))->dword, 7u);

  EXPECT_EQ(getRegString(RegRoot::CurrentUser, QStringLiteral("Software\\Missing"), QString()),
            QString());
  // A missing value and a missing key read the same as a stored empty text, so this function
  // cannot tell them apart.
  EXPECT_EQ(getRegString(RegRoot::CurrentUser, key, QStringLiteral("missing")), QString());
  EXPECT_EQ(deleteRegValue(RegRoot::CurrentUser, key, QStringLiteral("n")), 0);
  // Deleting the value a second time reports that it was not found, so a caller can treat that
  // apart from a real failure.
  EXPECT_EQ(deleteRegValue(RegRoot::CurrentUser, key, QStringLiteral("n")), kStatusNotFound);
  // The machine hive is read-only from `SetUp`, which surfaces as a status and not as a silent
  // loss.
  EXPECT_EQ(setRegString(RegRoot::LocalMachine, key, QStringLiteral("v"), QStringLiteral("x")),
            kStatusAccessDenied);

  // Roots without a hive behind them, and a number cast to a root. Reads give an empty text and
  // writes fail; the value "long" does exist under the current user, so a fall back to that hive
  // would be noticed.
  for (RegRoot root : {RegRoot::Users, RegRoot::PerformanceData, RegRoot::CurrentConfig,
                       RegRoot::DynData, static_cast<RegRoot>(17)}) {
    EXPECT_EQ(getRegString(root, key, QStringLiteral("long")), QString());
    EXPECT_NE(setRegString(root, key, QStringLiteral("v"), QStringLiteral("x")), 0);
    EXPECT_NE(setRegDword(root, key, QStringLiteral("v"), 1), 0);
    EXPECT_FALSE(setKeyString({root, key}, QStringLiteral("v"), QStringLiteral("x")));
  }

  // Counts UTF-8 bytes and one closing zero: nothing gives 0 + 1, "abc" 3 + 1, two Chinese
  // characters 2 * 3 + 1 = 7. The emoji is two units in a QString but four bytes in UTF-8, hence
  // 5.
  EXPECT_EQ(ansiLenZ(QString()), 1);
  EXPECT_EQ(ansiLenZ(QStringLiteral("abc")), 4);
  EXPECT_EQ(ansiLenZ(QStringLiteral("书库")), 7);
  EXPECT_EQ(ansiLenZ(QString::fromUcs4(U"\U0001F600")), 5);
}

}  // namespace
}  // namespace Modfilerelate

}  // namespace manager
