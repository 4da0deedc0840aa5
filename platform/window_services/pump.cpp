/*
 * Delivers pending Qt events, so their handlers run before it returns.
 */
#include "platform/window_services/pump.h"

#include <QCoreApplication>

namespace platform::ui {

void pumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace platform::ui
