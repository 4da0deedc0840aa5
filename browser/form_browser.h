#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "browser/book_view.h"
#include "browser/bookmark_pane.h"
#include "browser/browser_settings.h"
#include "browser/explain_frame.h"
#include "browser/full_show.h"
#include "browser/letter_bar.h"
#include "browser/library_opener.h"
#include "browser/navigation.h"
#include "browser/picture_commands.h"
#include "browser/search_pane.h"
#include "browser/splitter_bar.h"
#include "browser/status_row.h"
#include "browser/tool_windows.h"
#include "browser/tree_pane.h"
#include "foundation/cls_file_path.h"
#include "platform/event.h"
#include "toolkit/core/command_run.h"
#include "toolkit/main_window.h"

class CMediaShow;
namespace store {
class Library;
}  // namespace store
class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

namespace platform::ui {
class TreeNode;
}

namespace viewers {
class ConversionWaits;
}  // namespace viewers

namespace toolkit {
class CommandRunControls;
class KeyedIconList;
class PictureBox;
class ReportListView;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace browser {

class TreeSelection;
class FormBook;

// The browser's main window: the library tree in its pane on the left, one
// of the list panes or the viewer container on the right, the button bar
// with the title and search boxes above, the history box, the full-screen
// button and the status bar. It lives from the program's start to its end:
// closing it saves the settings, releases the program's shared objects and
// ends the program; the close is never refused.
//
// Every control and menu entry carries its name as objectName. The window
// works in pixels; design places given in twips are converted once.
class FormQuillmoor书库浏览器 : public QMainWindow, public toolkit::MainWindow {
 public:
  // Builds the controls and menus and sets the presets: node colours, icon
  // type 3 and size 16, table names "tree" and "nr", pictures fitted, an
  // empty library history, text scale 1.0.
  FormQuillmoor书库浏览器();
  ~FormQuillmoor书库浏览器() override;

  // The load's steps under one trap: the first error ends them with "form
  // load error: " and its description in panel 2, the splash closed and the
  // normal pointer back; the clock, tool tips and wheel routing stay off.
  void Form_Load();
  // Each activation re-applies the picture view's and the text box's
  // wallpapers (stopping at the first error).
  void Form_Activate();

  // The window's status routine: kinds 0 and 1 write panel 1, 2 and 3 that
  // panel, 99 a modal box titled "Information"; after a panel text the
  // pending messages run. Errors are ignored.
  void showmsg(const QString& text, int kind);

  // ---- Settings ----
  // The system options, the open library's section and the view options.
  BrowserSettings& settings() { return *m_settings; }

  // ---- Layout ----
  // Nothing while minimised; otherwise the layout, the text pane's back
  // picture, the window's own background and the list wallpapers.
  void Form_Resize();

  // ---- Libraries ----
  // Opening libraries, their paths and the libraries opened before.
  LibraryOpener& libraryOpener() { return *m_opener; }
  void Command1_Click();
  void Combo1_Click(int index);

  // ---- Showing ----
  // The selected node shown, records gone to, the selection history and
  // the steps through the tree.
  Navigation& navigation() { return *m_navigation; }
  // Book `id` in the viewer, the tree and the status bar left as they are;
  // False when nothing was shown.
  bool showID(qint32 id) { return m_navigation->showID(id); }
  // A wheel notch while a picture is on view steps through the tree.
  void mousewhell(int wz, int wk) { m_navigation->mousewhell(wz, wk); }
  // Goes to record `id` as the navigation does, recorded.
  std::optional<bool> gotoBookID(std::int32_t id, bool showit) override;
  bool clearBackPic() override;
  void tvw1_Click();
  void ListView1_Click();
  void ListView1_DblClick();
  void ListView1_ColumnClick(int column);
  void ComLetter_Click(int index);

  // ---- Selection history ----
  void menu_undo1_Click();

  // ---- Stepping through the tree ----
  void Command5_Click();
  void Command6_Click();
  // The navigation's stepSelection(n), then the text of the text book
  // reached; empty for other nodes. With no step possible, the text of the
  // node still selected.
  std::optional<QString> showNextNR(std::int32_t n) override;

