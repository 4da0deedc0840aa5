#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/event.h"
#include "tools/core/dup_search.h"

class CMediaShow;
class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class ListItem;
}
namespace toolkit {
class CommandRun;
class CommandRunControls;
class ReportListView;
class RichTextBox;
}  // namespace toolkit

namespace tools {

// The duplicate books window: it searches the libraries of its list for
// books with equal content (equal stored CRC-32), shows them as pairs of
// original (`lvw1`) and repeated copy (`lvw2`), row n of one list beside row
// n of the other, keeps a result in a cache file, and shows the two books of
// a pair in its two viewers. One modeless window serves the whole program.
//
// While a search, list fill, cache save or load or Adjust runs, the window
// lets messages run but refuses its other commands; Stop works throughout,
// and a close waits for the run to end.
class Form处理相同内容 : public QMainWindow {
 public:
  static Form处理相同内容& instance();
  ~Form处理相同内容() override;

  // The caller's library: its path is the first list entry when the window
  // loads, its image lists give the rows' icons. A loaded window only takes
  // the new store and path. The window never closes it.
  void setCbook(store::Library& store);

  // ---- Commands (buttons) ----
  void Command1_Click();   // Insert library
  void Command2_Click();   // Remove selected libraries
  void Command3_Click();   // Search
  void Command4_Click();   // Adjust
  void Command5_Click();   // Exchange
  void Command6_Click();   // Remove pairs
  void Command8_Click();   // Stop
  void Command9_Click();   // Save Cache
  void Command10_Click();  // Load Cache
  void Command11_Click();  // Save List
  void Command12_Click();  // Load List
  void Command13_Click();  // one down
  void Command14_Click();  // one up
  void Command15_Click();  // to the bottom
  void Command16_Click();  // to the top

  // ---- The result lists ----
  void lvw1_Click();
  void lvw2_Click();
  void lvw1_DblClick();
  void lvw2_DblClick();
  // A key released in list 1 or 2 (Qt key and modifiers).
  void lvwKeyUp(int side, int key, Qt::KeyboardModifiers modifiers);
  // Shows the current row of list `side` (1 or 2) in its viewer.
  void showRowBook(int side);
  // Swaps text, tag and columns 2 to 8 of the two rows keyed `key`.
  bool exchangePair(const QString& key);
  // The first row of 1 to lastRow of `lvw1` in class `pid` of library
  // `libraryIndex`; 0 when none.
  qint32 findOriginalInClass(qint32 pid, qint32 libraryIndex, qint32 lastRow);

  // ---- Result and cache ----
  bool saveCacheFile();
  // Reads a cache file chosen by the user; the number of groups read, 0 when
  // cancelled or refused. A well-formed file replaces the library list.
  qint32 loadCacheFile(DupCache& cache);
  bool showDupGroups();
  void closeSearchLibs();
  void clearDupGroups();

  // ---- Menus, selection and deletion ----
  // Rebuilds the per-library deletion entries from the library list.
  void buildLibDeleteMenu();
  // Runs the deletion mode chosen in Combo1.
  void Combo1_Click();
  // Selects the pairs whose two rows show the same texts in the compared
  // columns and deselects the others; "Sel All" selects every pair.
  enum class SelectBy { Size, SizeType, SizeTitle, SizeTitleType };
  void selectSameColumns(SelectBy by);
  void menu_选中全部_Click();
  // The deletion modes: each deletes repeated books through the store of
  // their row's library, last row first, and removes their pairs.
  void deleteSelectedRepeated();
  void deleteSameSize();
  // 0: every library; n > 0: only the rows of library n; other numbers: none.
  void deleteSameSizeType(qint32 libraryIndex);
  void deleteSameSizeTitle();
  void deleteSameSizeTitleType();
  // Deletes the class holding the current repeated book, never the root.
  void deleteSelectedParent();
  void deleteAllRepeated();
  void showDeleting(qint32 libraryIndex, qint32 id);
  // Removes pair `row` (from 1) and selects the row now there, or the last.
  void removePairRow(qint32 row);

  // Writes `text` into status panel 1 to 3 and lets pending messages run
  // (while a command runs, at its run's turns).
  void setStatusText(const QString& text, int panel);

  // ---- State ----
  const LibBookList& libBooks() const { return m_libBooks; }
  qint32 libCount() const { return static_cast<qint32>(m_libBooks.size()); }
  const std::vector<dupGroup>& dupGroups() const { return m_dupGroups; }
  qint32 groupCount() const { return static_cast<qint32>(m_dupGroups.size()); }
  bool cacheDirty() const { return m_cacheDirty; }
  bool stopRequested() const;
  bool isRunning() const;
  QString panelText(int panel) const;

  toolkit::ReportListView& lvw1() { return *m_lvw1; }
  toolkit::ReportListView& lvw2() { return *m_lvw2; }
  QListWidget& List1() { return *m_list1; }
  CMediaShow* cmedia1() { return m_cmedia1.get(); }
  CMediaShow* cmedia2() { return m_cmedia2.get(); }
  QProgressBar& progressBar() { return *m_progress; }

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Run;
  friend class Run;

