#include "platform/shell/desktop_applications.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include "platform/shell/desktop_opener.h"

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::shell::applicationsInCategories;
using platform::shell::DesktopApplication;
using testsupport::ScopedEnv;

const QStringList kMonitors = {QStringLiteral("System"), QStringLiteral("Monitor")};

// A user data folder, two system data folders and a PATH of stand-ins, on
// an Xfce desktop.
class DesktopApplicationsTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_home = std::make_unique<ScopedEnv>("XDG_DATA_HOME", encoded(QStringLiteral("user")));
    m_dirs = std::make_unique<ScopedEnv>(
        "XDG_DATA_DIRS", encoded(QStringLiteral("sys1")) + ':' + encoded(QStringLiteral("sys2")));
    m_desktop = std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", "XFCE");
    m_path = std::make_unique<ScopedEnv>("PATH", encoded(QStringLiteral("bin")));
    for (const char* program : {"monitor", "tool", "sysmon"})
      putRecordingStandIn(QString::fromLatin1(program));
  }
  QByteArray encoded(const QString& name) const { return QFile::encodeName(path(name)); }
  // An entry under `folder`/applications with the given lines below its
  // group header.
  QString entry(const QString& name, const QByteArray& lines) const {
    return writeFile(name, "[Desktop Entry]\nType=Application\n" + lines);
  }
  static QStringList ids(const std::vector<DesktopApplication>& found) {
    QStringList list;
    for (const DesktopApplication& application : found) list << application.id;
    return list;
  }

 private:
  std::unique_ptr<ScopedEnv> m_home, m_dirs, m_desktop, m_path;
};

TEST_F(DesktopApplicationsTest, MonitorsTheDesktopShowsAreFoundItsOwnFirstAndTheUsersHideOthers) {
  const QByteArray monitor = "Categories=GTK;System;Monitor;\n";
  // The two monitor.desktop files share an id, and the user's folder comes before the system's, so
  // the entry with --user is the one expected.
  entry("user/applications/monitor.desktop", monitor + "Exec=monitor --user\n");
  entry("sys1/applications/monitor.desktop", monitor + "Exec=monitor --system\n");
  // Hidden=true in the user's folder also hides the system entry of the same id below.
  entry("user/applications/removed.desktop", "Hidden=true\n");
  entry("sys1/applications/removed.desktop", monitor + "Exec=monitor\n");
  entry("sys2/applications/xfce-own.desktop", "Categories=XFCE;System;Monitor;\nExec=sysmon\n");
  // A subfolder becomes part of the id, so vendor/tool.desktop is listed as vendor-tool.desktop.
  entry("sys2/applications/vendor/tool.desktop", monitor + "Exec=tool\n");
  entry("sys2/applications/kde-only.desktop", monitor + "OnlyShowIn=KDE;\nExec=tool\n");
  entry("sys2/applications/xfce-shown.desktop", monitor + "OnlyShowIn=KDE;XFCE;\nExec=tool\n");
  entry("sys2/applications/not-here.desktop", monitor + "NotShowIn=XFCE;\nExec=tool\n");
  entry("sys2/applications/editor.desktop", "Categories=Utility;\nExec=tool\n");
  entry("sys2/applications/system-only.desktop", "Categories=System;\nExec=tool\n");
  // From here on each entry has one reason to be left out: it needs a terminal, is not to be
  // displayed, names a program that is missing, has an unclosed quote, is a link, or keeps its
  // keys outside the [Desktop Entry] group.
  entry("sys2/applications/top.desktop", monitor + "Terminal=true\nExec=tool\n");
  entry("sys2/applications/unlisted.desktop", monitor + "NoDisplay=true\nExec=tool\n");
  entry("sys2/applications/absent.desktop", monitor + "Exec=not-installed\n");
  entry("sys2/applications/try.desktop", monitor + "TryExec=not-installed\nExec=tool\n");
  entry("sys2/applications/unclosed.desktop", monitor + "Exec=\"tool\n");
  writeFile("sys2/applications/link.desktop", "[Desktop Entry]\nType=Link\n" + monitor);
  writeFile("sys2/applications/other-group.desktop",
            "[Desktop Action x]\n" + monitor + "Exec=tool\n[Desktop Entry]\nType=Application\n");
  // Through this link the same tool could also turn up as linked-tool.desktop, which must not be
  // in the result.
  ASSERT_TRUE(QFile::link(path(QStringLiteral("sys2/applications/vendor")),
                          path(QStringLiteral("sys1/applications/linked"))));

  const std::vector<DesktopApplication> found = applicationsInCategories(kMonitors);
  // The two entries that name XFCE, one in its categories and one in OnlyShowIn, come first; the
  // others follow in the order of their ids.
  EXPECT_EQ(ids(found), (QStringList{"xfce-own.desktop", "xfce-shown.desktop", "monitor.desktop",
                                     "vendor-tool.desktop"}));
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].program, path(QStringLiteral("bin/sysmon")));
  EXPECT_EQ(found[2].file, path(QStringLiteral("user/applications/monitor.desktop")));
  EXPECT_EQ(found[2].arguments, QStringList{QStringLiteral("--user")});

  // With no desktop name, NotShowIn=XFCE no longer excludes not-here, xfce-shown drops out because
  // of its OnlyShowIn, and nothing is put in front, so the ids are in plain order.
  const ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", "");
  EXPECT_EQ(ids(applicationsInCategories(kMonitors)),
            (QStringList{"monitor.desktop", "not-here.desktop", "vendor-tool.desktop",
                         "xfce-own.desktop"}))
      << "without a desktop, entries for some desktops only are left out";
}

