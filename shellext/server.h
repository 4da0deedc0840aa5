#pragma once

#include "shellext/shell_interfaces.h"

// What the library keeps for all its objects: how many handler objects live
// and how many locks hold its class factory, and the factory itself.
namespace shellext {

void objectCreated();
void objectDestroyed();

// The class factory of vornExt for CLSID_vornExt, asked for as `riid`;
// CLASS_E_CLASSNOTAVAILABLE for any other class.
HRESULT getClassObject(const QUuid& rclsid, const QUuid& riid, void** ppv);
// S_OK when no handler object and no factory lock remain, else S_FALSE.
HRESULT canUnloadNow();

}  // namespace shellext
