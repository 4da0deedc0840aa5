// A library file open with its first reads: the tree's root classes, their
// titles, and the content of the first books.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "store/library.h"

namespace {

constexpr qint32 kRowsRead = 64;

}  // namespace

int fuzztargets::libraryOpen(const uint8_t* data, size_t size) {
  const QString path = fuzzsupport::writeInput(QStringLiteral("library.ebl"), data, size);
  const std::unique_ptr<store::Library> library = store::makeLibrary();
  store::Library& book = *library;
  if (!book.openDB(path)) return 0;
  (void)book.treeRecCount();
  IdArray ids;
  const qint32 n = book.getSubID(1, ids);
  for (qint32 i = 1; i <= std::min(n, kRowsRead) && i < qint32(ids.size()); ++i) {
    (void)book.BTByID(ids[size_t(i)]);
    QByteArray content;
    (void)book.getNR(ids[size_t(i)], content);
  }
  book.closeDB();
  return 0;
}
