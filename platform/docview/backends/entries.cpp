/*
 * Hands out the backend functions as one static table, so the returned pointer outlives the call
 * that gave it.
 */
#include "platform/docview/backends/qt_backends.h"

// The library's one exported symbol (see backend_entries.h).
extern "C" __attribute__((visibility("default"))) const platform::docview::BackendEntries*
vorn_docview_backend_entries() {
  using namespace platform::docview::qt_backends;
  static const platform::docview::BackendEntries entries{makePdf, makeMedia, mediaAvailable};
  return &entries;
}
