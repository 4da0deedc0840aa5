#include "store/open_libraries.h"

#include <QFileInfo>
#include <QHash>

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

}  // namespace store
