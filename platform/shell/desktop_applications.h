#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::shell {

// An installed application as its desktop entry describes it, its Exec line
// already split into the program and an argument list (field codes for
// files and URLs left out, as it is started with none).
struct DesktopApplication {
  // The desktop file ID: the entry's path below its "applications" folder,
  // "/" turned into "-".
  QString id{};
  QString file{};
  QString name{};
  // The executable's full path.
  QString program{};
  QStringList arguments{};
  // The folder to start in (the entry's Path); empty for the caller's.
  QString workingFolder{};
};

// The applications whose desktop entries list every one of `categories`,
// found in the "applications" folders of the XDG data folders (the user's
// first; an entry there hides one of the same ID further on). Only entries
// the current desktop (XDG_CURRENT_DESKTOP) shows in its menus count, and
// only those whose program is installed and needs no terminal. Entries that
// name the current desktop (in OnlyShowIn or their categories) come first,
// each group ordered by ID.
std::vector<DesktopApplication> applicationsInCategories(const QStringList& categories);

// The program the desktop has for the file at `path`, its argument list
// holding the file (where the Exec line's file or URL code stands, else at
// the end). The file's MIME type is looked up in the mimeapps.list files
// (the user's configuration folder first, each desktop's own list before the
// common one): its default there, else a program added for it or whose
// entry lists it. Then the same for the types it is a kind of, leaving out
// programs for folders: a file manager given a file opens its folder.
// Nothing when none is installed.
std::optional<DesktopApplication> applicationForFile(const QString& path);

// Starts `application` on its own, by its argument list, with the user's
// environment; false when it could not be started.
bool startApplication(const DesktopApplication& application);

}  // namespace platform::shell
