/*
 * Checks how DesktopIntegration registers file types, programs, file manager actions and icons as
 * files in a data folder, and how it takes them away again. The fixture puts its folders in a
 * temporary place and swaps the two refresh hooks for recorders, so a test reads back the written
 * files and counts the refreshes that followed. installAll() gives several tests one full
 * registration to start from, and inodes() shows whether a later install wrote a file again. The
 * last two tests build an object of their own that runs the desktop's tool, and are skipped where
 * that tool is not installed.
 */
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

#include "platform/registry/desktop_integration.h"
#include "tests/support/temp_dir.h"

namespace platform::registry {
namespace {

class DesktopIntegrationTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    desktop = std::make_unique<DesktopIntegration>(path(QStringLiteral("data")),
                                                   path(QStringLiteral("config")));
    // Both lambdas hold this, which stays valid because the fixture owns desktop and the lists
    // they fill.
    desktop->setRefresh([this](const QString& folder) { refreshed << folder; });
    desktop->setIconRefresh([this](const QString& folder) {
      iconsRefreshed << folder;
      // The cache as the desktop's tool leaves it.
      QFile cache(desktop->iconCacheFile());
      // Opening creates the file but not its folder, so the theme folder has to exist by the time
      // of a refresh.
      ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    });
  }

  static QString text(const QString& file) { return QString::fromUtf8(readFile(file)); }

  // What registering the association and the shell extension writes.
  void installAll() {
    desktop->installMimeType({QString::fromLatin1(kLibraryMimeType),
                              QStringLiteral("vorn file"),
                              {QStringLiteral("*.ebl")}});
    for (const auto& [id, exe] :
         {std::pair{QStringLiteral("vorn-browser"), QStringLiteral("VORNBrowser")},
          std::pair{QStringLiteral("vorn-manager"), QStringLiteral("VORNManager")}}) {
      DesktopEntry e;
      e.fileId = id;
      e.name = exe;
      // The space in the folder name forces the Exec line to quote the program, which
      // WritesTheAssociationFiles looks for.
      e.program = QStringLiteral("/opt/vorn app/") + exe;
      e.fieldCode = QStringLiteral("%f");
      e.mimeTypes = {QString::fromLatin1(kLibraryMimeType)};
      desktop->installDesktopEntry(e);
    }
    desktop->setDefaultApplication(QString::fromLatin1(kLibraryMimeType),
                                   QStringLiteral("vorn-browser"));
    desktop->installFileManagerActions(QStringLiteral("vornext"), actions(4));
  }

  // Makes n actions with the ids cmd0 to cmd(n-1), each passing its own index as the single
  // argument. With n = 4, cmd0 to cmd2 have an icon and cmd3 has none; with n = 1 the one action
  // has none. The labels begin with a space, so the tests also see that it is kept.
  static QList<FileManagerAction> actions(int n) {
    QList<FileManagerAction> list;
    for (int i = 0; i < n; ++i)
      list << FileManagerAction{QStringLiteral("cmd%1").arg(i),
                                QStringLiteral(" Command %1").arg(i),
                                QStringLiteral("/opt/vorn/vornext-run"),
                                {QString::number(i)},
                                // The last action shows no icon.
                                i + 1 < n ? QStringLiteral("vorn-icon") : QString()};
    return list;
  }

  std::unique_ptr<DesktopIntegration> desktop;
  QStringList refreshed;
  QStringList iconsRefreshed;
};

