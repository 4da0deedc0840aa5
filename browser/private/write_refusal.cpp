/*
 * Turns the failure flags a store::Library keeps into text for the user; both functions take a
 * null library as no refusal.
 */
#include "browser/private/write_refusal.h"

#include "store/library.h"
#include "store/write_refusal_text.h"

namespace browser {

namespace write_refusal {

QString reason(const store::Library* library) {
  if (library && library->lastFailureBusy()) {
    return QLatin1Char(' ') + store::busyRefusalText();
  }
  // Asked second, so a library with both flags set gives the busy text.
  if (library && library->lastFailureReadOnly())
    return QLatin1Char(' ') + store::readOnlyRefusalText();
  return {};
}

bool refusedReadOnly(const store::Library* library,
                     const std::function<void(const QString&)>& showmsg) {
  if (!library || !library->readOnly()) return false;
  showmsg(store::readOnlyRefusalText());
  return true;
}

}  // namespace write_refusal

}  // namespace browser
