// Copies written beside their target, and moves between file systems that
// leave one whole file under one name whenever they are killed.
//
// A copy is written to a hidden ".vorn-copy-XXXXXX" file in the target's
// folder, held under an exclusive lock while this program has it open, so a
// copy in progress is never mistaken for a leftover (Qt may keep it without
// a name until its name is asked for). A move also writes a note beside it
// (".vorn-copy-XXXXXX.from", the source's and the target's paths, synced),
// links the synced copy to the target name, deletes the source, then the
// copy's name and the note. What a kill leaves is therefore told apart by
// the note: without a note, the copy never reached the target and goes;
// with one, a move whose source still exists is undone (the target goes
// when it is the copy, the same device and inode, and holds the source's
// bytes), and one whose source is gone is finished (the copy takes the
// target's name if it is free). A copy that may be the book's last copy is
// never removed. Each move also keeps a locked record of its folder in
// platform::locations::movesFolder(), which the next start reads.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <memory>

#include "foundation/file_path_detail.h"
#include "foundation/read_in_pieces.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/regular_file.h"

namespace foundation::file_path_detail {
namespace {

const QString kCopyPrefix = QStringLiteral(".vorn-copy-");
const QString kNoteSuffix = QStringLiteral(".from");
// Two paths and their separator.
constexpr qint64 kLongestNote = 2 * 4096 + 1;

QByteArray nativeName(const QString& path) {
  return QFile::encodeName(path);
}

// Takes the lock that marks a file as in use by a running program; the lock
// goes with the program's last descriptor of the file.
bool lockForUse(int fd) {
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool syncFolder(const QString& folder) {
  const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// A file of this program's that no running program holds open under its
// lock; answers an open descriptor holding the lock, or -1.
int openUnused(const QString& path) {
  const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (lockForUse(fd)) return fd;
  ::close(fd);
  return -1;
}

bool unlinkName(const QString& path) {
  return ::unlink(nativeName(path).constData()) == 0;
}

bool isInFolder(const QString& path, const QString& folder) {
  return QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() ==
         QFileInfo(folder).canonicalFilePath();
}

// Whether two files hold the same bytes, read a piece at a time.
bool sameBytes(const QString& a, const QString& b) {
  QFile first;
  QFile second;
  if (!platform::openRegularFile(first, a) || !platform::openRegularFile(second, b)) return false;
  if (first.size() != second.size()) return false;
  return readInPieces(
             first,
             [&second](QByteArrayView piece) { return second.read(piece.size()) == piece; }) &&
         second.atEnd();
}

bool isPlainFile(const QFileInfo& file) {
  return file.isFile() && !file.isSymLink();
}

// Whether the move's target is the copy the move placed: the hidden copy
// itself under a second name (the same device and inode), or, once the copy
// was renamed into place (where the file system has no hard links), a file
// with the source's write time. Never the source itself.
bool isPlacedCopy(const QString& target, const QString& copy, const QFileInfo& source) {
  const QFileInfo placed(target);
  if (!isPlainFile(placed) || sameFileOnDisk(target, source.filePath())) return false;
  if (QFileInfo::exists(copy)) return sameFileOnDisk(copy, target);
  return placed.lastModified() == source.lastModified();
}

// Gives the synced hidden copy the target's name when it is the last copy
// of the book (the source is gone) and the target's name is free.
bool placeLastCopy(const QString& copy, const QString& target) {
  if (::link(nativeName(copy).constData(), nativeName(target).constData()) == 0) return true;
  return errno != EEXIST && renameNoReplace(copy, target);
}

// A killed move whose source still exists is undone: the target goes when
// it is the placed copy and holds the source's bytes, and the hidden copy
// goes (the source keeps the book).
void undoMove(const QString& folder, const QFileInfo& source, const QString& target,
              const QString& copy) {
  if (isInFolder(target, folder) && isPlacedCopy(target, copy, source) &&
      sameBytes(target, source.filePath())) {
    unlinkName(target);
  }
  unlinkName(copy);
}

// A killed move whose source is gone is finished: the synced copy takes the
// target's name when that name is free, and its hidden name goes once the
// target is that same file. False when the copy may be the book's last and
// stays where it is.
bool finishMove(const QString& folder, const QString& target, const QString& copy) {
  if (!QFileInfo::exists(copy)) return true;
  if (!isInFolder(target, folder)) return false;
  if (!existsOrIsLink(target) && !placeLastCopy(copy, target)) return false;
  if (!QFileInfo::exists(copy)) return true;  // renamed into place
  if (!sameFileOnDisk(copy, target)) return false;
  unlinkName(copy);
  return true;
}

// Undoes or finishes the move whose note is `notePath`, when its program no
// longer runs, so that one whole file remains under one of the two names.
// The note goes with the rest, unless the copy stays as the book's last.
void recoverMove(const QString& folder, const QString& notePath) {
  const int fd = openUnused(notePath);
  if (fd < 0) return;
  const auto closeNote = qScopeGuard([fd] { ::close(fd); });
  QFile note;
  if (!note.open(fd, QIODevice::ReadOnly)) return;
  const QList<QByteArray> paths = note.read(kLongestNote).split('\0');
  const QString copy = notePath.chopped(kNoteSuffix.size());
  bool settled = true;
  if (paths.size() != 2) {
    // A note cut short was never synced: its copy never reached the target.
    unlinkName(copy);
  } else if (const QFileInfo source(QFile::decodeName(paths[0])); isPlainFile(source)) {
    undoMove(folder, source, QFile::decodeName(paths[1]), copy);
  } else {
    settled = finishMove(folder, QFile::decodeName(paths[1]), copy);
  }
  if (settled) unlinkName(notePath);
}

// The note of a move: the source's and the target's paths, synced before the
// copy takes the target's name, locked while the move runs.
class MoveNote {
 public:
  MoveNote(const QString& path, const QString& from, const QString& to) : m_file(path) {
    const QByteArray text = nativeName(from) + '\0' + nativeName(to);
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && lockForUse(m_file.handle()) &&
           m_file.write(text) == text.size() && m_file.flush() && ::fsync(m_file.handle()) == 0;
  }
  ~MoveNote() { remove(); }
  MoveNote(const MoveNote&) = delete;
  MoveNote& operator=(const MoveNote&) = delete;
  bool ok() const { return m_ok; }
  void remove() {
    if (m_file.isOpen()) m_file.remove();
  }

 private:
  QFile m_file;
  bool m_ok = false;
};

// The record of a running move's folder for the next start; a move goes on
// without one where the record cannot be written.
class MoveRecord {
 public:
  explicit MoveRecord(const QString& folder) {
    try {
      m_file = std::make_unique<QTemporaryFile>(platform::locations::movesFolder() +
                                                QStringLiteral("move-XXXXXX"));
    } catch (const platform::Error&) {
      return;
    }
    const QByteArray text = nativeName(folder);
    // Asking for the name gives the file one: Qt may make a temporary file
    // without a name, which a killed program would leave no trace of.
    if (!m_file->open() || m_file->fileName().isEmpty() || !lockForUse(m_file->handle()) ||
        m_file->write(text) != text.size() || !m_file->flush()) {
      m_file.reset();
    }
  }

 private:
  std::unique_ptr<QTemporaryFile> m_file;
};

void reachedStep() {
  if (moveStepHook != nullptr) moveStepHook();
}

}  // namespace

void (*moveStepHook)() = nullptr;

std::unique_ptr<QTemporaryFile> copyBeside(const QString& from, const QString& folder) {
  const QFileInfo source(from);
  QFile in;
  if (!platform::openRegularFile(in, from)) return nullptr;
  auto out = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + kCopyPrefix +
                                              QStringLiteral("XXXXXX"));
  if (!out->open() || !lockForUse(out->handle())) return nullptr;
  reachedStep();
  const bool copied = readInPieces(in, [&out](QByteArrayView piece) {
    const bool written = out->write(piece.data(), piece.size()) == piece.size() && out->flush();
    reachedStep();
    return written;
  });
  if (!copied || !out->flush()) return nullptr;
  out->setPermissions(source.permissions());
  out->setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
  if (::fsync(out->handle()) != 0) return nullptr;
  reachedStep();
  return out;
}

bool moveByCopy(const QString& from, const QString& to) {
  const QString folder = QFileInfo(to).absolutePath();
  removeLeftoverCopies(folder);
  if (existsOrIsLink(to)) {
    errno = EEXIST;
    return false;
  }
  const MoveRecord record(folder);
  reachedStep();
  std::unique_ptr<QTemporaryFile> copy = copyBeside(from, folder);
  if (!copy) return false;
  MoveNote note(copy->fileName() + kNoteSuffix, from, to);
  // The copy's name goes before the note, so a note never lacks its copy
  // while the target could still be taken for another file.
  const auto cleanUp = qScopeGuard([&] {
    copy.reset();
    note.remove();
  });
  if (!note.ok()) return false;
  reachedStep();
  const QByteArray copyName = nativeName(copy->fileName());
  if (::link(copyName.constData(), nativeName(to).constData()) != 0) {
    if (errno == EEXIST || !renameNoReplace(copy->fileName(), to)) return false;
    copy->setAutoRemove(false);
  }
  reachedStep();
  syncFolder(folder);
  if (!unlinkName(from)) {
    unlinkName(to);  // the source stays, so the copy must not
    return false;
  }
  reachedStep();
  copy.reset();
  reachedStep();
  note.remove();
  reachedStep();
  return true;
}

void removeLeftoverCopies(const QString& folder) {
  // Once a run for each folder: a thousand files moved into one folder list
  // it once, not once a file.
  static QMutex mutex;
  static QSet<QString> cleaned;
  {
    const QMutexLocker lock(&mutex);
    if (cleaned.contains(folder)) return;
    cleaned.insert(folder);
  }
  removeLeftoversNow(folder);
}

void removeLeftoversNow(const QString& folder) {
  const QDir dir(folder);
  const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
  for (const QString& name : dir.entryList({kCopyPrefix + QLatin1Char('*') + kNoteSuffix}, files))
    recoverMove(folder, dir.filePath(name));
  for (const QString& name : dir.entryList({kCopyPrefix + QLatin1Char('*')}, files)) {
    const QString path = dir.filePath(name);
    if (name.endsWith(kNoteSuffix) || QFileInfo::exists(path + kNoteSuffix)) continue;
    const int fd = openUnused(path);
    if (fd < 0) continue;
    unlinkName(path);
    ::close(fd);
  }
}

void recoverInterruptedMoves() {
  QString records;
  try {
    records = platform::locations::movesFolder();
  } catch (const platform::Error&) {
    return;
  }
  const QDir dir(records);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    const QString path = dir.filePath(name);
    const int fd = openUnused(path);
    if (fd < 0) continue;
    QFile record;
    if (record.open(fd, QIODevice::ReadOnly)) {
      const QString folder = QFile::decodeName(record.read(kLongestNote));
      if (!folder.isEmpty() && QFileInfo(folder).isDir()) removeLeftoversNow(folder);
    }
    unlinkName(path);
    ::close(fd);
  }
}

}  // namespace foundation::file_path_detail
