// The duplicate books window's menus, its selection of pairs by comparing
// their columns, and the runs that delete repeated books from their
// libraries.

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/pump.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/moddrawback.h"
#include "toolkit/report_list_view.h"
#include "tools/form_dup_books.h"
#include "tools/private/dup_books_run.h"

namespace tools {
namespace {

using platform::ui::ListItem;

// Object name shared by the per-library deletion entries; arrayName adds the entry's index to it.
const QString kLibDeleteName = QStringLiteral("menu_删除指定库s");
const QString kLibDeleteCaption = QStringLiteral("Delete The Same Size and Doc Type In <");
// The menus' places on the menu bar, for their pop-up backgrounds.
constexpr int kDeleteMenuPosition = 1;
// Positions count from 0 in the order buildMenus adds the menus to the bar: content 0, delete 1,
// library list 2. Adding or moving a menu there means changing these numbers too.
constexpr int kLibraryMenuPosition = 2;

// Columns of a pair row that the selection and deletion modes compare.
constexpr int kTitle = 1;
// Sub-item numbers within a row. The row's own text is the book's id and its tag is the library's
// number, so neither is among the compared columns.
constexpr int kSize = 2;
constexpr int kDocType = 3;

// How often a deletion run lets messages run.
// The root class, which every library needs.
constexpr qint32 kRootClass = 1;

// Builds a name with an index in brackets: name "x" and index 2 give "x(2)".
QString arrayName(const QString& name, int index) {
  return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

}  // namespace

// ---- Menus ----

void Form处理相同内容::buildMenus() {
  QMenuBar* bar = menuBar();
  // The menu and its menuAction get the same object name, so either object can be found by it.
  const auto addMenu = [this](QWidget* parent, const char* name, const char* caption) {
    auto* menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(menu->objectName());
    return menu;
  };
  const auto addEntry = [this](QMenu& menu, const char* name, const char* caption,
                               std::function<void()> run) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    // An empty `run` leaves the entry without a handler; an empty std::function would throw when
    // called, so it must not be connected.
    if (run) QObject::connect(action, &QAction::triggered, this, std::move(run));
    return action;
  };

  QMenu* content = addMenu(bar, "menu_处理内容", "Process_Content");
  addEntry(*content, "menu_开始搜索", "Search Book", [this] { Command3_Click(); });
  addEntry(*content, "menu_交换所选", "Exchange Selected Docs", [this] { Command5_Click(); });
  addEntry(*content, "menu_移去所选", "Remove Selected From List", [this] { Command6_Click(); });
  addEntry(*content, "menu_调整内容所在表中位置", "Adjust Docs Position In List",
           [this] { Command4_Click(); });
  addEntry(*content, "menu_保存缓存数据", "Save Cache Data", [this] { Command9_Click(); });
  addEntry(*content, "menu_载入缓存数据", "Load Cache Data", [this] { Command10_Click(); });
  content->addSeparator();
  addEntry(*content, "menu_中止正在执行的操作", "Stop Running Job", [this] { Command8_Click(); });
  content->addSeparator();
  // Quit has no action of its own.
  addEntry(*content, "menu_退出", "Quit", {});
  bar->addMenu(content);

