#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform::ui {
class ListControl;
}

namespace bulk {

class FileBulk;
class LibraryBulk;

// How a computing button's scan treats an error its naming raises: the whole
// scan ends ("error: " and the description), or only the scan of the class
// or folder where it happened ends, with `prefix` and the description when
// the prefix is not empty, silently otherwise; the parent's scan goes on.
// The count then leaves out the rows of the classes or folders that ended.
struct ScanErrors {
  bool endsWholeScan = false;
  QString prefix;
};

// A new book: its title and, when not empty, its new format.
struct NewBook {
  QString bt;
  QString gs;
};

// The computing buttons' scans: a new work list of the items given a new
// name, in scan order (a class's or folder's own items, then each sub-class
// or sub-folder depth first), shown in the new-and-old layout, and the count
// followed by `countText` in the status line. They answer the count.

// Books of `filter` below `classId`; `name` gets the title and format.
int computeBookNames(
    LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId, const QString& filter,
    bool lowerLevels,
    const std::function<std::optional<NewBook>(const QString& bt, const QString& gs)>& name,
    const ScanErrors& errors, const QString& countText);
// Classes below `classId`: all direct ones, then each one's own, so that a
// class's row always comes after its parent's.
int computeClassNames(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                      bool lowerLevels,
                      const std::function<std::optional<QString>(const QString& bt)>& name,
                      const QString& countText);
// Files of `filter` below `folder`; `name` gets the old path and answers the
// new one.
int computeFileNames(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                     const QString& filter, bool lowerLevels,
                     const std::function<std::optional<QString>(const QString& path)>& name,
                     const ScanErrors& errors, const QString& countText);
// Folders below `folder`, all direct ones first, as the classes.
int computeFolderNames(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                       bool lowerLevels,
                       const std::function<std::optional<QString>(const QString& path)>& name,
                       const QString& countText);

}  // namespace bulk
