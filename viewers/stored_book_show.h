#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class CMediaShow;
namespace store {
class Library;
}  // namespace store

namespace viewers {

// What one show of a stored book did.
struct ShownBook {
  QString title;
  QString pathName;  // the titles from the top class down to the book
  bool media = false;
  // The content was read (always so for a media book, shown from its file).
  bool read = false;
  bool shown = false;  // the viewer showed it
  QString format;      // as stored; empty for a media book
  // The stored size with the content read (a media book's file length).
  std::optional<qint32> size;

  // The book's path, and with its size the format and size in brackets.
  QString status() const;
};

// Called once the store answered and before any viewer runs: the window
// lays out its panes and paints what must show while the viewer works. A
// false answer leaves the book unshown.
using BeforeViewer = std::function<bool(const ShownBook&)>;

// Shows book `id` of `store` in the viewer of `cmedia` that suits its
// format: a media book from its file, any other from its content, read in
// one call, with the resources a web page was stored with. A failure of the
// store or the viewer is thrown.
ShownBook showBook(store::Library& store, CMediaShow& cmedia, qint32 id,
                   const BeforeViewer& beforeViewer = {});

// Shows book `id` as `showBook` does, untouched by the window's panes; a
// book without content (a media book aside) is left unshown.
ShownBook showStoredBook(store::Library& store, CMediaShow& cmedia, qint32 id);

}  // namespace viewers
