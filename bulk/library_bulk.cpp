/*
 * Keeps a numbered work list of books or classes, shows it in a list control and runs one
 * operation on the selected rows. Rows come from addWorkRow or from a search that descends the
 * class tree of the store, and each list item carries its row number as its tag. doSelected hands
 * each chosen row to performRow, which picks the store call by code and tells whether the row
 * counts as done. setStore has to come first: without a store the searches find nothing and no row
 * is performed. Apart from that, putSourceClass and selectedClassID tie the titles in a combo box
 * to class ids.
 */
#include "bulk/library_bulk.h"

#include <exception>
#include <limits>

#include "foundation/cls_file_path.h"
#include "platform/text/text_reading.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/list_boxes.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/twips.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "store/modtree3_null_rows.h"

namespace bulk {

using platform::ui::ListControl;

namespace {

// The source class box keeps this many classes.
constexpr qint16 kSourceEntries = 20;
// The root class, parent of a book whose parent is unknown.
constexpr qint32 kRootId = 1;
// Attribute of a class the engine makes for a move into a sub-class.
constexpr qint32 kMadeClassAttr = 16;
// The longest format a book can have.
constexpr qsizetype kFormatSize = 6;

QString sizeText(qint32 bytes) {
  return clsFilePath().lenKstr(bytes);
}

// The destination class id a row's text names: its leading number, rounded;
// 0 when that is no positive 32-bit number.
qint32 classIdOfText(const QString& text) {
  // Val reads the number the text starts with, and halves round to the even neighbour: "12 Poems"
  // gives 12, "2.5" gives 2, and "0.5" gives 0, which the next line refuses.
  const double id = platform::vb::roundHalfEven(platform::vb::Val(text));
  // The range is tested while the value is still a double, because casting one that does not fit
  // qint32 is undefined.
  if (id < 1 || id > std::numeric_limits<qint32>::max()) return 0;
  return static_cast<qint32>(id);
}

// A row whose title, size and format the search has read already.
BookRow summaryRow(const store::Library::BookSummary& book, qint32 pid) {
  BookRow row;
  row.id = book.id;
  row.bt = book.bt;
  row.size = book.size;
  row.gs = book.gs;
  row.pid = pid;
  return row;
}

}  // namespace

QString booksLeftOutText(qint32 n) {
  return store::leftOutText(n, QStringLiteral("books"));
}

void LibraryBulk::clearWorkList() {
  m_rows.clear();
  beginWorkList(false);
}

void LibraryBulk::addWorkRow(qint32 id, const QString& newName, const QString& text,
                             const QString& format) {
  // Looks the parent up here, so that searchClasses, which knows it already, can call addRow
  // directly. Without a store the parent is 0.
  addRow(id, newName, text, format, m_store != nullptr ? m_store->pidByID(id) : 0);
}

void LibraryBulk::addRow(qint32 id, const QString& newName, const QString& text,
                         const QString& format, qint32 pid) {
  BookRow row;
  row.id = id;
  row.newBt = newName;
  row.text = text;
  row.pid = pid;
  row.gs = format;
  // Without a store the row keeps just what the caller passed; its old title and size stay at
  // their defaults.
  if (m_store != nullptr) {
    row.bt = m_store->BTByID(id);
    row.size = m_store->sizeByid(id);
    // A format given by the caller wins over the stored one, because opChangeType later writes the
    // row's gs as the new format.
    if (format.isEmpty()) row.gs = m_store->gsByid(id);
  }
  // Growing the vector can move its rows, so a reference obtained from row() must not be kept
  // across a call that adds one.
  m_rows.push_back(std::move(row));
}

int LibraryBulk::findRowByTitle(const QString& text) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    // Rows count from 1, so a match at index 0 returns 1 and 0 stays free to mean no match. The
    // comparison is case-sensitive.
    if (m_rows[i].bt == text) return static_cast<int>(i) + 1;
  }
  return 0;
}

void LibraryBulk::setupColumns(ListControl& list, Layout layout) {
  const double w = platform::ui::pixelsToTwips(list.width());
  // Every layout but AtLoad divides the width less 100 twips. With w = 6100, v is 6000: NewAndOld
  // gets 2000, 2000, 1000 and 500, which leaves 500 over, while the three titled columns of Move
  // use up v.
  const double v = w - 100;
  switch (layout) {
    case Layout::AtLoad:
      setColumns(list, {{QStringLiteral("New Name"), w / 3},
                        {QStringLiteral("Old Name"), w / 3},
                        {QStringLiteral("Old Size"), w / 6},
                        {QStringLiteral("Old Type"), w / 12}});
      break;
    case Layout::Plain:
      setColumns(list, {{QStringLiteral("Old Name"), v / 2},
                        {QStringLiteral("Old Size"), v / 5},
                        {QStringLiteral("Old Type"), v / 10}});
      break;
    case Layout::NewAndOld:
      setColumns(list, {{QStringLiteral("New Name"), v / 3},
                        {QStringLiteral("Old Name"), v / 3},
                        {QStringLiteral("Old Size"), v / 6},
                        {QStringLiteral("Old Type"), v / 12}});
      break;
    case Layout::Move:
      setColumns(list, {{QStringLiteral("New Name"), v / 3},
                        {QStringLiteral("Old Name"), v / 3},
                        {QStringLiteral("Subclass"), v / 3},
                        {QString(), -1}});
      break;
  }
}

