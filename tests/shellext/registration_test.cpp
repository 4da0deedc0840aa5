// The real extension library registered by the programs' registration, and
// the file manager's actions it installs run as a file manager runs them.
#include <QProcess>

#include "manager/modfilerelate.h"
#include "platform/registry/desktop_integration.h"
#include "shellext/registration.h"
#include "tests/shellext/extension_fixture.h"

namespace shellext {
namespace {

using platform::registry::DesktopIntegration;
using platform::registry::Registry;
using platform::registry::Root;
using testing::ExtensionTest;
using testing::kClsid;
using testing::recordedArguments;
using testing::runBytes;
using testing::waitForArguments;

// These ids are spelled out here instead of being taken from the library, so a changed id in what
// registration writes makes the comparisons below fail.
const QString kProgId = QStringLiteral("vornExtMenu.vornExt");
const QString kLibid = QStringLiteral("{8D912ABF-50AA-4542-97AF-78BF1EFA736D}");
const QString kIid = QStringLiteral("{402FB57B-FD7A-4604-89AD-A5C82C7934E7}");

// An empty name reads the key's default value. A missing value compares equal to an empty one
// here, so the checks that something was removed ask keyExists instead.
QString classesText(const QString& key, const QString& name = QString()) {
  return Registry().readText(Root::ClassesRoot, key, name);
}

// The program folder of the installed programs: the library, the helper and
// stand-ins for the two programs, as registration finds them.
class RegistrationTest : public ExtensionTest {
 protected:
  // The base set-up comes first because path() is used right after it. A failed copy ends SetUp
  // and the test body is skipped, but TearDown still runs.
  void SetUp() override {
    ExtensionTest::SetUp();
    programs = path(QStringLiteral("programs"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_EXTENSION_LIBRARY),
                            programs + QStringLiteral("/libvornext.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_EXTENSION_HELPER),
                            programs + QStringLiteral("/vornext_run")));
    // Registration looks for the library in this folder, which is why the test further down
    // expects InProcServer32 to name the copy made above.
    manager::Modfilerelate::setProgramFolder(programs);
    DesktopIntegration desktop(DesktopIntegration::standardDataFolder());
    // Both callbacks are replaced by empty ones before the object is handed over, so registering
    // in a test sets off no refresh of the desktop.
    desktop.setRefresh([](const QString&) {});
    desktop.setIconRefresh([](const QString&) {});
    manager::Modfilerelate::setDesktopIntegration(desktop);
  }
  // The folder and the desktop integration are set through calls that belong to no fixture object,
  // so they would carry over into the next test of this process if they were not put back here.
  void TearDown() override {
    manager::Modfilerelate::setProgramFolder({});
    manager::Modfilerelate::setDesktopIntegration(std::nullopt);
    ExtensionTest::TearDown();
  }

