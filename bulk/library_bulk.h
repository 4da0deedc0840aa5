#pragma once

#include <QString>
#include <vector>

#include "bulk/bulk_frame.h"
#include "bulk/work_rows.h"
#include "foundation/cls_str_op.h"
#include "store/text_rewrite.h"

namespace store {
class Library;
}  // namespace store
namespace platform::ui {
class ComboBox;
}

namespace bulk {

// The library bulk window's work list, searches and engine, on the library
// the window was given (`cbook`).
class LibraryBulk : public BulkFrame {
 public:
  // The engine's operation codes.
  enum Code {
    opDelete = 1,
    opRename = 2,
    opHtmToTxt = 3,
    opReplace = 4,
    opMoveToSubclass = 5,
    opMoveToClass = 6,
    opDelNullLines = 7,
    opRenameClass = 9,
    opChangeType = 10,
  };

  void setStore(store::Library* store) { m_store = store; }
  store::Library* store() const { return m_store; }
  // The window's replacement definitions (opReplace).
  clsStrOP& replacements() { return m_replacements; }

  void clearWorkList();
  int workCount() const override { return static_cast<int>(m_rows.size()); }
  // Row `n`, from 1 to workCount().
  const BookRow& row(int n) const { return m_rows.at(static_cast<size_t>(n) - 1); }
  BookRow& row(int n) { return m_rows.at(static_cast<size_t>(n) - 1); }
  // Appends a row for `id`: its title, size and parent from the store, the
  // given format, else the store's.
  void addWorkRow(qint32 id, const QString& newName, const QString& text, const QString& format);
  // The first row whose old name is exactly `text`; 0 when none.
  int findRowByTitle(const QString& text) const;

  void setupColumns(platform::ui::ListControl& list, Layout layout) override;

  // The generic search: a new work list of the books (or classes) below the
  // class, shown in the plain layout, the count and " docs searched." in the
  // status line, followed by what a locked class kept out. The count found.
  int searchToList(platform::ui::ListControl& list, qint32 classId, const QString& filter,
                   bool booksWanted, bool lowerLevels);
  // Adds the books below a class to the work list (the class's own first,
  // then each sub-class depth first); the count added.
  int searchBooks(qint32 classId, const QString& filter, bool lowerLevels);
  // Adds the classes below a class the same way; the count added.
  int searchClasses(qint32 classId, bool lowerLevels);
  // Books the last search left out because a locked class holds them.
  qint32 leftOutByLock() const { return m_leftOut; }

  // Performs `code` on the selected rows of `list`, last first; the number
  // done. Done rows leave the list, except on list 11.
  int doSelected(platform::ui::ListControl& list, int code);

  // The source class box: `id` (a book standing for its class) becomes the
  // box's entry and text, the class id its item data; at most 20 entries, one
  // per title, the latest class of a title taking over its entry.
  void putSourceClass(platform::ui::ComboBox& box, qint32 id);
  // The class of the entry whose title is the box's text; 0, and "Please
  // select right book class to process!" in the status line, when none.
  qint32 selectedClassID(platform::ui::ComboBox& box);

 protected:
  void addListRow(platform::ui::ListControl& list, int row, Layout layout) override;

 private:
  int addBooksOf(qint32 classId, const QString& type, bool lowerLevels);
  // addWorkRow for a row whose parent is known.
  void addRow(qint32 id, const QString& newName, const QString& text, const QString& format,
              qint32 pid);
  bool performRow(int code, const BookRow& row);
  bool rewritten(const BookRow& row, store::TextRewrite done);
  bool moveToSubclass(const BookRow& row);

  store::Library* m_store = nullptr;
  clsStrOP m_replacements;
  std::vector<BookRow> m_rows;
  qint32 m_leftOut = 0;
};

// "<n> books under a locked class were left out.", the store's form.
QString booksLeftOutText(qint32 n);

}  // namespace bulk
