#include "platform/docview/pdf_control.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>

#include "platform/error.h"
#include "platform/window_services/prompter.h"

namespace platform::docview {
namespace {

QString reasonFor(QPdfDocument::Error status) {
  switch (status) {
    case QPdfDocument::Error::FileNotFound:
      return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat:
      return QStringLiteral("it is damaged or not a PDF file");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
      return QStringLiteral("its protection is not supported");
    case QPdfDocument::Error::DataNotYetAvailable:
      return QStringLiteral("its data is incomplete");
    case QPdfDocument::Error::IncorrectPassword:
      return QStringLiteral("the password is not right");
    default:
      return QStringLiteral("unknown error");
  }
}

QString needsPassword(const QString& name) {
  return QStringLiteral("The PDF file %1 needs a password.").arg(name);
}

}  // namespace

PdfControl::PdfControl(QWidget* parent)
    : DocumentControl(ControlKind::Pdf, parent),
      m_document(new QPdfDocument(this)),
      m_view(new QPdfView(this)) {
  m_view->setPageMode(QPdfView::PageMode::MultiPage);
  m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  m_view->setDocument(m_document);
  setContent(m_view);
}

PdfControl::~PdfControl() {
  // The view still refers to the document while the children are deleted.
  m_view->setDocument(nullptr);
}

void PdfControl::loadFile(const QString& path) {
  m_document->close();
  if (path.isEmpty()) return;

  const QString name = QFileInfo(path).fileName();
  QPdfDocument::Error status = m_document->load(path);
  if (status == QPdfDocument::Error::IncorrectPassword) {
    const QPointer<PdfControl> self(this);
    QString password = platform::ui::prompter().enterPassword(name);
    if (!self) throw Error(closedWhileOpening(name));
    if (password.isEmpty()) throwCleared(needsPassword(name));
    m_document->setPassword(password);
    status = m_document->load(path);
    // The password opened the document; it is not kept.
    password.fill(QLatin1Char(' '));
    m_document->setPassword(QString());
    if (status == QPdfDocument::Error::IncorrectPassword) throwCleared(needsPassword(name));
  }
  if (status != QPdfDocument::Error::None) {
    throwCleared(
        QStringLiteral("The PDF file %1 can not be read (%2).").arg(name, reasonFor(status)));
  }
  m_view->pageNavigator()->jump(0, QPointF(), m_view->zoomFactor());
}

void PdfControl::throwCleared(const QString& description) {
  m_document->close();
  throw Error(description, 0, ErrorKind::Format);
}

}  // namespace platform::docview
