#include "foundation/ansi_text_file.h"

#include <QFile>
#include <QSaveFile>

#include "platform/text/encoding.h"

namespace foundation::detail {

std::optional<QByteArray> readWholeFile(const QString& fname) {
  QFile file(fname);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

namespace {

// A file that is not there yet has nothing to protect: it is created
// exclusively (never through a link) and written in place, and removed again
// when writing fails. That spares the temporary file and the flush to disk
// that replacing needs, which is what exporting thousands of files costs.
// Whether it was written; nothing, with nothing created, when the name is
// taken.
std::optional<bool> writeNewFile(const QString& fname, const QByteArray& bytes) {
  QFile file(fname);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::nullopt;
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (written && file.error() == QFileDevice::NoError) return true;
  file.remove();
  return false;
}

}  // namespace

bool writeFileAtomically(const QString& fname, const QByteArray& bytes) {
  if (const std::optional<bool> written = writeNewFile(fname, bytes)) return *written;
  QSaveFile file(fname);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QStringList ansiLines(const QByteArray& bytes) {
  // CR never occurs inside a UTF-8 or GB18030 character, so splitting the
  // bytes before decoding is safe.
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') continue;
    lines << platform::text::decodeAnsi(QByteArrayView(bytes).sliced(start, i - start));
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size())
    lines << platform::text::decodeAnsi(QByteArrayView(bytes).sliced(start));
  return lines;
}

}  // namespace foundation::detail
