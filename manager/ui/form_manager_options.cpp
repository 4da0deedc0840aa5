// The options command: "&Options" and the tool bar's "options" button.

#include <QAction>

#include "manager/ui/form_manager.h"
#include "manager/ui/form_options.h"

// The dialog applies what it changed itself; it is made anew each time.
void FormQuillmoor书库管理器::menu_设置参数_Click() {
  Form参数 dialog(this);
  dialog.exec();
}
