#pragma once

#include <QString>
#include <QVariant>

#include "platform/event.h"

namespace platform::ui {
class FolderPickerSession;
}

// The folder picker: set its properties, call BrowseForFolder and read the
// chosen folder. The picker is shown by the prompter in use, which raises
// the events below from inside BrowseForFolder.
class cBrowseForFolder {
 public:
  // SetFolder and SetStatus while the picker is not shown.
  static constexpr int kErrNotShown = 26002;

  QString Title() const { return m_title; }
  void setTitle(const QString& sTitle) { m_title = sTitle; }
  qint32 hwndOwner() const { return m_owner; }
  void setHwndOwner(qint32 lhWnd) { m_owner = lhWnd; }
  // Read back as full, clean paths after BrowseForFolder.
  QString InitialDir() const { return m_initialDir; }
  void setInitialDir(const QString& sDir) { m_initialDir = sDir; }
  QString RootDir() const { return m_rootDir; }
  void setRootDir(const QString& sDir) { m_rootDir = sDir; }
  bool EditBox() const { return m_editBox; }
  void setEditBox(bool bState) { m_editBox = bState; }
  bool StatusText() const { return m_statusText; }
  void setStatusText(bool bState) { m_statusText = bState; }
  // Every folder of the tree lies in the file system; kept for the callers.
  bool FileSystemOnly() const { return m_fileSystemOnly; }
  void setFileSystemOnly(bool bState) { m_fileSystemOnly = bState; }
  bool ValidateEditBox() const { return m_validateEditBox; }
  void setValidateEditBox(bool bState) { m_validateEditBox = bState; }
  // The picker always has its resizable form; kept for the callers.
  bool UseNewUI() const { return m_useNewUI; }
  void setUseNewUI(bool bState) { m_useNewUI = bState; }

  // Shows the picker modally; the chosen folder, "" on cancel.
  QString BrowseForFolder();
  // The display name of the last chosen folder ("" after a cancel).
  QVariant DisplayName() const { return m_displayName; }
  // The path of a shell folder number that has a place here (0 and 16
  // desktop, 5 documents, 13 music, 14 videos, 39 pictures, 40 home); ""
  // for the others.
  QString SpecialFolderLocation(qint32 eFolder) const;
  // While the picker is shown: selects a folder, sets the status line.
  // Otherwise throw platform::Error kErrNotShown.
  void SetFolder(const QString& sPath);
  void SetStatus(const QString& sText);

  platform::Event<> Initialized;
  platform::Event<const QString&, bool&> SelectionChanged;
  platform::Event<const QString&, bool&> ValidationFailed;

 private:
  platform::ui::FolderPickerSession& shownSession() const;

  QString m_title = QStringLiteral("Select Path");
  qint32 m_owner = 0;
  QString m_initialDir;
  QString m_rootDir;
  bool m_editBox = false;
  bool m_statusText = false;
  bool m_fileSystemOnly = false;
  bool m_validateEditBox = false;
  bool m_useNewUI = false;
  QString m_displayName;
  platform::ui::FolderPickerSession* m_session = nullptr;
};
