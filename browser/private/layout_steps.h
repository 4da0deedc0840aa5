#pragma once

#include <QWidget>
#include <exception>
#include <functional>

namespace browser {

namespace layout_steps {

// Runs one step of a layout; a value that cannot be applied skips it.
inline void layoutStep(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception&) {
    // the next step runs all the same
  }
}

// Places `control`; a negative width or height cannot be applied and
// leaves it where it was.
inline void place(QWidget& control, int x, int y, int w, int h) {
  if (w < 0 || h < 0) return;
  control.setGeometry(x, y, w, h);
}

}  // namespace layout_steps

}  // namespace browser