  // ---- Read marks, refresh, parent navigation, passwords ----
  // The tree's marks, refreshes and class children.
  TreePane& treePane() { return *m_treePane; }
  void menu_更改书库口令_Click();

  // Runs a command of the user unless one runs already (then false): a
  // click, key or wheel message arriving while a dispatch lets messages run
  // is refused.
  bool runCommand(const std::function<void()>& command);
  // The status bar's panels, the history box, the full-screen button and
  // the commands' progress and Stop.
  StatusRow& statusRow() { return *m_statusRow; }
  // The runner of the window's commands: their progress, Stop and texts.
  toolkit::CommandRun& commandRun() { return *m_run; }

  // ---- Search, bookmarks, notes and links ----
  // The search of Text1's key in Combo4's mode into ListView2, shown with
  // its count; the content modes search below the tree's selected class.
  void Combo4_Click() { m_search->search(); }
  // The selected hit's node selected in the tree, without showing it.
  void ListView2_DblClick() { m_search->goToSelectedHit(); }
  // The bookmark commands; the list's keys and the menu's shortcuts run
  // each of them once.
  BookmarkPane& bookmarks() { return *m_bookmarks; }
  void menu_bm去到选定书签_Click();
  void menu_bm标签改名_Click();
  void menu_bm返回_Click();
  void menu_bm删除选定_Click();
  void menu_bm全选_Click();
  void menu_bm删除所有_Click();

  // ---- Full-screen showing ----
  // "Full Screen Show": the selected book over the whole screen, in the
  // window that suits its format; "Full show is not available for this doc
  // type." for any other format and for a class.
  void menu_全屏幕浏览_Click() { m_fullShow->showSelected(); }
  // The reader, the picture browser and the full-window viewer.
  FullShow& fullShow() { return *m_fullShow; }

  // ---- What other windows call ----
  std::optional<QIcon> icon() const override;
  // The window's handle as the store and the viewer object carry it.
  int windowId() const override;
  toolkit::TextSelection* rt1() override;
  toolkit::PictureBox* Picture3() override;
  store::Library* cbooks() override;

  // ---- Explanation frame ----
  // Shows `nr` in Frame1 20 pixels below the window point (x, y), centred on
  // x, kept right of the splitter, above the point near the window's
  // bottom, 20 pixels inside its right edge (which wins in a narrow
  // window); an empty `nr` hides the frame.
  bool showExplain1(const QString& nr, int x, int y) override;
  // Hides Frame1 when it is visible.
  void rt1_Click();

  // ---- Splitter ----
  // A left press (button 1) at x of CommResize begins its drag: the grab
  // point and the viewer's oldxx take x.
  void CommResize_MouseDown(int button, int shift, int x, int y);
  // A drop at (x, y) of the picture: the splitter moves as on a viewer but
  // with this target's limit; the picture itself moves by the distance
  // dragged. The drag ends either way.
  void Picture1_DragDrop(QWidget& source, int x, int y);
  // The viewer's events, taken only when they carry the viewer host's id:
  // the splitter dropped on a viewer `xx` pixels from where it was grabbed,
  // and a text for panel 1.
  void cmedia_resize(qint32 id, qint32 xx, bool& handled);
  void cmedia_showMsg(qint32 id, const QString& sMsg, bool& handled);
  // The sizing pointer near the splitter's centre line below the tree's
  // top, over the background alone; the default pointer elsewhere.
  void Form_MouseMove(int x, int y);
  // The splitter's drag, grab point and least width.
  SplitterBar& splitter() { return *m_splitter; }

  // ---- Appearance ----
  // The fonts, back colours and wallpapers of the settings onto the
  // window's controls, each control's step on its own: a step that fails
  // (a colour "not set") is skipped. Wallpapers go only onto visible
  // panes whose target is in use.
  bool setAllFont() override;
  bool setAllBackColor() override;
  bool setAllBackWallPaper() override;
  // The text pane's font (the font dialog on textFont) and back colour.
  void Command2_Click();
  void Command3_Click();

