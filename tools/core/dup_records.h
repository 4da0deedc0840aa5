#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tools {

// One content row found by the duplicate search, with the title and parent
// class of its book (empty and 0 when the tree has no row of that id).
struct dupRecord {
  qint32 id = 0;
  qint32 pid = 0;
  QString bt;
  qint32 crc = 0;
  qint32 size = 0;
  QString gs;
  bool zed = false;
  // 1-based number of the library the row was read from.
  qint16 libIndex = 0;

  friend bool operator==(const dupRecord&, const dupRecord&) = default;
};

// Records of equal CRC and size: the first in merge order and the others. A
// group exists for every distinct CRC and size, also without duplicates.
// Equal checksums are candidates only: the window compares the contents
// before it deletes.
struct dupGroup {
  dupRecord original;
  std::vector<dupRecord> dups;

  qint32 dupCount() const { return static_cast<qint32>(dups.size()); }
  friend bool operator==(const dupGroup&, const dupGroup&) = default;
};

// What a cache file holds: the libraries the records' numbers count, in that
// order, and the groups.
struct DupCache {
  QStringList libraries;
  std::vector<dupGroup> groups;
};

// The cache file's bytes: little-endian, no header; each library path as its
// UTF-8 length minus 1 and its bytes; the group count; per group its
// duplicate count and, when above 0, the original and the duplicates, each
// record packed with 16-bit byte lengths before its two texts. Throws
// platform::Error when a text is too long for its 16-bit length.
QByteArray encodeDupCache(const DupCache& cache);

// Reads cache bytes back. Every count and length is checked against the
// bytes left, every library number against the libraries read, and no
// library may be named twice (by its canonical path when the file exists);
// the bytes must end with the last group. Throws platform::Error saying what
// does not add up.
DupCache decodeDupCache(const QByteArray& bytes);

// The path a library is known by when lists are compared: links, "." and
// ".." resolved when the file exists, the absolute path otherwise.
QString canonicalLibraryPath(const QString& path);

}  // namespace tools
