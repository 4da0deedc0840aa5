#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "store/node_row.h"

namespace platform::ui {
class TreeControl;
}  // namespace platform::ui
namespace store {
class LibraryFile;
}  // namespace store

namespace store {

// Putting the rows a library's tree fills answer (store::TreeFills'
// topNodes and childNodes) into a window's tree control, dressed as the
// library tree draws them: pictures from the store's image lists, colours
// from the settings. A `BKColor` of -999 leaves the nodes' back colour to
// the control.

// The row id a node key names: its leading decimal digits (0 for none).
qint32 idOfNodeKey(const QString& key);

// Empties `tree` and puts `rows`, the rows under parent `pid`, in as its top
// nodes: bold, the library picture, tagged "zlx" for the library root's
// classes (`pid` 0), "lx" for other classes and "nr" for books, drawn in the
// read colour or a light unread colour made readable on the back colour.
void putTopNodes(store::LibraryFile& store, platform::ui::TreeControl& tree,
                 const std::vector<store::NodeRow>& rows, qint32 pid, qint32 BKColor = -999);

// Puts `rows` (childNodes) in, each under the node of its class (key
// "<pid>id"), in their order. A row whose node is there already, or whose
// class's node is missing, is passed over; with `skipBooks`, so is one whose
// class's node is a book's. A class under a book (NodeRow::underBook) is
// said in a status text when its node is put in. A node the control fails
// to put in or dress (a picture its image list lacks) counts as not put in
// and the rows go on, its failure kept as the store's last error ("addNode:
// ..."); `onFailure`, when given, is called inside the handler of each such
// failure. Answers whether the last row that came to be put in
// was (true as well when a class under a book was put in), false when none
// was. A turn point passes every kRowsPerTurnPoint rows.
bool putChildNodes(store::LibraryFile& store, platform::ui::TreeControl& tree,
                   const std::vector<store::NodeRow>& rows, qint32 BKColor = -999,
                   bool skipBooks = false, const std::function<void()>& onFailure = {});

// Puts one class or book node `row` under the node `pkey`: a class bold with
// the class picture, tagged "lx", in the top-class, class or read colour; a
// book with its format's small picture (row.format), tagged "nr", in the book
// or read colour. False, with nothing put in, for an id or a parent id below
// 1; the control's errors (a key taken, a missing parent) reach the caller.
bool putNode(store::LibraryFile& store, platform::ui::TreeControl& tree, const store::NodeRow& row,
             const QString& pkey, qint32 BKColor = -999);

}  // namespace store
