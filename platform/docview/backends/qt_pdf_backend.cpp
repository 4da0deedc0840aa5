#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "platform/docview/backends/qt_backends.h"

namespace platform::docview::qt_backends {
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

// The colour a selection is marked with, over the page.
const QColor kSelectionMark(0, 120, 215, 80);

class QtPdfBackend;

// The view with the selection marked over the pages. It keeps the reader's
// place at its top when its width changes, which scales every page.
class SelectingView : public QPdfView {
 public:
  SelectingView(QWidget* control, QtPdfBackend& backend) : QPdfView(control), m_backend(backend) {}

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
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QtPdfBackend& m_backend;
  int m_page = 0;
  std::optional<QPdfSelection> m_selection;
};

class QtPdfBackend final : public PdfBackend {
 public:
  QtPdfBackend(QWidget* control, std::function<void(const QString&)> textSelected);
  ~QtPdfBackend() override {
    // The view still refers to the document while the control's children
    // are deleted.
    m_view->setDocument(nullptr);
  }

  QPdfDocument* document() const override { return m_document; }
  QPdfView* view() const override { return m_view; }
  QWidget* content() const override { return m_view; }

  OpenResult open(const QString& path, const QString& password) override;
  void close() override {
    m_view->clearSelection();
    m_document->close();
    m_place.reset();
  }

  std::optional<PdfPagePoint> pageAt(QPoint at) const override;
  QPoint viewportPointOf(int page, QPointF point) const override;
  QString selectBetween(QPoint from, QPoint to) override;
  QString selectedText() const override { return m_view->selectedText(); }
  void clearSelection() { m_view->clearSelection(); }
  std::optional<PdfPagePoint> placeShown() const override;
  void showPlace(const PdfPagePoint& place) override;
  // Lays the view out again by `layout`, then brings the kept place back to
  // its top.
  void relayout(const std::function<void()>& layout);

 private:
  // The place at the top of the view as the layout and the scrolling give it.
  std::optional<PdfPagePoint> placeAtTop() const;
  // Scrolls the kept place to the top, as far as the scrolling reaches.
  void scrollToPlace();
  // The pages' rectangles in the document's layout (viewport points plus
  // the scrolled distance), in page order.
  std::vector<QRect> pageLayout() const;
  // One page's rectangle of that layout; an empty one for no such page.
  QRect pageGeometry(int page) const;
  // Layout pixels per point of `page` as the view draws it; 0 for a page
  // without a size.
  qreal pixelsPerPoint(int page, const QRect& geometry) const {
    const qreal width = m_document->pagePointSize(page).width();
    return width > 0 ? geometry.width() / width : 0;
  }
  QPoint scrolled() const {
    return {m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()};
  }

  std::function<void(const QString&)> m_textSelected;
  QPdfDocument* m_document;
  SelectingView* m_view;
  // The reader's place: where the reader scrolled to, or the place given
  // last. A layout that scrolls by itself (a new width, a scroll range not
  // laid out yet) leaves it as it is.
  std::optional<PdfPagePoint> m_place;
  bool m_placing = false;
};

void SelectingView::paintEvent(QPaintEvent* event) {
  QPdfView::paintEvent(event);
  if (!m_selection || m_selection->bounds().isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSelectionMark);
  for (const QPolygonF& polygon : m_selection->bounds()) {
    QPolygon shown;
    for (const QPointF& point : polygon) shown << m_backend.viewportPointOf(m_page, point);
    painter.drawPolygon(shown);
  }
}

void SelectingView::resizeEvent(QResizeEvent* event) {
  m_backend.relayout([&] { QPdfView::resizeEvent(event); });
}

// A drag of the left button on the viewport selects; a click clears.
class DragWatch : public QObject {
 public:
  DragWatch(QObject* control, QtPdfBackend& backend) : QObject(control), m_backend(backend) {}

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
      m_backend.clearSelection();
    } else {
      m_backend.selectBetween(from, at);
    }
    return false;
  }

 private:
  QtPdfBackend& m_backend;
  std::optional<QPoint> m_from;
};

QtPdfBackend::QtPdfBackend(QWidget* control, std::function<void(const QString&)> textSelected)
    : m_textSelected(std::move(textSelected)),
      m_document(new QPdfDocument(control)),
      m_view(new SelectingView(control, *this)) {
  m_view->setPageMode(QPdfView::PageMode::MultiPage);
  m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  m_view->setDocument(m_document);
  m_view->viewport()->installEventFilter(new DragWatch(control, *this));
  QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, control, [this] {
    if (!m_placing) m_place = placeAtTop();
  });
}

PdfBackend::OpenResult QtPdfBackend::open(const QString& path, const QString& password) {
  if (!password.isEmpty()) m_document->setPassword(password);
  const QPdfDocument::Error status = m_document->load(path);
  if (!password.isEmpty()) m_document->setPassword(QString());
  if (status == QPdfDocument::Error::IncorrectPassword) return {Opening::NeedsPassword, {}};
  if (status != QPdfDocument::Error::None) return {Opening::Failed, reasonFor(status)};
  m_view->pageNavigator()->jump(0, QPointF(), m_view->zoomFactor());
  m_place = PdfPagePoint{};
  return {Opening::Opened, {}};
}

