/*
 * Shows an Office document by converting it to PDF and loading the result into an inner PDF view.
 * openDocument waits for the conversion, during which the frame can be destroyed or asked for
 * another document; a weak pointer and a generation counter tell it which happened before it
 * touches the view.
 */
#include "platform/docview/office_frame.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include "platform/docview/pdf_control.h"
#include "platform/error.h"

namespace platform::docview {
namespace {

constexpr int kOpenDocument = 0x10004;

}  // namespace

bool docIsAvailable() {
  return isAvailable(ControlKind::OfficeFrame);
}

OfficeFrame::OfficeFrame(QWidget* parent)
    : DocumentControl(ControlKind::OfficeFrame, parent),
      m_view(new PdfControl(this)),
      m_editBar(new QWidget(this)) {
  auto* bar = new QHBoxLayout(m_editBar);
  bar->setContentsMargins(2, 2, 2, 2);
  auto* edit = new QPushButton(QStringLiteral("Edit"), m_editBar);
  edit->setObjectName(QStringLiteral("editDocument"));
  edit->setToolTip(QStringLiteral("Edit the document in LibreOffice"));
  QObject::connect(edit, &QPushButton::clicked, this, [this] { editRequested.raise(); });
  bar->addWidget(edit);
  bar->addStretch();
  m_editBar->hide();
  setContent(m_view);
  // Index 0 puts the bar above the view; the cast relies on setContent having installed a box
  // layout.
  static_cast<QBoxLayout*>(layout())->insertWidget(0, m_editBar);
}

void OfficeFrame::setEditable(bool editable) {
  m_editable = editable;
  m_editBar->setVisible(editable);
}

OfficeFrame::~OfficeFrame() {
  stopConversion();
}

QVariant OfficeFrame::invoke(int dispatchId, const QVariantList& args) {
  // Documents open read-only whatever the second argument asks.
  if (dispatchId == kOpenDocument) openDocument(args.value(0).toString());
  return {};
}

void OfficeFrame::openDocument(const QString& path) {
  stopConversion();
  m_view->loadFile(QString());
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (!info.isFile())
    throw Error(QStringLiteral("The document %1 was not found.").arg(name), 0, ErrorKind::NotFound);

  // The run is held here too: going away or opening another document kills
  // it while this call still waits on it.
  const auto run = std::make_shared<platform::document::OfficeRun>();
  run->setLimit(m_limit);
  m_run = run;
  // Detects a newer request: a first open raises the count from 0 to 1 and keeps 1; a second
  // during its wait makes it 2, so the first throws and leaves the view alone.
  const std::uint64_t generation = m_generation;
  const QPointer<OfficeFrame> self(this);
  const QString shownName = info.completeBaseName();
  bool started = false;
  run->setStarted([this, &started, &shownName] {
    started = true;
    converting.raise(shownName, true);
  });
  // Raises the closing false only if the start was announced, so the two events stay paired.
  const auto ended = [&] {
    if (self && started) converting.raise(shownName, false);
  };
  std::optional<QString> pdf;
  try {
    pdf = run->convert(path, name, QStringLiteral("pdf"), m_stop);
  } catch (...) {
    ended();
    throw;
  }
  ended();
  // Must precede the reading of m_generation, a member that is gone if the frame was destroyed
  // during the wait.
  if (!self) throw Error(closedWhileOpening(name));
  if (m_generation != generation)
    throw Error(QStringLiteral("LibreOffice stopped converting %1: another document was opened.")
                    .arg(name));
  m_run.reset();
  // Without a PDF the view gets an empty path, as when it was cleared above.
  m_view->loadFile(pdf.value_or(QString()));
}

void OfficeFrame::stopConversion() {
  ++m_generation;
  if (m_run) std::exchange(m_run, nullptr)->kill();
}

}  // namespace platform::docview
