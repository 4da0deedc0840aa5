#pragma once

#include <QString>

class CMediaShow;
namespace store {
class Library;
}  // namespace store

// A book shown over the whole screen in the full-window viewer FormMedia,
// from a file: the book's own disk file for a media book, otherwise a
// temporary copy of its content.
namespace viewers {

// Writes the content of book `id` of `store` into a folder made for this
// show in the program's private temporary folder, as "<title>.<format>"
// (owner-only, the title and format made one safe name each), a web page
// with the resources stored with it beside it, and answers that path. A
// book without content, a name or folder that cannot be made or a store
// failure give the empty text; a file that cannot be written gives the
// empty text too, or its name when `nameOnWriteFailure`.
QString bookToTempFile(store::Library& store, qint32 id, bool nameOnWriteFailure);

// Shows `file` of type `gs` in a FormMedia run modally, after every sound
// of `cmedia` is stopped. False, with nothing shown, when `gs` is empty or
// `cmedia` has no viewer for it: the caller tells the user.
bool showFullWindow(CMediaShow& cmedia, const QString& file, const QString& gs);

}  // namespace viewers
