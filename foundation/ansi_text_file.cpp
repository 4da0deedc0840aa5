#include "foundation/ansi_text_file.h"

#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include "platform/regular_file.h"
#include "platform/text/encoding.h"

namespace foundation {

std::optional<QByteArray> readWholeFile(const QString& fname, qint64 limit, QString* why) {
  QByteArray bytes;
  if (!platform::readRegularFile(fname, limit, bytes, why)) return std::nullopt;
  return bytes;
}

// A file that is not there yet has nothing to protect: it is created
// exclusively (never through a link) and written in place, and removed again
// when writing fails. That spares the temporary file and the flush to disk
// that replacing needs, which is what exporting thousands of files costs.
std::optional<bool> writeNewFile(const QString& fname,
                                 const std::function<bool(QIODevice&)>& write) {
  QFile file(fname);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return std::nullopt;
  const bool written = write(file) && file.flush();
  file.close();
  if (written && file.error() == QFileDevice::NoError) return true;
  file.remove();
  return false;
}

bool replaceFile(const QString& fname, const std::function<bool(QIODevice&)>& write) {
  QTemporaryFile file(QFileInfo(fname).absolutePath() + QStringLiteral("/.vorn-save-XXXXXX"));
  if (!file.open() || !write(file) || !file.flush()) return false;
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(fname).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}

bool writeFileInPieces(const QString& fname, const std::function<bool(QIODevice&)>& write) {
  if (const std::optional<bool> written = writeNewFile(fname, write)) return *written;
  // QSaveFile writes to the target of a link; a save replaces the link itself.
  if (QFileInfo(fname).isSymLink()) return replaceFile(fname, write);
  QSaveFile file(fname);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The flush reports a write the disk refused (full, over the size limit);
  // the commit would not, and would put a cut file in the old one's place.
  if (!write(file) || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool writeFileAtomically(const QString& fname, const QByteArray& bytes) {
  return writeFileInPieces(fname, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); });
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

}  // namespace foundation
