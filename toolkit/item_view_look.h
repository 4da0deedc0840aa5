#pragma once

#include <QAbstractItemView>

#include "platform/window_services/colorref.h"
#include "platform/window_services/list_control.h"

namespace toolkit {

// Whether the selection of `view` is drawn while it has no focus (false: it
// disappears, as a control with hideSelection on shows it).
void showSelectionWithoutFocus(QAbstractItemView& view, bool shown);

// The back colour of the area behind the items; kColorNotSet gives back the
// application's own.
void setViewBackColor(QAbstractItemView& view, platform::ui::ColorRef color);

// Automatic label editing starts on a click into the selected row or the
// edit key; manual editing only when the program asks.
void setLabelEditTriggers(QAbstractItemView& view, platform::ui::LabelEdit mode);

}  // namespace toolkit
