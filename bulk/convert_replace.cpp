/*
 * Searches on behalf of a tab, then fills the tab's list and reports the count, with the whole
 * sequence inside one runBusy call so the window stays busy from the search to the status text.
 * Each search starts from a cleared work list and ends in the number found, or in -1 when the
 * engine noted an error.
 */
#include "bulk/convert_replace.h"

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"

namespace bulk {
namespace {

// Fills the list from the work list a search made and writes the count,
// followed by what a locked class kept out; -1 when the search failed.
int showFound(LibraryBulk& engine, platform::ui::ListControl& list, Layout layout, int found) {
  // Has to come before fillList, which opens a BusyScope of its own and so clears the error tested
  // here.
  if (!engine.lastError().isEmpty()) return -1;
  engine.fillList(list, layout);
  QString status = QString::number(found) + QStringLiteral(" docs searched.");
  if (engine.leftOutByLock() > 0) status += u' ' + booksLeftOutText(engine.leftOutByLock());
  engine.showStatus(status);
  return found;
}

}  // namespace

int searchPagesToConvert(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                         const QString& filter, bool lowerLevels) {
  return engine.runBusy([&] {
    engine.clearWorkList();
    const int found = engine.searchBooks(classId, filter, lowerLevels);
    for (int n = 1; n <= engine.workCount(); ++n) {
      engine.row(n).newBt = engine.row(n).bt + QStringLiteral(".txt");
    }
    return showFound(engine, list, Layout::NewAndOld, found);
  });
}

int searchTextBooks(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                    bool lowerLevels) {
  return engine.runBusy([&] {
    engine.clearWorkList();
    const int found = engine.searchBooks(classId, QStringLiteral("txt"), lowerLevels);
    return showFound(engine, list, Layout::Plain, found);
  });
}

int searchFilesPlain(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                     const QString& filter, bool lowerLevels) {
  return engine.runBusy([&] {
    engine.clearWorkList();
    const int found = engine.searchFiles(folder, filter, lowerLevels);
    // Returning here keeps the old columns and rows on show, but clearWorkList has already raised
    // the generation, so walkSelected acts on none of those rows.
    if (!engine.lastError().isEmpty()) return -1;
    engine.setupColumns(list, Layout::Plain);
    engine.fillList(list, Layout::Plain);
    engine.showStatus(QString::number(found) + QStringLiteral(" files searched."));
    return found;
  });
}

}  // namespace bulk
