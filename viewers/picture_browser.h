#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/i_subclass.h"

class ctreebook;
class QAction;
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
  void setCbook(ctreebook* book) { m_cbook = book; }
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

  // What the shows of the window read and the tests look at.
  const std::vector<std::int32_t>& picIDs() const { return m_picIDs; }
  std::int32_t picCount() const { return m_picCount; }
  std::int32_t currIndex() const { return m_currIndex; }
  bool fitToWindow() const { return m_fitToWindow; }
  bool showRunning() const { return m_showRunning; }
  void setShowRunning(bool running) { m_showRunning = running; }
  bool stopRequested() const { return m_stopRequested; }
  QMenu& popupMenu() { return *m_menu; }
  // The thumbnail window while it is open, else null.
  FormThunmb* fmThumb() const { return m_fmThumb.get(); }

  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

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

  ctreebook* m_cbook = nullptr;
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
  bool m_randomOrder = true;
  std::int16_t m_stepSize = 0;
  std::unique_ptr<FormThunmb> m_fmThumb;
  std::int32_t m_lastZoomID = 0;
  QSize m_fitSize;

  bool m_loaded = false;
};

}  // namespace viewers
