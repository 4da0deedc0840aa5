#pragma once

#include <QVariant>
#include <QVariantList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/document/office_converter.h"
#include "platform/docview/document_control.h"
#include "platform/event.h"

class QPushButton;

namespace platform::docview {

class PdfControl;

// Whether Office documents can be shown: LibreOffice is on the PATH and the
// Office frame is not forced unavailable.
bool docIsAvailable();

// The Office document frame. It shows a document read-only by converting it
// to PDF with LibreOffice, run headless with a profile of its own in the
// program's private temporary folder (platform::document::OfficeRun). An
// editable frame offers "Edit" above the document, which raises
// editRequested: its owner edits the document in LibreOffice's own window
// and stores it back. The frame's menu and command bars and the selection
// events do not exist here.
class OfficeFrame : public DocumentControl {
 public:
  static constexpr std::chrono::milliseconds kConversionLimit =
      platform::document::kConversionLimit;

  explicit OfficeFrame(QWidget* parent = nullptr);
  ~OfficeFrame() override;

  // Shows the document at `path`, always read-only. A copy of it is
  // converted; the file itself is never touched. Window messages keep running
  // meanwhile. A content shown again in this run, under any name, reuses its
  // PDF.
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

  // A conversion that starts LibreOffice: raised with the document's name
  // (its file name without the extension) and true as it starts, and with
  // false once it has ended; a document converted earlier in this run
  // raises nothing.
  platform::Event<const QString&, bool> converting;
  // Asked while a conversion runs: true ends it, and the frame shows nothing.
  void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

  // Whether "Edit" is offered (hidden when not).
  void setEditable(bool editable);
  bool editable() const { return m_editable; }
  // "Edit" was clicked.
  platform::Event<> editRequested;

 private:
  void stopConversion();

  PdfControl* m_view;
  QWidget* m_editBar;
  bool m_editable = false;
  std::shared_ptr<platform::document::OfficeRun> m_run;
  std::uint64_t m_generation = 0;
  std::chrono::milliseconds m_limit = kConversionLimit;
  std::function<bool()> m_stop;
};

}  // namespace platform::docview
