/*
 * Counts how often each library file is held open in this process, keyed by its resolved path, and
 * tells whether a given path touches one of them. An entry goes when its count falls to zero, so
 * an empty table lets the queries return before they ask the disk. Some queries compare resolved
 * paths, others device and inode.
 */
#include "store/open_libraries.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>

#include "foundation/safe_file_names.h"

namespace store {
namespace {

QHash<QString, int>& openCounts() {
  static QHash<QString, int> counts;
  return counts;
}

// The journal files SQLite keeps beside a library while it is open.
constexpr std::array kJournals{QLatin1StringView("-wal"), QLatin1StringView("-shm"),
                               QLatin1StringView("-journal")};

// Inode numbers are unique only within one device, so both must agree. A path that cannot be
// examined, such as a journal not on disk, matches nothing.
bool sameFile(const struct stat& file, const QString& path) {
  struct stat other {};
  return ::stat(QFile::encodeName(path).constData(), &other) == 0 && other.st_dev == file.st_dev &&
         other.st_ino == file.st_ino;
}

// The canonical path is empty for a file that does not exist; the absolute path then stands in.
QString resolved(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString noteLibraryOpened(const QString& path) {
  const QString key = resolved(path);
  // A new key starts from 0. With one file opened twice the count is 2, and the first close leaves
  // 1, so it still counts as open.
  ++openCounts()[key];
  return key;
}

void noteLibraryClosed(const QString& key) {
  auto it = openCounts().find(key);
  if (it == openCounts().end()) return;
  if (--it.value() <= 0) openCounts().erase(it);
}

bool isLibraryOpen(const QString& path) {
  // Resolving a path asks the disk; with nothing open there is no need.
  return !openCounts().isEmpty() && openCounts().contains(resolved(path));
}

bool isLibraryOpenUnder(const QString& folder) {
  if (openCounts().isEmpty()) return false;
  QString prefix = resolved(folder);
  // Without the closing slash, "/data/lib" would also match a library in "/data/lib2".
  if (!prefix.endsWith(u'/')) prefix += u'/';
  for (auto it = openCounts().cbegin(); it != openCounts().cend(); ++it) {
    if (it.key().startsWith(prefix)) return true;
  }
  return false;
}

bool holdsOpenLibrary(const QString& path) {
  if (openCounts().isEmpty() || path.isEmpty()) return false;
  if (isLibraryOpen(path)) return true;
  // The journal files beside an open library are part of it.
  for (const QLatin1StringView journal : kJournals) {
    // For "books.db-wal" the last 4 characters are cut and "books.db" is looked up, so the journal
    // itself need not exist.
    if (path.endsWith(journal) && isLibraryOpen(path.chopped(journal.size()))) return true;
  }
  if (!QFileInfo(path).isDir()) return false;
  for (auto it = openCounts().cbegin(); it != openCounts().cend(); ++it) {
    if (foundation::pathLiesInside(path, it.key())) return true;
  }
  return false;
}

QString openLibraryOfFile(const QString& path) {
  if (openCounts().isEmpty() || path.isEmpty()) return {};
  struct stat file {};
  // This stat follows links, so a link is judged by its target; folders and missing files belong
  // to no library.
  if (::stat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
  for (auto it = openCounts().cbegin(); it != openCounts().cend(); ++it) {
    if (sameFile(file, it.key())) return it.key();
    for (const QLatin1StringView journal : kJournals) {
      if (sameFile(file, it.key() + journal)) return it.key();
    }
  }
  return {};
}

QString openLibrarySkipped(const QString& path) {
  const QString library = openLibraryOfFile(path);
  if (library.isEmpty()) return {};
  return QStringLiteral("<") + path + QStringLiteral("> belongs to the open library <") + library +
         QStringLiteral(">, skipped.");
}

}  // namespace store
