#pragma once

#include <QtGlobal>
#include <vector>

#include "store/search_hit.h"

namespace store {
class Library;
}  // namespace store
namespace platform::ui {
class ListControl;
}  // namespace platform::ui

namespace store {

// Sets `list` up as a search's result list and empties it: report view,
// one selection kept visible, grid lines, the columns "Title" (or "Class
// Name" for `classes`) and "Parent Path" over a third and two thirds of its
// width, its tag "search".
void prepareSearchList(platform::ui::ListControl& list, bool classes);

// Adds `hits` to `list` from position `after` + 1 on, each keyed "<id>id"
// with its id as tag, its parent path as sub-item 1 and the class picture or
// its format's pictures from `icons` (the store whose image lists the list
// draws from). A turn point every kRowsPerTurnPoint hits lets the window's
// messages run during a long list; each hit is let go once listed, so a
// long list of hits is not freed in one stretch after the last turn point.
// The number added.
qint32 listSearchHits(store::Library& icons, platform::ui::ListControl& list,
                      std::vector<SearchHit> hits, qint32 after = 0);

}  // namespace store
