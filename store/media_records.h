#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace store {

// What the store knows of a file it made a media file on this machine: the
// file's canonical path, length, device and inode, and the checksum of the
// random head it wrote (over `headLength` bytes). Kept per user, outside any
// library, so that a library made elsewhere can never name a file into which
// the store then writes.
struct MediaRecord {
  QString path;
  qint64 size = 0;
  quint64 device = 0;
  quint64 inode = 0;
  qint32 headLength = 0;
  qint32 headCrc = 0;
};

// The record of the file at canonical path `path`; none when it was never
// protected here or the records cannot be read.
std::optional<MediaRecord> findMediaRecord(const QString& path);
// Adds or replaces the record of `record.path`; the records file is replaced
// atomically under a lock, so two programs never lose each other's records.
bool putMediaRecord(const MediaRecord& record);

}  // namespace store
