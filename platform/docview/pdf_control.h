#pragma once

#include <QPointF>
#include <QString>
#include <optional>

#include "platform/docview/document_control.h"
#include "platform/event.h"

class QPdfDocument;
class QPdfView;

namespace platform::docview {

// The PDF viewer: every page, scrolled, fitted to the width of the control.
// Dragging the left button over a page selects its text between the two
// points, which is drawn marked and raised as textSelected.
class PdfControl : public DocumentControl {
 public:
  explicit PdfControl(QWidget* parent = nullptr);
  ~PdfControl() override;

  // Shows the PDF file at `path` from its first page; an empty path closes
  // the document shown and releases its file. A protected file asks for its
  // password through the prompter's password entry, titled with the file's
  // name. Throws platform::Error when the file can not be shown; the view is
  // then empty.
  void loadFile(const QString& path);

  QPdfDocument* document() const { return m_document; }
  QPdfView* view() const;

  // A point of a page, in the page's points.
  struct PagePoint {
    int page = 0;
    QPointF point;
  };
  // Where `at` (a point of the view's viewport) lies on the pages as the
  // view lays them out; nothing outside every page.
  std::optional<PagePoint> pageAt(QPoint at) const;
  // The viewport point where `point` of `page` is drawn.
  QPoint viewportPointOf(int page, QPointF point) const;
  // Selects the text of the page under `from` between `from` and `to`
  // (viewport points; `to` is kept to that page), marks it and raises
  // textSelected when it holds any. The selected text, "" for none.
  QString selectBetween(QPoint from, QPoint to);
  QString selectedText() const;

  // The user selected text: the selection's text.
  platform::Event<const QString&> textSelected;

 private:
  class SelectingView;
  class DragWatch;
  // The page's rectangle in the document's layout (viewport points plus
  // the scrolled distance).
  QRect pageGeometry(int page) const;
  void throwCleared(const QString& description);

  QPdfDocument* m_document;
  SelectingView* m_view;
};

}  // namespace platform::docview