TEST_F(DesktopIntegrationTest, WritesTheAssociationFiles) {
  installAll();
  const QString mime = text(desktop->mimePackageFile(QString::fromLatin1(kLibraryMimeType)));
  EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"application/x-vorn-library\">")));
  EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.ebl\"/>")));
  EXPECT_TRUE(mime.contains(QStringLiteral("<comment>vorn file</comment>")));

  const QString browser = text(desktop->desktopEntryFile(QStringLiteral("vorn-browser")));
  // The leading line break ties the key to the start of a line, so a key that merely ends in Exec
  // would not match.
  EXPECT_TRUE(browser.contains(QStringLiteral("\nExec=\"/opt/vorn app/VORNBrowser\" %f\n")));
  EXPECT_TRUE(browser.contains(QStringLiteral("\nMimeType=application/x-vorn-library;\n")));
  EXPECT_TRUE(QFile::exists(desktop->desktopEntryFile(QStringLiteral("vorn-manager"))));
  EXPECT_TRUE(
      text(desktop->mimeAppsFile())
          .contains(QStringLiteral(
              "[Default Applications]\napplication/x-vorn-library=vorn-browser.desktop;\n")));

  const QStringList actionFiles = desktop->fileManagerActionFiles(QStringLiteral("vornext"));
  // Four actions, the service menu holding all four, four Nemo actions and
  // four scripts.
  ASSERT_EQ(actionFiles.size(), 13);
  // The positions matter: 0 to 3 are the actions in the order given, and 4 is the service menu.
  const QString first = text(actionFiles[0]);
  EXPECT_TRUE(first.contains(QStringLiteral("Name= Command 0\n")));
  EXPECT_TRUE(first.contains(QStringLiteral("Exec=/opt/vorn/vornext-run 0 %F\n")));
  EXPECT_TRUE(first.contains(QStringLiteral("\nIcon=vorn-icon\n")));
  EXPECT_FALSE(text(actionFiles[3]).contains(QStringLiteral("Icon=")));
  const QString menu = text(actionFiles[4]);
  EXPECT_TRUE(menu.contains(QStringLiteral("Actions=cmd0;cmd1;cmd2;cmd3;\n")));
  EXPECT_TRUE(menu.contains(
      QStringLiteral("[Desktop Action cmd2]\nName= Command 2\nIcon=vorn-icon\nExec=")));
  // Exec follows straight after Name, which shows that the icon line is left out and not written
  // empty.
  EXPECT_TRUE(menu.contains(QStringLiteral("[Desktop Action cmd3]\nName= Command 3\nExec=")));
  EXPECT_TRUE(QFileInfo(actionFiles[4]).isExecutable());
  EXPECT_FALSE(refreshed.isEmpty());
  EXPECT_EQ(refreshed.last(), desktop->dataFolder());
}

// The user's files are written before installAll(), so the installation has to add to the list it
// finds, and removal has to cut out just what was added.
TEST_F(DesktopIntegrationTest, RemovalTakesAwayOurFilesAndKeepsOthers) {
  writeFile(QStringLiteral("data/applications/mimeapps.list"),
            "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\n"
            "image/png=viewer.desktop;\n");
  // This entry shares the folder with our actions but lacks the vornext prefix that the removal is
  // asked for.
  writeFile(QStringLiteral("data/file-manager/actions/other-tool.desktop"), "[Desktop Entry]\n");
  installAll();
  const QString mimeType = QString::fromLatin1(kLibraryMimeType);

  desktop->removeFileManagerActions(QStringLiteral("vornext"));
  desktop->removeDefaultApplication(mimeType, QStringLiteral("vorn-browser"));
  desktop->removeDesktopEntry(QStringLiteral("vorn-browser"));
  desktop->removeDesktopEntry(QStringLiteral("vorn-manager"));
  desktop->removeMimeType(mimeType);

  EXPECT_TRUE(desktop->fileManagerActionFiles(QStringLiteral("vornext")).isEmpty());
  EXPECT_FALSE(QFile::exists(desktop->desktopEntryFile(QStringLiteral("vorn-browser"))));
  EXPECT_FALSE(QFile::exists(desktop->desktopEntryFile(QStringLiteral("vorn-manager"))));
  EXPECT_FALSE(QFile::exists(desktop->mimePackageFile(mimeType)));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("data/file-manager/actions/other-tool.desktop"))));
  // The whole text is compared, so a leftover blank line, an empty entry or a changed order of
  // groups would fail too.
  EXPECT_EQ(text(desktop->mimeAppsFile()),
            QStringLiteral("[Default Applications]\ntext/plain=editor.desktop;\n\n"
                           "[Added Associations]\nimage/png=viewer.desktop;\n"));
  // Removing again finds nothing to remove and is no failure.
  EXPECT_NO_THROW(desktop->removeMimeType(mimeType));
  EXPECT_NO_THROW(desktop->removeFileManagerActions(QStringLiteral("vornext")));
}

// Every file the registration writes, with its inode: an atomic replace
// gives a file a new one.
QMap<QString, quint64> inodes(const QString& folder) {
  QMap<QString, quint64> found;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    struct stat st {};
    // encodeName gives the bytes the file system uses for the name. A file that cannot be examined
    // is left out of the map.
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) found.insert(file, st.st_ino);
  }
  return found;
}