// The view lays its pages out one below the other, each scaled from its
// size in points at the screen's resolution to the viewport's width less
// the document's margins, centred, with the page spacing between them.
std::vector<QRect> QtPdfBackend::pageLayout() const {
  const qreal resolution = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
  const QMargins margins = m_view->documentMargins();
  const int viewportWidth = m_view->viewport()->width();
  const int pages = std::max(0, m_document->pageCount());
  std::vector<QSize> sizes;
  sizes.reserve(static_cast<size_t>(pages));
  int widest = 0;
  for (int page = 0; page < pages; ++page) {
    QSize size = QSizeF(m_document->pagePointSize(page) * resolution).toSize();
    size = size.width() > 0
               ? size * (qreal(viewportWidth - margins.left() - margins.right()) / size.width())
               : QSize();
    widest = std::max(widest, size.width());
    sizes.push_back(size);
  }
  const int totalWidth = std::max(widest + margins.left() + margins.right(), viewportWidth);
  std::vector<QRect> layout;
  layout.reserve(sizes.size());
  int y = margins.top();
  for (const QSize& size : sizes) {
    layout.emplace_back(QPoint((totalWidth - size.width()) / 2, y), size);
    y += size.height() + m_view->pageSpacing();
  }
  return layout;
}

QRect QtPdfBackend::pageGeometry(int page) const {
  const std::vector<QRect> layout = pageLayout();
  return page >= 0 && page < int(layout.size()) ? layout[size_t(page)] : QRect();
}

std::optional<PdfPagePoint> QtPdfBackend::pageAt(QPoint at) const {
  if (m_document->status() != QPdfDocument::Status::Ready) return std::nullopt;
  const QPoint inLayout = at + scrolled();
  const std::vector<QRect> layout = pageLayout();
  for (int page = 0; page < int(layout.size()); ++page) {
    const QRect& geometry = layout[size_t(page)];
    if (!geometry.contains(inLayout)) continue;
    const qreal scale = m_document->pagePointSize(page).width() / geometry.width();
    return PdfPagePoint{page, QPointF(inLayout - geometry.topLeft()) * scale};
  }
  return std::nullopt;
}

std::optional<PdfPagePoint> QtPdfBackend::placeShown() const {
  if (m_document->status() != QPdfDocument::Status::Ready) return std::nullopt;
  return m_place;
}

void QtPdfBackend::showPlace(const PdfPagePoint& place) {
  if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() <= 0) return;
  const int page = std::clamp(place.page, 0, m_document->pageCount() - 1);
  const qreal height = std::clamp(place.point.y(), 0.0, m_document->pagePointSize(page).height());
  m_place = PdfPagePoint{page, QPointF(0, height)};
  scrollToPlace();
}

void QtPdfBackend::relayout(const std::function<void()>& layout) {
  {
    const QScopedValueRollback placing(m_placing, true);
    layout();
  }
  scrollToPlace();
}

std::optional<PdfPagePoint> QtPdfBackend::placeAtTop() const {
  if (m_document->status() != QPdfDocument::Status::Ready) return std::nullopt;
  const std::vector<QRect> layout = pageLayout();
  const int top = scrolled().y();
  for (int page = 0; page < int(layout.size()); ++page) {
    const QRect& geometry = layout[size_t(page)];
    const bool last = page + 1 == int(layout.size());
    if (geometry.bottom() < top && !last) continue;
    const qreal perPoint = pixelsPerPoint(page, geometry);
    const qreal height = perPoint > 0 ? std::max(0, top - geometry.top()) / perPoint : 0;
    return PdfPagePoint{page, QPointF(0, height)};
  }
  return std::nullopt;
}

void QtPdfBackend::scrollToPlace() {
  if (!m_place || m_document->status() != QPdfDocument::Status::Ready) return;
  const QRect geometry = pageGeometry(m_place->page);
  if (geometry.isEmpty()) return;
  const QScopedValueRollback placing(m_placing, true);
  m_view->verticalScrollBar()->setValue(
      geometry.top() + qRound(m_place->point.y() * pixelsPerPoint(m_place->page, geometry)));
}

QPoint QtPdfBackend::viewportPointOf(int page, QPointF point) const {
  const QRect geometry = pageGeometry(page);
  const qreal perPoint = pixelsPerPoint(page, geometry);
  if (perPoint <= 0) return {};
  const QPointF inLayout = geometry.topLeft() + point * perPoint;
  return (inLayout - QPointF(scrolled())).toPoint();
}

QString QtPdfBackend::selectBetween(QPoint from, QPoint to) {
  const std::optional<PdfPagePoint> start = pageAt(from);
  if (!start) {
    m_view->clearSelection();
    return {};
  }
  const QSizeF pageSize = m_document->pagePointSize(start->page);
  const QRect geometry = pageGeometry(start->page);
  const qreal scale = pageSize.width() / geometry.width();
  QPointF end = QPointF(to + scrolled() - geometry.topLeft()) * scale;
  end.setX(std::clamp(end.x(), 0.0, pageSize.width()));
  end.setY(std::clamp(end.y(), 0.0, pageSize.height()));
  const QPdfSelection selection = m_document->getSelection(start->page, start->point, end);
  m_view->select(start->page, selection);
  const QString text = selection.text();
  if (!text.trimmed().isEmpty()) m_textSelected(text);
  return text;
}

}  // namespace

PdfBackend* makePdf(QWidget* control, std::function<void(const QString&)> textSelected) {
  return new QtPdfBackend(control, std::move(textSelected));
}

}  // namespace platform::docview::qt_backends
