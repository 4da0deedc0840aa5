#pragma once

#include <QString>

#include "browser/library_history_list.h"
#include "foundation/command_line.h"

class QComboBox;
namespace store {
class Library;
}  // namespace store
struct CommonDialog;

namespace browser {

// Opens libraries in the browser, one sequence for every way: the file
// dialog, the history box and menu, a path given, and the start. It keeps
// the open library's path, the table names it opens, the folder the file
// dialog starts in and the libraries opened before.
class LibraryOpener {
 public:
  // What the window does around an opening.
  class Window {
   public:
    virtual ~Window() = default;
    // Everything the window keeps of the library being left, written while
    // its viewer still holds the reading position.
    virtual void saveSettings() = 0;
    // The history's entries changed: the menu lists them again.
    virtual void historyChanged() = 0;
    virtual void stopViewer() = 0;
    // The window forgets what it showed of the library left: the
    // selection history, the node shown, the lists and the pane in front.
    virtual void forgetShown() = 0;
    // The store the libraries open in.
    virtual store::Library& store() = 0;
    // The search modes and the letter bar of the library just opened.
    virtual void prepareForLibrary() = 0;
    // The settings section of the library opened by a command.
    virtual void readLibrarySettings() = 0;
    virtual void showTree(const QString& caption) = 0;
    virtual void emptyTree() = 0;
    // The node and reading position the library was left on, and the layout.
    virtual void restorePlace() = 0;
    virtual void showmsg(const QString& text, int kind) = 0;
  };

  LibraryOpener(QComboBox& historyBox, Window& window);

  // Opens the library at `path` behind its password; true when it is open.
  // A file that is no library leaves the open one open.
  bool execDB(const QString& path);
  // The file dialog, starting at workPath, else at the open library, else in
  // the folder of the personal library; the library picked is opened.
  void openPicked(CommonDialog& dialog);
  // The library of the start: the command line's first item when it is a
  // library, nothing when it is not; without items the library used last,
  // opened without saving anything first, and with none used last the
  // personal library (see openPersonalLibrary).
  void openStartLibrary(const ModUI::cmdLineRec& commandLine);

  // The history: see LibraryHistoryList.
  bool addLibHistory(const QString& path);
  // Writes the history, dropping the entries whose files are gone.
  void saveLibHistory();
  int loadLibHistory();
  const LibraryHistoryList& history() const { return m_history; }
  LibraryHistoryList& history() { return m_history; }

  // The open library's path; empty with none.
  const QString& currLibPath() const { return m_currLibPath; }
  void setCurrLibPath(const QString& path) { m_currLibPath = path; }
  const QString& treeTabName() const { return m_treeTabName; }
  const QString& nrTabName() const { return m_nrTabName; }
  // The table names, "tree" and "nr" for empty ones.
  void setTableNames(const QString& tree, const QString& nr);
  // The file the file dialog answered last, where the next one starts.
  const QString& workPath() const { return m_workPath; }
  void setWorkPath(const QString& path) { m_workPath = path; }
  // "VORN Browser -- " and the open library's path, marked when the library
  // opened read-only.
  QString libraryCaption() const;
  // What the open library, opened read-only, leaves out (changes made
  // later, its log), or why it opened read-only, in the status; shown once
  // the place in it is restored, whose status it replaces.
  void showOpenNotice();

 private:
  // Who opens a library: a command, leaving the one open, or the start.
  enum class Opening { ByCommand, AtStart };
  void openPersonalLibrary();
  bool openLibrary(const QString& path, Opening how);
  bool openStoreOn(const QString& path, const QString& treeTable, const QString& nrTable);

  Window& m_window;
  LibraryHistoryList m_history;
  QString m_currLibPath;
  QString m_treeTabName = QStringLiteral("tree");
  QString m_nrTabName = QStringLiteral("nr");
  QString m_workPath;
};

}  // namespace browser
