#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "toolkit/i_subclass.h"

namespace store {
class Library;
}  // namespace store
class QAction;
class QMimeData;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;

namespace toolkit {
class PictureBox;
}

namespace viewers {

class FormThunmb;

// The picture browser: the picture books of one class of a library shown one
// at a time, fitted into the window or at their own size, stepped with the
// position bar and the wheel, and as thumbnails on request. One shared
// instance per program, not modal. Its variables outlive a close: the next
// opening loads the window again and sets only what the load sets.
class Formtree图像浏览 : public QWidget, public toolkit::ISubclass {
 public:
  // The shared instance, made on first use.
  static Formtree图像浏览& instance();
  // Ends the shared instance (at program end, and between tests).
  static void release();

  // What the opener sets before showing the window; they act at load.
  void setCbook(store::Library* book) { m_cbook = book; }
  void setPicBackColor(std::int32_t color) { m_picBackColor = color; }
  void setLxName(const QString& name) { m_lxName = name; }
  void setBtId(std::int32_t id) { m_btId = id; }
  std::int32_t currBookID() const { return m_currBookID; }

  // Next and previous picture by the stepping rule, wrapping at the ends.
  void Form_MOUSEWHEEL1();
  void Form_MOUSEWHEEL2();
  std::int32_t MsgResponse() const override { return 1; }
  std::int32_t WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                          std::int32_t lParam) override;
  // Shows picture `id` fitted when `hwnd` is this window's id.
  void fmThumb_showBookID(std::int32_t hwnd, std::int32_t id, bool& handled);
  // Runs the menu command whose Chinese caption is `capname`.
  void handleMenu(const QString& capname);

  // The operations the shows, keys and commands share.
  void arrangeScrollBox();
  void picScrollBox_Resize();
  std::int32_t indexOfPicture(std::int32_t id) const;
  void zoomPicture(std::int32_t position, float percent);
  void fitWindowToPicture();
  void resizeWindowByPercent(float percent);
  void showPictureAt(std::int32_t position);
  void showPictureAtNative(std::int32_t position);
  void HScroll1_Change();
  // The position the bar is to take: 1 next, -1 previous, other at random.
  std::int32_t stepPosition(int direction) const;
  void getShowArea(std::int32_t& width, std::int32_t& height) const;
  void showPause();
  void showWait(std::int32_t count);
  // Loads the pictures of the class chosen in the combo.
  void Combo1_Click();
  // Opens the thumbnail window on the chosen class, modally.
  void showThumbnails();

  // View modes: the frame (title bar and tool bar) shown or hidden, the full
  // window and full screen commands, the window's shape and the Quit command.
  void showWindowFrame(bool show);
  void setControlsVisible(bool visible);
  void fullWindowCommand();
  void fullScreenCommand();
  void quitCommand();
  void setEllipticRegion();
  void setRectRegion();
  void focusMenuButton();
  // The key map: a virtual-key code and the Shift mask (1 Shift, 2 Ctrl, 4 Alt).
  void handleKey(int keyCode, int shift);

  // The shows: loops inside the command that started them, letting messages
  // run between frames, until showRunning is cleared. Direction 1 next, -1
  // previous, any other value at random.
  void slideShowCommand(bool random);
  void runSlideShow(int direction);
  void blindsCommand();
  void runBlindsShow(int direction);
  void fadeCommand();
  void runFadeShow();
  // The animated shows, kinds 0 to 7.
  void toggleAnimation(int kind);
  void runAnimation(int direction, int kind);
  // The next picture scaled to `height` (byHeight; its width written back)
  // or to `width` (its height written back); none when it cannot be read.
  QImage loadNextImage(int direction, std::int32_t& width, std::int32_t& height, bool byHeight);
  QList<QImage> loadNextImages(int direction, std::int32_t& width, std::int32_t& height, int count,
                               bool byHeight);
  // Makes the book at `position` current and reads its content; its length,
  // 0 on any failure.
  std::int32_t loadPictureBytes(std::int32_t position, QByteArray& bytes);
  // Bringing pictures in and sending the list picture out.
  // A drop on the picture view: picture data shown at its own size, or the
  // first path of a file list (a folder's show, a file shown); else refused
  // through `effect`.
  void Picture1_OLEDragDrop(const QMimeData& data, Qt::DropAction& effect);
  void folderShowCommand();
  // The show of the "jpg" files of `folder` until stopped.
  void showFolderPictures(const QString& folder);
  // 1 the next file (after `count` the first), 2 one at random; stored in folderIndex.
  std::int32_t nextFolderIndex(int direction, std::int32_t count);
  // Shows a picture file fitted or at its own size; one that cannot be
  // loaded leaves the view as it was.
  void showPictureFile(const QString& path);
  void exportCommand();
  void wallpaperCommand();
  // Makes `strfile` the desktop's wallpaper; throws platform::Error when the
  // desktop cannot.
  void wallpaper(const QString& strfile);
  const QString& lastFolder() const { return m_lastFolder; }
  std::int32_t folderIndex() const { return m_folderIndex; }

  // Called at every frame of a show with the frame's loop value (position,
  // row, opacity, size or offset), before messages run.
  void setFrameHook(std::function<void(std::int32_t)> hook) { m_frameHook = std::move(hook); }