TEST_F(DesktopIntegrationTest, InstallingWhatIsInstalledWritesNothingAndRefreshesNothing) {
  installAll();
  const QMap<QString, quint64> before = inodes(desktop->dataFolder());
  // The lower bound keeps the comparison below from passing on two empty maps.
  ASSERT_GE(before.size(), 9);
  refreshed.clear();
  installAll();
  EXPECT_EQ(inodes(desktop->dataFolder()), before);
  EXPECT_TRUE(refreshed.isEmpty());

  // A changed entry is written again and refreshes; the others stay.
  DesktopEntry moved;
  moved.fileId = QStringLiteral("vorn-browser");
  moved.name = QStringLiteral("VORNBrowser");
  moved.program = QStringLiteral("/usr/local/vorn/VORNBrowser");
  desktop->installDesktopEntry(moved);
  EXPECT_EQ(refreshed.size(), 1);
  const QMap<QString, quint64> after = inodes(desktop->dataFolder());
  const QString entry = desktop->desktopEntryFile(QStringLiteral("vorn-browser"));
  // An atomic replace has the old and the new file in existence at once, so the new one cannot be
  // given the old inode number.
  EXPECT_NE(after.value(entry), before.value(entry));
  EXPECT_EQ(after.value(desktop->mimeAppsFile()), before.value(desktop->mimeAppsFile()));

  // An icon file holding other bytes is replaced.
  const QString icon = desktop->iconFile(QStringLiteral("apps"), QStringLiteral("vorn"), 16);
  // Both contents are three bytes long, so comparing sizes would not be enough to notice the
  // change.
  desktop->installIcon(QStringLiteral("apps"), QStringLiteral("vorn"), 16, "one");
  desktop->installIcon(QStringLiteral("apps"), QStringLiteral("vorn"), 16, "two");
  EXPECT_EQ(readFile(icon), QByteArray("two"));
}

// A service menu that lost its executable mark is marked again, though its
// text is the same.
TEST_F(DesktopIntegrationTest, ServiceMenuKeepsItsExecutableMark) {
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions(2));
  const QString menu = desktop->fileManagerActionFiles(QStringLiteral("vornext")).last();
  QFile::setPermissions(menu, QFile::ReadOwner | QFile::WriteOwner);
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions(2));
  EXPECT_TRUE(QFileInfo(menu).isExecutable());
}

TEST_F(DesktopIntegrationTest, DefaultOfAnotherProgramIsLeftAlone) {
  const QString mimeType = QString::fromLatin1(kLibraryMimeType);
  // The second call takes the place of the first, so by the time of the removal the default names
  // someone-else and the request for vorn-browser matches nothing.
  desktop->setDefaultApplication(mimeType, QStringLiteral("vorn-browser"));
  desktop->setDefaultApplication(mimeType, QStringLiteral("someone-else"));
  desktop->removeDefaultApplication(mimeType, QStringLiteral("vorn-browser"));
  EXPECT_EQ(text(desktop->mimeAppsFile()),
            QStringLiteral("[Default Applications]\n"
                           "application/x-vorn-library=someone-else.desktop;\n"));
}

// The folder's order file lists our actions in their order after the
// user's own; removal leaves the user's list, or no file when it was ours.
TEST_F(DesktopIntegrationTest, TheActionsKeepTheirOrderBesideTheUsersOwn) {
  const QString order = path(QStringLiteral("data/file-manager/actions/level-zero.directory"));
  const struct {
    const char* what;
    QByteArray before;  // empty: no file
    // In the second case zeta and alpha keep their places, vornext-old goes because it carries our
    // prefix without being an action of this install, and the three new ids follow.
    QString installed;
    QByteArray after;
  } cases[] = {
      {"no file",
       {},
       QStringLiteral("[Desktop Entry]\nItemsList=vornext-cmd0;vornext-cmd1;vornext-cmd2;\n"),
       {}},
      {"the user's list", "[Desktop Entry]\nName=Mine\nItemsList=zeta;vornext-old;alpha;\n",
       QStringLiteral("[Desktop Entry]\nName=Mine\n"
                      "ItemsList=zeta;alpha;vornext-cmd0;vornext-cmd1;vornext-cmd2;\n"),
       "[Desktop Entry]\nName=Mine\nItemsList=zeta;alpha;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user's list of one case must not reach the next; removing a file that is not there
    // merely returns false.
    QFile::remove(order);
    if (!c.before.isEmpty())
      writeFile(QStringLiteral("data/file-manager/actions/level-zero.directory"), c.before);
    desktop->installFileManagerActions(QStringLiteral("vornext"), actions(3));
    EXPECT_EQ(text(order), c.installed);
    desktop->removeFileManagerActions(QStringLiteral("vornext"));
    EXPECT_EQ(readFile(order), c.after);
    // An empty read does not tell an empty file from an absent one, so presence is checked apart.
    EXPECT_EQ(QFileInfo::exists(order), !c.after.isEmpty());
  }
  // Nothing of the user's left: the folders made for the actions go too.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/nemo"))));
  // data/file-manager is not checked, since the user's order file from the last case is still in
  // it.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/kio"))));
}

TEST_F(DesktopIntegrationTest, ReinstallingActionsDropsCommandsNoLongerOffered) {
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions(4));
  // Three files go for each of cmd2 and cmd3, so the 13 files of four actions become 13 - 6 = 7.
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions(2));
  // Two actions, the service menu, two Nemo actions and two scripts.
  EXPECT_EQ(desktop->fileManagerActionFiles(QStringLiteral("vornext")).size(), 7);
}

