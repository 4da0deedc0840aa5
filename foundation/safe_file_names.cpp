#include "foundation/safe_file_names.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/spaces.h"

namespace foundation {

namespace {

bool isUnsafeChar(QChar c) {
  return c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Where `path` really is: resolved whole when it exists, else through its
// parent; "" when neither can be resolved.
QString resolvedPath(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() || info.isSymLink()) return info.canonicalFilePath();
  const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (parent.isEmpty()) return QString();
  return QDir(parent).filePath(info.fileName());
}

}  // namespace

QString safeNameComponent(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    if (isUnsafeChar(c)) c = u'_';
  }
  // Judged trimmed too: a folder maker that trims names would otherwise
  // turn " .. " into "..".
  const QString trimmed = trimSpaces(safe);
  if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
    safe = QString(qMax<qsizetype>(trimmed.size(), 1), u'_');
  return safe;
}

bool pathLiesInside(const QString& folder, const QString& path) {
  const QFileInfo info(path);
  const QString fileName = info.fileName();
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
    return false;
  // A name not taken yet right in `folder` lies inside it wherever the folder
  // really is. That is the case of every file an export writes, and it spares
  // resolving the whole folder path once per file.
  if (!info.exists() && !info.isSymLink() &&
      QDir::cleanPath(info.path()) == QDir::cleanPath(folder))
    return QFileInfo(folder).isDir();
  const QString root = QFileInfo(folder).canonicalFilePath();
  if (root.isEmpty()) return false;
  const QString real = resolvedPath(path);
  if (real.isEmpty()) return false;
  const QString prefix = root.endsWith(u'/') ? root : root + u'/';
  return real.startsWith(prefix) && real.size() > prefix.size();
}

}  // namespace foundation
