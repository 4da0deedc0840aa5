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
// The open library that the file at `path` is, or whose journal file ("-wal",
// "-shm", "-journal") it is, judged by device and inode, so a hard link or
// any other name reaching the file counts too; empty when it is none. Every
// command that reads files into a library asks here, so no library ever
// imports itself or another library this program holds open.
QString openLibraryOfFile(const QString& path);
// What is said when `path` is left out as an open library's file; empty
// when it is none.
QString openLibrarySkipped(const QString& path);

}  // namespace store
