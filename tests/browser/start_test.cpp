/*
 * Starts the whole browser window and checks what a start leaves behind in the window, the
 * settings file, the log and the user's registry file. The tests differ in what they set up before
 * the start: the extension installed or not, a personal library present, a folder where the log
 * belongs. Settings are read back after closeForm(), except for the library name, which is already
 * there while the window is open. Two tests start twice on the same files to see what the second
 * start makes of the first.
 */
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>

#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "platform/locations.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/scoped_env.h"
#include "toolkit/form_load.h"
#include "toolkit/main_window.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;
using browsertest::Form;

// Records each showing of a window with the text it carries.
class ShowRecorder final : public QObject {
 public:
  // Only showings after this point are recorded, so the recorder has to exist before start() runs.
  // It keeps a reference, so the splash must outlive it.
  explicit ShowRecorder(toolkit::FormLoad& splash) : m_splash(splash) {
    splash.installEventFilter(this);
  }
  ~ShowRecorder() override { m_splash.removeEventFilter(this); }
  QStringList shown;

 protected:
  // A filter runs before the window handles the event, so the text taken is the one set by the
  // time of showing; a text set later would not be recorded. Returning false lets the splash go on
  // to handle the event itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown.append(m_splash.Message());
    return false;
  }

 private:
  toolkit::FormLoad& m_splash;
};

const QString kNoLibraryHint = QStringLiteral("No book library is open; Ctrl+O opens one.");

TEST_F(BrowserStartTest, AFirstStartRegistersOnceAndOpensTheEmptyWindow) {
  // With the extension in place the registration succeeds and regShellEx becomes 1; without this
  // call the start takes the failure path tested further down.
  installExtension();
  ShowRecorder splash(ModUI::browserSplash());
  start();
  ASSERT_NE(form, nullptr);
  // Comparing the whole list checks the text and the count together: a second showing, or one
  // before the text was set, would fail.
  EXPECT_EQ(splash.shown, QStringList{QStringLiteral("Data Loading ......")});
  EXPECT_FALSE(ModUI::browserSplash().isVisible());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser"));
  EXPECT_EQ(toolkit::mainForm(), form.get());
  EXPECT_EQ(child<QComboBox>(QStringLiteral("Combo4"))->count(), 4);
  EXPECT_FALSE(child(QStringLiteral("PicPYcodeBar"))->isVisible());
  EXPECT_TRUE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
  EXPECT_EQ(Modini::regShellEx, 1);
  EXPECT_TRUE(prompter.ownBoxes().empty());
  // No library used last and no personal library: the status says how to
  // open one.
  EXPECT_EQ(form->statusRow().panelText(1), kNoLibraryHint);
  EXPECT_FALSE(
      manager::Modfilerelate::getProgramPath(QStringLiteral("vorn"), QStringLiteral("browser"))
          .isEmpty());

  closeForm();
  EXPECT_EQ(cini, nullptr);
  EXPECT_EQ(toolkit::mainForm(), nullptr);
  const QString settings = settingsText();
  for (const char* line : {"regShellEx=1",
                           "myTabName=tree",
                           "myNRTabName=nr",
                           "ddScale=1",
                           "wSleep=6",
                           "ExplainMode=0",
                           "currIconType=3",
                           "currIconSize=16",
                           "comResizeMinWidth=10",
                           "clzlxCOLOR=255",
                           "cllxCOLOR=16711680",
                           "clnrCOLOR=0",
                           "readedCOLOR=65280",
                           "showPicBorder=0",
                           "toolbarShow=1",
                           "toolbarBackColor=15504317",
                           "pictureBrowserBackColor=0",
                           "thumbBackColor=60",
                           "menuBackColor=16777088",
                           "statusBarBackColor=15504317",
                           "tvwDialogWidth=200"}) {
    // The line end is part of the match, so a longer value does not pass: "ddScale=10" does not
    // satisfy "ddScale=1". The start of the line is not checked.
    EXPECT_TRUE(settings.contains(QString::fromLatin1(line) + QStringLiteral("\r\n"))) << line;
  }
  EXPECT_TRUE(settings.contains(QStringLiteral("ExplainPath=") + path(QStringLiteral("data"))));
  // A start without arguments still writes its command line, here an empty one, so the log begins
  // with a line break.
  EXPECT_TRUE(logText().startsWith(QStringLiteral("\r\n")));
}

