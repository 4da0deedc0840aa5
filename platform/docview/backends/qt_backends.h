#pragma once

#include "platform/docview/backend_entries.h"

// The backends of the document controls' loadable library, on Qt's PDF and
// multimedia libraries.
namespace platform::docview::qt_backends {

PdfBackend* makePdf(QWidget* control, std::function<void(const QString&)> textSelected);
MediaBackend* makeMedia(QWidget* control, MediaBackend::Events events);
bool mediaAvailable();

}  // namespace platform::docview::qt_backends
