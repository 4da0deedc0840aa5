#pragma once

#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <cstdint>

#include "platform/docview/document_control.h"

class QProcess;

namespace platform::docview {

class PdfControl;

// The LibreOffice program that converts documents: "soffice", else
// "libreoffice", found on the PATH; "" when neither is there.
QString officeConverter();
// Whether Office documents can be shown: LibreOffice is on the PATH and the
// Office frame is not forced unavailable.
bool docIsAvailable();

// The Office document frame. It shows a document read-only by converting it
// to PDF with LibreOffice, run headless with a profile of its own in the
// program's private temporary folder; editing, saving back, the frame's menu
// and command bars and the selection events do not exist here.
class OfficeFrame : public DocumentControl {
 public:
  static constexpr std::chrono::milliseconds kConversionLimit{60000};

  explicit OfficeFrame(QWidget* parent = nullptr);
  ~OfficeFrame() override;

  // Shows the document at `path`, always read-only. A copy of it is
  // converted; the file itself is never touched. Window messages keep running
  // meanwhile. An unchanged file shown again in this run reuses its PDF.
  // Throws platform::Error when the conversion fails, runs out of time, or
  // is stopped because the frame went away or another document was opened.
  void openDocument(const QString& path);

  // The frame's dispatch ids: 0x10004 (path, read-only) opens a document;
  // 0x10002 gives the document shown, which is none here; the others do
  // nothing.
  QVariant invoke(int dispatchId, const QVariantList& args = {});

  // Shortens the time limit of a conversion (tests).
  void setConversionLimit(std::chrono::milliseconds limit) { m_limit = limit; }

  PdfControl* pdfView() const { return m_view; }

 private:
  QString convert(const QString& path, const QString& name);
  QString runConverter(const QString& copy, const QString& outDir, const QString& name);
  void stopConversion();

  PdfControl* m_view;
  QProcess* m_process = nullptr;
  std::uint64_t m_generation = 0;
  std::chrono::milliseconds m_limit = kConversionLimit;
};

}  // namespace platform::docview