void LibraryBulk::addListRow(ListControl& list, int n, Layout layout) {
  const BookRow& r = row(n);
  QStringList texts;
  switch (layout) {
    case Layout::Plain:
      texts = {r.bt, sizeText(r.size), r.gs};
      break;
    case Layout::AtLoad:  // the list filled at load shows the new names too
    case Layout::NewAndOld:
      texts = {r.newBt, r.bt, sizeText(r.size), r.gs};
      break;
    case Layout::Move:
      texts = {r.newBt, r.bt, r.text};
      break;
  }
  // The first text becomes the item's own text and the rest its sub-items from 1, so the order in
  // texts must match the columns that setupColumns makes for the same layout.
  platform::ui::ListItem& item = list.add(list.count() + 1, QString(), texts.first());
  for (int i = 1; i < texts.size(); ++i) item.setSubItem(i, texts[i]);
  // The tag ties the item to its row in m_rows even when its position in the list is a different
  // number.
  item.setTag(QString::number(n));
}

int LibraryBulk::searchToList(ListControl& list, qint32 classId, const QString& filter,
                              bool booksWanted, bool lowerLevels) {
  BusyScope busy(*this);
  clearWorkList();
  // Has to follow clearWorkList, which begins the list anew. The search mark is what makes
  // performRow refuse both rename codes for these rows, whose newBt is empty.
  setSearchFilled();
  const int found =
      booksWanted ? searchBooks(classId, filter, lowerLevels) : searchClasses(classId, lowerLevels);
  setupColumns(list, Layout::Plain);
  fillList(list, Layout::Plain);
  QString status = QString::number(found) + QStringLiteral(" docs searched.");
  if (m_leftOut > 0) status += u' ' + booksLeftOutText(m_leftOut);
  showStatus(status);
  return found;
}

int LibraryBulk::searchBooks(qint32 classId, const QString& filter, bool lowerLevels) {
  BusyScope busy(*this);
  m_leftOut = 0;
  try {
    // The filter is normalized once and passed down unchanged. addBooksOf catches nothing itself,
    // so a failure at any depth ends the whole search here.
    return addBooksOf(classId, normalizeType(filter), lowerLevels);
  } catch (const std::exception& e) {
    noteError(QString::fromUtf8(e.what()));
    return 0;
  }
}

int LibraryBulk::addBooksOf(qint32 classId, const QString& type, bool lowerLevels) {
  if (classId == 0 || m_store == nullptr) return 0;
  const std::vector<store::Library::BookSummary> books = m_store->bookSummaries(classId);
  // Added up class by class, so the count covers the whole descent and not just the top class.
  m_leftOut += m_store->lockedLeftOut();
  clsFilePath fp;
  int added = 0;
  for (const store::Library::BookSummary& book : books) {
    if (type == u"*" || fp.gsIsLiked(book.gs, type)) {
      m_rows.push_back(summaryRow(book, classId));
      ++added;
    }
    pumpNow();
  }
  if (!lowerLevels) return added;
  IdArray classes;
  const qint32 m = m_store->getLXSubID(classId, classes);
  // The ids are read from index 1, so m = 3 needs an array of four. The size test keeps the loop
  // inside the array should m be larger than it holds.
  for (qint32 i = 1; i <= m && i < static_cast<qint32>(classes.size()); ++i) {
    added += addBooksOf(classes[static_cast<size_t>(i)], type, true);
    pumpNow();
  }
  return added;
}

int LibraryBulk::searchClasses(qint32 classId, bool lowerLevels) {
  BusyScope busy(*this);
  if (classId == 0 || m_store == nullptr) return 0;
  int added = 0;
  try {
    IdArray classes;
    const qint32 m = m_store->getLXSubID(classId, classes);
    m_leftOut += m_store->lockedLeftOut();
    for (qint32 i = 1; i <= m && i < static_cast<qint32>(classes.size()); ++i) {
      // The empty format makes addRow fetch the stored one.
      addRow(classes[static_cast<size_t>(i)], QString(), QString(), QString(), classId);
      ++added;
    }
    // A second loop, so all classes of one level are listed before any of their sub-classes: with
    // A and B below the class and A1 below A, the rows are A, B, A1.
    for (qint32 i = 1; lowerLevels && i <= m && i < static_cast<qint32>(classes.size()); ++i) {
      added += searchClasses(classes[static_cast<size_t>(i)], true);
      pumpNow();
    }
  } catch (const std::exception& e) {
    // Each level catches its own failure, so a sub-class that cannot be read ends just its own
    // branch; its siblings are still searched and the rows added so far are counted.
    noteError(QString::fromUtf8(e.what()));
  }
  return added;
}

