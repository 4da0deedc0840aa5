#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

class QIODevice;

// File access shared by the file-path object's reading, writing and text
// members.
namespace foundation {

// The whole file, or nothing when it is missing, is no regular file (a pipe,
// device, socket or folder, after links), cannot be read or is longer than
// `limit` bytes (checked before anything is read); `why` then says which.
std::optional<QByteArray> readWholeFile(const QString& fname,
                                        qint64 limit = std::numeric_limits<qsizetype>::max(),
                                        QString* why = nullptr);

// Writes the file `fname` with what `write` puts into the device it is
// handed; false from `write` abandons the file. An existing file is replaced
// through a temporary file in the same folder and a rename, so a failure at
// any point leaves the old file untouched; a symbolic link at `fname` is
// replaced itself, never written through. A new file is written in place and
// removed again when writing fails.
bool writeFileInPieces(const QString& fname, const std::function<bool(QIODevice&)>& write);
// Puts a new file written by `write` in the place of whatever `fname` names:
// the file is made beside it and renamed over it, so a read-only file or a
// symbolic link is replaced itself (a link's target is left alone), and a
// failure at any point leaves the old entry untouched. Needs a writable folder.
bool replaceFile(const QString& fname, const std::function<bool(QIODevice&)>& write);
// Writes `fname` as writeFileInPieces writes a new file, only when nothing
// is there yet (never through a link): whether it was written; nothing, with
// nothing created, when the name is taken.
std::optional<bool> writeNewFile(const QString& fname,
                                 const std::function<bool(QIODevice&)>& write);
// writeFileInPieces with `bytes` as the whole content.
bool writeFileAtomically(const QString& fname, const QByteArray& bytes);

// The lines of ANSI text as a line reader sees them: a line ends at CR LF or at
// a lone CR, a lone LF is an ordinary character of its line, and a last line
// without line end counts. Each line is decoded on its own, so a list that
// mixes UTF-8 and GB18030 lines reads right.
QStringList ansiLines(const QByteArray& bytes);

}  // namespace foundation
