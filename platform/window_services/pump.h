#pragma once

namespace platform::ui {

// "Let pending window messages run": long operations call this between steps
// so windows repaint and a Stop button is heard. Safe without an application
// object (it then does nothing).
void pumpMessages();

}  // namespace platform::ui
