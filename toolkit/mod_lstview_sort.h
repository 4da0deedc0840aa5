#pragma once

#include <QString>

namespace platform::ui {
class ListControl;
class ListItem;
}  // namespace platform::ui

// Sorting a list by the texts of one column, compared as text, as dates or as
// numbers. A sort changes the order the items are shown in, never their
// collection order. Each text is converted once per sort; the order is a
// strict weak one under a stable sort: equal values keep their order, and
// texts that are no date or number come after all that are, in both
// directions.
namespace ModLstviewSort {

enum SortType : int { kSortText = 1, kSortDate = 2, kSortNumber = 3 };

// Sorts `list` by `column` (0 the item's text, n its sub-item n) as
// `sortType`; another type leaves the order as it is.
void sortListView(platform::ui::ListControl& list, int column, int sortType, bool descending);

// The text of `column` of `item`.
QString getItemText(const platform::ui::ListItem& item, int column);

// -1 when `text1` comes first, 1 when `text2` does, 0 when they are equal
// for the sort. Text: UTF-8 byte order, case-sensitive, on the first 512
// bytes cut at a character boundary. Dates: the forms "YYYY/M/D H:M" (seconds
// and the time optional), ISO 8601, and the locale's short date and time.
// Numbers: exact decimals with "." as separator ("3" equals "3.0").
int compareTexts(const QString& text1, const QString& text2, bool descending);
int compareDates(const QString& text1, const QString& text2, bool descending);
int compareNumbers(const QString& text1, const QString& text2, bool descending);

}  // namespace ModLstviewSort
