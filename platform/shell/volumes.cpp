/*
 * Lists mounted file systems through QStorageInfo and finds the one a path lies on. Each call asks
 * the system afresh, so a Volume is a snapshot whose sizes go stale.
 */
#include "platform/shell/volumes.h"

#include <QStorageInfo>

namespace platform::shell {

namespace {

bool isPseudoFileSystem(const QByteArray& type) {
  // Types are compared whole and case-sensitively, so a FUSE file system needs its full
  // "fuse.name" form here.
  static const QByteArrayList pseudo = {
      "proc",       "sysfs",     "devpts",    "devtmpfs",        "cgroup",      "cgroup2",
      "securityfs", "pstore",    "debugfs",   "tracefs",         "configfs",    "fusectl",
      "mqueue",     "hugetlbfs", "bpf",       "autofs",          "binfmt_misc", "efivarfs",
      "rpc_pipefs", "nsfs",      "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
  return pseudo.contains(type);
}

}  // namespace

QList<Volume> mountedVolumes() {
  QList<Volume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady() || isPseudoFileSystem(storage.fileSystemType()))
      continue;
    Volume v;
    v.rootPath = storage.rootPath();
    // An unlabelled volume gets its mount point as name; volumeCaption compares the two to decide
    // whether to add brackets.
    v.displayName = storage.name().isEmpty() ? v.rootPath : storage.name();
    v.device = QString::fromLocal8Bit(storage.device());
    v.fileSystem = QString::fromLatin1(storage.fileSystemType());
    v.bytesTotal = storage.bytesTotal();
    // bytesAvailable counts what the current user may fill, which can be less than the free space
    // the file system reports.
    v.bytesFree = storage.bytesAvailable();
    v.readOnly = storage.isReadOnly();
    if (v.rootPath == QLatin1String("/"))
      volumes.prepend(v);
    else
      volumes.append(v);
  }
  return volumes;
}

QString volumeCaption(const Volume& volume) {
  if (volume.displayName == volume.rootPath) return volume.rootPath;
  return volume.rootPath + QStringLiteral(" [") + volume.displayName + QLatin1Char(']');
}

QString volumeRootOf(const QString& path) {
  const QStorageInfo storage(path);
  return storage.isValid() ? storage.rootPath() : QString();
}

}  // namespace platform::shell
