#pragma once

#include <QtGlobal>
#include <vector>

#include "store/bookmark_row.h"
#include "store/list_row.h"

namespace platform::ui {
class ListControl;
}  // namespace platform::ui
namespace store {
class LibraryFile;
}  // namespace store

namespace store {

// Putting the rows a library's list fills answer (store::TreeFills'
// listRows and bookmarkRows) into a window's list control, with pictures
// from the store's image lists.

// Lists `rows`, the rows of class `pid`, at positions 1, 2, ... (so with
// `keep` they stand ahead of the items there; without it the list is
// emptied first), each keyed "<id>id" with its title as tool tip and the
// sub-items size in kilobytes, format ("path" for a class) and date, and
// with `withCompressed` "Yes" or "No" for compressed; a class is tagged
// "lx", a book "nr". The list's tag becomes `pid`. A turn point passes every
// kRowsPerTurnPoint rows. The number listed.
qint32 listClassRows(store::LibraryFile& store, platform::ui::ListControl& list, qint32 pid,
                     const std::vector<store::ListRow>& rows, bool keep = false,
                     bool withCompressed = true);

// Empties `list`, sets its tag to "bookmark" and lists `rows` (key "<id>id",
// tag the marked id, sub-items the path and the position, the name as tool
// tip). Each step of an item stands on its own, so an item that cannot be
// listed whole never stops the listing. The number of rows.
qint32 listBookmarks(store::LibraryFile& store, platform::ui::ListControl& list,
                     const std::vector<store::BookmarkRow>& rows);

}  // namespace store
