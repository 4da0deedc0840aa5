/*
 * Takes a stored book from the library to the viewer and records in a ShownBook how far it got.
 * The record is filled before beforeViewer is called, so the callback can judge title, format and
 * size while `shown` is still false.
 */
#include "viewers/stored_book_show.h"

#include "foundation/cls_file_path.h"
#include "store/book_to_show.h"
#include "store/library.h"
#include "viewers/c_media_show.h"
#include "viewers/page_resources.h"

namespace viewers {

QString ShownBook::status() const {
  if (!size) return pathName;
  return pathName + QLatin1Char('(') + format + QLatin1Char('/') +
         clsFilePath().lenKstr(*size, false) + QLatin1Char(')');
}

ShownBook showBook(store::Library& store, CMediaShow& cmedia, qint32 id,
                   const BeforeViewer& beforeViewer) {
  const store::BookToShow book = store.bookToShow(id);
  ShownBook shown;
  shown.title = book.title;
  shown.pathName = book.pathName;
  shown.media = book.media;
  // For a book that is not media, size -1 means the content was not read, and `size` then stays
  // unset.
  shown.read = book.media || book.size != -1;
  if (!book.media) shown.format = book.format;
  if (shown.read) shown.size = book.size;
  // The callback runs even for an unread book.
  if ((beforeViewer && !beforeViewer(shown)) || !shown.read) return shown;
  if (book.media) {
    shown.shown = cmedia.showMediaBook(store, id);
  } else {
    shown.shown = cmedia.showData(book.content, book.size, book.format, book.title,
                                  pageResources(store, book.pid, book.title, book.format));
  }
  return shown;
}

ShownBook showStoredBook(store::Library& store, CMediaShow& cmedia, qint32 id) {
  // An unset size counts as 0, so unread and empty books are both refused.
  return showBook(store, cmedia, id,
                  [](const ShownBook& book) { return book.media || book.size.value_or(0) > 0; });
}

}  // namespace viewers
