#pragma once

#include <functional>

namespace store {

// The store's one sound: the recordset steps beep when they are stopped at an
// end. The store holds no widget, so the program installs the real beep at
// start (and tests a counter); until then a beep makes no sound.
void setBeeper(std::function<void()> beeper);
void beep();

}  // namespace store
