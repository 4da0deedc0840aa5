// The shell-extension library: its four exported entry points. Everything
// else it holds stays inside it (see apps/CMakeLists.txt).
#include "shellext/registration.h"
#include "shellext/server.h"
#include "shellext/shell_interfaces.h"

using shellext::HRESULT;

extern "C" {

__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  return shellext::registerServer(shellext::ownLibraryPath());
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  return shellext::unregisterServer();
}

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const QUuid* rclsid,
                                                                 const QUuid* riid, void** ppv) {
  if (!rclsid || !riid) return shellext::E_POINTER;
  return shellext::getClassObject(*rclsid, *riid, ppv);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return shellext::canUnloadNow();
}
}
