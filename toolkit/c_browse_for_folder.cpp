/*
 * Shows a folder picker through the prompter: the properties are copied into a request, the
 * picker's callbacks are passed on as events, and the chosen path is returned. The session pointer
 * is set when the picker attaches and cleared when the call ends, which is why SetFolder and
 * SetStatus work only in between, typically from an event handler.
 */
#include "toolkit/c_browse_for_folder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/error.h"
#include "platform/shell/special_folders.h"
#include "platform/window_services/prompter.h"

namespace {

// An empty path stays empty, so a directory that was not set reaches the request as not set;
// "a/../b" becomes the current directory followed by "/b".
QString fullPath(const QString& path) {
  return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QString cBrowseForFolder::BrowseForFolder() {
  m_initialDir = fullPath(m_initialDir);
  m_rootDir = fullPath(m_rootDir);
  platform::ui::FolderPickerRequest request;
  request.title = m_title;
  request.ownerId = m_owner;
  request.rootDir = m_rootDir;
  request.initialDir = m_initialDir;
  request.editBox = m_editBox;
  request.statusText = m_statusText;
  request.validateEditBox = m_validateEditBox;
  request.attached = [this](platform::ui::FolderPickerSession* session) { m_session = session; };
  request.initialized = [this] { Initialized.raise(); };
  // allowOk is passed on by reference, so what a handler writes to it goes back to the picker;
  // keepOpen below works the same way.
  request.selectionChanged = [this](const QString& path, bool& allowOk) {
    SelectionChanged.raise(path, allowOk);
  };
  request.validationFailed = [this](const QString& status, bool& keepOpen) {
    ValidationFailed.raise(status, keepOpen);
  };
  platform::ui::FolderPickerAnswer answer;
  try {
    answer = platform::ui::prompter().browseForFolder(request);
  } catch (...) {
    // Cleared on failure as well, or a later SetFolder would pass the check in shownSession and
    // use a session whose picker has ended.
    m_session = nullptr;
    throw;
  }
  m_session = nullptr;
  m_displayName = answer.displayName;
  return answer.path;
}

QString cBrowseForFolder::SpecialFolderLocation(qint32 eFolder) const {
  using platform::shell::SpecialFolder;
  switch (eFolder) {
    case 0:
    case 16:
      return platform::shell::specialFolderPath(SpecialFolder::Desktop);
    case 5:
      return platform::shell::specialFolderPath(SpecialFolder::Documents);
    case 13:
      return platform::shell::specialFolderPath(SpecialFolder::Music);
    case 14:
      return platform::shell::specialFolderPath(SpecialFolder::Videos);
    case 39:
      return platform::shell::specialFolderPath(SpecialFolder::Pictures);
    case 40:
      return platform::shell::specialFolderPath(SpecialFolder::Home);
    default:
      return QString();
  }
}

platform::ui::FolderPickerSession& cBrowseForFolder::shownSession() const {
  if (!m_session) {
    throw platform::Error(QStringLiteral("Operation invalid unless dialog is displayed."),
                          kErrNotShown);
  }
  return *m_session;
}

void cBrowseForFolder::SetFolder(const QString& sPath) {
  shownSession().setFolder(sPath);
}

void cBrowseForFolder::SetStatus(const QString& sText) {
  shownSession().setStatus(sText);
}
