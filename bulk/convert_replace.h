#pragma once

#include <QString>

namespace platform::ui {
class ListControl;
}

// The searches of the page conversion and text replacement tabs, free of
// windows: each makes a new work list, shows it in the tab's list and writes
// its count into the status line. A search that fails leaves the list as it
// was and answers -1; the engine's lastError() then says why.
namespace bulk {

class FileBulk;
class LibraryBulk;

// The books of `filter` at and (with lower levels) below `classId`, each
// row's new name its title followed by ".txt", shown in the new-and-old
// layout under the list's own columns.
int searchPagesToConvert(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                         const QString& filter, bool lowerLevels);
// The "txt" books at and (with lower levels) below `classId`, shown in the
// plain layout the caller has set.
int searchTextBooks(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                    bool lowerLevels);
// The files of `filter` in `folder` and (with lower levels) below it, shown
// in the plain layout.
int searchFilesPlain(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                     const QString& filter, bool lowerLevels);

}  // namespace bulk