TEST_F(DesktopApplicationsTest, ExecLinesBecomeAProgramAndAnArgumentList) {
  putRecordingStandIn(QStringLiteral("a dir/tool"));
  struct Case {
    const char* exec;
    QString program;
    QStringList arguments;
  };
  const QString file = path(QStringLiteral("sys1/applications/t.desktop"));
  const QString tool = path(QStringLiteral("bin/tool"));
  // Codes for files vanish, as no file is given, while %i becomes --icon and the icon name, %c the
  // name, %k the entry's path and %% one percent sign. Escapes are undone in two passes:
  // back\\\\slash in the file first becomes back\\slash and then back\slash. The tab in a\tb
  // arises in the first pass and does not split the argument, and single quotes are ordinary
  // characters.
  const Case cases[] = {
      {"tool %U", tool, {}},
      {"tool  --x  %f %F %u %d %D %n %N %v %m", tool, {"--x"}},
      {"tool %i --name=%c --from %k 100%%",
       tool,
       {"--icon", "mon", "--name=Mon", "--from", file, "100%"}},
      {"\"tool\" \"two words\" \"quote \\\\\" dollar \\\\$\" back\\\\\\\\slash",
       tool,
       {"two words", "quote \" dollar $", "back\\slash"}},
      {"tool a\\tb", tool, {"a\tb"}},
      {"\"@BIN@/a dir/tool\" --here", path(QStringLiteral("bin/a dir/tool")), {"--here"}},
      {"@BIN@/tool ''", tool, {"''"}},
  };
  for (const Case& c : cases) {
    QByteArray exec(c.exec);
    exec.replace("@BIN@", encoded(QStringLiteral("bin")));
    // The file is written anew for each case. The translated name stands first, so a reader that
    // took it for the plain Name would report Nicht.
    entry("sys1/applications/t.desktop",
          "Name[de]=Nicht\nName=Mon\nIcon=mon\nCategories=System;Monitor;\nPath=/tmp\nExec=" +
              exec + "\n");
    const std::vector<DesktopApplication> found = applicationsInCategories(kMonitors);
    ASSERT_EQ(found.size(), 1u) << c.exec;
    EXPECT_EQ(found[0].program, c.program) << c.exec;
    EXPECT_EQ(found[0].arguments, c.arguments) << c.exec;
    EXPECT_EQ(found[0].name, QStringLiteral("Mon"));
    EXPECT_EQ(found[0].workingFolder, QStringLiteral("/tmp"));
  }
}

TEST_F(DesktopApplicationsTest, AnApplicationStartsWithItsArgumentsAsGiven) {
  // The dollar sign, the semicolon and the empty argument would be changed or lost if a shell read
  // the line, so they show that the list reaches the program as it is.
  const DesktopApplication tool{.program = path(QStringLiteral("bin/tool")),
                                .arguments = {"two words", "$HOME", "; rm -rf x", ""},
                                .workingFolder = dir()};
  ASSERT_TRUE(platform::shell::startApplication(tool));
  // The program runs on its own after startApplication() returns, so the test waits for its
  // record, for ten seconds at most.
  QDeadlineTimer deadline(10000);
  while (recordedCalls().isEmpty() && !deadline.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(recordedCalls(),
            (QList<QStringList>{{"tool", "two words", "$HOME", "; rm -rf x", ""}}));

  EXPECT_FALSE(platform::shell::startApplication({.program = path(QStringLiteral("missing"))}));
}

// Programs for file types, with the desktop's MIME database and a user
// configuration folder of the test's own.
class FileTypeProgramsTest : public DesktopApplicationsTest {
 protected:
  void SetUp() override {
    // The MIME database has to be located before the base SetUp() changes the data folders;
    // afterwards the lookup would search the temporary tree.
    const QString mime =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                               QStandardPaths::LocateDirectory);
    DesktopApplicationsTest::SetUp();
    m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", encoded(QStringLiteral("config")));
    QDir().mkpath(path(QStringLiteral("sys2")));
    if (!mime.isEmpty()) QFile::link(mime, path(QStringLiteral("sys2/mime")));
    for (const char* program : {"files", "sheets", "editor", "viewer"})
      putRecordingStandIn(QString::fromLatin1(program));
    // A file manager that also takes archives, as some do.
    entry("user/applications/files.desktop",
          "MimeType=inode/directory;application/zip;\nExec=files %U\n");
  }
  void waitForCalls(int count) const {
    QDeadlineTimer deadline(10000);
    while (recordedCalls().size() < count && !deadline.hasExpired()) QThread::msleep(10);
  }

 private:
  std::unique_ptr<ScopedEnv> m_config;
};

