/*
 * Forwards the control's queries to a backend made by the loadable library, and answers an empty
 * value when there is none. A load closes the old document, tries the file without a password, and
 * asks for one only when the backend reports that it needs it. A failure found here ends in an
 * exception, with the backend closed first unless the control itself is gone.
 */
#include "platform/docview/pdf_control.h"

#include <QFileInfo>
#include <QPointer>

#include "platform/docview/backend_entries.h"
#include "platform/docview/backend_module.h"
#include "platform/error.h"
#include "platform/window_services/prompter.h"

namespace platform::docview {
namespace {

QString needsPassword(const QString& name) {
  return QStringLiteral("The PDF file %1 needs a password.").arg(name);
}

QString unreadable(const QString& name, const QString& reason) {
  return QStringLiteral("The PDF file %1 can not be read (%2).").arg(name, reason);
}

}  // namespace

PdfControl::PdfControl(QWidget* parent) : DocumentControl(ControlKind::Pdf, parent) {
  const BackendEntries* entries = backendEntries();
  if (!entries) return;
  // The callback uses textSelected, which is declared before m_backend and so outlives it.
  m_backend.reset(
      entries->makePdf(this, [this](const QString& text) { textSelected.raise(text); }));
  setContent(m_backend->content());
}

PdfControl::~PdfControl() = default;

QPdfDocument* PdfControl::document() const {
  return m_backend ? m_backend->document() : nullptr;
}

QPdfView* PdfControl::view() const {
  return m_backend ? m_backend->view() : nullptr;
}

std::optional<PdfControl::PagePoint> PdfControl::pageAt(QPoint at) const {
  if (!m_backend) return std::nullopt;
  return m_backend->pageAt(at);
}

QPoint PdfControl::viewportPointOf(int page, QPointF point) const {
  return m_backend ? m_backend->viewportPointOf(page, point) : QPoint();
}

QString PdfControl::selectBetween(QPoint from, QPoint to) {
  return m_backend ? m_backend->selectBetween(from, to) : QString();
}

QString PdfControl::selectedText() const {
  return m_backend ? m_backend->selectedText() : QString();
}

std::optional<PdfControl::PagePoint> PdfControl::placeShown() const {
  if (!m_backend) return std::nullopt;
  return m_backend->placeShown();
}

void PdfControl::showPlace(const PagePoint& place) {
  if (m_backend) m_backend->showPlace(place);
}

void PdfControl::loadFile(const QString& path) {
  if (m_backend) m_backend->close();
  if (path.isEmpty()) return;

  const QString name = QFileInfo(path).fileName();
  // throwCleared always throws, so m_backend is not null below this line.
  if (!m_backend) throwCleared(unreadable(name, backendModuleError()));
  PdfBackend::OpenResult result = m_backend->open(path, QString());
  if (result.opening == PdfBackend::Opening::NeedsPassword) {
    // The control may be destroyed while the prompter waits. In that case no member may be
    // touched, so the error is thrown directly instead of through throwCleared.
    const QPointer<PdfControl> self(this);
    QString password = platform::ui::prompter().enterPassword(name);
    if (!self) throw Error(closedWhileOpening(name));
    // An empty entry counts as giving up, so the file is not opened again.
    if (password.isEmpty()) throwCleared(needsPassword(name));
    result = m_backend->open(path, password);
    // The password opened the document; it is not kept.
    password.fill(QLatin1Char(' '));
    // A second NeedsPassword means the password entered was refused; each load gives one try.
    if (result.opening == PdfBackend::Opening::NeedsPassword) throwCleared(needsPassword(name));
  }
  if (result.opening == PdfBackend::Opening::Failed) throwCleared(unreadable(name, result.reason));
}

void PdfControl::throwCleared(const QString& description) {
  if (m_backend) m_backend->close();
  throw Error(description, 0, ErrorKind::Format);
}

}  // namespace platform::docview
