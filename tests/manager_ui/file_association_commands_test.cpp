/*
 * Runs the commands that create and remove file associations, and the one that opens the home
 * page, against registry hives and folders in a temporary directory. Set-up points the
 * process-wide defaults of Registry and Modfilerelate there; each test then calls a command and
 * reads what the scripted prompter or the recording opener caught. An answer is queued before the
 * command that shows its box.
 */
#include "manager/ui/file_association_commands.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "platform/registry/registry.h"
#include "platform/widgets/window_id.h"
#include "tests/support/recording_opener.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace manager {

namespace {

using platform::registry::DesktopIntegration;
using platform::registry::Registry;

// Hives, program and data folders in a temporary folder, with the extension
// library missing unless a test puts it there; messages answered by script.
class FileAssociationCommandsTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The second value is the read-only flag: the machine hive refuses writes, the user hive
    // accepts them.
    files.machine = {path(QStringLiteral("etc/machine.json")), true};
    files.user = {path(QStringLiteral("home/user.json")), false};
    Registry::setDefaultHiveFiles(files);
    QDir().mkpath(path(QStringLiteral("programs")));
    Modfilerelate::setProgramFolder(path(QStringLiteral("programs")));
    DesktopIntegration desktop(path(QStringLiteral("data")));
    desktop.setRefresh([](const QString&) {});
    desktop.setIconRefresh([](const QString&) {});
    Modfilerelate::setDesktopIntegration(desktop);
    cini = std::make_unique<cInifile>();
    cini->setPath(path(QStringLiteral("VORNManager.INI")));
    // A known start for expectOneNote, which expects 0 after success and failure alike.
    Modini::regShellEx = 0;
  }
  void TearDown() override {
    cini.reset();
    Modfilerelate::setProgramFolder({});
    Modfilerelate::setDesktopIntegration(std::nullopt);
  }

  // The one message box shown, owned by `owner`, titled "NOTE" in colour 0.
  void expectOneNote(const QString& message) {
    // ASSERT leaves only this helper, not the calling test; it keeps front() from being called on
    // an empty list.
    ASSERT_EQ(prompter.ownBoxes().size(), 1u);
    const auto& box = prompter.ownBoxes().front();
    EXPECT_EQ(box.message, message);
    EXPECT_EQ(box.title, QStringLiteral("NOTE"));
    EXPECT_EQ(box.color, 0);
    EXPECT_EQ(box.ownerId, platform::ui::windowId(&owner));
    EXPECT_EQ(Modini::regShellEx, 0);
  }

  platform::registry::HiveFiles files;
  testsupport::ScriptedPrompter prompter;
  QWidget owner;
};

TEST_F(FileAssociationCommandsTest, CreatingReportsFailureWithoutTheExtensionLibrary) {
  prompter.answer(1);
  ManagerCommands::menu_建立程序关联_Click(&owner);
  expectOneNote(QStringLiteral("File Associations Failure!"));
}

TEST_F(FileAssociationCommandsTest, CreatingReportsSuccessWithTheExtensionLibrary) {
  // ASSERT, because without the copied library the command would take the failure case.
  ASSERT_TRUE(QFile::copy(
      QStringLiteral(VORN_REGISTRATION_LIBRARY),
      path(QStringLiteral("programs/")) + QLatin1String(Modfilerelate::kExtensionLibrary)));
  prompter.answer(1);
  ManagerCommands::menu_建立程序关联_Click(&owner);
  expectOneNote(QStringLiteral("File Associations Success!"));
}

TEST_F(FileAssociationCommandsTest, RemovingReportsSuccessOrFailure) {
  prompter.answer(1);
  ManagerCommands::menu_清除程序关联_Click(&owner);
  expectOneNote(QStringLiteral("Remove File Associations Success!"));

  // A new prompter starts with an empty list, so the count of 1 below belongs to the second
  // removal alone.
  testsupport::ScriptedPrompter second;
  second.answer(1);
  // A path value in a user hive that cannot be written.
  Registry().setString(platform::registry::Root::CurrentUser,
                       QStringLiteral("SOFTWARE\\Tevo\\vorn\\path"), QStringLiteral("browser"),
                       QStringLiteral("/opt/VORNBrowser"));
  // The value is stored while the hive is still writable, and only then is a read-only copy of the
  // settings installed. In the other order there would be no stored value whose removal could
  // fail.
  platform::registry::HiveFiles locked = files;
  locked.user.readOnly = true;
  Registry::setDefaultHiveFiles(locked);
  ManagerCommands::menu_清除程序关联_Click(&owner);
  ASSERT_EQ(second.ownBoxes().size(), 1u);
  EXPECT_EQ(second.ownBoxes().front().message, QStringLiteral("Remove File Associations Failure!"));
}

TEST_F(FileAssociationCommandsTest, TheHomePageOpensOnlyWhenSetAndOnlyAsAWebAddress) {
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener scoped(opener);
  ModUI::menu_homepage_Click();
  EXPECT_TRUE(opener.opened.isEmpty());

  // writeIni takes only a key and a value, so the section is chosen first.
  Modini::iniSection = QStringLiteral("systemOptions");
  Modini::writeIni(QStringLiteral("homePage"), QStringLiteral("https://example.org/vorn"));
  ModUI::menu_homepage_Click();
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened.front(), QUrl(QStringLiteral("https://example.org/vorn")));

  Modini::writeIni(QStringLiteral("homePage"), QStringLiteral("javascript:alert(1)"));
  ModUI::menu_homepage_Click();
  // The count stays at 1 from the https address: the script address is dropped without a box.
  EXPECT_EQ(opener.opened.size(), 1);
  EXPECT_TRUE(prompter.ownBoxes().empty());
}

}  // namespace

}  // namespace manager
