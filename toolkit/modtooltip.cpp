/*
 * Keeps one program-wide record of tooltip windows and attaches controls to the newest. Creation
 * stores the window's id as current and in the list, adding a tool looks the current id up again,
 * and destruction walks the whole list.
 */
#include "toolkit/modtooltip.h"

#include <QWidget>
#include <vector>

#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "toolkit/tool_tip_window.h"

namespace Modtooltip {
namespace {

// Ids are kept instead of pointers, since a parent may delete its tooltip window first; each use
// looks the widget up anew.
struct Module {
  std::int32_t current = 0;
  // Every tooltip window made, in order; 0 for one that could not be made.
  std::vector<std::int32_t> made;
};

Module& module() {
  static Module state;
  return state;
}

}  // namespace

std::int32_t createToolTip(QWidget* parent, bool balloon) {
  std::int32_t id = 0;
  if (parent) {
    id = platform::ui::windowId(new toolkit::ToolTipWindow(parent, balloon));
  } else {
    platform::ui::prompter().msgBox(QStringLiteral("错误！无法建立工具提示窗口！"),
                                    platform::ui::vbCritical, QStringLiteral("错误"));
  }
  module().current = id;
  module().made.push_back(id);
  return id;
}

void addToolTip(QWidget& control, const QString& text, platform::ui::ColorRef backColor,
                platform::ui::ColorRef textColor, int maxTipWidth, int initialDelay,
                int autoPopDelay, bool centred) {
  auto* window =
      dynamic_cast<toolkit::ToolTipWindow*>(platform::ui::widgetOfWindowId(module().current));
  if (!window) return;
  window->setMaxTipWidth(maxTipWidth);
  window->setDelays(initialDelay, autoPopDelay);
  window->setColors(platform::ui::colorFromColorRef(backColor),
                    platform::ui::colorFromColorRef(textColor));
  window->addTool(control, text, centred);
}

void destroyToolTips() {
  // Deleting a null pointer does nothing, so an id that no longer finds a widget is passed over.
  for (const std::int32_t id : module().made) delete platform::ui::widgetOfWindowId(id);
}

}  // namespace Modtooltip
