#pragma once

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// The first eight bytes of every compound file (Office 97-2003 documents).
inline const QByteArray kCompoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

// The names in a compound file's directory (stored in UTF-16), read by
// following the directory's sector chain through the allocation table; empty
// when the bytes are not a compound file this reader can follow. Files up
// to 7 MiB: only the allocation table's sectors listed in the header are
// read.
QStringList compoundFileNames(const QByteArray& bytes);

}  // namespace testsupport
