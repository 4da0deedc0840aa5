/*
 * Wraps readRegularFile for both shortcut formats, turning a refusal into a thrown Error whose
 * kind depends on whether the path exists after the failure.
 */
#include "platform/shell/private/shortcut_file.h"

#include <QFileInfo>

#include "platform/error.h"
#include "platform/regular_file.h"

namespace platform::shell {

QByteArray readShortcutFile(const QString& path, qint64 cap) {
  QByteArray bytes;
  QString why;
  if (!readRegularFile(path, cap, bytes, &why))
    throw Error(QStringLiteral("Cannot open the shortcut %1: %2").arg(path, why), 0,
                QFileInfo::exists(path) ? ErrorKind::Io : ErrorKind::NotFound);
  return bytes;
}

}  // namespace platform::shell