TEST_F(FileTypeProgramsTest, AFileGoesToTheProgramTheDesktopHasForItsType) {
  const QByteArray sheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  entry("sys1/applications/sheets.desktop", "MimeType=" + sheetType + ";\nExec=sheets --open %f\n");
  // sheets.desktop comes first in the search order, so this entry wins just where the XFCE list
  // below names it.
  entry("sys2/applications/xfce-sheets.desktop",
        "MimeType=" + sheetType + ";\nExec=sheets --xfce %u\n");
  entry("sys1/applications/editor.desktop",
        "NoDisplay=true\nMimeType=text/csv;text/x-csrc;\nExec=editor %F\n");
  entry("sys2/applications/viewer.desktop", "MimeType=text/plain;\nExec=viewer\n");
  entry("sys2/applications/terminal.desktop",
        "MimeType=text/plain;text/x-csrc;\nTerminal=true\nExec=editor\n");
  writeFile("config/mimeapps.list",
            "[Default Applications]\ntext/plain=gone.desktop;viewer.desktop;\n"
            "[Removed Associations]\ntext/x-csrc=editor.desktop;\n");
  writeFile("sys1/applications/xfce-mimeapps.list",
            "[Default Applications]\n" + sheetType + "=xfce-sheets.desktop\n");

  struct Case {
    QString file;
    QString program;
    QStringList arguments;
  };
  // The space in the folder shows in the result: %u yields a URL with %20, while %f yields the
  // plain path.
  const QString sheet = writeFile(QStringLiteral("a b/Sheet.xlsx"), "PK");
  const QString text = writeFile(QStringLiteral("notes.txt"), "text");
  const QString table = writeFile(QStringLiteral("table.csv"), "a,b");
  const QString source = writeFile(QStringLiteral("main.c"), "int main;");
  const QString folder = path(QStringLiteral("a b"));
  const Case cases[] = {
      // The desktop's own list names its default first.
      {sheet,
       QStringLiteral("sheets"),
       {"--xfce", QUrl::fromLocalFile(sheet).toString(QUrl::FullyEncoded)}},
      // The first installed default of the user's list; a program without a
      // file code gets the file at the end.
      {text, QStringLiteral("viewer"), {text}},
      // A program listed for the type, shown in no menu.
      {table, QStringLiteral("editor"), {table}},
      // Programs taken away from a type, or needing a terminal, are left
      // out: the program for plain text, of which C source is a kind, takes
      // it.
      {source, QStringLiteral("viewer"), {source}},
      {folder, QStringLiteral("files"), {QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)}},
  };
  for (const Case& c : cases) {
    const std::optional<DesktopApplication> found = platform::shell::applicationForFile(c.file);
    ASSERT_TRUE(found) << c.file.toStdString();
    EXPECT_EQ(found->program, path(QStringLiteral("bin/") + c.program)) << c.file.toStdString();
    EXPECT_EQ(found->arguments, c.arguments) << c.file.toStdString();
  }

  // Without a desktop name xfce-mimeapps.list does not apply, so the sheet goes to sheets.desktop
  // from the first system folder, whose %f gives a path and not a URL.
  const ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", "");
  const std::optional<DesktopApplication> found = platform::shell::applicationForFile(sheet);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->arguments, (QStringList{"--open", sheet}));
}

// A workbook is a kind of zip archive; a file manager that takes archives
// would open the workbook's folder.
TEST_F(FileTypeProgramsTest, AFileManagerNeverGetsAFileOfAnotherType) {
  const QString sheet = writeFile(QStringLiteral("Sheet.xlsx"), "PK");
  // files.desktop lists application/zip, but it also lists inode/directory, which marks it as a
  // file manager; with no other candidate there is no program.
  EXPECT_FALSE(platform::shell::applicationForFile(sheet));
  EXPECT_FALSE(platform::shell::openWithDesktop(sheet));

  entry("sys1/applications/sheets.desktop",
        "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n"
        "Exec=sheets %U\n");
  ASSERT_TRUE(platform::shell::openWithDesktop(sheet));
  waitForCalls(1);
  EXPECT_EQ(
      recordedCalls(),
      (QList<QStringList>{{"sheets", QUrl::fromLocalFile(sheet).toString(QUrl::FullyEncoded)}}));
}

}  // namespace
