#include "browser/private/write_refusal.h"

#include "browser/form_browser.h"
#include "store/library.h"

namespace write_refusal {

QString reason(const store::Library* library) {
  if (library && library->lastFailureBusy()) {
    return QStringLiteral(
        " The library is busy: another program is writing it. Try again in a "
        "moment.");
  }
  if (library && library->lastFailureReadOnly()) return QLatin1Char(' ') + kReadOnlyRefusal;
  return {};
}

bool refusedReadOnly(const store::Library* library,
                     const std::function<void(const QString&)>& showmsg) {
  if (!library || !library->readOnly()) return false;
  showmsg(kReadOnlyRefusal);
  return true;
}

}  // namespace write_refusal
