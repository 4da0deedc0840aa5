#pragma once

#include "bulk/library_bulk.h"
#include "bulk/ui/bulk_form.h"

namespace store {
class Library;
}  // namespace store

namespace bulk::ui {

// The library bulk window, "Bulk Lib Content Process": changes many books or
// classes below one class of a library in one run. One instance, reused.
class Form批量修改书库 : public BulkForm {
 public:
  static Form批量修改书库& instance();

  // The library the window works on (the caller's, kept open by it).
  void setCbook(store::Library& store);
  store::Library* cbook() const { return m_engine.store(); }
  // The class to start from; a book stands for its class. Loads the window.
  void setBooklxid(qint32 id);

  LibraryBulk& engine() { return m_engine; }
  // The source class; 0 with its message when none is chosen.
  qint32 selectedClassID();

  // Combining and title extraction (tabs 13 and 14).
  void fillCombineList();
  // True when the combine list holds rows of the current work list.
  bool combineListIsCurrent() const { return m_combineRows == m_engine.generation(); }
  void extractTitles(platform::ui::ListControl& list, const QString& mode, int maxLen);
  void setTitlesByLine(platform::ui::ListControl& list, int n, bool joined, int maxLen);
  void setTitlesByTag(platform::ui::ListControl& list, const QString& tag, bool after, int maxLen);

 protected:
  bulk::BulkFrame& frame() override { return m_engine; }
  void load() override;
  void unload() override;
  void Command7_Click() override;
  void listClicked(int list, const platform::ui::ListItem* item) override;
  void listDoubleClicked(int list, const platform::ui::ListItem* item) override;
  void openCombineItem(int row) override;

 private:
  Form批量修改书库();
  // The book a list row stands for: the id in the tag of lists 7 and 13, the
  // book of its work-list row elsewhere.
  qint32 bookOfRow(int list, const platform::ui::ListItem* item);

  LibraryBulk m_engine;
  quint64 m_combineRows = 0;  // the work list the combine list was filled from
};

}  // namespace bulk::ui