TEST_F(BrowserStartTest, ARegisteredStartDoesNoRegistryWork) {
  // Taken before the start, so that the comparison below is of the file's full bytes before and
  // after.
  const QByteArray userHive = readFile(files.user.path);
  startRegistered();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(readFile(files.user.path), userHive);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data"))));
  EXPECT_FALSE(logText().contains(ModUI::kAssociationFailure));
  EXPECT_EQ(form->statusRow().panelText(1), kNoLibraryHint);
}

// With no library used last, the start opens the personal library the
// manager made, as the one used last from then on.
TEST_F(BrowserStartTest, AFirstStartOpensThePersonalLibrary) {
  // Set before the library's path is asked for and held to the end of the test, so the path asked
  // for here and the one the start finds are the same.
  const testsupport::ScopedEnv data("XDG_DATA_HOME",
                                    QFile::encodeName(path(QStringLiteral("user-data"))));
  const QString personal = platform::locations::personalLibraryFile();
  // The writer is a temporary, gone at the end of this statement, before the browser opens the
  // file.
  const qint32 documents =
      testsupport::LibraryWriter(personal).addClass(1, QStringLiteral("My Documents"));
  startRegistered();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->libraryOpener().currLibPath(), personal);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORN Browser -- ") + personal);
  // Tree keys are the node's id followed by "id": the class with id 7 would be found under "7id".
  EXPECT_NE(form->treePane().tree()->find(QString::number(documents) + QStringLiteral("id")),
            nullptr);
  EXPECT_EQ(form->libraryOpener().history().entries(), QStringList{personal});
  EXPECT_TRUE(settingsText().contains(QStringLiteral("myDBName=") + personal));
}

TEST_F(BrowserStartTest, AFailedRegistrationIsToldAndTriedAgainAtTheNextStart) {
  // No installExtension() here, so the registration fails. The start goes on without a message box
  // and reports the failure in panel 1 and in the log, after the empty command line.
  start();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Modini::regShellEx, 0);
  EXPECT_TRUE(prompter.ownBoxes().empty());
  EXPECT_EQ(form->statusRow().panelText(1), ModUI::kAssociationFailure);
  EXPECT_EQ(logLines().value(0), QString());
  EXPECT_EQ(logLines().value(1), ModUI::kAssociationFailure);
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("regShellEx=0\r\n")));

  installExtension();
  // The "&&" parts two libraries, hence a count of 2, while the log keeps the arguments as given,
  // joined by single spaces.
  start({QStringLiteral("-x"), QStringLiteral("/a.ebl"), QStringLiteral("&&"),
         QStringLiteral("/b.ebl")});
  EXPECT_EQ(Modini::regShellEx, 1);
  // Empty means that neither the earlier failure nor the hint about opening a library is shown.
  EXPECT_TRUE(form->statusRow().panelText(1).isEmpty());
  EXPECT_EQ(ModUI::cmdLine.count, 2);
  EXPECT_TRUE(form->isVisible());
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("regShellEx=1\r\n")));
  EXPECT_TRUE(logLines().contains(QStringLiteral("-x /a.ebl && /b.ebl")));
}

TEST_F(BrowserStartTest, ALogThatCannotBeOpenedLeavesTheStartAsItIs) {
  ASSERT_TRUE(QDir().mkpath(path(browsertest::kLogFile)));  // a folder in the log's place
  startRegistered();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
  EXPECT_TRUE(QFileInfo(path(browsertest::kLogFile)).isDir());
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("regShellEx=1\r\n")));
}

TEST_F(BrowserStartTest, TwoStartsKeepBothCommandLinesInTheLog) {
  startRegistered();
  closeForm();
  start({QStringLiteral("/libs/a.ebl")});
  closeForm();
  // The viewers add lines of their own after each command line.
  const QStringList lines = logLines();
  EXPECT_EQ(lines.value(0), QString());
  // indexOf() gives -1 for no match and 0 for the first line, so above 0 means the second command
  // line is there and did not replace the first.
  EXPECT_GT(lines.indexOf(QStringLiteral("/libs/a.ebl")), 0);
}

}  // namespace

}  // namespace browser
