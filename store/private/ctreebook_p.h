#pragma once

// The way the store's own sources include ctreebook; its callers name it
// through store/ctreebook.h where they call it, and forward-declare it where
// they only hold one.
#include "store/ctreebook.h"
