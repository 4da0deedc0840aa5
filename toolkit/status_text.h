#pragma once

#include <QString>

class QStatusBar;

namespace toolkit {

// Shows `text` in panel `panel` (counted from 1) of `statusBar`, drawn as a
// picture in the status bar's colours of the settings. The text stays the
// panel's accessible name, so assistive tools (and tests) read it. A text
// wider than the panel is drawn cut with an ellipsis and is the panel's
// tip. A text that cannot be drawn leaves the picture as it was; false
// then.
bool showStatusText(QStatusBar& statusBar, int panel, const QString& text);

}  // namespace toolkit
