#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/event.h"

class CMediaShow;
class QWidget;

namespace toolkit {
class RichTextBox;
}

namespace viewers {
class ConversionWaits;
}

namespace study {

// A viewer of a study window with its subscription to the viewer's messages.
struct DocumentViewer {
  std::unique_ptr<CMediaShow> viewer;
  platform::Subscription messages;
};

// A hidden viewer of `window` that shows documents read-only, its text in
// `box` (the viewer instance `id`): its messages for the window go to
// `showMessage`, the waits for its Office conversions to `waits`.
DocumentViewer makeDocumentViewer(QWidget& window, toolkit::RichTextBox* box, qint16 id,
                                  viewers::ConversionWaits& waits,
                                  std::function<void(const QString&)> showMessage);

// Shows the Word document at `path` read-only in `viewer`: in the Office
// view where LibreOffice is installed, else its text a line at a time (a
// table a row a line) in the viewer's text box, so that it can be read
// anyway. Throws platform::Error when the document cannot be read.
void showWordDocument(CMediaShow& viewer, const QString& path);

}  // namespace study