  // What the shows of the window read and the tests look at.
  const std::vector<std::int32_t>& picIDs() const { return m_picIDs; }
  std::int32_t picCount() const { return m_picCount; }
  std::int32_t currIndex() const { return m_currIndex; }
  bool fitToWindow() const { return m_fitToWindow; }
  bool showRunning() const { return m_showRunning; }
  void setShowRunning(bool running) { m_showRunning = running; }
  bool stopRequested() const { return m_stopRequested; }
  bool randomOrder() const { return m_randomOrder; }
  std::int16_t stepSize() const { return m_stepSize; }
  bool fullView() const { return m_fullView; }
  bool framedView() const { return m_framedView; }
  bool rectRegion() const { return m_rectRegion; }
  QMenu& popupMenu() { return *m_menu; }
  // The thumbnail window while it is open, else null.
  FormThunmb* fmThumb() const { return m_fmThumb.get(); }

  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Formtree图像浏览();
  void buildControls();
  void buildMenu();
  QAction* addCommand(QMenu& menu, const QString& name, const QString& caption,
                      const QKeySequence& shortcut = {});
  void Form_Load();
  void Form_Unload();
  void selectClassByName(const QString& name);
  // Draws book `id` into the picture view: mode 1 fitted into the fit size,
  // 3 at its own size; a book that cannot be read leaves an empty canvas.
  bool drawPicture(std::int32_t id, std::int16_t mode);
  bool renderBook(std::int32_t id, std::int16_t mode);
  void showPictureIn(std::int32_t position, std::int16_t mode);
  void showFitted(std::int32_t id);
  void setFit(bool fit);
  void zoomBy(float percent);
  void toggleAutoSize(bool on);
  void toggleAlwaysInFront(bool on);
  void centreOnScreen();
  void stopShow();
  void showMenu();
  bool autoSizeChecked() const;
  // Runs the command of the pop-up menu item named `name`.
  void runCommand(const char* name);
  void Form_Resize();
  void escHandling();
  // Puts the view state of a previous opening back to the framed window.
  void resetViewState();
  // Sets the position bar when `value` lies in its range; else nothing.
  void setBarValue(int value);
  void Picture1_MouseDown(Qt::MouseButton button, QPointF at);
  // The drop sites of a drag of the picture view.
  void setDropSites();
  void Picture1_Click();
  void Picture1_DblClick();
  // Lets messages run during a show; false when the window is going.
  bool pumpShow();
  // Lets messages run until the next frame is due, at most kFramesPerSecond
  // frames a second by the clock in use, and rests while the window is
  // hidden or minimised; false when the window is going.
  bool paceFrame();
  // Waits, letting messages run and drawing nothing, while the window is
  // hidden or minimised and the show runs; false when the window is going.
  bool restWhileHidden();
  void frameDone(std::int32_t value);
  void setCaptionOfShow(std::int32_t position);
  // The frames of the animated shows.
  void showFrame(const QImage& frame, std::int32_t value);
  bool animationStopped() const { return m_stopRequested || !m_showRunning; }
  void animateHalf(int kind, bool second, const QImage& image, std::int32_t scaledW,
                   std::int32_t width, std::int32_t height);
  void animateStrip(int direction, bool across);
  // Counts the show commands running, so that a release meanwhile waits
  // until the outermost has returned.
  class ShowScope {
   public:
    explicit ShowScope(Formtree图像浏览& form);
    ~ShowScope();
    ShowScope(const ShowScope&) = delete;
    ShowScope& operator=(const ShowScope&) = delete;

   private:
    Formtree图像浏览& m_form;
  };

  // Controls, by their form names.
  QWidget* m_Picture3 = nullptr;
  QLabel* m_Label2 = nullptr;
  QComboBox* m_Combo1 = nullptr;
  QScrollBar* m_HScroll1 = nullptr;
  QSlider* m_Slider1 = nullptr;
  QPushButton* m_Command2 = nullptr;
  QPushButton* m_Command1 = nullptr;
  QPushButton* m_Command3 = nullptr;
  QWidget* m_picScrollBox = nullptr;
  toolkit::PictureBox* m_Picture1 = nullptr;
  toolkit::PictureBox* m_Picture2 = nullptr;
  QScrollBar* m_hscScroll = nullptr;
  QScrollBar* m_vscScroll = nullptr;
  toolkit::PictureBox* m_Pictmp = nullptr;
  QMenu* m_menu = nullptr;
  QAction* m_alwaysInFront = nullptr;
  QAction* m_autoSize = nullptr;
  QAction* m_fullScreen = nullptr;
  QAction* m_fullWindow = nullptr;
  QAction* m_windowStyle = nullptr;

  store::Library* m_cbook = nullptr;
  std::int32_t m_picBackColor = 0;
  QString m_lxName;
  std::int32_t m_btId = 0;
  std::int32_t m_currBookID = 0;
  std::vector<std::int32_t> m_picIDs;  // 1-based, element 0 unused
  std::int32_t m_picCount = 0;
  std::int32_t m_currIndex = 0;
  bool m_fitToWindow = true;
  float m_zoomStep = 5.0F;
  int m_normalWidth = 0;  // inner size, pixels
  int m_normalHeight = 0;
  bool m_fullView = false;
  bool m_framedView = true;
  bool m_rectRegion = true;
  bool m_showRunning = false;
  bool m_stopRequested = false;
  // When the next frame of a show is due, by the clock in use.
  std::int64_t m_nextFrameMs = 0;
  bool m_randomOrder = true;
  std::int16_t m_stepSize = 0;
  double m_dragX = 0;
  double m_dragY = 0;
  std::unique_ptr<FormThunmb> m_fmThumb;
  std::int32_t m_lastZoomID = 0;
  QSize m_fitSize;

  bool m_loaded = false;
  QString m_lastFolder;
  std::int32_t m_folderIndex = 0;
  int m_wallpaperTurn = 0;
  CommonDialog m_CommonDialog1;
  int m_showDepth = 0;
  bool m_releasePending = false;
  std::function<void(std::int32_t)> m_frameHook;
};

}  // namespace viewers
