#pragma once

// The way the store's own sources include ctreebook; its callers hold it
// through the faces of store/library.h (store::makeLibrary makes one).
#include "store/ctreebook.h"
