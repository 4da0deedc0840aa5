#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/event.h"
#include "platform/window_services/colorref.h"
#include "viewers/page_resources.h"

namespace platform::docview {
class MediaControl;
class OfficeFrame;
class PdfControl;
class WebControl;
}  // namespace platform::docview
namespace store {
class Library;
}  // namespace store
class QTemporaryDir;
namespace toolkit {
class PictureBox;
class RichTextBox;
}  // namespace toolkit
namespace toolkit::picture {
struct Loaded;
}

// The viewer object: one instance drives one viewing area of a window. It
// puts on the host window a container, a picture box, the host's text box and
// the document controls this machine offers, keeps exactly one of them in
// front and lays them all out to one rectangle; showData and showfile pick the
// viewer by the format and load the content into it, handing anything no
// viewer takes to the desktop.
//
// Controls are named with the decimal instance number appended ("Picture311"
// for instance 11), so two objects on one window need different numbers.
// Every position and size is in pixels of the host window.
class CMediaShow {
 public:
  // `forBrowser`: the browser's viewer, whose documents start not editable.
  explicit CMediaShow(bool forBrowser);
  // A viewer of a window both programs share: its documents start editable
  // unless the program said otherwise at its start (setForBrowserDefault).
  CMediaShow();
  // Whether the viewer objects made without a say are the browser's; the
  // browser sets it at its start, before any window makes one.
  static void setForBrowserDefault(bool forBrowser);
  // Hides the container and removes the document controls from the host
  // window; the container and the picture box stay.
  virtual ~CMediaShow();
  CMediaShow(const CMediaShow&) = delete;
  CMediaShow& operator=(const CMediaShow&) = delete;

  // ---- Settings, given before initCls ----
  void setForms(QWidget* host) { m_forms = host; }
  QWidget* forms() const { return m_forms; }
  void setRtextbox(toolkit::RichTextBox* box);
  void setCtlNameID(qint16 id) { m_ctlNameID = id; }
  qint16 ctlNameID() const { return m_ctlNameID; }
  // Office documents are shown read-only; an editable viewer's Office frame
  // offers "Edit", which raises editDocument.
  void setDocEditable(bool editable);
  bool docEditable() const { return m_docEditable; }
  // True: pictures fitted into the viewer keeping their aspect; false: at
  // their own size, centred.
  void setPicStrechMode(bool fitted) { m_picStrechMode = fitted; }
  void setOldxx(float x) { m_oldxx = x; }
  float oldxx() const { return m_oldxx; }

  // ---- Controls and the visible viewer ----
  // Creates the container, the picture and text viewers and the web control
  // on the host window, reports a missing PDF view or Office viewer once, and
  // leaves everything hidden. The other document controls are made when
  // first used, and the players are reported missing then.
  void initCls();
  // Shows or hides the container.
  void visiable(bool ff);
  // For "dso1" whether an Office document is shown; for another name of
  // getControl whether that viewer is visible; false for any other name.
  bool ctlVisable(const QString& cname) const;
  bool pic1Visible() const;
  // The control of a key, compared without case: "rt1", "picture1",
  // "picture3", "rm1", "web1", "dso1", "flash1", "pdf1", "wmp1"; null for any
  // other key and for a control that cannot be had here. The PDF view, the
  // players and the Office frame are made by their first request.
  QWidget* getControl(const QString& cname2);
  QWidget* currentControl() const { return m_currentControl; }
  bool docShow() const { return m_docShow; }
  // The host window's id (platform::ui::windowId), 0 without a host.
  qint32 hwnd() const;
  // Makes `showobj` the one viewer in front, or none when null. The players
  // are stopped and cleared unless `showobj` is already visible, so playing
  // media keeps playing when its own viewer is chosen again.
  void setCtlOff(QWidget* showobj);
  // Stops the sound of the players; the others are left alone.
  void stopVoice();
  void setRect(qint32 x, qint32 y, qint32 w, qint32 h);
  void resizeAll();
  // Whether Office documents can be shown (LibreOffice is installed).
  static bool docIsAvailable();

