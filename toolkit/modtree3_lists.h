#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::ui {
class ListControl;
}

// Helpers the windows share: the selected items of a list, a list sorted by
// its clicked column, the folder picker with the system's settings, a path
// shortened to fit a label. Each traps its own failures and answers its
// failure value.
namespace Modtree3 {

// The collection indexes, keys or texts of the selected items at elements 1
// to n of the array (elements before stay); n. The indexes and keys come in
// collection order, the texts in display order. With nothing selected the
// array is left as it was and the answer is 0.
std::int32_t getSelectedIdx(platform::ui::ListControl& list, std::vector<std::int32_t>& idx);
std::int32_t getSelectedKeys(platform::ui::ListControl& list, QStringList& keys);
std::int32_t getSelectedTexts(platform::ui::ListControl& list, QStringList& texts);

// Sorts the list by its sort column and order, as that column header's tag
// says ("str" text, "num" number, "date" date; any other tag leaves the
// order), and gives the header the picture "down" or "up".
void sortByColumn(platform::ui::ListControl& list);
// A click on the header of `column` (counted from 0): the order turns
// (descending becomes ascending, anything else descending), the column
// becomes the sort key and the list is sorted by it.
void sortByClickedColumn(platform::ui::ListControl& list, int column);

// The folder picker owned by the window `owner`, titled `title`, starting in
// `initial`, with its edit box, status line and validation; the chosen folder
// trimmed of spaces, "" when none.
QString browseForPath(std::int32_t owner, const QString& title, const QString& initial);

// The folder picker that the windows both programs share ask (the picture
// browser's folder show): browseForPath, unless the program installed its
// own at its start. An empty picker gives browseForPath back.
using FolderPicker =
    std::function<QString(std::int32_t owner, const QString& title, const QString& initial)>;
void setSharedFolderPicker(FolderPicker picker);
QString browseForSharedPath(std::int32_t owner, const QString& title, const QString& initial);

// `path` shortened in its middle to fit `width` twips less the main window's
// draw width, in the main window's drawing font (the application's font
// without a main window); "" on failure.
QString compactPath(const QString& path, std::int32_t width);

}  // namespace Modtree3