  // ---- Picture commands ----
  // Pictures fitted to the viewer or at their own size; the selected node
  // shown again in the new mode.
  void menu_图像扩展_Click();
  void menu_图片加边框_Click();
  // The picture commands' wallpaper, export and desktop program.
  void menu_设为桌面墙纸_Click();
  void menu_exportPictoFile_Click();
  void menu_用notepad打开_Click();
  // A left press (button 1) at (x, y) begins the picture's drag, any other
  // button pops up the "&Picture" menu there.
  void Picture1_MouseDown(int button, int shift, int x, int y);
  // Data dropped from another program: a picture, or the first file of a
  // file list loaded as one, shown in the picture box and never stored.
  // The drop's effect; a failure is told in a message box.
  Qt::DropAction Picture1_OLEDragDrop(const QMimeData& data);

  // ---- Clock ----
  // Every 2 seconds: the study-time check (which may hold a rest); while
  // the window is shown, enabled and not behind a modal window of the
  // program, the segment's and the day's reading time in panel 2; while
  // the reader is closed, the text pane's next background picture once
  // more than textWinBackPicShowTime whole seconds have passed since the
  // last change. Errors end the tick.
  void Timer1_Timer();

  // ---- Tool bar and tool windows ----
  // Runs the command of the tool-bar button with key `key`, in any case;
  // a key of no button runs nothing.
  void Toolbar1_ButtonClick(const QString& key);
  // A drop-down item tagged "se" puts its text into Combo4 and searches;
  // items of other tags do nothing.
  void Toolbar1_ButtonMenuClick(const QString& tag, const QString& text);
  // The tool windows' thumbnails.
  void menu_浏览缩略图jpg_Click();
  // The tool windows' class and book picker, question bank and test paper.
  void menu_liblist_Click();
  void menu_题库答题_Click();
  void menu_试卷生成_Click();
  // A double click in the thumbnail window of window `hwnd`: the picture
  // shown at once when that window is this one.
  void fmThumb_showBookID(qint32 hwnd, qint32 id, bool& handled);
  // The thumbnails, the picker, the question bank and the test paper.
  ToolWindows& toolWindows() { return *m_toolWindows; }

  // ---- Right-hand side ----
  // The pane table, the viewer object and its controls on request, the
  // reading position, the text box's colour and background pictures, the
  // pictures' fit mode and the record shown last.
  BookView& bookView() { return *m_bookView; }

