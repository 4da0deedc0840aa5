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

}  // namespace platform
