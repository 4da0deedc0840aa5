#include "tools/prepare_program.h"

#include "foundation/file_path_detail.h"
#include "platform/locations.h"
#include "platform/shell/icon_theme.h"
#include "platform/shell/session_bus.h"
#include "platform/window_services/prompter.h"
#include "toolkit/core/picture_canvas.h"
#include "tools/class_picker.h"

namespace ModUI {

void prepareProgram(platform::ui::Prompter& prompter) {
  platform::ui::setPrompter(&prompter);
  platform::shell::connectAccessibilityWithoutBusLaunch();
  platform::shell::useDefaultIconTheme();
  platform::locations::removeStaleTempFolders();
  foundation::file_path_detail::recoverInterruptedMoves();
  tools::registerClassPicker();
  // Last: loading the plugins holds the library loader, which the steps
  // above would wait for.
  toolkit::picture::loadFormatPluginsAhead();
}

}  // namespace ModUI
