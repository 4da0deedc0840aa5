#pragma once

#include "platform/docview/document_control.h"

class QPdfDocument;
class QPdfView;

namespace platform::docview {

// The PDF viewer: every page, scrolled, fitted to the width of the control.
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
  QPdfView* view() const { return m_view; }

 private:
  void throwCleared(const QString& description);

  QPdfDocument* m_document;
  QPdfView* m_view;
};

}  // namespace platform::docview
