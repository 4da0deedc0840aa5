#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "manager/ui/disk_pane.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/tree_control.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using platform::ui::TreeNode;

// A window stand-in: runs commands at once, records what the pane asks of it,
// and offers the view menu's items by name.
class StubDiskHost final : public DiskPaneHost {
 public:
  StubDiskHost() {
    m_viewMenu.setObjectName(QStringLiteral("mnuView"));
    for (const char* name :
         {"mnuViewLargeIcons", "mnuViewSmallIcons", "mnuViewList", "mnuViewReport",
          "mnuViewArrangeAZ", "mnuViewArrangeZA", "mnuViewArrangeAuto", "mnuViewSelAll",
          "mnuViewRefresh", "menu_刷新File1"}) {
      m_viewMenu.addAction(QString::fromUtf8(name))->setObjectName(QString::fromUtf8(name));
    }
  }

  void showmsg(const QString& text, int panel) override {
    if (!text.isEmpty()) messages.push_back({panel, text});
  }
  bool runCommand(const std::function<void()>& command) override { return m_run.run(command); }
  toolkit::CommandRun& commandRun() override { return m_run; }
  qint32 hwnd() const override { return 7; }
  QMenu* menuNamed(const QString& name) const override {
    return name == m_viewMenu.objectName() ? const_cast<QMenu*>(&m_viewMenu) : nullptr;
  }
  QAction* actionNamed(const QString& name) const override {
    return m_viewMenu.findChild<QAction*>(name);
  }
  void onMenuCommand(const char* name, std::function<void()> command) override {
    QObject::connect(actionNamed(QString::fromUtf8(name)), &QAction::triggered, &m_viewMenu,
                     [this, command = std::move(command)] { runCommand(command); });
  }
  void setToolCommand(const QString& key, std::function<void()> command) override {
    toolCommands[key] = std::move(command);
  }
  QString iconKey(const QString& extension, bool large) override {
    iconsAsked.insert(extension + (large ? QStringLiteral("+") : QString()));
    return {};
  }
  void openLibraryFile(const QString& path) override { openedLibraries << path; }
  void hideViewer() override { ++viewerHidden; }

  std::vector<std::pair<int, QString>> messages;
  std::map<QString, std::function<void()>> toolCommands;
  QSet<QString> iconsAsked;
  QStringList openedLibraries;
  int viewerHidden = 0;

 private:
  QMenu m_viewMenu;
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The pane alone on its own controls, over a small folder:
//   beta/ (with inner/), Alpha/, b.txt, A.doc, c
class DiskPaneAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    root = path(QStringLiteral("root"));
    for (const char* folder : {"root/beta/inner", "root/Alpha"})
      QDir().mkpath(path(QString::fromLatin1(folder)));
    for (const char* file : {"root/b.txt", "root/A.doc", "root/c"})
      writeFile(QString::fromLatin1(file), "x");
  }

  static QStringList folderTexts(TreeNode& parent) {
    QStringList texts;
    for (TreeNode* child = parent.child(); child != nullptr; child = child->next())
      texts << child->text();
    return texts;
  }
  QStringList fileTexts() {
    QStringList texts;
    for (int i = 1; i <= files.count(); ++i) texts << files.item(i)->text();
    return texts;
  }
  void showRoot() {
    pane.setTvwRoot(root);
    folders.setSelectedNode(folders.find(QStringLiteral("1k")));
    pane.showSelectedPath();
  }

  QString root;
  StubDiskHost host;
  QGroupBox frame;
  QComboBox drives{&frame};
  toolkit::TreeView folders{&frame};
  toolkit::ReportListView files{&frame};
  QLineEdit pathBox;
  QPushButton showButton;
  DiskPane pane{host, {frame, drives, folders, files, pathBox, showButton}};
};

// Showing a folder fills its level of the tree and the file list in name
// order without regard to case, counts both in the status and takes the
// pictures from the host: the drive's and folders' small ones, the files'
// in both sizes.
TEST_F(DiskPaneAloneTest, ShowingAFolderFillsItsLevelAndItsFilesWithTheHostsPictures) {
  showRoot();
  TreeNode* top = folders.find(QStringLiteral("1k"));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->tag(), root);
  EXPECT_EQ(folderTexts(*top), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
  EXPECT_EQ(pane.pathNodeCount(), 3) << "beta's own folder is not read yet";
  EXPECT_EQ(fileTexts(),
            (QStringList{QStringLiteral("A.doc"), QStringLiteral("b.txt"), QStringLiteral("c")}));
  EXPECT_EQ(files.item(2)->tag(), root + QStringLiteral("/b.txt"));
  EXPECT_EQ(pathBox.text(), root);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().second, QStringLiteral("3 files, 2 sub paths."));
  for (const char* icon : {"drv", "path", "txt", "txt+", "doc", ""})
    EXPECT_TRUE(host.iconsAsked.contains(QString::fromLatin1(icon))) << icon;
}

// Keys come from the pane's count and are never used twice, however often a
// node is read again.
TEST_F(DiskPaneAloneTest, ReadingANodeAgainGivesNewKeys) {
  showRoot();
  TreeNode* top = folders.find(QStringLiteral("1k"));
  ASSERT_NE(top, nullptr);
  pane.refreshPathNode(*top);
  pane.refreshPathNode(*top);
  EXPECT_EQ(pane.pathNodeCount(), 7);
  EXPECT_EQ(folderTexts(*top), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
  EXPECT_EQ(top->child()->key(), QStringLiteral("6k"));
  EXPECT_EQ(folders.find(QStringLiteral("2k")), nullptr);
}

// Connected, the pane offers its tool-bar key, which hides the host's viewer
// and brings the frame up; the view items are exclusive checks.
TEST_F(DiskPaneAloneTest, ItsToolKeyShowsItAndItsViewItemsAreExclusive) {
  pane.connect();
  ASSERT_EQ(host.toolCommands.count(QStringLiteral("path")), 1U);
  host.toolCommands[QStringLiteral("path")]();
  EXPECT_EQ(host.viewerHidden, 1);
  EXPECT_FALSE(frame.isHidden());

  host.actionNamed(QStringLiteral("mnuViewSmallIcons"))->trigger();
  EXPECT_EQ(files.view(), platform::ui::ListView::SmallIcon);
  for (const char* name :
       {"mnuViewLargeIcons", "mnuViewSmallIcons", "mnuViewList", "mnuViewReport"})
    EXPECT_EQ(host.actionNamed(QString::fromLatin1(name))->isChecked(),
              QByteArray(name) == "mnuViewSmallIcons")
        << name;
}

}  // namespace

}  // namespace manager