  m_deleteMenu = addMenu(bar, "menu_删除topmenu", "Delete");
  // A null `mode` stands for deleteSameSizeType(0): that method takes a library number, so its
  // address does not fit this pointer type.
  const struct {
    const char* name;
    const char* caption;
    void (Form处理相同内容::*mode)();
  } modes[] = {
      {"menu_删除所选", "Del Selected Book", &Form处理相同内容::deleteSelectedRepeated},
      {"menu_删除大小相同", "Del Books With The Same Size", &Form处理相同内容::deleteSameSize},
      {"menu_删除大小与格式相同", "Del Books With Same Size and Doc Type", nullptr},
      {"menu_删除大小与标题相同", "Del Books With Same Size and Title",
       &Form处理相同内容::deleteSameSizeTitle},
      {"menu_删除大小标题格式相同", "Del Books With Same Size,Type and Title",
       &Form处理相同内容::deleteSameSizeTitleType},
      {"menu_删除所选之父类", "Del Selected Book's Parent",
       &Form处理相同内容::deleteSelectedParent},
      {"menu_删除全部", "Del All", &Form处理相同内容::deleteAllRepeated},
  };
  for (const auto& m : modes) {
    // The mode is copied into the handler because `modes` is a local table that is gone once this
    // method returns, while the handler lives as long as its entry.
    addEntry(*m_deleteMenu, m.name, m.caption,
             [this, mode = m.mode] { mode ? (this->*mode)() : deleteSameSizeType(0); });
  }
  QMenu* select = addMenu(m_deleteMenu, "menu_选中hhh", "Select");
  addEntry(*select, "menu_选中大小相同", "Sel Books With The Same Size",
           [this] { selectSameColumns(SelectBy::Size); });
  addEntry(*select, "menu_选中大小与格式相同", "Sel Books With Same Size and Doc Type",
           [this] { selectSameColumns(SelectBy::SizeType); });
  addEntry(*select, "menu_选中大小与标题相同", "Sel Books With Same Size and Doc Title",
           [this] { selectSameColumns(SelectBy::SizeTitle); });
  addEntry(*select, "menu_选中大小标题格式相同", "Sel Books With Same Size,Title and Type",
           [this] { selectSameColumns(SelectBy::SizeTitleType); });
  addEntry(*select, "menu_选中全部", "Sel All", [this] { menu_选中全部_Click(); });
  m_deleteMenu->addMenu(select);
  m_libDeleteMenu = addMenu(m_deleteMenu, "menu_删除指定库", "Delete Books In Library");
  QAction* first = m_libDeleteMenu->addAction(QStringLiteral("Delete Books In Library"));
  first->setObjectName(arrayName(kLibDeleteName, 0));
  QObject::connect(first, &QAction::triggered, this, [this, first] { libDeleteChosen(*first); });
  // Entry 0 stays for the life of the menu. buildLibDeleteMenu reuses it for the first library and
  // creates or deletes only the entries after it.
  m_libDeleteEntries = {first};
  m_deleteMenu->addMenu(m_libDeleteMenu);
  bar->addMenu(m_deleteMenu);

  m_libraryMenu = addMenu(bar, "menu_文件表", "Library List");
  addEntry(*m_libraryMenu, "menu_加入书库", "Insert Library", [this] { Command1_Click(); });
  addEntry(*m_libraryMenu, "menu_移去所选书库", "Remove Selected Lib From List",
           [this] { Command2_Click(); });
  addEntry(*m_libraryMenu, "menu_保存文件表", "Save Library List", [this] { Command11_Click(); });
  addEntry(*m_libraryMenu, "menu_载入文件表", "Load Library List", [this] { Command12_Click(); });
  bar->addMenu(m_libraryMenu);

  // The combo box and both lists must exist before this method runs. `activated` is also sent when
  // the user picks the entry already shown, so the same deletion mode can be run twice in a row.
  QObject::connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  // Mouse presses over an item view go to its viewport, not to the view itself, so the filter has
  // to sit there. popUpMenuAt compares against the same viewports.
  m_lvw2->viewport()->installEventFilter(this);
  m_list1->viewport()->installEventFilter(this);
}

// The right button over the repeated list (with rows) or the library list.
bool Form处理相同内容::popUpMenuAt(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::MouseButtonPress) return false;
  if (static_cast<QMouseEvent*>(e)->button() != Qt::RightButton) return false;
  if (watched == m_lvw2->viewport() && m_lvw2->count() > 0) {
    Moddrawback::setPopupMenuBack(*this, kDeleteMenuPosition);
    // popup() returns at once and the chosen entry runs later through its own handler, so no
    // command starts inside the event filter.
    m_deleteMenu->popup(QCursor::pos());
    return true;
  }
  if (watched == m_list1->viewport()) {
    Moddrawback::setPopupMenuBack(*this, kLibraryMenuPosition);
    m_libraryMenu->popup(QCursor::pos());
    return true;
  }
  return false;
}

