#pragma once

#include <QString>

namespace store {

// The library files the store objects of this program hold open. Linux lets
// an open file be deleted or overwritten; members that would do that to a
// library ask here first and refuse. Paths are compared after resolving them.
// Returns the key under which the file was noted; closing hands it back, so a
// file renamed or deleted in between is still released.
QString noteLibraryOpened(const QString& path);
void noteLibraryClosed(const QString& key);
bool isLibraryOpen(const QString& path);
// True when an open library lies in `folder` or anywhere below it.
bool isLibraryOpenUnder(const QString& folder);
// True when `path` is an open library, one of its journal files ("-wal",
// "-shm", "-journal") or a folder holding one at any depth,
// judged where the paths really lie (links followed, "." and ".." resolved):
// what a change on disk to `path` must not touch.
bool holdsOpenLibrary(const QString& path);

}  // namespace store
