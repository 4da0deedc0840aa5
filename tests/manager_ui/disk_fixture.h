#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "platform/window_services/pump.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/recording_opener.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace managertest {

// The window started with its disk pane on a temporary tree under "disk":
//   disk/ 中文 名.txt (3 bytes), my.report.doc, notes.backup, plain (no
//   extension), .hidden, zero.bin (0), one.bin (1), k.bin (1,024 bytes),
//   k1.bin (1,025), readonly.txt (read-only), a file named in GB18030 bytes,
//   links to a folder and a file outside, and the folders sub1 (with
//   inner/deep.txt), Sub2, .hiddendir.
class DiskPaneTest : public ManagerStartTest {
 protected:
  void SetUp() override {
    ManagerStartTest::SetUp();
    disk = path(QStringLiteral("disk"));
    outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside + QStringLiteral("/far"));
    writeFile(QStringLiteral("outside/far/secret.txt"), "secret");
    for (const char* folder : {"disk/sub1/inner", "disk/Sub2", "disk/.hiddendir"})
      QDir().mkpath(path(QString::fromUtf8(folder)));
    writeFile(QStringLiteral("disk/sub1/inner/deep.txt"), QByteArray(2000, 'd'));
    writeFile(QStringLiteral("disk/中文 名.txt"), "abc");
    writeFile(QStringLiteral("disk/my.report.doc"), "doc");
    writeFile(QStringLiteral("disk/notes.backup"), "bak");
    writeFile(QStringLiteral("disk/plain"), "p");
    writeFile(QStringLiteral("disk/.hidden"), "h");
    writeFile(QStringLiteral("disk/zero.bin"), "");
    writeFile(QStringLiteral("disk/one.bin"), "1");
    writeFile(QStringLiteral("disk/k.bin"), QByteArray(1024, 'k'));
    writeFile(QStringLiteral("disk/k1.bin"), QByteArray(1025, 'k'));
    writeFile(QStringLiteral("disk/readonly.txt"), "ro");
    QFile::setPermissions(path(QStringLiteral("disk/readonly.txt")), QFile::ReadOwner);
    // "中文" in GB18030 bytes, which are no UTF-8.
    gbName = QFile::encodeName(disk) + "/\xD6\xD0\xCE\xC4.txt";
    const int fd = ::open(gbName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "gb", 2), 2);
    ::close(fd);
    QFile::link(outside + QStringLiteral("/far"), disk + QStringLiteral("/farlink"));
    QFile::link(outside + QStringLiteral("/far/secret.txt"),
                disk + QStringLiteral("/filelink.txt"));
  }

  // The temporary folder's clean-up cannot name the file in GB18030 bytes.
  void TearDown() override {
    ::unlink(gbName.constData());
    ManagerStartTest::TearDown();
  }

  void startOnDisk() {
    start();
    ASSERT_FALSE(HasFailure());
    showFolder(disk);
  }
  // The folder tree started on `folder` with its root selected and shown.
  void showFolder(const QString& folder) {
    form->diskPane().setTvwRoot(folder);
    tvw2()->setSelectedNode(tvw2()->find(QStringLiteral("1k")));
    form->diskPane().showSelectedPath();
  }
  toolkit::TreeView* tvw2() const { return child<toolkit::TreeView>("tvw2"); }
  toolkit::ReportListView* list() const { return child<toolkit::ReportListView>("ListView1"); }
  QAction* action(const char* name) const {
    return form->commands().actionNamed(QString::fromUtf8(name));
  }

  // The item of the file `name`, or null.
  platform::ui::ListItem* fileItem(const QString& name) const {
    for (int i = 1; i <= list()->count(); ++i) {
      if (list()->item(i)->text() == name) return list()->item(i);
    }
    return nullptr;
  }
  // Makes `name` the list's current and only selected item.
  void selectFile(const QString& name) {
    list()->clearSelection();
    auto* item = fileItem(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    list()->setCurrentItem(item);
  }
  platform::ui::TreeNode* folderNode(const QString& name) const {
    for (platform::ui::TreeNode* node = tvw2()->find(QStringLiteral("1k"))->child(); node;
         node = node->next()) {
      if (node->text() == name) return node;
    }
    return nullptr;
  }
  void selectFolder(const QString& name) {
    platform::ui::TreeNode* node = folderNode(name);
    ASSERT_NE(node, nullptr) << name.toStdString();
    tvw2()->setSelectedNode(node);
  }
  // The names of the file list in the order shown.
  QStringList shownNames() const {
    QStringList names;
    for (int i = 1; i <= list()->count(); ++i) names << list()->shownItem(i)->text();
    return names;
  }
  QStringList childNames(platform::ui::TreeNode* node) const {
    QStringList names;
    for (platform::ui::TreeNode* at = node->child(); at; at = at->next()) names << at->text();
    return names;
  }

  QString disk;
  QString outside;
  QByteArray gbName;
  testsupport::RecordingOpener opener;
  platform::shell::ScopedDesktopOpener openerInPlace{opener};
};

}  // namespace managertest

}  // namespace manager
