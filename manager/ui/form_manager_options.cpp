// The options command: "&Options" and the tool bar's "options" button.

#include <QAction>

#include "manager/ui/form_manager.h"
#include "manager/ui/form_options.h"

void FormQuillmoor书库管理器::connectOptionsCommand() {
  if (QAction* action = actionNamed(QStringLiteral("menu_设置参数"))) {
    QObject::connect(action, &QAction::triggered, this,
                     [this] { runCommand([this] { menu_设置参数_Click(); }); });
  }
  setToolCommand(QStringLiteral("options"), [this] { menu_设置参数_Click(); });
}

// The dialog applies what it changed itself; it is made anew each time.
void FormQuillmoor书库管理器::menu_设置参数_Click() {
  Form参数 dialog(this);
  dialog.exec();
}
