/*
 * Keeps the media file records as one JSON array in the user's data folder. Nothing is cached:
 * each lookup reads and parses the whole file without the lock, and each write rebuilds the whole
 * array under it. Errors of the platform layer end here as an empty or false result.
 */
#include "store/media_records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include "platform/error.h"
#include "platform/locations.h"

namespace store {

namespace {

QString recordsPath() {
  return platform::locations::userDataFolder() + QStringLiteral("media-files.json");
}

MediaRecord fromJson(const QJsonObject& o) {
  MediaRecord r;
  r.path = o.value(QStringLiteral("path")).toString();
  // A missing field, or one stored as a JSON number, reads as empty text and so becomes 0 without
  // an error.
  r.size = o.value(QStringLiteral("size")).toString().toLongLong();
  r.device = o.value(QStringLiteral("device")).toString().toULongLong();
  r.inode = o.value(QStringLiteral("inode")).toString().toULongLong();
  r.headLength = o.value(QStringLiteral("headLength")).toInt();
  r.headCrc = o.value(QStringLiteral("headCrc")).toInt();
  return r;
}

// 64-bit numbers are kept as text: JSON numbers are doubles.
QJsonObject toJson(const MediaRecord& r) {
  // Above 2^53 a double skips whole numbers: 9007199254740993 would come back as 9007199254740992.
  return QJsonObject{{QStringLiteral("path"), r.path},
                     {QStringLiteral("size"), QString::number(r.size)},
                     {QStringLiteral("device"), QString::number(r.device)},
                     {QStringLiteral("inode"), QString::number(r.inode)},
                     {QStringLiteral("headLength"), r.headLength},
                     {QStringLiteral("headCrc"), r.headCrc}};
}

QJsonArray readRecords(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).array();
}

}  // namespace

std::optional<MediaRecord> findMediaRecord(const QString& path) {
  try {
    for (const QJsonValue v : readRecords(recordsPath())) {
      const MediaRecord r = fromJson(v.toObject());
      if (r.path == path) return r;
    }
  } catch (const platform::Error&) {
    // No per-user folder: nothing was ever protected here.
  }
  return std::nullopt;
}

bool putMediaRecord(const MediaRecord& record) {
  try {
    const QString file = recordsPath();
    // Taken before the read, so that the array written below builds on the latest one; released
    // when the function returns.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.lock()) return false;
    QJsonArray kept;
    for (const QJsonValue v : readRecords(file)) {
      // The other records go back as the JSON they were, not through MediaRecord, so fields
      // unknown to this code survive.
      if (fromJson(v.toObject()).path != record.path) kept.append(v);
    }
    kept.append(toJson(record));
    platform::locations::writePrivateFile(file, QJsonDocument(kept).toJson(QJsonDocument::Compact));
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

}  // namespace store
