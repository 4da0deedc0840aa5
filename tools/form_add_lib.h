#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

#include "foundation/cls_file_path.h"
#include "platform/event.h"
#include "store/progress.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
class CommandRunControls;
class QtComboBox;
class ReportListView;
}  // namespace toolkit

namespace tools {

// The add-or-export window of the manager's command-line modes: it adds the
// items of `ModUI::cmdLine` to a new library (option "n") or to an existing one
// ("a"), or exports the library named by item 1 into a folder ("x"). The
// target (a library file or the export folder) is chosen in `text1`; "&Go"
// runs the mode and may run it again; "&Quit" or the close box ends it.
//
// Calling order: setLibname, setExtname, exec(); nothing is read back. The
// window loads when it is first shown and reads the command line then; it opens its
// libraries on a store object of its own, which it releases when it closes.
class FormAddLib : public QDialog, private store::Progress {
 public:
  FormAddLib();
  ~FormAddLib() override;

  // True from the moment the window has loaded.
  bool isEnd() const { return m_isEnd; }
  // The word for a library in titles and messages; "" becomes "Library".
  void setLibname(const QString& name);
  // The extension of library files: trimmed, a "." put in front when
  // missing; ".zib" when never set before the window loads.
  void setExtname(const QString& ext);
  // New-library mode; the window sets it from the option letter when it
  // loads and clears it when it closes.
  void setNewZib(bool newZib) { m_newZib = newZib; }
  bool NewZib() const { return m_newZib; }
  QString libname() const { return m_libname; }
  QString extname() const { return m_extname; }

  // The window's own store; null before the window loads and after it
  // closes.
  store::Library* scbook() const { return m_scbook.get(); }
  // Whether a Go is running.
  bool going() const { return m_going; }

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing while a Go runs stops it; the window closes when it has ended.
  void done(int result) override;

 private:
  void buildControls();
  void load();
  void unload();

  QString defaultLibraryFile() const;
  // The item (from the command line) that `target` is, or lies in when the
  // item is a folder; "" when none.
  QString itemHolding(const QString& target) const;
  QString defaultExportPath() const;
  void fillPathList();
  void showStatus(const QString& text);
  void layListWallPaper();

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  QString openLibrary(const QString& path);
  // A target that is ready; false with the status line telling why when
  // the reason is more than the check's failure.
  // Open: refused, with the reason in the status line already.
  enum class Target { Ready, NotReady, Open };
  Target checkTargetLibrary();
  void addToLibrary();
  qint32 importPath(const QString& path);
  qint32 importFile(const QString& file);
  void exportLibrary(const QString& library, const QString& folder);
  void scbook_showMsg(qint32 hwnd, const QString& sMsg, bool& handled);

  // Yes at the overwrite question `question` about `path`, and the file
  // deleted; false when the answer was No, or when a store of this program
  // holds the file open (the status line then says so).
  bool overwriteAsked(const QString& path, const QString& question);
  void addToHistory(const QString& path);
  // The progress bar for a Go over `total` books.
  void startProgress(qint64 total);
  // The store's reports while a Go runs: each book it reads or writes moves
  // the bar, its texts go to the status line, the books it leaves out are
  // counted, and Stop ends its walk. A sink the store had before hears every
  // report too.
  void stepsDone(int steps) override;
  void leftOut(int books) override;
  void status(const QString& text) override;
  bool stopAsked() override;
  // Closes the library a failed Go left open.
  void closeLeftOpen();

  QString m_libname = QStringLiteral("Library");
  QString m_extname;
  bool m_newZib = false;
  bool m_isEnd = false;
  bool m_loaded = false;
  bool m_going = false;
  // The store's sink before the Go that runs.
  store::Progress* m_outerProgress = nullptr;
  // The empty files, and the pipes, sockets and devices, the imports of one
  // Go left out.
  qint32 m_emptyLeftOut = 0;
  qint32 m_specialLeftOut = 0;
  std::unique_ptr<store::Library> m_scbook;
  // The window's id, which its store's texts carry (looked up once: the
  // store reports every book).
  int m_windowId = 0;
  platform::Subscription m_showMsg;
  clsFilePath m_filePath;
  CommonDialog m_commonDialog1;
  // Rows of the path list before the summary row.
  int m_itemRows = 0;
  qint64 m_fileSum = 0;
  // Books the store reported left out under a locked class in this export.
  qint64 m_leftOut = 0;

  QComboBox* m_text1 = nullptr;
  std::unique_ptr<toolkit::QtComboBox> m_text1Box;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QPushButton* m_command3 = nullptr;
  toolkit::ReportListView* m_lvw1 = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
  // The busy guard, the status line's turns and the progress of a Go.
  std::unique_ptr<toolkit::CommandRunControls> m_runControls;
  std::unique_ptr<toolkit::CommandRun> m_run;
  platform::Subscription m_stopStore;
};

}  // namespace tools
