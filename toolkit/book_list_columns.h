#pragma once

namespace toolkit {

class ReportListView;

// The columns of a list the store fills with one class's classes and books
// (store::Library::btToListView): "Title", "Size(K)" (right-aligned), "Doc
// Type", "Date LastUpdated" and "Ziped", each header tagged with how a
// click on it sorts ("str", "num", "date"; "Ziped" none).
void addBookListColumns(ReportListView& list);

}  // namespace toolkit
