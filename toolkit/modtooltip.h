#pragma once

#include <QString>
#include <cstdint>

#include "platform/window_services/colorref.h"

class QWidget;

// Tooltip windows for the controls of a window, shared by the program: tools
// are always added to the tooltip window made last, and one call destroys
// every tooltip window made so far.
namespace Modtooltip {

// Makes a tooltip window owned by `parent` (a rounded balloon with a pointer
// when `balloon`), which becomes the current one and joins the list; answers
// its window id. Without a parent an error box is shown and the id 0 becomes
// current and joins the list: tools then go nowhere.
std::int32_t createToolTip(QWidget* parent, bool balloon);

// Registers `control` with the current tooltip window with `text`, shown
// centred below the control when `centred`, else near the pointer. The width
// (pixels), the delays (milliseconds) and the colours are the tooltip
// window's: the last call sets them for all its tools.
void addToolTip(QWidget& control, const QString& text, platform::ui::ColorRef backColor,
                platform::ui::ColorRef textColor, int maxTipWidth, int initialDelay,
                int autoPopDelay, bool centred);

// Destroys every tooltip window in the list; the list and the current window
// stay as they are, so tools added later go nowhere until a new one is made.
void destroyToolTips();

}  // namespace Modtooltip
