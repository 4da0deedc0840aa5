/*
 * Runs Qt's pending events once, or nothing without an application object.
 */
#include "platform/ui/pump.h"

#include <QCoreApplication>

namespace platform::ui {

void pumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace platform::ui
