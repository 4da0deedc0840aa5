#pragma once

#include <QString>

#include "platform/window_services/colorref.h"
#include "toolkit/picture_box.h"

class QLabel;
class QTimer;

namespace toolkit {

// What the borderless notice and the splash share: a frameless tool window
// centred on the screen whose surface keeps what is drawn on it until it
// closes, a clock (`Label2`, set by `Timer1` every 100 ms) and a message
// (`Label1`). Showing the window loads it: the clock starts, a random
// wallpaper covers it but for 8 pixels at the left and top, the two
// decoration pictures and a textured frame (a random texture, 30 pixels wide) are drawn, and
// `Message` is shown once. Each of those steps is skipped when it fails. Closing unloads it: the
// clock stops and the drawing goes.
class SplashForm : public PictureBox {
 public:
  ~SplashForm() override;

  QString Message() const { return m_message; }
  void setMessage(const QString& text) { m_message = text; }

 protected:
  SplashForm(const QString& name, int widthTwips, int heightTwips,
             platform::ui::ColorRef backColor);

  // Steps 3 and 4 of the load: the two decoration pictures.
  virtual void drawDecorations() = 0;
  // Step 6, run when `Message` is not empty; emptying it is left to load.
  virtual void showMessage(const QString& message) = 0;
  // The wallpaper of step 2: a picture chosen at random.
  virtual int wallPaperID();

  // Picture `id` scaled into (x, y, width, height) of the surface, its
  // aspect not kept; false when it cannot be drawn.
  bool drawResourcePicture(int id, int x, int y, int width, int height);
  // Where on the surface the wallpaper is drawn.
  QRect wallPaperPlace() const;

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QLabel* m_label1;
  QLabel* m_label2;
  QTimer* m_timer1;

 private:
  void load();
  void drawWallPaper();

  QString m_message;
  bool m_loaded = false;
};

}  // namespace toolkit
