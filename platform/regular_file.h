#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Reads the whole of `path` into `bytes` when it names a regular file of at
// most `cap` bytes. A folder, device, pipe or socket is never opened for
// reading (a pipe would block, a device may never end), and a file that grows
// past the cap while it is read is refused too. False, with `bytes` empty,
// otherwise; `why` then says what was wrong.
bool readRegularFile(const QString& path, qint64 cap, QByteArray& bytes, QString* why = nullptr);

}  // namespace platform
