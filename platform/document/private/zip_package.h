#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace platform::document {

// Limits on a package read, checked while it unpacks: no entry may unpack
// to more than kMaxEntrySize bytes, nor all of them together to more than
// kMaxPackageSize, and a package holds at most kMaxEntries entries. A
// question document with its pictures takes a few megabytes.
constexpr qint64 kMaxEntrySize = 32LL * 1024 * 1024;
constexpr qint64 kMaxPackageSize = 64LL * 1024 * 1024;
constexpr int kMaxEntries = 10000;

// The entries of a zip package by name (without a leading "/"), read from
// memory: nothing is unpacked to disk. Folders are left out. Throws
// platform::Error naming `name` when the zip is damaged or truncated, an
// entry is encrypted or comes twice, or a limit above is passed.
std::map<QString, QByteArray> readZip(const QByteArray& bytes, const QString& name);

// A zip package holding `entries` deflated, in the order given.
QByteArray writeZip(const std::vector<std::pair<QString, QByteArray>>& entries);

}  // namespace platform::document
