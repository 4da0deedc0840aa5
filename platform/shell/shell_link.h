#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::shell {

// What a Windows shortcut file (".lnk", the shell link binary format) holds
// that the system uses. Paths are kept as the shortcut holds them: a shortcut
// written by Windows names "C:\dir\file.txt".
struct ShellLink {
  QString targetPath;
  QString workingDirectory;
  QString relativePath;
  QString arguments;
  QString description;
  QString iconLocation;
  int iconIndex = 0;
  int showCommand = 1;  // SW_SHOWNORMAL
};

// Reads a shortcut from its bytes. The target comes from the link
// information (the local base path and common suffix, or the network share
// and suffix), else from the item id list, else from the environment-variable
// block; it is empty when none of them names one. Damaged or truncated bytes
// throw platform::Error (ErrorKind::Format); nothing is read past the end.
ShellLink parseShellLink(QByteArrayView bytes);

// A minimal shortcut that Windows reads: header, link information with the
// target as local base path (or, for "\\server\share\..." targets, as network
// share and suffix) in ANSI and Unicode, and the strings in Unicode.
QByteArray buildShellLink(const ShellLink& link);

// The most bytes a shortcut file may hold: the header, an item id list and
// five strings of at most 64 KiB units each, and the link information and
// extra data blocks, which take a few KiB in real shortcuts, with ample room.
constexpr qint64 kMaxShellLinkBytes = 4 * 1024 * 1024;

// The same for files. A shortcut that names only a relative path gets it as
// target, resolved against the shortcut's own folder. Only a regular file
// (after links) of at most kMaxShellLinkBytes is read: a pipe, device or
// larger file is refused unread. Failures throw platform::Error; the write
// replaces the file atomically.
ShellLink readShellLinkFile(const QString& path);
void writeShellLinkFile(const QString& path, const ShellLink& link);

}  // namespace platform::shell
