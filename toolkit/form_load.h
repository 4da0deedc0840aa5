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
  // The wallpaper chosen ahead for the first splash shown after it, else
  // one chosen now.
  int wallPaperID() override;
};

}  // namespace toolkit