void Form处理相同内容::buildLibDeleteMenu() {
  try {
    while (m_libDeleteEntries.size() > 1) {
      // Deleting a QAction also takes it out of its menu, so the menu and m_libDeleteEntries stay
      // in step.
      delete m_libDeleteEntries.back();
      m_libDeleteEntries.pop_back();
    }
    for (int i = 0; i < m_list1->count(); ++i) {
      QAction* entry = m_libDeleteEntries.front();
      if (i > 0) {
        entry = m_libDeleteMenu->addAction(QString());
        entry->setObjectName(arrayName(kLibDeleteName, i));
        QObject::connect(entry, &QAction::triggered, this,
                         [this, entry] { libDeleteChosen(*entry); });
        m_libDeleteEntries.push_back(entry);
      }
      // The data holds the library's number, counted from 1 like the row tags, while the object
      // name counts from 0. The third library has i = 2, carries "3" and is named with (2).
      entry->setData(QString::number(i + 1));
      entry->setText(kLibDeleteCaption + m_filePath.getFileTitleName(m_list1->item(i)->text()));
    }
  } catch (const std::exception&) {
  }
}

// The number is read from the entry when it is chosen, so entry 0 needs no new connection when
// buildLibDeleteMenu gives it other data.
void Form处理相同内容::libDeleteChosen(const QAction& entry) {
  deleteSameSizeType(rowNumber(entry.data().toString()));
}

void Form处理相同内容::Combo1_Click() {
  // The indexes follow the order of the deletion entries in buildMenus, so the combo box's items
  // must keep that order too. An index outside 0 to 6, such as -1 for no choice, deletes nothing.
  switch (m_combo1->currentIndex()) {
    case 0:
      return deleteSelectedRepeated();
    case 1:
      return deleteSameSize();
    case 2:
      return deleteSameSizeType(0);
    case 3:
      return deleteSameSizeTitle();
    case 4:
      return deleteSameSizeTitleType();
    case 5:
      return deleteSelectedParent();
    case 6:
      return deleteAllRepeated();
    default:
      return;
  }
}

// ---- Selection ----

