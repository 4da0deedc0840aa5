#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <memory>

class CMediaShow;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMainWindow;
class QToolBar;
class QWidget;

namespace Modini {
struct fontRec;
}  // namespace Modini

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class cVSplitter;
class KeyedIconList;
class ReportListView;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace manager {

class ManagerStatusBar;

// What the display asks of the window that holds it.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // The window's handle as its viewer object carries it.
  virtual qint32 hwnd() const = 0;
  // The window's store.
  virtual store::Library* cbook() const = 0;
  // The library used last, as the settings keep it.
  virtual const QString& currentLibraryPath() const = 0;
  virtual void setCurrentLibraryPath(const QString& path) = 0;
  // The history and the reading position written to the settings.
  virtual void saveLibraryHistory() = 0;
  virtual void saveReadingPosition() = 0;
  // The picture of the selected book again, for the viewer's new size.
  virtual void redrawShownPicture() = 0;
};

// How the manager's window shows: the places of its controls as the window
// and the splitter change, the right-hand panes (the path-and-file frame,
// the search list and the viewer container, at most one visible), the
// window's keys of the settings, the fonts, colours and back pictures of its
// controls, and the icon lists of the library tree. Every position is in
// pixels of the window's inner surface (below the menu bar), which holds the
// tool bar and the status bar too.
class ManagerDisplay {
 public:
  struct Controls {
    QMainWindow& window;
    QWidget& surface;
    QToolBar& toolBar;
    // The search bar (Picture2) with its key box and its modes.
    QWidget& searchBar;
    QLineEdit& key;
    QComboBox& modes;
    toolkit::TreeView& tree;
    // The bar between the tree and the right-hand panes (Frame2).
    QFrame& splitterBar;
    // The path-and-file frame (Frame1) with its folders and files.
    QGroupBox& diskFrame;
    toolkit::TreeView& folders;
    toolkit::ReportListView& files;
    toolkit::ReportListView& results;
    toolkit::RichTextBox& text;
    ManagerStatusBar& statusBar;
  };
  ManagerDisplay(DisplayHost& host, const Controls& controls);
  ~ManagerDisplay();

  // The viewer object and its container once the load made them; null when
  // they are gone.
  void setViewer(CMediaShow* media, QWidget* picture3);

  // ---- Settings ----
  // The window's keys of the settings: read as it loads, written as it
  // closes (with the history and the reading position).
  void loadWindowOptions();
  void saveWindowOptions();
  bool setAllFont();
  bool setAllBackColor();
  // The picture set and the small pictures' size of the library tree.
  int iconType() const { return m_iconType; }
  int iconSize() const { return m_iconSize; }
  // Registers the icon lists of `size` with the store; false on an error.
  bool setIconLists(int size);
  // The small or large pictures of the book types.
  toolkit::KeyedIconList* iconList(bool large) const;

  // ---- Layout ----
  void innerResize();
  // Starts drawing the surface's picture for the size the window was given,
  // on another thread, while the rest of the window is made.
  void drawBackPictureAhead();
  // The splitter's resize of window `id` and the viewer's drag of its bar.
  void splitterResized(std::int32_t id);
  void viewerResized(qint32 id, qint32 xx, bool& handled);
  // The layout and the back pictures again as the window activates.
  void activate();
  // The tool bar hidden or shown, `item` saying what it does next.
  void switchToolBar(QAction& item);
  // The splitter between the tree and the right-hand panes.
  toolkit::cVSplitter& makeSplitter();
  void setUpSplitter();
  void dropSplitter();
  toolkit::cVSplitter* splitter() const { return m_cVSplitter.get(); }

  // ---- Panes ----
  // Keeps at most `pane` of the three right-hand panes visible (none: all
  // hidden), bringing it to the front.
  void showPane(QWidget* pane);
  // Hides the right-hand panes other than `kept`, which stays as it is.
  void hidePanesBut(QWidget* kept);
  void hideListPanes();

 private:
  void applyFontRec(QWidget& control, const Modini::fontRec& rec);
  void applyBackPictures();

  DisplayHost& m_host;
  QMainWindow& m_window;
  ManagerStatusBar& m_statusBar;
  QWidget* m_surface;
  QToolBar* m_toolbar1;
  QWidget* m_picture2;
  QLineEdit* m_text1;
  QComboBox* m_combo4;
  toolkit::TreeView* m_tvw1;
  QFrame* m_frame2;
  QGroupBox* m_frame1;
  toolkit::TreeView* m_tvw2;
  toolkit::ReportListView* m_listView1;
  toolkit::ReportListView* m_listView2;
  toolkit::RichTextBox* m_rt1;
  CMediaShow* m_cmedia = nullptr;
  QPointer<QWidget> m_picture3;
  QList<QPointer<QWidget>> m_panes;
  std::unique_ptr<toolkit::cVSplitter> m_cVSplitter;
  std::unique_ptr<toolkit::KeyedIconList> m_imageList16;
  std::unique_ptr<toolkit::KeyedIconList> m_imageList32;
  int m_iconType = 3;
  int m_iconSize = 16;
  // The size the window's background picture was made for.
  QSize m_backPictureSize;
};

}  // namespace manager