  QString programs;
};

TEST_F(RegistrationTest, ServerEntriesWriteAndRemoveTheClassAndItsTypeLibrary) {
  // Registration gets this path as text only; the test puts no library there.
  const QString library = QStringLiteral("/opt/vorn/libvornext.so");
  ASSERT_EQ(registerServer(library), S_OK);
  const QString classKey = QStringLiteral("CLSID\\") + kClsid;
  EXPECT_EQ(classesText(classKey + QStringLiteral("\\ProgID")), kProgId);
  EXPECT_EQ(classesText(classKey + QStringLiteral("\\TypeLib")), kLibid);
  EXPECT_EQ(classesText(classKey + QStringLiteral("\\InProcServer32")), library);
  EXPECT_EQ(
      classesText(classKey + QStringLiteral("\\InProcServer32"), QStringLiteral("ThreadingModel")),
      QStringLiteral("Apartment"));
  EXPECT_EQ(classesText(kProgId + QStringLiteral("\\CLSID")), kClsid);
  EXPECT_EQ(classesText(QStringLiteral("TypeLib\\") + kLibid + QStringLiteral("\\1.0")),
            QStringLiteral("VORN Shell Extension..."));
  EXPECT_EQ(classesText(QStringLiteral("TypeLib\\") + kLibid + QStringLiteral("\\1.0\\0\\linux")),
            library);
  EXPECT_EQ(classesText(QStringLiteral("Interface\\") + kIid), QStringLiteral("_vornExt"));
  QString clsid;
  manager::Modfilerelate::getClsidOfProgId(kProgId, clsid);
  EXPECT_EQ(clsid, kClsid);

  // A key another program put below the class stays, with the class key.
  Registry().createKey(Root::ClassesRoot, classKey + QStringLiteral("\\Other"));
  EXPECT_EQ(unregisterServer(), S_OK);
  for (const QString& key :
       {kProgId, classKey + QStringLiteral("\\InProcServer32"),
        QStringLiteral("TypeLib\\") + kLibid, QStringLiteral("Interface\\") + kIid})
    EXPECT_FALSE(Registry().keyExists(Root::ClassesRoot, key)) << key.toStdString();
  EXPECT_TRUE(Registry().keyExists(Root::ClassesRoot, classKey + QStringLiteral("\\Other")));
  // The class key itself survives because of the foreign key below it, but its own default text is
  // gone.
  EXPECT_EQ(classesText(classKey), QString());
  // Nothing left to remove is no failure.
  EXPECT_EQ(unregisterServer(), S_OK);
}

TEST_F(RegistrationTest, ARegistryThatCannotBeWrittenFailsTheRegistration) {
  // The user hive's folder is a file: nothing can be written there.
  writeFile(QStringLiteral("home/config/vorn"), "not a folder");
  // The failure has to come back as a result code, since a caller of registerServer has no other
  // sign that nothing was written.
  EXPECT_EQ(registerServer(QStringLiteral("/opt/vorn/libvornext.so")), SELFREG_E_CLASS);
}

// The command an action file runs for `selection`, as the file manager
// expands its Exec line: "%F" stands for the selected paths.
QByteArrayList actionCommand(const QString& actionFile, const QByteArrayList& selection) {
  QFile file(actionFile);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // Takes what follows the first "Exec=" up to the end of that line: "Name=x\nExec=run 0 %F\n"
  // gives "run 0 %F". Without such an entry the text is empty and so is the returned command.
  const QString exec = text.section(QStringLiteral("Exec="), 1).section(QLatin1Char('\n'), 0, 0);
  QByteArrayList command;
  // The line is split into words before the paths go in, so a path with blanks stays one argument:
  // "run 0 %F" with two paths gives four entries.
  for (const QString& word : QProcess::splitCommand(exec)) {
    if (word == QStringLiteral("%F"))
      command += selection;
    else
      command << QFile::encodeName(word);
  }
  return command;
}

TEST_F(RegistrationTest, TheProgramsRegisterTheRealLibraryAndItsActionsStartThePrograms) {
  // No separate call registers the library: associating the file type has to do it, as the class
  // entries checked next show.
  ASSERT_TRUE(
      manager::Modfilerelate::createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn")))
      << manager::Modfilerelate::lastFailure().toStdString();
  QString clsid;
  manager::Modfilerelate::getClsidOfProgId(kProgId, clsid);
  EXPECT_EQ(clsid, kClsid);
  EXPECT_EQ(classesText(QStringLiteral("CLSID\\") + kClsid + QStringLiteral("\\InProcServer32")),
            programs + QStringLiteral("/libvornext.so"));

  // The %1 is filled by QString::arg with the command's number, 0 to 3; it is not a code for the
  // file manager.
  const QString actions = DesktopIntegration::standardDataFolder() +
                          QStringLiteral("/file-manager/actions/vornext-command%1.desktop");
  const QByteArrayList selection{"/books/a b.txt", "/books/x.ebl"};
  // Both arrays are indexed by the command's number: 0 starts the browser without an option, 1 to
  // 3 start the manager with -n, -a and -x.
  const QString started[] = {browser, manager, manager, manager};
  const QByteArrayList options[] = {{}, {"-n"}, {"-a"}, {"-x"}};
  for (int offset = 0; offset < 4; ++offset) {
    // Three commands in a row start the manager, so a record left by the previous round would pass
    // for the new one.
    QFile::remove(browser + QStringLiteral(".args"));
    QFile::remove(manager + QStringLiteral(".args"));
    const QByteArrayList command = actionCommand(actions.arg(offset), selection);
    ASSERT_FALSE(command.isEmpty());
    const auto run = runBytes(command.first(), command.mid(1), path(QString()),
                              path(QStringLiteral("errors.txt")));
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // The helper's exit does not mean that the started program has written its record yet, so the
    // test waits for it.
    const auto args = waitForArguments(started[offset]);
    ASSERT_TRUE(args) << offset;
    EXPECT_EQ(*args, options[offset] + selection);
  }
  // Nothing went to the machine's configuration folder.
  const QDir machine(path(QStringLiteral("etc/xdg")));
  // A missing folder is as good as an empty one; hidden and system entries count as content.
  EXPECT_TRUE(!machine.exists() || machine.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                   QDir::Hidden | QDir::System));

  ASSERT_TRUE(manager::Modfilerelate::unregisterDll(programs + QStringLiteral("/libvornext.so")));
  EXPECT_FALSE(Registry().keyExists(Root::ClassesRoot, kProgId));
  EXPECT_FALSE(Registry().keyExists(Root::ClassesRoot, QStringLiteral("TypeLib\\") + kLibid));
  // The variable still holds the id found before. Once cleared, it ends up empty whether a failed
  // lookup leaves it alone or empties it.
  clsid.clear();
  manager::Modfilerelate::getClsidOfProgId(kProgId, clsid);
  EXPECT_TRUE(clsid.isEmpty());
}

}  // namespace
}  // namespace shellext