int LibraryBulk::doSelected(ListControl& list, int code) {
  // The operations leave m_rows as it is, so row numbers stay valid while the run goes on.
  return walkSelected(
      list, QStringLiteral("Please do Selection first."), [this](int n) { return row(n).bt; },
      [this, code](int n) { return m_store != nullptr && performRow(code, row(n)); });
}

bool LibraryBulk::performRow(int code, const BookRow& r) {
  // The caller must have checked m_store, as doSelected does before each call.
  store::Library& store = *m_store;
  switch (code) {
    case opDelete:
      return store.deleteNRRecWithBT(r.id);
    case opRename:
    case opRenameClass:
      // A search computed no new name: its rows are never renamed.
      return !filledBySearch() && store.changeBT(r.id, r.newBt);
    case opHtmToTxt: {
      // Web pages only; a media book's content row holds only its file's head.
      const QString gs = store.gsByid(r.id).toLower();
      return (gs == u"htm" || gs == u"html") && !store.bookISAMedia(r.id) && store.HtmToTxt(r.id);
    }
    case opReplace:
      return !store.bookISAMedia(r.id) &&
             rewritten(r, store::replaceInStoredText(store, r.id, m_replacements));
    case opMoveToSubclass:
      return moveToSubclass(r);
    case opMoveToClass: {
      // A text without a usable id gives 0, and the book then stays where it is.
      const qint32 to = classIdOfText(r.text);
      return to > 0 && store.changePid(r.id, to);
    }
    case opDelNullLines:
      return rewritten(r, Modtree3::delNullRowsOfBook(store, r.id));
    case opChangeType:
      // The store would cut a longer format; the engine refuses it.
      return r.gs.size() <= kFormatSize && store.changeGS(r.id, r.gs.toLower());
    default:
      return false;
  }
}

// A text is counted only when it was stored; one in no known encoding is
// noted for the run's report.
bool LibraryBulk::rewritten(const BookRow& r, store::TextRewrite done) {
  if (done == store::TextRewrite::NotKnownText) {
    addNote(platform::text::notKnownTextMessage(m_store->BTByID(r.id)));
  }
  return done == store::TextRewrite::Written;
}

bool LibraryBulk::moveToSubclass(const BookRow& r) {
  if (r.text.isEmpty()) return false;
  store::Library& store = *m_store;
  // The path in r.text is resolved below the book's present parent, read afresh from the store and
  // not from the row's pid, which may be out of date after an earlier move.
  qint32 parent = store.pidByID(r.id);
  if (parent == 0) parent = kRootId;
  qint32 sub = store.findPidPath(parent, r.text);
  // A class is made only when the path is not found. For a book below class 7 and a path not there
  // yet, the path is inserted under 7 and the book then moves to the id returned; an id of 0 or
  // less leaves the book unmoved.
  if (sub == 0) sub = store.insertPathBT(r.text, parent, kMadeClassAttr);
  return sub > 0 && store.changePid(r.id, sub);
}

void LibraryBulk::putSourceClass(platform::ui::ComboBox& box, qint32 id) {
  if (m_store == nullptr) return;
  // An id that is not a class is taken as a book and replaced by its parent, so the item data set
  // below holds a class id.
  if (!m_store->isPath(id)) id = m_store->pidByID(id);
  const QString title = m_store->BTByID(id);
  if (title.isEmpty()) {
    box.setText(QString());
    return;
  }
  const qint32 k = clsFilePath().comboAddItem(box, title, kSourceEntries, id);
  // An entry of the same title now stands for this class.
  box.setItemData(k, id);
  // selectedClassID finds the class by comparing this text with the entries, so it must equal the
  // entry's title exactly.
  box.setText(title);
}

qint32 LibraryBulk::selectedClassID(platform::ui::ComboBox& box) {
  const QString text = box.text();
  // An empty text skips the loop, so it can never match an entry with an empty title. Otherwise
  // the first equal title decides, and a typed text that equals no entry ends in the message and
  // 0.
  for (int i = 0; !text.isEmpty() && i < box.listCount(); ++i) {
    if (box.list(i) == text) return box.itemData(i);
  }
  showStatus(QStringLiteral("Please select right book class to process!"));
  return 0;
}

}  // namespace bulk