  // ---- Components, for the window's commands and for tests ----
  const LetterBar& letterBar() const { return *m_letterBar; }
  // Called with each load step's number before the step runs; what it
  // throws fails the load there.
  void setLoadStepHook(std::function<void(int)> hook) { m_loadStepHook = std::move(hook); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // ---- Handlers run by the window's own controls, menus and events ----
  // The presets of the window's creation.
  void Form_Initialize();
  // Each deactivation stops every sound of the viewer.
  void Form_Deactivate();
  void menu_历史书库文件s_Click(const QAction& item);
  void cbook_changeSelectID(QObject* tree, const QString& key, bool& handled);
  void menu_去上级目录_Click();
  void menu_去下一目录_Click();
  void menu_更改当前书类口令_Click();
  // A right press (button 2) at (x, y) of the tree's viewport pops up the
  // "&Library" menu over the node there, selected without being shown.
  void tvw1_MouseDown(int button, int shift, int x, int y);
  void tvw1_MouseMove();
  void menu_隐藏工具条_Click();
  void menu_usermanual_Click();
  // The outline of the selected class as a text file handed to the desktop.
  void menu_列表选定类型tvw1_Click();
  void Text1_DblClick();
  void rt1_MouseMove();
  // The notes window on the tree's selected node.
  void menu_notesBrowser_Click();
  void Picture1_MouseMove();
  void menu_关于本程序_Click();
  void menu_QuitAll_Click();
  // The options dialog, modal; then the tree's drop highlight is cleared.
  void menu_设置参数_Click();

  class WheelClient;
  class ReadingKeys;
  class TreeMouse;
  class PaneMouse;
  class Builder;
  class Layout;

  class OpenerWindow;
  void Form_Unload();

  std::unique_ptr<BrowserSettings> m_settings;

  class FullShowWindow;
  std::unique_ptr<FullShowWindow> m_fullShowWindow;
  std::unique_ptr<FullShow> m_fullShow;

  std::unique_ptr<ExplainFrame> m_explain;

  class SearchWindow;
  std::unique_ptr<SearchWindow> m_searchWindow;
  std::unique_ptr<SearchPane> m_search;
  class TreeWindow;
  std::unique_ptr<TreeWindow> m_treeWindow;
  std::unique_ptr<TreePane> m_treePane;
  std::unique_ptr<TreeSelection> m_selection;
  class NavigationWindow;
  std::unique_ptr<NavigationWindow> m_navigationWindow;
  std::unique_ptr<Navigation> m_navigation;
  class BookmarkWindow;
  std::unique_ptr<BookmarkWindow> m_bookmarkWindow;
  std::unique_ptr<BookmarkPane> m_bookmarks;

  class PictureMouse;
  class PictureWindow;
  std::unique_ptr<PictureWindow> m_pictureWindow;
  std::unique_ptr<PictureCommands> m_pictureCommands;
  std::unique_ptr<SplitterBar> m_splitter;

  class ToolWindowsWindow;
  std::unique_ptr<ToolWindowsWindow> m_toolWindowsWindow;
  std::unique_ptr<ToolWindows> m_toolWindows;

  std::function<void(int)> m_loadStepHook;
  bool m_unloaded = false;
  CommonDialog m_commonDialog1;
  std::unique_ptr<toolkit::CommandRunControls> m_runControls;
  std::unique_ptr<toolkit::CommandRun> m_run;
  // The waits for the viewer's Office conversions, through m_run.
  std::unique_ptr<viewers::ConversionWaits> m_conversionWaits;
  std::unique_ptr<OpenerWindow> m_openerWindow;
  std::unique_ptr<LibraryOpener> m_opener;
  QSize m_backPictureSize;

  std::unique_ptr<store::Library> m_cbook;
  std::unique_ptr<CMediaShow> m_cmedia;
  std::unique_ptr<BookView> m_bookView;
  std::unique_ptr<toolkit::KeyedIconList> m_imageList16;
  std::unique_ptr<toolkit::KeyedIconList> m_imageList32;
  std::unique_ptr<toolkit::TextSelection> m_rt1Selection;
  std::unique_ptr<WheelClient> m_wheelClient;
  std::vector<platform::Subscription> m_events;

  QToolBar* m_toolbar1 = nullptr;
  toolkit::PictureBox* m_picBar = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  QPushButton* m_command3 = nullptr;
  QPushButton* m_command5 = nullptr;
  QPushButton* m_command6 = nullptr;
  QLineEdit* m_text1 = nullptr;
  QComboBox* m_combo4 = nullptr;
  toolkit::PictureBox* m_pictvw1 = nullptr;
  toolkit::TreeView* m_tvw1 = nullptr;
  QPushButton* m_commResize = nullptr;
  std::unique_ptr<LetterBar> m_letterBar;
  toolkit::ReportListView* m_listView1 = nullptr;
  toolkit::ReportListView* m_listView2 = nullptr;
  toolkit::ReportListView* m_listView3 = nullptr;
  QGroupBox* m_frame1 = nullptr;
  toolkit::RichTextBox* m_rt1 = nullptr;
  QComboBox* m_combo1 = nullptr;
  QPushButton* m_command4 = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
  std::unique_ptr<StatusRow> m_statusRow;
  QTimer* m_timer1 = nullptr;
  toolkit::PictureBox* m_pictmp = nullptr;
  // Taken from the viewer object at load.
  QPointer<QWidget> m_picture1;
  QPointer<QWidget> m_picture3;
  mutable qint32 m_hwnd = 0;
};

}  // namespace browser