// An Exec argument is escaped twice. Inside double quotes a backslash goes before a quote,
// backtick, dollar sign or backslash; then the rules for string values double each backslash. So
// c:\d becomes "c:\\d" and then "c:\\\\d" in the file. A percent sign is doubled because a single
// one starts a field code, and an empty argument is written as "" so that it is not lost.
TEST_F(DesktopIntegrationTest, ExecLinePassesArgumentsUnchanged) {
  struct Case {
    QString argument;
    QString written;
  };
  const Case cases[] = {
      {QStringLiteral("-n"), QStringLiteral("-n")},
      {QStringLiteral("a b"), QStringLiteral("\"a b\"")},
      {QStringLiteral("100%"), QStringLiteral("100%%")},
      {QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\\\"hi\\\\\"\"")},
      {QStringLiteral("$HOME;`x`"), QStringLiteral("\"\\\\$HOME;\\\\`x\\\\`\"")},
      {QStringLiteral("c:\\d"), QStringLiteral("\"c:\\\\\\\\d\"")},
      {QString(), QStringLiteral("\"\"")},
  };
  for (const Case& c : cases) {
    desktop->installFileManagerActions(QStringLiteral("g"),
                                       {FileManagerAction{QStringLiteral("x"),
                                                          QStringLiteral("X"),
                                                          QStringLiteral("/bin/p"),
                                                          {c.argument},
                                                          QString()}});
    const QString file = text(desktop->fileManagerActionFiles(QStringLiteral("g")).first());
    EXPECT_TRUE(file.contains(QStringLiteral("Exec=/bin/p ") + c.written + QStringLiteral(" %F\n")))
        << c.argument.toStdString() << "\n"
        << file.toStdString();
  }
}

TEST_F(DesktopIntegrationTest, IconsGoToTheThemeFolderOfTheirSizeAndContext) {
  // The length is given because the data holds a zero byte: 8 bytes of signature and 5 of text
  // make 13, and the literal's closing zero is the 14th.
  const QByteArray png("\x89PNG\r\n\x1a\nbytes", 14);
  desktop->installIcon(QStringLiteral("apps"), QStringLiteral("vorn-browser"), 48, png);
  const QString file =
      desktop->iconFile(QStringLiteral("apps"), QStringLiteral("vorn-browser"), 48);
  EXPECT_EQ(file, path(QStringLiteral("data/icons/hicolor/48x48/apps/vorn-browser.png")));
  EXPECT_EQ(readFile(file), png);
  desktop->removeIcon(QStringLiteral("apps"), QStringLiteral("vorn-browser"), 48);
  EXPECT_FALSE(QFile::exists(file));
  // Removing an icon that is not there is no failure.
  desktop->removeIcon(QStringLiteral("apps"), QStringLiteral("vorn-browser"), 48);
}

