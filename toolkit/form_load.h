#pragma once

#include "toolkit/splash_form.h"

namespace toolkit {

// The borderless splash shown while the data loads and while the manager
// saves its data at exit; the message is drawn on it with a coloured shadow.
class FormLoad : public SplashForm {
 public:
  FormLoad();

  // Starts drawing the splash's decorations on another thread, at the sizes
  // it shows them, so that its first paint finds them drawn.
  static void drawDecorationsAhead();

 protected:
  void drawDecorations() override;
  void showMessage(const QString& message) override;
};

}  // namespace toolkit
