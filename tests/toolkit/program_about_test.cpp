/*
 * Tests the About box in three ways: what its labels and geometry show, how it closes, and what
 * its system-information button and registry lookup do. The fixtures build on each other: the
 * first points the registry at JSON files in a temp folder, and the second adds environment
 * variables that lead the application search into the same folder. The button tests then write
 * desktop entries there, click, and look at the recorded calls and at the scripted prompts. The
 * fixtures must be set up before a box is made or the registry is written.
 */
#include "toolkit/program_about.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "tests/support/scoped_env.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/window_test_support.h"

namespace {

using platform::registry::HiveFiles;
using platform::registry::Registry;
using platform::registry::Root;
using testsupport::ScopedEnv;
using toolkit::programAbout;

// The box must own a label of this object name, as the result of findChild is used at once.
QString text(QWidget& box, const char* name) {
  return box.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

TEST(ProgramAboutTest, ShowsTitleVersionReleaseMakerAndContact) {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Library Manager"));
  programAbout box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About Library Manager"));
  EXPECT_EQ(text(box, "lblTitle"), QStringLiteral("Library Manager"));
  EXPECT_EQ(text(box, "lblDescription"), QStringLiteral("2010.7"));
  // Checks only the form, so "Version 1.0" matches at any number, while the anchors turn down a
  // third part as in "Version 1.0.2".
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+$"))
                  .match(text(box, "lblVersion"))
                  .hasMatch())
      << text(box, "lblVersion").toStdString();
  EXPECT_TRUE(text(box, "LabelDesigner").startsWith(QStringLiteral("By ")));
  // "By " is three characters, so a longer text means that a name follows it.
  EXPECT_GT(text(box, "LabelDesigner").size(), 3);
  EXPECT_TRUE(text(box, "lblDisclaimer").startsWith(QStringLiteral("Email Address: ")));
  EXPECT_EQ(box.size(), QSize(564, 393));
  EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("Line1"))->geometry(), QRect(40, 233, 440, 2));
  // The mask keeps the window type and drops hint flags. Comparing for equality matters, since
  // Qt::Tool shares bits with other window types.
  EXPECT_EQ(box.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
}

TEST(ProgramAboutTest, EnterAndEscCloseTheBox) {
  for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
    programAbout box;
    // The key press has to be arranged first, because exec returns only once the box is closed.
    windowtest::whenModal(
        [key](QWidget& shown) { windowtest::pressKey(*shown.focusWidget(), key); });
    box.exec();
    EXPECT_FALSE(box.isVisible()) << key;
  }
}

// Keeps registry reads and writes inside the temp folder. The default files are static state, so
// they are saved before the change and put back after each test.
class ProgramAboutRegistryTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_saved = Registry::defaultHiveFiles();
    Registry::setDefaultHiveFiles(
        HiveFiles{{path(QStringLiteral("machine.json"))}, {path(QStringLiteral("user.json"))}});
  }
  void TearDown() override { Registry::setDefaultHiveFiles(m_saved); }

 private:
  HiveFiles m_saved;
};

// The desktop's applications: a user data folder and a system one, both
// empty until a test writes an entry.
class ProgramAboutSysInfoTest : public ProgramAboutRegistryTest {
 protected:
  void SetUp() override {
    ProgramAboutRegistryTest::SetUp();
    m_home = std::make_unique<ScopedEnv>("XDG_DATA_HOME", encoded("user"));
    // Replacing the system folders too hides the applications installed on the machine running the
    // test, which could otherwise supply a monitor.
    m_dirs = std::make_unique<ScopedEnv>("XDG_DATA_DIRS", encoded("system"));
    m_desktop = std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", "MATE");
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Library Browser"));
  }
  QByteArray encoded(const char* name) const {
    return QFile::encodeName(path(QString::fromLatin1(name)));
  }
  void clickSysInfo() {
    programAbout box;
    box.show();
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
  }

 private:
  std::unique_ptr<ScopedEnv> m_home, m_dirs, m_desktop;
};

