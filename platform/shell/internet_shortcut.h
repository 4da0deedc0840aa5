#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::shell {

// Internet shortcut files (".url"): an INI file whose section
// "[InternetShortcut]" holds the address as "URL=". Section and key compare
// without regard to case; the file is ANSI text (or has a byte-order mark).
// A file without the address throws platform::Error (ErrorKind::Format).
QString parseInternetShortcut(QByteArrayView bytes);
// The most bytes an internet shortcut file may hold: an address of the
// longest length browsers take (2 MiB of characters) and the file's other
// keys.
constexpr qint64 kMaxInternetShortcutBytes = 3 * 1024 * 1024;
// Only a regular file (after links) of at most kMaxInternetShortcutBytes is
// read: a pipe, device or larger file throws platform::Error unread.
QString readInternetShortcut(const QString& path);

// "[InternetShortcut]" and "URL=<url>" with CR LF line ends, replacing the
// file atomically. An address holding a line break is refused, since it
// would add lines to the file.
QByteArray buildInternetShortcut(const QString& url);
void writeInternetShortcut(const QString& path, const QString& url);

}  // namespace platform::shell
