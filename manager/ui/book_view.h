#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "manager/ui/window_part_host.h"

class CMediaShow;
class QAction;
class QLineEdit;
class QWidget;
struct CommonDialog;

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeNode;
}  // namespace platform::ui

namespace toolkit {
class PictureBox;
class RichTextBox;
class TreeView;
}  // namespace toolkit

namespace manager {

// What the book view asks of the window that holds it.
class BookViewHost : public WindowPartHost {
 public:
  virtual ~BookViewHost() = default;
  // Runs `command` unless another command of the window runs (then false).
  virtual bool runCommand(const std::function<void()>& command) = 0;
  virtual qint32 hwnd() const = 0;
  virtual QAction* actionNamed(const QString& name) const = 0;
  // The file of the open library.
  virtual const QString& currentLibraryPath() const = 0;
  // Walks the library tree to row `id`, opening the classes above it, and
  // selects it (showing it when `showit`).
  virtual std::optional<bool> gotoBookID(std::int32_t id, bool showit) = 0;
  // The library tree's click on the selected node.
  virtual void tvw1_Click() = 0;
  // Opens a class node's children; their count.
  virtual int openClassNode(platform::ui::TreeNode& node) = 0;
  // Asks for the passwords of the locked classes above `id`; false at the
  // first refused or cancelled.
  virtual bool unlockClassesAbove(qint32 id) = 0;
  // Keeps at most `pane` of the right-hand panes visible (none: all hidden).
  virtual void showPane(QWidget* pane) = 0;
  // Hides the right-hand panes other than `kept`.
  virtual void hidePanesBut(QWidget* kept) = 0;
  virtual void hideListPanes() = 0;
  // The selection ring: a shown row, and the caret of a row left.
  virtual void recordSelection(qint32 id) = 0;
  virtual void updateRingCaret(qint32 id, qint32 caret) = 0;
};

// The viewer side of the manager: showing the selected book in the viewer
// container (text, pictures, Office documents, media), its full views, the
// picture viewer's commands and the wheel over it, saving the shown text,
// editing a shown Office book in LibreOffice and storing it back, new books
// from templates, and the reading position kept per library. The window
// makes the controls and the viewer object; the view drives them.
class BookView {
 public:
  struct Controls {
    QWidget& surface;
    toolkit::TreeView& tree;
    toolkit::RichTextBox& text;
    // The search bar's key box, which shows the title of the book shown.
    QLineEdit& titleBox;
    CMediaShow& media;
    QPointer<QWidget> picture1;
    QPointer<QWidget> picture3;
    CommonDialog& dialog;
  };
  BookView(BookViewHost& host, const Controls& controls);
  ~BookView();
  BookView(const BookView&) = delete;
  BookView& operator=(const BookView&) = delete;

  // The viewer's key, mouse, drag and edit events bound to the view.
  void connect();
  // The window is unloading: Office books still edited are stored back
  // after asking or their files kept and named; nothing is stored back
  // after this.
  void close();

  // ---- Showing ----
  // Shows the book of the tree's selected node, giving the tree the focus
  // afterwards when `focusTree`.
  void showSelectedBook(bool focusTree);
  // Shows book `id` in the viewer without touching the tree.
  bool showID(qint32 id);
  // The thumbnail window's request to show a book of window `owner`.
  void fmThumb_showBookID(qint32 owner, qint32 id, bool& handled);
  // The selected row in a full window or the reader, by its format.
  void showFullView();
  void showPictureBrowser();
  void showTextFullScreen(qint32 id);
  void showFullWindow(const QString& file, const QString& gs);
  void showOfficeFile(const QString& file);
  void showPictureFile(const QString& file);
  void showUserManual();
  void showNotes();
  void openWithDesktop();
  // Makes the viewer control `name` the only one shown in the container; a
  // missing one is named in panel 1.
  void showViewerControl(const QString& name);
  // The viewer stopped and hidden.
  void hideViewer();
  // The viewer object the view drives.
  CMediaShow& cmedia() { return m_controls.media; }
  // The picture of the selected book again, for the viewer's new size.
  void redrawShownPicture();
  QString bookToTempFile(qint32 id);
  // The book whose content the viewer shows (0: none); a text is saved only
  // into this book.
  qint32 shownBookID() const { return m_shownBookID; }

  // ---- Saving and editing ----
  // The text box's whole text into the shown book.
  void saveShownText();
  // The shown Office book opened in LibreOffice; stored back when it ends.
  void editShownDocument();
  // A new empty book of format `gs` beside or under the selected node.
  void createDocument(const QString& gs);
  qint32 storeDocTemplate(qint32 id, qint32 pid, const QString& gs);
  // The last entry of the document name prompt.
  const QString& newDocName() const { return m_newDocName; }

  // ---- The picture viewer ----
  // Pictures shown fitted to the viewer (else at their own size).
  bool fitPictures() const { return m_fitPictures; }
  void switchPictureFit();
  void switchPictureBorder();
  void showThumbnails();
  void setPictureAsWallpaper();
  void exportPicture();
  // The wheel while a picture is shown steps through the tree.
  void mousewhell(int wz, int wk);
  void attachWheel();
  void detachWheel();

  // ---- The reading position ----
  qint32 getReadingPosition() const;
  bool setReadingPosition(qint32 position);
  // The selected book and the place in it, kept for the open library.
  void saveReadingPosition();
  void restoreReadingPosition();

 private:
  class WheelClient;
  class PictureMouse;
  struct OfficeEditing;

  platform::ui::TreeNode* selectedNode() const;
  store::Library& library() const;
  toolkit::PictureBox* pictureBox() const;
  void markShown(qint32 id, const QString& format);
  QString formatOfBookLeft(qint32 left);
  void picture1_DragDrop(QWidget& source, const QPoint& point);
  void officeEditEnded(const std::shared_ptr<OfficeEditing>& editing);
  bool storeEditedDocument(OfficeEditing& editing);

  BookViewHost& m_host;
  Controls m_controls;
  std::shared_ptr<WheelClient> m_wheelClient;
  std::unique_ptr<PictureMouse> m_pictureMouse;
  std::unique_ptr<toolkit::PictureBox> m_pictmp;
  std::vector<std::shared_ptr<OfficeEditing>> m_officeEdits;
  QPoint m_dragStart;
  qint32 m_shownBookID = 0;
  // The format the shown book had when it was shown; empty when not known.
  QString m_shownFormat;
  QString m_newDocName;
  int m_wallpaperTurn = 0;
  bool m_fitPictures = true;
  bool m_closed = false;
  // The context of the view's timers, which end with the view.
  QObject m_timerContext;
};

}  // namespace manager
