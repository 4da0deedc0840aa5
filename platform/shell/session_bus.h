#pragma once

namespace platform::shell {

// Makes Qt's accessibility bridge, which connects to the desktop's session
// bus, without the bus library starting a helper process (dbus-launch) to
// make a bus where none is known: while the bridge connects, a session
// missing its bus address is given the user's standard bus
// ($XDG_RUNTIME_DIR/bus), so the bridge connects when that bus runs and
// gives up at once when not. The environment the program's children see is
// left as it was. Needs a QGuiApplication.
void connectAccessibilityWithoutBusLaunch();

}  // namespace platform::shell
