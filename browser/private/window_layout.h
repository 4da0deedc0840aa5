#pragma once

#include "browser/form_browser.h"

namespace browser {

// Places the browser window's controls for its size and lays out its
// letter bar.
class FormQuillmoor书库浏览器::Layout {
 public:
  using Form = FormQuillmoor书库浏览器;

  // Places every control for the window's size; each step on its own, so
  // a value that cannot be applied (a window narrower than the tree pane)
  // skips that step alone.
  static void layoutControls(Form& form);
  // True: the letter buttons 1 to 26 made as copies of button 0. False:
  // the 27 buttons "A" to "Z" and "*" shown in a row for a dictionary
  // library, the bar hidden otherwise; then the layout.
  static void setupLetterBar(Form& form, bool create);
};

}  // namespace browser
