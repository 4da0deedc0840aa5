#pragma once

#include <QString>

namespace platform::ui {
class ListControl;
}

// The searches of the moving and deleting tabs, free of windows: each makes
// a new work list, shows it in the tab's list and writes its count into the
// status line, and answers the count.
namespace bulk {

class FileBulk;
class LibraryBulk;

// The sub-class (sub-folder) name of a title: its trailing ASCII digits
// removed, lower case; "index" when the title is to be left out.
QString subClassName(const QString& title);

// The books of `filter` of each class at and (with lower levels) below
// `source`, depth first, leaving out every class holding more than `limit`
// of them; each row names the destination class path and id.
int searchSubCollections(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                         qint32 destination, const QString& destinationPath, const QString& filter,
                         int limit, bool lowerLevels);
// The files of `filter` of each folder at and (with lower levels) below
// `source`, leaving out every folder holding more than `limit`; each row's new
// path is the file's name in `destination`, numbered when the name is taken
// there; a file already in the destination gets no row.
int searchSubFiles(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                   const QString& destination, const QString& filter, int limit, bool lowerLevels);

// In each class at and below `source`, the first book whose title is the
// name's title and whose format is its extension (any format without one).
int searchBooksByName(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                      const QString& name);
// Every file of that exact name in `source` and the folders below it.
int searchFilesByName(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                      const QString& name);

// The books (files) of `filter` directly in the source, each given the
// sub-class (sub-folder) its title names; the count of items taken,
// those left out as "index" included.
int subClassRows(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                 const QString& filter);
int subFolderRows(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                  const QString& filter);

// After a move: the folders of the work list's rows that now hold nothing are
// removed, in row order; their parents are left.
void removeEmptyRowFolders(FileBulk& engine);

// The limit box: its leading number, rounded; 0 or none gives 3.
int moveLimit(const QString& box);

}  // namespace bulk