namespace {

// Whether row r of both lists shows exactly the same texts in `columns`.
bool sameColumns(ListItem& original, ListItem& repeated, const std::vector<int>& columns) {
  // The shown texts are compared exactly, including upper and lower case, and the first difference
  // settles it. With size and type asked for, equal sizes but "txt" against "TXT" give false.
  for (int c : columns) {
    if (original.subItem(c) != repeated.subItem(c)) return false;
  }
  return true;
}

std::vector<int> columnsOf(Form处理相同内容::SelectBy by) {
  using By = Form处理相同内容::SelectBy;
  switch (by) {
    case By::Size:
      return {kSize};
    case By::SizeType:
      return {kSize, kDocType};
    case By::SizeTitle:
      return {kSize, kTitle};
    case By::SizeTitleType:
      return {kDocType, kSize, kTitle};
  }
  return {};
}

// Selects exactly the rows r (from 1) of `list` whose wanted[r] is set, as
// runs of rows: a selection held row by row would make every repaint walk
// all of its rows.
void selectRows(QAbstractItemView& list, const std::vector<bool>& wanted) {
  QAbstractItemModel* model = list.model();
  // At least one column keeps `columns - 1` below from becoming -1, which would make an invalid
  // index.
  const int columns = qMax(1, model->columnCount());
  // Element 0 of `wanted` is unused because rows count from 1, so the last usable row is its size
  // less one. The smaller of that and the model's row count keeps both accesses in range.
  const int rows = qMin<int>(model->rowCount(), static_cast<int>(wanted.size()) - 1);
  QItemSelection selection;
  for (int r = 1; r <= rows; ++r) {
    if (!wanted[r]) continue;
    int last = r;
    while (last < rows && wanted[last + 1]) ++last;
    // Model rows count from 0, list rows from 1. If rows 2, 3 and 4 are wanted, r is 2 and last is
    // 4, and one range covers model rows 1 to 3 over all columns.
    selection.select(model->index(r - 1, 0), model->index(last - 1, columns - 1));
    // The loop's ++r then also passes over nothing wanted: it lands on last + 1, which is either
    // unwanted or past the end.
    r = last;
  }
  // The new selection replaces the old one in a single change. When no row is wanted the selection
  // is empty and this simply deselects everything.
  list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

void Form处理相同内容::selectSameColumns(SelectBy by) {
  if (busy()) return;
  Run run(*this);
  const platform::ui::WaitCursorScope wait;
  // Indexed by the value of SelectBy, so the entries must stay in the order of that enumeration.
  static const struct {
    const char* message;
    const char* failure;
  } texts[] = {{"Select books at the same size finished.", "error: "},
               {"Selecting books the same size and doc type finished.", "error: "},
               {"Selecting books the same size and title finished.", "error: "},
               {"Selecting books the same size, title and doc type finished.", "Error: "}};
  const auto& text = texts[static_cast<int>(by)];
  try {
    // One element more than there are rows, so that same[r] can use the row number counted from 1.
    std::vector<bool> same(m_lvw2->count() + 1, false);
    for (int r = m_lvw2->count(); r >= 1; --r) {
      ListItem* original = m_lvw1->item(r);
      ListItem* repeated = m_lvw2->item(r);
      if (original == nullptr || repeated == nullptr) {
        throw platform::Error(QStringLiteral("Index out of bounds"), 35600);
      }
      same[r] = sameColumns(*original, *repeated, columnsOf(by));
    }
    // Both lists are changed only after every row has been compared. An error in the loop
    // therefore leaves the earlier selection as it was and shows only the error text.
    selectRows(*m_lvw1, same);
    selectRows(*m_lvw2, same);
    m_run->holdText(QString::fromLatin1(text.message), 1);
  } catch (const std::exception&) {
    m_run->holdText(QString::fromLatin1(text.failure) + platform::currentFailureDescription(), 1);
  }
}

void Form处理相同内容::menu_选中全部_Click() {
  if (busy()) return;
  Run run(*this);
  const platform::ui::WaitCursorScope wait;
  try {
    const std::vector<bool> all(m_lvw2->count() + 1, true);
    selectRows(*m_lvw1, all);
    selectRows(*m_lvw2, all);
  } catch (const std::exception&) {
    m_run->holdText(QStringLiteral("ERROR: ") + platform::currentFailureDescription(), 1);
  }
}

// ---- Deleting ----

void Form处理相同内容::showDeleting(qint32 libraryIndex, qint32 id) {
  // Serves the display only: an exception while looking up the title is swallowed so that it can't
  // end the deletion. The id may be a book's or, from deleteSelectedParent, a class's.
  try {
    store::Library* store = libraryIndex >= 1 && libraryIndex <= libCount()
                                ? m_libBooks[libraryIndex - 1].get()
                                : nullptr;
    // The path comes from the result's libraries, whose numbers the rows carry, and is checked
    // against that list's own length rather than that of m_libBooks.
    const QString path = libraryIndex >= 1 && libraryIndex <= m_resultLibraries.size()
                             ? m_resultLibraries[libraryIndex - 1]
                             : QString();
    const QString title = store != nullptr ? store->BTByID(id) : QString();
    // Shown at the next letting of messages, which comes after the row.
    m_run->holdText(QStringLiteral("Deleting <") + m_filePath.getFileTitleName(path) +
                        QStringLiteral(": ") + title + QStringLiteral(" ..... "),
                    1);
  } catch (const std::exception&) {
  }
}

void Form处理相同内容::removePairRow(qint32 row) {
  // Each list has its own try block, so a failure in one doesn't keep the row in the other, which
  // would put every later pair out of step.
  for (toolkit::ReportListView* list : {m_lvw2, m_lvw1}) {
    try {
      list->remove(row);
      if (list->count() == 0) continue;
      // After removing row 3 of 5 this is row 3, the former row 4. After removing row 5 of 5 the
      // count is 4, so row 4 is taken.
      ListItem* next = list->item(qMin(row, list->count()));
      // Selecting a selected row again still costs a selection change.
      if (!next->isSelected()) next->setSelected(true);
    } catch (const std::exception&) {
    }
  }
}

// What becomes of one pair row when its repeated book is to be deleted.
Form处理相同内容::RowOutcome Form处理相同内容::deleteRepeatedOfRow(qint32 row) {
  // The checks run from cheap to costly: the pair's numbers first, then the class's lock, and last
  // the reading of both books. Nothing is deleted until all of them have passed.
  ListItem* repeated = m_lvw2->item(row);
  if (repeated == nullptr) throw platform::Error(QStringLiteral("Index out of bounds"), 35600);
  const qint32 id = rowNumber(repeated->text());
  store::Library& store = storeOfRow(*repeated);
  if (isItsOwnOriginal(row)) return RowOutcome::Kept;
  // Only classes carry passwords: a book is locked when its class is.
  LockedClasses& locked = m_runLookups.locks.try_emplace(&store, store).first->second;
  // The book's class is looked up only when the store has locked classes at all, which saves a
  // query per row otherwise.
  if (locked.any() && locked(store.pidByID(id))) return RowOutcome::Locked;
  // The bytes are compared directly before the deletion. A missing original row counts as
  // differing, so a repeated book is not deleted without a counterpart.
  ListItem* original = m_lvw1->item(row);
  if (original == nullptr || !sameContents(bookOfRow(*original), bookOfRow(*repeated))) {
    return RowOutcome::Differs;
  }
  // A deletion the store declines is reported as Kept: the pair stays in the lists and no count
  // shows it.
  return store.deleteNRRecWithBT(id) ? RowOutcome::Deleted : RowOutcome::Kept;
}

Form处理相同内容::BookAt Form处理相同内容::bookOfRow(const ListItem& row) const {
  // A row with tag "2" and text "145" gives {2, 145}. Ids are unique only within one library, so
  // the two numbers belong together.
  return {rowNumber(row.tag()), rowNumber(row.text())};
}

// Equal checksums and sizes make candidates only: a forged or chance pair
// of one CRC-32 holds other bytes.
bool Form处理相同内容::sameContents(const BookAt& a, const BookAt& b) {
  // Fails for a library number out of range, for a library that isn't open and when getNR gives no
  // bytes. An empty book therefore never counts as a copy of another.
  const auto contentOf = [this](const BookAt& book, QByteArray& bytes) {
    if (book.first < 1 || book.first > libCount() || !m_libBooks[book.first - 1]) return false;
    return m_libBooks[book.first - 1]->getNR(book.second, bytes) > 0;
  };
  QByteArray first;
  QByteArray second;
  // The second book is read only if the first could be, and the bytes are compared only when both
  // were.
  return contentOf(a, first) && contentOf(b, second) && first == second;
}

qint32 Form处理相同内容::onlyCopiesUnder(qint32 lib, qint32 parent) {
  // `lib` indexes m_libBooks directly, so it must be the number of an open library, counted from
  // 1.
  store::Library& store = *m_libBooks[lib - 1];
  // Remembers the answer for each book, since the group comparison below asks about the same books
  // many times and each walk costs a query per level.
  QHash<qint32, bool> insideOf;
  const auto inside = [&](const BookAt& book) {
    // Class ids of different libraries can't be compared, so a book under another library number
    // is outside without a walk.
    if (book.first != lib) return false;
    const auto known = insideOf.constFind(book.second);
    if (known != insideOf.constEnd()) return *known;
    bool found = false;
    // The walk up ends at the root (parent 0) or after a depth no tree has.
    qint32 at = book.second;
    for (int depth = 0; depth < 10000 && at > 0 && !found; ++depth) {
      // The first step goes from the book to its class, so a book directly in `parent` is found at
      // once. With parent 40 and a book in class 52 below it, the walk visits 52, then 40, and
      // stops.
      at = store.pidByID(at);
      found = at == parent;
    }
    insideOf.insert(book.second, found);
    return found;
  };
  // Each pair row joins its repeated book to the group of its original.
  QHash<BookAt, std::vector<BookAt>> groups;
  for (qint32 r = 1; r <= m_lvw2->count(); ++r) {
    ListItem* original = m_lvw1->item(r);
    ListItem* repeated = m_lvw2->item(r);
    if (original == nullptr || repeated == nullptr) continue;
    // Pairs with the same original make one group: rows (A, B) and (A, C) give {A, B, C}. B and C
    // can then serve as each other's copy although no row pairs them.
    std::vector<BookAt>& members = groups[bookOfRow(*original)];
    if (members.empty()) members.push_back(bookOfRow(*original));
    members.push_back(bookOfRow(*repeated));
  }
  qint32 only = 0;
  for (const std::vector<BookAt>& members : std::as_const(groups)) {
    for (const BookAt& book : members) {
      if (!inside(book)) continue;
      // The contents are compared again because a group holds only candidates. With A and B inside
      // and C outside, where C equals A but not B, only B is counted. The file reads come last in
      // the condition, after the cheap tests.
      const bool copied = std::any_of(members.begin(), members.end(), [&](const BookAt& other) {
        return other != book && !inside(other) && sameContents(book, other);
      });
      // A book that can't be read matches nothing and lands here too, which makes
      // deleteSelectedParent keep the class.
      if (!copied) ++only;
    }
  }
  return only;
}

// A cache file made elsewhere can pair a row with itself: deleting the copy
// would delete the only book.
bool Form处理相同内容::isItsOwnOriginal(qint32 row) {
  ListItem* original = m_lvw1->item(row);
  ListItem* repeated = m_lvw2->item(row);
  if (original == nullptr || repeated == nullptr) return false;
  // Different ids can't be the same book of one library, so the paths are compared only for equal
  // ids.
  if (rowNumber(original->text()) != rowNumber(repeated->text())) return false;
  const qint32 a = rowNumber(original->tag()), b = rowNumber(repeated->tag());
  if (a == b) return true;
  // Gives a library's canonical path, worked out once per run and number. A number outside the
  // result's libraries stands for itself as text.
  const auto pathOf = [this](qint32 lib) {
    if (lib < 1 || lib > m_resultLibraries.size()) return QString::number(lib);
    auto known = m_runLookups.canonicalPaths.find(lib);
    if (known == m_runLookups.canonicalPaths.end()) {
      known =
          m_runLookups.canonicalPaths.insert(lib, canonicalLibraryPath(m_resultLibraries[lib - 1]));
    }
    return *known;
  };
  // The same library can be listed under two numbers. Rows with id 145 in libraries 1 and 3 are
  // one book if both paths have the same canonical form.
  return pathOf(a) == pathOf(b);
}

// The pair leaves the lists only when its book was really deleted; in the other cases it stays for
// the user to see.
void Form处理相同内容::deleteAndCount(qint32 row, DeletionCounts& counts) {
  switch (deleteRepeatedOfRow(row)) {
    case RowOutcome::Deleted:
      removePairRow(row);
      ++counts.deleted;
      break;
    case RowOutcome::Locked:
      ++counts.lockedOut;
      break;
    case RowOutcome::Differs:
      ++counts.differing;
      break;
    case RowOutcome::Kept:
      break;
  }
}

void Form处理相同内容::startDeletionRun() {
  // Must run before the first row of a run. The locks are keyed by store address and the paths by
  // library number, and both can mean something else once the list or the result has changed.
  m_runLookups = {};
}

bool Form处理相同内容::rowLookedAt(qint64 done, qint64 total) {
  setProgress(done, total);
  // Messages run before the stop flag is read, so a Stop clicked during this turn ends the run
  // after the present row.
  m_run->turn();
  return m_run->stopRequested();
}

// Books deleted before the error stay deleted and their pairs stay removed; only the summary of
// finishDeletion is missing.
void Form处理相同内容::deletionFailed() {
  m_run->clearStop();
  setStatusText(QStringLiteral("error: ") + platform::currentFailureDescription(), 1);
}

// Also runs after a stop, so the counts cover the rows handled until then. Twelve deleted and
// three differing give "12 books deleted. 3 books differ in content from their original and were
// kept."
void Form处理相同内容::finishDeletion(const QString& finished, const DeletionCounts& counts) {
  m_lvw1->update();
  m_lvw2->update();
  setStatusText(finished, 1);
  QString text = QString::number(counts.deleted) + QStringLiteral(" books deleted.");
  if (counts.lockedOut > 0) {
    text += QLatin1Char(' ') + store::leftOutText(counts.lockedOut, QStringLiteral("books"));
  }
  if (counts.differing > 0) {
    text += QLatin1Char(' ') + QString::number(counts.differing) +
            QStringLiteral(" books differ in content from their original and were kept.");
  }
  if (counts.onlyCopies > 0) {
    text += QStringLiteral(" The class holds the only copy of ") +
            QString::number(counts.onlyCopies) + QStringLiteral(" books and was kept.");
  }
  setStatusText(text, 2);
  // Counts the pairs still listed, not the books in the libraries.
  setStatusText(QString::number(m_lvw2->count()) + QStringLiteral(" books left."), 3);
}

void Form处理相同内容::deleteByCriterion(DeleteBy by, qint32 libraryIndex) {
  if (busy()) return;
  Run run(*this);
  const platform::ui::WaitCursorScope wait;
  startDeletionRun();
  DeletionCounts counts;
  try {
    const qint32 total = m_lvw2->count();
    // Rows go from last to first because removing a pair moves up only the rows after it. After
    // row 7 is removed, rows 6 to 1 still have their numbers.
    for (qint32 n = total; n > 0; --n) {
      ListItem* original = m_lvw1->item(n);
      ListItem* repeated = m_lvw2->item(n);
      if (original == nullptr || repeated == nullptr) {
        throw platform::Error(QStringLiteral("Index out of bounds"), 35600);
      }
      // Stays true for DeleteBy::All, which compares no columns.
      bool wanted = true;
      switch (by) {
        case DeleteBy::Size:
          wanted = sameColumns(*original, *repeated, {kSize});
          break;
        case DeleteBy::SizeType:
          // The library is tested before the columns: with libraryIndex 2, a row tagged 3 is
          // passed over whatever its size and type.
          wanted = (libraryIndex == 0 ||
                    (libraryIndex > 0 && libraryIndex == rowNumber(repeated->tag()))) &&
                   sameColumns(*original, *repeated, {kSize, kDocType});
          break;
        case DeleteBy::SizeTitle:
          wanted = sameColumns(*original, *repeated, {kTitle, kSize});
          break;
        case DeleteBy::SizeTitleType:
          wanted = sameColumns(*original, *repeated, {kTitle, kSize, kDocType});
          break;
        case DeleteBy::All:
          break;
      }
      if (wanted) {
        // Panel 1 is painted only when messages run: the store's title of
        // a row looked at in between would be read for nothing.
        if (m_run->turnDue()) showDeleting(rowNumber(repeated->tag()), rowNumber(repeated->text()));
        // This may remove the pair, so `original` and `repeated` must not be used after it.
        deleteAndCount(n, counts);
      }
      // With 10 rows, n = 10 reports 1 and n = 1 reports 10. The total stays the count at the
      // start although the list shrinks.
      if (rowLookedAt(total - n + 1, total)) break;
    }
    finishDeletion(QStringLiteral("Deletion Finished."), counts);
  } catch (const std::exception&) {
    deletionFailed();
  }
}

void Form处理相同内容::deleteSameSize() {
  deleteByCriterion(DeleteBy::Size, 0);
}
void Form处理相同内容::deleteSameSizeType(qint32 libraryIndex) {
  deleteByCriterion(DeleteBy::SizeType, libraryIndex);
}
void Form处理相同内容::deleteSameSizeTitle() {
  deleteByCriterion(DeleteBy::SizeTitle, 0);
}
void Form处理相同内容::deleteSameSizeTitleType() {
  deleteByCriterion(DeleteBy::SizeTitleType, 0);
}
// No column is compared here, but each row still passes the own-original, lock and content checks
// of deleteRepeatedOfRow.
void Form处理相同内容::deleteAllRepeated() {
  deleteByCriterion(DeleteBy::All, 0);
}

void Form处理相同内容::deleteSelectedRepeated() {
  if (busy()) return;
  Run run(*this);
  const platform::ui::WaitCursorScope wait;
  DeletionCounts counts;
  startDeletionRun();
  try {
    // The selected rows are collected first because removePairRow selects the next row after each
    // removal. Reading the selection during the run would take in books the user never chose.
    std::vector<qint32> rows;
    for (qint32 i = 1; i <= m_lvw2->count(); ++i) {
      if (m_lvw2->item(i)->isSelected()) rows.push_back(i);
    }
    const qint64 total = static_cast<qint64>(rows.size());
    // The highest row goes first so that the collected numbers stay valid: of rows 2, 5 and 7,
    // removing 7 leaves 2 and 5 in place. For those three, k = 2 reports 1 of 3.
    for (qint64 k = total - 1; k >= 0; --k) {
      deleteAndCount(rows[k], counts);
      if (rowLookedAt(total - k, total)) break;
    }
    finishDeletion(QStringLiteral("Deletion Finished."), counts);
  } catch (const std::exception&) {
    deletionFailed();
  }
}

void Form处理相同内容::deleteSelectedParent() {
  if (busy()) return;
  Run run(*this);
  const platform::ui::WaitCursorScope wait;
  startDeletionRun();
  try {
    // Works on the current row, not on the selected ones. Without a current row the error below
    // ends the run through deletionFailed.
    ListItem* row = currentRow(*m_lvw2);
    if (row == nullptr) {
      throw platform::Error(QStringLiteral("Object variable or With block variable not set"), 91);
    }
    const qint32 position = row->index();
    store::Library& store = storeOfRow(*row);
    const qint32 parent = store.pidByID(rowNumber(row->text()));
    showDeleting(rowNumber(row->tag()), parent);
    DeletionCounts counts;
    // Parent 0 is a book no longer there, and the root class holds the
    // whole library: neither is deleted.
    if (parent <= kRootClass) {
      // The counts are still zero here, so the panels show the refusal together with "0 books
      // deleted."
      finishDeletion(QStringLiteral("Root class can't be deleted."), counts);
      return;
    }
    // The lock is asked of the store directly, since a single class doesn't need the lookup table
    // that the row runs keep.
    if (store.isLocked(parent)) {
      counts.lockedOut = 1;
    } else if (!isItsOwnOriginal(position)) {
      // The class goes only when every listed book in it keeps a copy
      // outside it.
      counts.onlyCopies = onlyCopiesUnder(rowNumber(row->tag()), parent);
      // Both conditions must hold for a removal: no only copy was counted, and the store reports
      // the class as deleted. If deletePath returns false, the pair stays and the count remains 0.
      if (counts.onlyCopies == 0 && store.deletePath(parent)) {
        removePairRow(position);
        counts.deleted = 1;
      }
    }
    finishDeletion(QStringLiteral("Deletion Finished"), counts);
  } catch (const std::exception&) {
    deletionFailed();
  }
}

}  // namespace tools
