#include "platform/docview/pdf_control.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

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

// The colour a selection is marked with, over the page.
const QColor kSelectionMark(0, 120, 215, 80);

}  // namespace

// The view with the selection marked over the pages.
class PdfControl::SelectingView : public QPdfView {
 public:
  explicit SelectingView(PdfControl& control) : QPdfView(&control), m_control(control) {}

  void select(int page, const QPdfSelection& selection) {
    m_page = page;
    m_selection = selection;
    viewport()->update();
  }
  void clearSelection() {
    m_selection.reset();
    viewport()->update();
  }
  QString selectedText() const { return m_selection ? m_selection->text() : QString(); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPdfView::paintEvent(event);
    if (!m_selection || m_selection->bounds().isEmpty()) return;
    QPainter painter(viewport());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSelectionMark);
    for (const QPolygonF& polygon : m_selection->bounds()) {
      QPolygon shown;
      for (const QPointF& point : polygon) shown << m_control.viewportPointOf(m_page, point);
      painter.drawPolygon(shown);
    }
  }

 private:
  PdfControl& m_control;
  int m_page = 0;
  std::optional<QPdfSelection> m_selection;
};

// A drag of the left button on the viewport selects; a click clears.
class PdfControl::DragWatch : public QObject {
 public:
  explicit DragWatch(PdfControl& control) : QObject(&control), m_control(control) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
      m_from = at;
      return false;
    }
    if (!m_from) return false;
    const QPoint from = *std::exchange(m_from, std::nullopt);
    if ((at - from).manhattanLength() < QApplication::startDragDistance()) {
      m_control.m_view->clearSelection();
    } else {
      m_control.selectBetween(from, at);
    }
    return false;
  }

 private:
  PdfControl& m_control;
  std::optional<QPoint> m_from;
};

PdfControl::PdfControl(QWidget* parent)
    : DocumentControl(ControlKind::Pdf, parent),
      m_document(new QPdfDocument(this)),
      m_view(new SelectingView(*this)) {
  m_view->setPageMode(QPdfView::PageMode::MultiPage);
  m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  m_view->setDocument(m_document);
  m_view->viewport()->installEventFilter(new DragWatch(*this));
  setContent(m_view);
}

QPdfView* PdfControl::view() const {
  return m_view;
}

// The view lays its pages out one below the other, each scaled from its
// size in points at the screen's resolution to the viewport's width less
// the document's margins, centred, with the page spacing between them.
QRect PdfControl::pageGeometry(int page) const {
  const qreal resolution = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
  const QMargins margins = m_view->documentMargins();
  const int viewportWidth = m_view->viewport()->width();
  const auto sizeOf = [&](int p) {
    QSize size = QSizeF(m_document->pagePointSize(p) * resolution).toSize();
    if (size.width() <= 0) return QSize();
    return size * (qreal(viewportWidth - margins.left() - margins.right()) / size.width());
  };
  int totalWidth = 0;
  for (int p = 0; p < m_document->pageCount(); ++p)
    totalWidth = std::max(totalWidth, sizeOf(p).width());
  totalWidth += margins.left() + margins.right();
  int y = margins.top();
  for (int p = 0; p < page; ++p) y += sizeOf(p).height() + m_view->pageSpacing();
  const QSize size = sizeOf(page);
  return {QPoint((std::max(totalWidth, viewportWidth) - size.width()) / 2, y), size};
}

std::optional<PdfControl::PagePoint> PdfControl::pageAt(QPoint at) const {
  if (m_document->status() != QPdfDocument::Status::Ready) return std::nullopt;
  const QPoint inLayout =
      at + QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
  for (int page = 0; page < m_document->pageCount(); ++page) {
    const QRect geometry = pageGeometry(page);
    if (!geometry.contains(inLayout)) continue;
    const qreal scale = m_document->pagePointSize(page).width() / geometry.width();
    return PagePoint{page, QPointF(inLayout - geometry.topLeft()) * scale};
  }
  return std::nullopt;
}

QPoint PdfControl::viewportPointOf(int page, QPointF point) const {
  const QRect geometry = pageGeometry(page);
  const qreal width = m_document->pagePointSize(page).width();
  if (width <= 0) return {};
  const QPointF inLayout = geometry.topLeft() + point * (geometry.width() / width);
  return (inLayout -
          QPointF(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()))
      .toPoint();
}

QString PdfControl::selectBetween(QPoint from, QPoint to) {
  const std::optional<PagePoint> start = pageAt(from);
  if (!start) {
    m_view->clearSelection();
    return {};
  }
  const QSizeF pageSize = m_document->pagePointSize(start->page);
  const QRect geometry = pageGeometry(start->page);
  const qreal scale = pageSize.width() / geometry.width();
  const QPoint scrolled(m_view->horizontalScrollBar()->value(),
                        m_view->verticalScrollBar()->value());
  QPointF end = QPointF(to + scrolled - geometry.topLeft()) * scale;
  end.setX(std::clamp(end.x(), 0.0, pageSize.width()));
  end.setY(std::clamp(end.y(), 0.0, pageSize.height()));
  const QPdfSelection selection = m_document->getSelection(start->page, start->point, end);
  m_view->select(start->page, selection);
  const QString text = selection.text();
  if (!text.trimmed().isEmpty()) textSelected.raise(text);
  return text;
}

QString PdfControl::selectedText() const {
  return m_view->selectedText();
}

PdfControl::~PdfControl() {
  // The view still refers to the document while the children are deleted.
  m_view->setDocument(nullptr);
}

void PdfControl::loadFile(const QString& path) {
  m_view->clearSelection();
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
