#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <optional>

class QPdfDocument;
class QPdfView;
class QWidget;

namespace platform::docview {

// A point of a page, in the page's points.
struct PdfPagePoint {
  int page = 0;
  QPointF point;
};

// The PDF document and its view behind PdfControl, made by the document
// controls' loadable library (see backend_entries.h), so that the control
// itself links no PDF library. Its widgets are children of the control.
class PdfBackend {
 public:
  enum class Opening { Opened, NeedsPassword, Failed };
  struct OpenResult {
    Opening opening = Opening::Failed;
    // Why a file failed, as a reason to put in a description.
    QString reason;
  };

  virtual ~PdfBackend() = default;

  virtual QPdfDocument* document() const = 0;
  virtual QPdfView* view() const = 0;
  // The view as the widget that fills the control.
  virtual QWidget* content() const = 0;

  // Loads the file at `path` with `password` ("" for none, which is not kept
  // once the file is loaded) and shows its first page.
  virtual OpenResult open(const QString& path, const QString& password) = 0;
  // Clears the selection and closes the document shown.
  virtual void close() = 0;

  // As PdfControl's members of the same names.
  virtual std::optional<PdfPagePoint> pageAt(QPoint at) const = 0;
  virtual QPoint viewportPointOf(int page, QPointF point) const = 0;
  virtual QString selectBetween(QPoint from, QPoint to) = 0;
  virtual QString selectedText() const = 0;
  virtual std::optional<PdfPagePoint> placeShown() const = 0;
  virtual void showPlace(const PdfPagePoint& place) = 0;
};

}  // namespace platform::docview
