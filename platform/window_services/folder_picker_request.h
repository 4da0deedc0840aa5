#pragma once

#include <QString>
#include <functional>

namespace platform::ui {

// The folder picker while it is on the screen, as its holder may act on it.
class FolderPickerSession {
 public:
  virtual ~FolderPickerSession() = default;
  // Selects the folder (its parents opened); a path that is no folder under
  // the picker's root selects nothing new.
  virtual void setFolder(const QString& path) = 0;
  virtual void setStatus(const QString& text) = 0;
};

// What the folder picker is asked to show and whom it tells what happens.
// Paths are absolute and clean; "" is none (the root: the file-system root).
struct FolderPickerRequest {
  QString title;
  int ownerId = 0;
  QString rootDir;
  QString initialDir;
  bool editBox = false;
  bool statusText = false;
  bool validateEditBox = false;

  // Called with the session when the picker is made and with nullptr just
  // before it goes.
  std::function<void(FolderPickerSession*)> attached;
  // The picker is shown and the initial folder selected.
  std::function<void()> initialized;
  // A new selection ("" when it has no path); clearing `allowOk` disables OK
  // for it.
  std::function<void(const QString& path, bool& allowOk)> selectionChanged;
  // A typed name that is no folder: `status` is "Path invalid: " and the
  // text; setting `keepOpen` keeps the picker open, else it closes as
  // cancelled.
  std::function<void(const QString& status, bool& keepOpen)> validationFailed;
};

// The picker's answer: the chosen folder and its display name, both "" on
// cancel.
struct FolderPickerAnswer {
  QString path;
  QString displayName;
};

}  // namespace platform::ui