  // ---- Showing content ----
  // Shows bytes `b` of format `gss`; `n` ≤ 0 means no content; `bt` is the
  // book's title, which names a temporary file. A web page's `resources`
  // are written beside it into the private folder it is shown from. True
  // when shown.
  bool showData(const QByteArray& b, qint32 n, const QString& gss, const QString& bt = {},
                const viewers::PageResources& resources = {});
  // Shows the file `ftmp` of format `gs`; `wpath` is the working folder when
  // the desktop opens it (empty: the file's own folder). True when shown.
  bool showfile(const QString& ftmp, const QString& gs, const QString& wpath = {});
  // Shows media book `id` of `store` by its format from the file the store
  // gives for showing it (store::Library::mediaFileToShow): its restored disk
  // file, or its stored head when that file was not made a media file here.
  // False when there is neither.
  bool showMediaBook(store::Library& store, qint32 id);
  bool execLink(const QString& Target, const QString& wpath);
  // Whether a viewer for the format exists here.
  bool showOK(const QString& gs);
  // Draws picture bytes into the picture viewer, fitted or at their own size
  // and centred. False when the bytes (three or more) are not a picture. The
  // layouts call it to draw the picture shown again for a new size: the
  // decode of the picture shown fitted is kept while it shows, and serves
  // again for the same bytes as long as it is not smaller than drawn.
  bool showpic(const QByteArray& b, bool strechflag);
  // Moves the picture viewer to `to` in the container, as panning does. A
  // picture shown at its own size that is larger than the view holds only
  // the part in view: the part the move brings into view is decoded then.
  void movePicture(QPoint to);
  // Colours the whole text of the text viewer.
  void setfc(platform::ui::ColorRef clr);
  void clearBackPic();
  // Draws the host's text background behind the text viewer; the manager
  // has none.
  virtual void setBackPic() {}

  // ---- Events; the host window's id first ----
  platform::Event<qint32, const QString&, bool&> showMsg;
  // The host's splitter bar was dropped on a viewer, `sz` pixels right of
  // where it was grabbed (left when negative).
  platform::Event<qint32, qint32, bool&> resize;
  // A key went down in the container, the picture viewer or the text viewer:
  // its virtual-key code and Shift mask.
  platform::Event<qint32, qint16&, qint16&, bool&> keyDown;
  // "Edit" was clicked in the Office frame: the host edits the document the
  // frame shows.
  platform::Event<qint32, bool&> editDocument;
  // An Office document is converted for showing: raised with its name and
  // true as LibreOffice starts, with false once the conversion has ended;
  // a document converted earlier in this run raises nothing.
  platform::Event<const QString&, bool> conversionWait;
  // Asked while a conversion runs: true ends it, and nothing is shown.
  void setConversionStop(std::function<bool()> stop);

  // ---- Office selections ----
  // What a Word or PowerPoint selection asks for: its explanation, handed to
  // the main window's showExplain1 near the pointer (or an empty text at
  // (0, 0) when there is none). They take the text selected in the Office
  // frame's view of a Word ("doc", "docx") or PowerPoint ("ppt", "pps",
  // "pptx") document; other formats have none. A Word selection's first word is
  // looked up, a PowerPoint selection's whole text.
  void wordApp_WindowSelectionChange(const QString& selection);
  void pptApp_WindowSelectionChange(const QString& selection);

 private:
  enum class Missing { Pdf, Flash, Media, RealPlayer, Office };
  // The picture shown at its own size when the viewer holds only a part of
  // it: its bytes, its own size, where the viewer's top left lies in it and
  // the cache key of the part shown.
  struct OwnSizePart {
    QByteArray bytes;
    QSize own;
    QPoint offset;
    qint64 shown = 0;
  };
  // The decode of the picture shown fitted, for redrawing it.
  struct FittedDecode {
    QByteArray bytes;
    QImage image;
    QSize own;
  };
  struct ViewRect {
    qint32 x = 0;
    qint32 y = 0;
    qint32 w = 0;
    qint32 h = 0;
  };

  // Slots of m_viewerList.
  static constexpr std::size_t kOfficeSlot = 1;
  static constexpr std::size_t kPdfSlot = 4;
  static constexpr std::size_t kMediaSlot = 5;
  static constexpr std::size_t kRealPlayerSlot = 6;

  void createControls();
  // Names, hides and places a document control made on first use, and lists
  // it in its slot.
  void adoptControl(QWidget* control, const char* base, std::size_t listIndex);
  void setDropTarget(QWidget& site);
  // The document controls, made on first request; null where they cannot be
  // had. `kind` is Media or RealPlayer.
  platform::docview::PdfControl* pdfView();
  platform::docview::MediaControl* player(Missing kind);
  platform::docview::OfficeFrame* officeFrame();
  // Whether players of `kind` can be had, asked of the multimedia backend
  // once; a missing one is reported then.
  bool playersAvailable(Missing kind);
  void reportMissing(Missing kind);
  // Sends the missing viewer's text when a book of its kind is shown and
  // the user was not told in a message box.
  void noteMissingOnShow(Missing kind);
  bool raiseShowMsg(const QString& message);
  bool raiseResize(qint32 sz);
  // A control dropped on a viewer: the splitter bar gives `resize`; every
  // drop ends the drag.
  void dropOnViewer(QWidget& source, const QPoint& point);
  void watchViewerEvents();
  void showSelectionExplain(const QString& text);
  void reportFailure(const QString& label);
  void stopPlayers();
  void drawWallPaper();
  void parkOfficeFrame();
  void fillViewRect(QWidget* viewer) const;

