#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "bulk/work_rows.h"
#include "toolkit/core/command_run.h"

namespace platform::ui {
class ListControl;
}

namespace bulk {

// What the two bulk windows share without a window: the Stop flag, the status
// line, the busy state of a search, fill or run, and the binding of the list
// views to the work list they were filled from.
//
// Every search and computing button makes a new work list; each list view
// remembers the work list it was last filled from, and an engine run acts only
// on a list filled from the current one, so rows of a list whose work list
// another tab has replaced are never taken for the new list's rows.
class BulkFrame {
 public:
  virtual ~BulkFrame() = default;

  // Where status texts go (the window's status line); nothing without one.
  void setStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }
  // Writes the text into the status line and lets pending messages run;
  // while a search, fill or run goes on, at the command run's turns.
  void showStatus(const QString& text);
  // Lets pending messages run when a turn of the command run is due, so a
  // long loop that calls it after every row stays responsive without
  // handing every row to the event loop.
  void pumpNow() { m_run.turn(); }
  // True when pumpNow() would let messages run now.
  bool pumpDue() const { return m_run.turnDue(); }

  void stop() { m_run.requestStop(); }
  bool stopRequested() const { return m_run.stopRequested(); }
  // True while a search, a fill or an engine run is going on: the window
  // refuses its other commands meanwhile.
  bool busy() const { return m_run.busy(); }
  // Runs `work` as a run of the window's own: busy, the Stop flag and the
  // last error cleared first; answers what `work` answers.
  int runBusy(const std::function<int()>& work);
  // Called from the window's close: while a search, fill or run goes on it
  // is stopped, true is answered and `close` runs once it has ended.
  bool deferClose(std::function<void()> close) { return m_run.deferClose(std::move(close)); }
  // The window's command run: its busy guard, Stop and status turns.
  toolkit::CommandRun& commandRun() { return m_run; }

  // The work list's number; each new work list gets a higher one.
  quint64 generation() const { return m_generation; }
  // True when a search (not a computing button) made the current work list.
  bool filledBySearch() const { return m_filledBySearch; }
  // True when `list` was last filled from the current work list.
  bool holdsCurrentRows(const platform::ui::ListControl& list) const;
  // Why the last search, fill or run ended early on an error; "" otherwise.
  QString lastError() const { return m_lastError; }
  // What the last engine run left undone and why, one text per item (such as
  // a text in no known encoding), in the order met.
  const QStringList& notes() const { return m_notes; }

  virtual int workCount() const = 0;
  // Sets the list's columns to `layout`, widths from its present width.
  virtual void setupColumns(platform::ui::ListControl& list, Layout layout) = 0;
  // Empties the list and fills it from the work list in `layout`, hidden
  // while it is filled, letting messages run after each row; Stop ends it
  // with the rows filled so far. Every row's tag is its work-list row.
  void fillList(platform::ui::ListControl& list, Layout layout);

 protected:
  // Marks the window busy while it lives; the Stop flag and the last
  // error are cleared.
  class BusyScope {
   public:
    explicit BusyScope(BulkFrame& frame);
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    toolkit::CommandRun::Scope m_scope;
  };

  // Starts a new, empty work list.
  void beginWorkList(bool bySearch);
  void setSearchFilled() { m_filledBySearch = true; }
  void noteError(const QString& text) { m_lastError = text; }
  void addNote(const QString& text) { m_notes << text; }
  // Writes the text into the status line without letting messages run.
  void writeStatus(const QString& text);

  // Columns as (title, width in twips, negative for the default width); the
  // list loses its old ones.
  static void setColumns(platform::ui::ListControl& list,
                         const std::vector<std::pair<QString, double>>& columns);
  // Adds work-list row `row` (from 1) at the list's end in `layout`.
  virtual void addListRow(platform::ui::ListControl& list, int row, Layout layout) = 0;

  // The engine walk over the selected rows of `list`, last row first: for
  // each, "Processing<" + name + "> ..." in the status line, then `op` on
  // its work-list row; a done row is counted and leaves the list unless the
  // list keeps its rows (list 11). Stop ends the walk after the current row.
  // With rows left and none done, `nothingDone` goes into the status line.
  int walkSelected(platform::ui::ListControl& list, const QString& nothingDone,
                   const std::function<QString(int row)>& nameOf,
                   const std::function<bool(int row)>& op);

 private:
  std::function<void(const QString&)> m_status;
  // The status line is written at once (writeStatus): the run holds no text.
  toolkit::NoView m_noView;
  toolkit::CommandRun m_run{m_noView};
  quint64 m_generation = 0;
  bool m_filledBySearch = false;
  QString m_lastError;
  QStringList m_notes;
  QHash<const platform::ui::ListControl*, quint64> m_filledFrom;
};

// The work-list row a list item's tag names; 0 when the tag names none.
int rowOfTag(const QString& tag, int workCount);

// "Processing<" + name + "> ...", the status of a walk's row.
QString processingText(const QString& name);

}  // namespace bulk
