#pragma once

#include <QList>
#include <QString>

namespace platform::shell {

// A mounted volume, in place of a drive.
struct Volume {
  QString rootPath;     // the mount point, "/" for the root volume
  QString displayName;  // the label, or the mount point when there is none
  QString device;
  QString fileSystem;
  qint64 bytesTotal = 0;
  qint64 bytesFree = 0;  // free for the user
  bool readOnly = false;
};

// The volumes that hold files, in mount order: the root first, then the
// others; the system's own pseudo file systems (proc, sysfs, cgroups and the
// like) are left out.
QList<Volume> mountedVolumes();

// How a volume is listed for choosing: its mount point, followed by its
// label in brackets when it has one.
QString volumeCaption(const Volume& volume);

// The mount point of the volume that holds `path` ("the root of its drive");
// "" when `path` does not exist.
QString volumeRootOf(const QString& path);

}  // namespace platform::shell
