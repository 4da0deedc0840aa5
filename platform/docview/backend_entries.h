#pragma once

#include "platform/docview/media_backend.h"
#include "platform/docview/pdf_backend.h"

class QWidget;

namespace platform::docview {

// What the document controls' loadable library offers, as the table its one
// exported function returns. The library links only Qt's libraries: the
// controls' own code (errors, the prompter, events) stays with the program,
// so none of its state is held twice.
struct BackendEntries {
  // A new backend whose widgets are children of `control`; the caller owns it.
  PdfBackend* (*makePdf)(QWidget* control, std::function<void(const QString&)> textSelected);
  MediaBackend* (*makeMedia)(QWidget* control, MediaBackend::Events events);
  // Whether the multimedia backend can make players on this machine.
  bool (*mediaAvailable)();
};

// The name of the function that returns the table (`const BackendEntries*
// (*)()`).
inline constexpr char kBackendEntriesFunction[] = "vorn_docview_backend_entries";

}  // namespace platform::docview
