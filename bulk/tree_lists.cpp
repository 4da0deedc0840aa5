/*
 * Lists one level of the class tree or of a disk folder as a zero-based list, empty when nothing
 * is reported; walks call it again for each level they enter.
 */
#include "bulk/tree_lists.h"

#include "foundation/cls_file_path.h"
#include "store/library.h"

namespace bulk {
namespace {

// Elements 1 to n of an id list.
std::vector<qint32> idsOf(const IdArray& ids, qint32 n) {
  std::vector<qint32> out;
  // Stops at the reported count or the array's end, whichever comes first.
  for (qint32 i = 1; i <= n && i < static_cast<qint32>(ids.size()); ++i) {
    out.push_back(ids[static_cast<size_t>(i)]);
  }
  return out;
}

}  // namespace

std::vector<qint32> booksIn(store::Library& store, qint32 cls) {
  IdArray ids;
  const qint32 n = store.getNRSubID(cls, ids);
  return idsOf(ids, n);
}

std::vector<qint32> classesIn(store::Library& store, qint32 cls) {
  IdArray ids;
  const qint32 n = store.getLXSubID(cls, ids);
  return idsOf(ids, n);
}

QStringList foldersIn(const clsFilePath& fp, const QString& folder) {
  QStringList names;
  const int n = fp.getAllPathInPath(folder, names, true);
  // With n = 2, entries 1 and 2 are taken and entry 0 is dropped.
  return n > 0 ? names.mid(1, n) : QStringList();
}

QStringList filesIn(const clsFilePath& fp, const QString& folder, const QString& type) {
  QStringList names;
  const int n = fp.getAllFnameInPath(folder, type, names);
  return n > 0 ? names.mid(1, n) : QStringList();
}

}  // namespace bulk
