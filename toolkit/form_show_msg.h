#pragma once

#include "toolkit/splash_form.h"

namespace toolkit {

// The borderless notice that stays on the screen, without blocking, while a
// long operation runs; its caller shows it and closes it.
class FormShowMsg : public SplashForm {
 public:
  FormShowMsg();

  // Replaces the message at once while the notice is shown.
  void showmsg(const QString& text);

 protected:
  void drawDecorations() override;
  void showMessage(const QString& message) override;
};

}  // namespace toolkit