TEST_F(ProgramAboutSysInfoTest, TheDesktopsSystemMonitorStartsWithItsArguments) {
  const QString monitor = putRecordingStandIn(QStringLiteral("monitor"));
  // This entry lacks the Monitor category. Were it chosen, /bin/false would run and no call would
  // be recorded.
  writeFile(QStringLiteral("system/applications/editor.desktop"),
            "[Desktop Entry]\nType=Application\nCategories=Utility;\nExec=/bin/false\n");
  // The quotes make "the system" one argument, and %U stands for URLs, of which there are none, so
  // it must vanish from the call.
  writeFile(QStringLiteral("system/applications/mate-monitor.desktop"),
            "[Desktop Entry]\nType=Application\nCategories=MATE;System;Monitor;\nExec=\"" +
                QFile::encodeName(monitor) + "\" --tab \"the system\" %U\n");
  testsupport::ScriptedPrompter script;
  clickSysInfo();
  EXPECT_TRUE(script.prompts().isEmpty());
  // The program runs as a process of its own and may record its call after the click has returned,
  // hence the wait of up to ten seconds.
  QDeadlineTimer deadline(10000);
  while (recordedCalls().isEmpty() && !deadline.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(recordedCalls(), (QList<QStringList>{{"monitor", "--tab", "the system"}}));
}

TEST_F(ProgramAboutSysInfoTest, WithoutOneTheSystemInformationIsUnavailable) {
  // A Windows registry value naming a program is no system monitor here.
  Registry().setString(Root::LocalMachine,
                       QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                       QStringLiteral("PATH"), putRecordingStandIn(QStringLiteral("msinfo")));
  // Nor is an entry whose program is not installed.
  writeFile(QStringLiteral("user/applications/gone.desktop"),
            "[Desktop Entry]\nType=Application\nCategories=System;Monitor;\nExec=/no/such/tool\n");
  testsupport::ScriptedPrompter script;
  // The answer must be queued before the click; done() then shows that it was used.
  script.answer(1);
  clickSysInfo();
  EXPECT_EQ(script.prompts(),
            QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(recordedCalls().isEmpty());
}

TEST_F(ProgramAboutRegistryTest, GetKeyValueReadsStringsAndDoubleWordsAndFailsOnMissingOnes) {
  const QString key = QStringLiteral("SOFTWARE\\Vendor\\Tool");
  Registry().setString(Root::LocalMachine, key, QStringLiteral("PATH"), QStringLiteral("C:/x y"));
  Registry().setDword(Root::LocalMachine, key, QStringLiteral("Size"), 0x1A2B);
  // The same key and name under the other root holds another text, so mixing up the roots would
  // show.
  Registry().setString(Root::CurrentUser, key, QStringLiteral("PATH"), QStringLiteral("user's"));
  struct Case {
    Root root;
    QString key;
    QString name;
    bool found;
    QString value;
  };
  // "path" finds "PATH", so case is ignored in names. A double word comes back as text padded to
  // eight hex digits: 0x1A2B gives &h00001A2B.
  const Case cases[] = {
      {Root::LocalMachine, key, QStringLiteral("PATH"), true, QStringLiteral("C:/x y")},
      {Root::CurrentUser, key, QStringLiteral("path"), true, QStringLiteral("user's")},
      {Root::LocalMachine, key, QStringLiteral("Size"), true, QStringLiteral("&h00001A2B")},
      {Root::LocalMachine, key, QStringLiteral("none"), false, QString()},
      {Root::LocalMachine, QStringLiteral("SOFTWARE\\Missing"), QStringLiteral("PATH"), false,
       QString()},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a failed lookup is seen to empty the value.
    QString value = QStringLiteral("left from before");
    EXPECT_EQ(programAbout::GetKeyValue(c.root, c.key, c.name, value), c.found)
        << c.name.toStdString();
    EXPECT_EQ(value, c.value) << c.name.toStdString();
  }
}

}  // namespace