// The icon cache is made again only when an icon changed or the cache is
// gone: a start that finds its icons in place runs no tool.
TEST_F(DesktopIntegrationTest, TheIconCacheIsRefreshedOnceAfterIconsChanged) {
  // Builds the same three icons each time; only the bytes of the 32 pixel one vary.
  const auto icons = [](const QByteArray& second) {
    return QList<DesktopIntegration::ThemeIcon>{
        {QStringLiteral("apps"), QStringLiteral("vorn"), 16, "one"},
        {QStringLiteral("apps"), QStringLiteral("vorn"), 32, second},
        {QStringLiteral("mimetypes"), QStringLiteral("application-x-vorn-library"), 16, "lib"}};
  };
  struct Step {
    const char* what;
    QByteArray second;
    bool dropCache;
    int refreshes;  // counted from the start
  };
  const Step steps[] = {
      {"first install", "two", false, 1},          {"same icons again", "two", false, 1},
      {"one icon changed", "TWO", false, 2},       {"cache gone", "TWO", true, 3},
      {"same icons, cache back", "TWO", false, 3},
  };
  for (const Step& step : steps) {
    // Removing the file is asserted because it has to be there: the recorder in SetUp() left it at
    // the last refresh.
    if (step.dropCache) {
      ASSERT_TRUE(QFile::remove(desktop->iconCacheFile()));
    }
    // The running count goes 1, 1, 2, 3, 3: three new icons in one call cost one refresh, the same
    // bytes cost none, and a missing cache costs one though no icon changed.
    desktop->installIcons(icons(step.second));
    EXPECT_EQ(iconsRefreshed.size(), step.refreshes) << step.what;
  }
  EXPECT_EQ(readFile(desktop->iconFile(QStringLiteral("apps"), QStringLiteral("vorn"), 32)),
            QByteArray("TWO"));
  EXPECT_EQ(iconsRefreshed.first(), desktop->dataFolder());
  EXPECT_TRUE(refreshed.isEmpty());
  // Removing an icon makes the cache again; removing a missing one does not.
  desktop->removeIcon(QStringLiteral("apps"), QStringLiteral("vorn"), 16);
  desktop->removeIcon(QStringLiteral("apps"), QStringLiteral("vorn"), 16);
  EXPECT_EQ(iconsRefreshed.size(), 4);
}

// The desktop's tool, where it is installed, leaves a cache that names the
// icons, newer than the folders it covers, so lookups take it.
TEST_F(DesktopIntegrationTest, TheIconCacheToolIndexesTheInstalledIcons) {
  if (QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache")).isEmpty()) {
    GTEST_SKIP() << "gtk-update-icon-cache is not installed";
  }
  // A separate object is needed because the fixture's desktop has a recorder in place of the tool.
  DesktopIntegration real(path(QStringLiteral("real")));
  real.installIcon(QStringLiteral("mimetypes"), QStringLiteral("application-x-vorn-library"), 16,
                   "png");
  const QFileInfo cache(real.iconCacheFile());
  ASSERT_TRUE(cache.exists());
  EXPECT_TRUE(readFile(cache.filePath()).contains("application-x-vorn-library"));
  const QFileInfo folder(real.dataFolder() + QStringLiteral("/icons/hicolor/16x16/mimetypes"));
  // Equal times are accepted, as both changes can fall within one tick of the file system's clock.
  EXPECT_GE(cache.lastModified(), folder.lastModified());
}

// The shared MIME database the desktop's tool builds from the package names
// the type's own icon as its generic icon, the name file managers look up
// after the one the type's name gives, in place of the theme's generic file
// icon; a type given no icon keeps the theme's.
TEST_F(DesktopIntegrationTest, TheMimeDatabaseNamesTheTypeIconAsItsGenericIcon) {
  if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    GTEST_SKIP() << "update-mime-database is not installed";
  }
  DesktopIntegration real(path(QStringLiteral("real")));
  real.setIconRefresh({});
  real.installMimeType({QString::fromLatin1(kLibraryMimeType),
                        QStringLiteral("vorn file"),
                        {QStringLiteral("*.ebl")},
                        QStringLiteral("application-x-vorn-library")});
  real.installMimeType({QStringLiteral("application/x-vorn-plain"),
                        QStringLiteral("plain file"),
                        {QStringLiteral("*.vpl")}});
  const QString database = real.dataFolder() + QStringLiteral("/mime/");
  // Comparing the whole file shows that the plain type, installed without an icon name, has no
  // line in it.
  EXPECT_EQ(text(database + QStringLiteral("generic-icons")),
            QStringLiteral("application/x-vorn-library:application-x-vorn-library\n"));
  // The pattern proves that the plain type did reach the database, so its absence above comes from
  // the missing icon name.
  EXPECT_TRUE(text(database + QStringLiteral("globs2")).contains(QStringLiteral(":*.vpl")));
}

}  // namespace
}  // namespace platform::registry
