#pragma once

#include <QByteArray>
#include <QString>

namespace platform::shell {

// The bytes of the shortcut file `path` when it is a regular file (after
// links) of at most `cap` bytes; a pipe, device, folder or larger file is
// refused unread. Refused: platform::Error "Cannot open the shortcut <path>:
// <why>", of kind NotFound when nothing is there.
QByteArray readShortcutFile(const QString& path, qint64 cap);

}  // namespace platform::shell
