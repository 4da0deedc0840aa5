/*
 * Adds the five headers of a book list from one table of captions, sort tags and pixel widths.
 */
#include "toolkit/book_list_columns.h"

#include "toolkit/report_list_view.h"

namespace toolkit {

void addBookListColumns(ReportListView& list) {
  const struct {
    const char* text;
    const char* tag;
    int width;  // pixels
  } columns[] = {{"Title", "str", 260},
                 {"Size(K)", "num", 70},
                 {"Doc Type", "str", 80},
                 {"Date LastUpdated", "date", 150},
                 {"Ziped", "", 50}};
  for (const auto& c : columns) {
    list.addColumnHeader(QString::fromLatin1(c.text), c.width).setTag(QString::fromLatin1(c.tag));
  }
  // Headers are numbered from 1, unlike the table above, so 2 is "Size(K)".
  list.columnHeader(2)->setAlignment(platform::ui::ColumnAlignment::Right);
}

}  // namespace toolkit
