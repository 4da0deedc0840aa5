// A library's deeper reads: the input is a library file, opened and read as
// the windows read it: the tree walked whole and by levels, sizes and counts
// summed, titles, pinyin codes and contents searched, bookmarks listed, and
// the first rows read through (fields, class path, content by every road,
// notes, links), a stored web page with its text and the resources stored
// beside it written out as for a show.
#include <algorithm>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "store/book_to_show.h"
#include "store/content_reader.h"
#include "store/library.h"

namespace {

constexpr qint32 kRoot = 1;
constexpr qint32 kRowsRead = 32;

void walkTree(store::Library& book) {
  (void)book.treeRecCount();
  IdArray books;
  (void)book.getAllNRID(books);
  (void)book.subtreeTotals(kRoot);
  (void)book.rowsBelow(kRoot);
  (void)book.sizePid(kRoot);
  (void)book.countPid(kRoot);
  std::vector<qint32> pids;
  for (const store::NodeRow& node : book.topNodes())
    if (node.isClass) pids.push_back(node.id);
  (void)book.childNodes(pids);
  (void)book.listRows(kRoot);
  (void)book.bookSummaries(kRoot);
  (void)book.bookmarkRows();
}

void search(store::Library& book) {
  for (const bool classes : {false, true}) (void)book.searchTitles(QStringLiteral("月"), classes);
  (void)book.searchPinyin(QStringLiteral("j"));
  (void)book.searchContent(QStringLiteral("月"), kRoot);
}

// A web page's text, and its resources written out as a show writes them.
void readPage(store::Library& book, qint32 id, const QString& format) {
  if (!format.startsWith(QLatin1String("htm"))) return;
  (void)book.getHtmNR(id);
  const qint32 resources =
      book.findPidPath(book.pidByID(id), book.BTByID(id) + QStringLiteral("_files"));
  if (resources <= 0) return;
  QString folder = fuzzsupport::emptyFolder(QStringLiteral("shown"));
  (void)book.saveToFileLX(resources, folder);
}

void readRow(store::Library& book, store::ContentReader* reader, qint32 id) {
  (void)book.lxnameByid(id);
  (void)book.getPPathName(id);
  IdArray parents;
  (void)book.getParentIDs(id, parents);
  QByteArray bytes;
  QString format;
  bool readed = false;
  QDateTime date;
  qint32 pid = 0;
  qint32 crc = 0;
  (void)book.getNRfull(id, bytes, format, readed, date, pid, crc);
  (void)book.getNRtoShow(id, bytes, format);
  (void)book.bookToShow(id);
  if (reader != nullptr) (void)reader->read(id);
  (void)book.getTextNR(id);
  (void)book.getNode2(id);
  (void)book.getNode1(id, bytes, format);
  (void)book.getLinkNR(id, bytes);
  readPage(book, id, book.gsByid(id));
}

}  // namespace

int fuzztargets::libraryReads(const uint8_t* data, size_t size) {
  const QString path = fuzzsupport::writeInput(QStringLiteral("library.ebl"), data, size);
  const std::unique_ptr<store::Library> library = store::makeLibrary();
  store::Library& book = *library;
  if (!book.openDB(path)) return 0;
  walkTree(book);
  search(book);
  // The classes under the root, and the books at any depth.
  IdArray classes;
  IdArray direct;
  qint32 classCount = 0;
  qint32 directCount = 0;
  (void)book.getAllSubID(kRoot, classes, direct, classCount, directCount);
  IdArray books;
  const qint32 bookCount = book.getAllNRSubID(kRoot, books);
  const std::shared_ptr<store::ContentReader> reader = book.contentReader();
  readRow(book, reader.get(), kRoot);
  for (qint32 i = 1; i <= std::min(classCount, kRowsRead); ++i)
    readRow(book, reader.get(), classes[size_t(i)]);
  for (qint32 i = 1; i <= std::min(bookCount, kRowsRead); ++i)
    readRow(book, reader.get(), books[size_t(i)]);
  book.closeDB();
  return 0;
}
