/*
 * Lists the directory names of a compound file held in memory. It gathers the allocation table
 * from the sectors named in the header, then follows the directory's chain through that table,
 * reading 128-byte entries. A sector number out of range ends the walk with an empty list.
 */
#include "tests/support/compound_file.h"

#include <QList>
#include <QString>
#include <QtEndian>

namespace testsupport {

namespace {

quint32 le32(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

QStringList compoundFileNames(const QByteArray& bytes) {
  constexpr qsizetype kHeaderSize = 512, kEntrySize = 128;
  constexpr quint32 kEndOfChain = 0xFFFFFFFE;
  if (bytes.size() < kHeaderSize || !bytes.startsWith(kCompoundFileSignature)) return {};
  // The header stores the size as a power of two: 9 means 512 bytes.
  const qsizetype sectorSize = qsizetype(1) << qFromLittleEndian<quint16>(bytes.constData() + 30);
  const auto sectorAt = [&](quint32 sector) {
    // Sector 0 follows the header, so with 512-byte sectors sector 2 starts at 1536.
    return kHeaderSize + qsizetype(sector) * sectorSize;
  };
  const qsizetype sectorCount = (bytes.size() - kHeaderSize) / sectorSize;
  // The allocation table's sectors listed in the header: enough for files
  // below 7 MiB.
  QList<quint32> table;
  const quint32 tableSectors = le32(bytes, 44);
  for (quint32 i = 0; i < qMin<quint32>(tableSectors, 109); ++i) {
    const quint32 sector = le32(bytes, 76 + 4 * i);
    if (sector >= sectorCount) return {};
    for (qsizetype at = 0; at < sectorSize; at += 4)
      table.append(le32(bytes, sectorAt(sector) + at));
  }
  QStringList names;
  quint32 sector = le32(bytes, 48);
  for (qsizetype steps = 0; sector != kEndOfChain; ++steps) {
    // The step limit ends a chain that loops back on itself.
    if (sector >= sectorCount || sector >= quint32(table.size()) || steps > sectorCount) return {};
    for (qsizetype entry = sectorAt(sector); entry < sectorAt(sector) + sectorSize;
         entry += kEntrySize) {
      const int nameBytes = qFromLittleEndian<quint16>(bytes.constData() + entry + 64);
      if (bytes.at(entry + 66) == 0 || nameBytes < 2 || nameBytes > 64) continue;
      // The stored length includes the closing null: 10 bytes are 4 characters.
      names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + entry),
                                      nameBytes / 2 - 1));
    }
    sector = table.at(sector);
  }
  return names;
}

}  // namespace testsupport
