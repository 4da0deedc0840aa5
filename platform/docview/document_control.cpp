/*
 * Decides whether each kind of document control can be used on this machine, and gives the
 * controls their common widget base. A table of flags shared by the whole process is read before
 * the real test for a kind, so a live ScopedUnavailable overrides what the machine offers.
 */
#include "platform/docview/document_control.h"

#include <QVBoxLayout>
#include <array>

#include "platform/docview/backend_entries.h"
#include "platform/docview/backend_module.h"
#include "platform/docview/office_frame.h"

namespace platform::docview {
namespace {

// Indexed by the enumerator's value, from Pdf at 0 to OfficeFrame at 5; a further kind needs a
// larger array.
std::array<bool, 6> g_forcedUnavailable{};

bool& forced(ControlKind kind) {
  return g_forcedUnavailable[static_cast<std::size_t>(kind)];
}

// Whether the multimedia backend can make players; the library asks it once,
// as it does not change while the program runs.
bool mediaBackendAvailable() {
  const BackendEntries* entries = backendEntries();
  return entries && entries->mediaAvailable();
}

}  // namespace

bool isAvailable(ControlKind kind) {
  if (forced(kind)) return false;
  switch (kind) {
    case ControlKind::Pdf:
    case ControlKind::WebBrowser:
      return true;
    case ControlKind::Flash:
      return false;
    case ControlKind::MediaPlayer:
    case ControlKind::RealPlayer:
      return mediaBackendAvailable();
    case ControlKind::OfficeFrame:
      return !platform::document::officeConverter().isEmpty();
  }
  return false;
}

ScopedUnavailable::ScopedUnavailable(ControlKind kind) : m_kind(kind), m_previous(forced(kind)) {
  forced(kind) = true;
}

// Restores the saved value, not false, so an inner scope leaves an outer one for the same kind in
// force.
ScopedUnavailable::~ScopedUnavailable() {
  forced(m_kind) = m_previous;
}

DocumentControl::DocumentControl(ControlKind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind) {}

void DocumentControl::setContent(QWidget* content) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(content);
}

QString closedWhileOpening(const QString& name) {
  return QStringLiteral("The viewer was closed while %1 was opening.").arg(name);
}

}  // namespace platform::docview
