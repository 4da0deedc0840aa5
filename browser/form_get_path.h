#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class QTreeWidget;
class QTreeWidgetItem;

namespace browser {

// The browser's modal picker of a folder: the mounted volumes in Drive1, the
// folders of the shown folder's volume in Dir1 (the chain from the volume's
// root down to the shown folder, then its subfolders), the files of the
// shown folder that match the pattern of Combo1 in File1, and the path box
// Text1, whose trimmed text OK hands back in renstr.
//
// The caller sets srcPath and titleStr and calls showModal; every showing is
// set up from them alone, so a picker kept from an earlier use shows nothing
// of it. OK and Cancel hide the picker, which is kept; the close box closes
// it (closedByBox), and the caller makes a new one for the next use.
//
// Lists hold regular files and folders only and follow no symbolic link. A
// name that is not UTF-8 shows with replacement characters; such a folder is
// never opened nor written into the path box, since its shown name would name
// another entry.
class FormGetPath : public QDialog {
 public:
  FormGetPath();
  ~FormGetPath() override;

  // In: the start folder ("" for the process's current folder) and the
  // caption. Out: the chosen path, "" after Cancel or the close box.
  QString srcPath;
  QString titleStr;
  QString pattn;
  QString renstr;

  // Sets the picker up from srcPath and titleStr and shows it modally;
  // renstr holds the answer when it returns.
  void showModal();
  bool closedByBox() const { return m_closedByBox; }

  // ---- Set-up and events ----
  void setUp();
  void Drive1_Change();
  void Dir1_Change();
  // The path box gets the entry's folder.
  void Dir1_Click(QTreeWidgetItem* item);
  // Opens the entry's folder once the events running now are done: the
  // tree is made anew then.
  void Dir1_DblClick(QTreeWidgetItem* item);
  void Combo1_Change();
  void Text1_Enter();
  void Command1_Click();
  void Command2_Click();

  // ---- For the caller's tests ----
  // The folder Dir1 shows, and the names File1 lists.
  QString dirPath() const { return m_dirPath; }
  QStringList fileNames() const;
  // The folder names of Dir1 below the shown folder, in their order.
  QStringList subfolderNames() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Enter in the path box is Text1_Enter, not the default button.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void fillDrives();
  // Selects the volume entry of `root` without running the drive change.
  void selectDrive(const QString& root);
  // Moves Dir1 to `folder` and lists it; false, with the lists as they
  // were, when `folder` is no folder. An unreadable folder lists nothing.
  bool setDirPath(const QString& folder);
  void listFolder();
  void filterFiles();
  // Writes one of the picker's own messages into the path box.
  void writeMessage(const QString& text);

  QComboBox* m_drive1 = nullptr;
  QComboBox* m_combo1 = nullptr;
  QLabel* m_label1 = nullptr;
  QTreeWidget* m_dir1 = nullptr;
  QListView* m_file1 = nullptr;
  QStringListModel* m_fileModel = nullptr;
  QLabel* m_label2 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;

  QString m_dirPath;
  QString m_driveRoot;
  QString m_filePattern;
  // Every file of the shown folder; File1 shows those matching the pattern.
  QStringList m_allFiles;
  // The message the picker wrote into the path box last, until the box
  // changes: OK never hands it back.
  QString m_message;
  bool m_closedByBox = false;
  bool m_settingDrive = false;
};

}  // namespace browser
