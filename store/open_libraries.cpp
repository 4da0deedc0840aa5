#include "store/open_libraries.h"

#include <QFileInfo>
#include <QHash>

#include "foundation/safe_file_names.h"

namespace store {
namespace {

QHash<QString, int>& openCounts() {
  static QHash<QString, int> counts;
  return counts;
}

QString resolved(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString noteLibraryOpened(const QString& path) {
  const QString key = resolved(path);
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
  for (const QLatin1StringView journal :
       {QLatin1StringView("-wal"), QLatin1StringView("-shm"), QLatin1StringView("-journal")}) {
    if (path.endsWith(journal) && isLibraryOpen(path.chopped(journal.size()))) return true;
  }
  if (!QFileInfo(path).isDir()) return false;
  for (auto it = openCounts().cbegin(); it != openCounts().cend(); ++it) {
    if (foundation::pathLiesInside(path, it.key())) return true;
  }
  return false;
}

}  // namespace store