  enum class DeleteBy { Size, SizeType, SizeTitle, SizeTitleType, All };
  enum class RowOutcome { Deleted, Kept, Locked, Differs };
  struct DeletionCounts {
    qint32 deleted = 0;
    qint32 lockedOut = 0;
    // Pairs of equal checksum and size whose contents differ: kept.
    qint32 differing = 0;
    // Books of a class left because it holds their only copy.
    qint32 onlyCopies = 0;
  };
  // A book of a listed library: its library's number and its id.
  using BookAt = std::pair<qint32, qint32>;

  Form处理相同内容();
  void buildControls();
  void buildMenus();
  bool popUpMenuAt(QObject* watched, QEvent* e);
  void libDeleteChosen(const QAction& entry);
  void deleteByCriterion(DeleteBy by, qint32 libraryIndex);
  RowOutcome deleteRepeatedOfRow(qint32 row);
  bool isItsOwnOriginal(qint32 row);
  // True when both books hold the same decoded bytes; a book that cannot be
  // read holds no copy.
  bool sameContents(const BookAt& a, const BookAt& b);
  BookAt bookOfRow(const platform::ui::ListItem& row) const;
  // The number of listed books under class `parent` of library `lib` (the
  // class included) that have no copy of the same contents outside it.
  qint32 onlyCopiesUnder(qint32 lib, qint32 parent);
  void deleteAndCount(qint32 row, DeletionCounts& counts);
  // A deletion run starts: the locked classes are asked afresh.
  void startDeletionRun();
  // After each row: the progress bar, and pending messages when due; true
  // once a stop was asked for.
  bool rowLookedAt(qint64 done, qint64 total);
  // An error ends a run: the stop flag is cleared and the error shown.
  void deletionFailed();
  void finishDeletion(const QString& finished, const DeletionCounts& counts);
  void buildResultList(toolkit::ReportListView& list, bool withIndex);
  void load();
  void unload();
  void layoutViewers();
  void layoutAll();
  void setProgress(qint64 done, qint64 total);

  // Refuses a command while another runs.
  bool busy() const;
  DupProgress searchProgress();
  void searchRun();
  void loadRun();
  void adjustRun();
  QStringList listedPaths() const;
  bool isListed(const QString& path) const;
  void fillRow(platform::ui::ListItem& row, const dupRecord& r);
  void swapPair(const QString& key);
  void clickRow(int side);
  store::Library& storeOfRow(const platform::ui::ListItem& row);
  platform::ui::ListItem* currentRow(toolkit::ReportListView& list) const;
  void selectPartner(toolkit::ReportListView& other, const QString& key);

  store::Library* m_cbook = nullptr;
  QString m_cbookPath;
  bool m_loaded = false;
  LibBookList m_libBooks;
  // The libraries the records' numbers count: those of the last search or load.
  QStringList m_resultLibraries;
  std::vector<dupGroup> m_dupGroups;
  bool m_cacheDirty = false;
  // What a deletion run looks up once: the locked classes of each store and
  // the canonical paths of the result's libraries by number.
  struct RunLookups {
    std::map<const store::Library*, LockedClasses> locks;
    QHash<qint32, QString> canonicalPaths;
  };
  RunLookups m_runLookups;
  QString m_lastInsert;
  CommonDialog m_commonDialog1;
  clsFilePath m_filePath;

  std::unique_ptr<CMediaShow> m_cmedia1;
  std::unique_ptr<CMediaShow> m_cmedia2;
  std::vector<platform::Subscription> m_viewerEvents;

  QWidget* m_inner = nullptr;
  QLabel* m_label1 = nullptr;
  QLabel* m_label2 = nullptr;
  QLabel* m_label3 = nullptr;
  QLabel* m_label4 = nullptr;
  toolkit::RichTextBox* m_rt1 = nullptr;
  toolkit::RichTextBox* m_rt2 = nullptr;
  QComboBox* m_combo1 = nullptr;
  std::array<QPushButton*, 17> m_command{};
  toolkit::ReportListView* m_lvw1 = nullptr;
  toolkit::ReportListView* m_lvw2 = nullptr;
  QListWidget* m_list1 = nullptr;
  std::array<QLabel*, 3> m_panels{};
  QMenu* m_deleteMenu = nullptr;
  QMenu* m_libraryMenu = nullptr;
  QMenu* m_libDeleteMenu = nullptr;
  // menu_删除指定库s: entry 0 always, one more per library after a search.
  std::vector<QAction*> m_libDeleteEntries;
  QProgressBar* m_progress = nullptr;
  std::unique_ptr<toolkit::CommandRunControls> m_runControls;
  std::unique_ptr<toolkit::CommandRun> m_run;
};

}  // namespace tools
