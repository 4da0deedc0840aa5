#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace platform {

// Reads the whole of `path` into `bytes` when it names a regular file of at
// most `cap` bytes. A folder, device, pipe or socket is never opened for
// reading (a pipe would block, a device may never end), and a file that grows
// past the cap while it is read is refused too. False, with `bytes` empty,
// otherwise; `why` then says what was wrong.
bool readRegularFile(const QString& path, qint64 cap, QByteArray& bytes, QString* why = nullptr);

// Opens `file` for reading on `path` when it names a regular file (after
// links), for readers that take a file a piece at a time. A folder, device,
// pipe or socket is never opened for reading; false then, with `why` saying
// what was wrong.
bool openRegularFile(QFile& file, const QString& path, QString* why = nullptr);

// Gives `file`, when this process owns it, the group and the permission bits
// of `model` (both native paths): a file made beside a library in a folder a
// group shares (its log, its index, a compacted copy) stays writable by every
// member of that group, whatever this user's own group and umask. False when
// either cannot be looked at or changed (a group this user is no member of).
bool shareAccessOf(const QByteArray& model, const QByteArray& file);

}  // namespace platform
