#pragma once

#include <QString>

#include "shellext/shell_interfaces.h"

// The extension library's own registration in the classes root: its class
// with the ProgID "vornExtMenu.vornExt", its in-process server (the
// library's path, threading model "Apartment") and its type library with the
// interface _vornExt. The file manager's handler entries and the programs'
// paths belong to the programs' registration, not to this.
namespace shellext {

// The full path of the loaded file that holds this code.
QString ownLibraryPath();

// S_OK when every entry was written; SELFREG_E_CLASS when the registry
// refused one.
HRESULT registerServer(const QString& libraryPath);
// Removes the same entries; a key that holds keys of others stays, without
// its default value. S_OK unless the registry refused a removal; a missing
// entry counts as removed.
HRESULT unregisterServer();

}  // namespace shellext
