#pragma once

#include "toolkit/splash_form.h"

namespace toolkit {

// The borderless splash shown while the data loads and while the manager
// saves its data at exit; the message is drawn on it with a coloured shadow.
class FormLoad : public SplashForm {
 public:
  FormLoad();

  // Chooses the next splash's wallpaper and starts drawing it and the
  // decorations on other threads, at the sizes the splash shows the
  // decorations, so that its first paint finds them drawn.
  static void drawDecorationsAhead();

 protected:
  void drawDecorations() override;
  void showMessage(const QString& message) override;
  // The wallpaper chosen ahead for the first splash shown after it, else
  // one chosen now.
  int wallPaperID() override;
};

}  // namespace toolkit
