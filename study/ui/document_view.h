#pragma once

#include <QString>

class CMediaShow;

namespace study {

// Shows the Word document at `path` read-only in `viewer`: in the Office
// view where LibreOffice is installed, else its paragraph text, one a line,
// in the viewer's text box, so that it can be read anyway. Throws
// platform::Error when the document cannot be read.
void showWordDocument(CMediaShow& viewer, const QString& path);

}  // namespace study
