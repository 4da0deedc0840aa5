#pragma once

#include <QByteArray>
#include <QString>
#include <random>

#include "platform/text/encoding.h"

// Sample contents shared by tests of one executable. Test files of a folder
// are compiled together (a unity build), so a helper two of them need lives
// here rather than twice in their anonymous namespaces.
namespace testsupport {

// `size` pseudo-random bytes, the same for the same seed.
inline QByteArray noise(qsizetype size, unsigned seed) {
  std::mt19937 engine(seed);
  QByteArray data(size, Qt::Uninitialized);
  for (char& byte : data) byte = static_cast<char>(engine());
  return data;
}

// `text` as a UTF-16 text file with its byte-order mark.
inline QByteArray utf16WithMark(const QString& text) {
  return QByteArray("\xFF\xFE", 2) + platform::text::encodeUtf16Le(text);
}

}  // namespace testsupport
