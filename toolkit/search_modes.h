#pragma once

#include <functional>

class QComboBox;
class QString;

namespace toolkit {

class KeyedIconList;
class ReportListView;

// Fills a main window's search-mode box with its modes, the pinyin search
// only for a dictionary library, and selects "Search Title".
void fillSearchModes(QComboBox& box, bool dictionary);

// The start of a main window's search for `key`: the key on the clipboard,
// the result list hidden (filled hidden, it takes its rows in one update
// when shown), drawing from the window's icon lists, and emptied, with
// `between` run between the steps that free a long list's items.
void startSearchList(ReportListView& list, const QString& key, KeyedIconList* smallIcons,
                     KeyedIconList* icons, const std::function<void()>& between);

}  // namespace toolkit
