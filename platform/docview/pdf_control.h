#pragma once

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

#include "platform/docview/document_control.h"
#include "platform/docview/pdf_backend.h"
#include "platform/event.h"

class QPdfDocument;
class QPdfView;

namespace platform::docview {

// The PDF viewer: every page, scrolled, fitted to the width of the control.
// Dragging the left button over a page selects its text between the two
// points, which is drawn marked and raised as textSelected. The document and
// its view come from the document controls' loadable library; without it the
// control stays empty and every file fails to load, saying why.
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

  // Null without the loadable library.
  QPdfDocument* document() const;
  QPdfView* view() const;

  using PagePoint = PdfPagePoint;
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

  // The reader's place: the page at the top of the view and the height on
  // it, in the page's points (x is 0), where the reader scrolled to or
  // showPlace put it; a top in the gap above a page gives that page's top.
  // A new width, which scales the pages, or a view not laid out yet keeps
  // the place: the view scrolls back to it once laid out. A document opens
  // at page 0's top. Nothing while no document is shown.
  std::optional<PagePoint> placeShown() const;
  // Makes `place` the reader's place and scrolls it to the top of the view,
  // as far as the scrolling reaches; a page beyond the last means the last,
  // one before the first the first, a height beyond the page its bottom.
  // Does nothing while no document is shown.
  void showPlace(const PagePoint& place);

  // The user selected text: the selection's text.
  platform::Event<const QString&> textSelected;

 private:
  void throwCleared(const QString& description);

  std::unique_ptr<PdfBackend> m_backend;
};

}  // namespace platform::docview
