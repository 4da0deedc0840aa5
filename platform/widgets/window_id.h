#pragma once

class QWidget;

namespace platform::ui {

// A stable whole number per window or control, in place of a window handle.
// The number is given on the first request and kept for the life of the
// widget; it is never reused and never 0, so 0 can stand for "no window".
// (winId() is not used: it would turn every widget into a native window.)
int windowId(const QWidget* widget);

// The living widget that carries `id`, or nullptr when it is gone or the id
// was never given out.
QWidget* widgetOfWindowId(int id);

}  // namespace platform::ui
