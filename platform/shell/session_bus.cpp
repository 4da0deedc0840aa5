#include "platform/shell/session_bus.h"

#include <QAccessible>
#include <QByteArray>

namespace platform::shell {
namespace {

constexpr char kBusAddress[] = "DBUS_SESSION_BUS_ADDRESS";

// The user's standard session bus; an address no bus can have without a
// runtime folder.
QByteArray standardBusAddress() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return QByteArrayLiteral("disabled:");
  return "unix:path=" + runtime + "/bus";
}

}  // namespace

void connectAccessibilityWithoutBusLaunch() {
  if (qEnvironmentVariableIsSet(kBusAddress)) return;
  qputenv(kBusAddress, standardBusAddress());
  // The bridge is made, and connects, at the first question to it; Qt keeps
  // the session bus it found (or did not) for the rest of the run.
  QAccessible::isActive();
  qunsetenv(kBusAddress);
}

}  // namespace platform::shell
