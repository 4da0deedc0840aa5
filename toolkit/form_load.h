#pragma once

#include "toolkit/splash_form.h"

namespace toolkit {

// The borderless splash shown while the data loads and while the manager
// saves its data at exit; the message is drawn on it with a coloured shadow.
class FormLoad : public SplashForm {
 public:
  FormLoad();

  // Chooses the next show's wallpaper and starts making it, the
  // decorations and the surface on other threads, at the sizes this splash
  // shows them, so that its first paint finds them made.
  void drawDecorationsAhead();

 protected:
  void drawDecorations() override;
  void showMessage(const QString& message) override;
  // The wallpaper chosen ahead for this splash's next show, else one chosen
  // now.
  int wallPaperID() override;

 private:
  // The wallpaper drawDecorationsAhead chose; -1 when there is none.
  int m_wallPaperAhead = -1;
};

}  // namespace toolkit