  bool showText(const QByteArray& b, qint32 n);
  bool showLink(const QByteArray& b, const QString& gs);
  bool showInTempFile(const QByteArray& b, qint32 n, const QString& gs, const QString& bt,
                      const viewers::PageResources& resources);
  // The rows of showfile; throws platform::Error on a failure.
  bool showfileRows(const QString& ftmp, const QString& gs, const QString& wpath);
  void playMedia(const QString& ftmp);
  void showOffice(const QString& ftmp, const QString& gs);
  // Text selected in the Office frame, handed on by the shown format.
  void officeTextSelected(const QString& text);
  bool openWithDesktop(const QString& ftmp, const QString& wpath);
  // Draws and places a picture; throws platform::Error when the bytes are
  // not a picture.
  // `redraw`: the picture shown is drawn again at another size, from the
  // decode kept of its showing while that serves.
  void showPicture(const QByteArray& b, bool fitted, bool redraw = false);
  void drawPicture(const QByteArray& b, bool fitted, bool redraw);
  // Whether the decode kept of the picture shown fitted is of `b` and at
  // least as large as `b` fitted into `box` is drawn.
  bool keptDecodeServes(const QByteArray& b, QSize box) const;
  // Draws the decoded picture of `b` for a box of inner size `box`: fitted,
  // or at its own size and placed.
  void setDecodedPicture(const QByteArray& b, const toolkit::picture::Loaded& loaded, bool fitted,
                         QSize box);
  // Puts the drawn picture in the viewer, with the border when it is on.
  void setShownPicture(const QImage& picture);
  void placePicture(bool fitted);

  QPointer<QWidget> m_forms;
  QPointer<toolkit::RichTextBox> m_rt1;
  qint16 m_ctlNameID = 1;
  bool m_docEditable = true;
  bool m_picStrechMode = true;
  float m_oldxx = 0;

  QPointer<toolkit::PictureBox> m_picture3;
  QPointer<toolkit::PictureBox> m_picture1;
  QPointer<platform::docview::PdfControl> m_pdf;
  QPointer<platform::docview::MediaControl> m_wmp;
  QPointer<platform::docview::WebControl> m_web;
  QPointer<platform::docview::MediaControl> m_rm;
  QPointer<platform::docview::OfficeFrame> m_dso;
  QString m_suffix;
  bool m_pdfOK = false;
  bool m_flashOK = false;
  // Not known until a player is first asked for.
  std::optional<bool> m_wmpOK;
  bool m_webOK = false;
  std::optional<bool> m_rmOK;
  bool m_docOK = false;
  // Web browser, Office frame, Flash, picture1, PDF, media player,
  // RealPlayer, rt1; null where a control was not created.
  std::array<QPointer<QWidget>, 8> m_viewerList;
  QPointer<QWidget> m_currentControl;
  ViewRect m_viewRect;
  std::optional<OwnSizePart> m_ownSizePart;
  std::optional<FittedDecode> m_fittedDecode;
  bool m_docShow = false;
  // Missing viewers the user was told of in a message box by this object.
  std::array<bool, 5> m_toldInBox{};
  // Players found missing by their first request, told to the host through
  // showMsg then; the showing that asked tells it no second time.
  std::array<bool, 5> m_toldJustNow{};
  // A media file is being waited for: its failure is the showing's own.
  bool m_waitingForMedia = false;
  platform::Subscription m_wmpFailed;
  platform::Subscription m_rmFailed;
  // Passes the viewers' key presses on as keyDown.
  std::unique_ptr<QObject> m_keyWatch;
  platform::Subscription m_webLinkFailed;
  platform::Subscription m_dsoEdit;
  platform::Subscription m_dsoSelection;
  platform::Subscription m_dsoConverting;
  std::function<bool()> m_conversionStop;
  // The format of the document the Office frame shows.
  QString m_officeFormat;
  // The private folder of the content shown last through a temporary file,
  // made for that show alone: a page shown from it reaches nothing else.
  std::unique_ptr<QTemporaryDir> m_showFolder;
  // Draws the container's wallpaper when it shows after a layout while hidden.
  std::unique_ptr<QObject> m_showWatch;
  bool m_wallPaperDue = false;
  // Counts the pictures shown and the parts decoded for a move; a picture
  // decoded on a worker thread is drawn only while it is still the last one
  // asked for and this viewer still exists.
  std::shared_ptr<std::uint64_t> m_pictureShows = std::make_shared<std::uint64_t>(0);
};
