// The library manager program.
#include <QApplication>

#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ModUI::prepareProgram();
  const std::unique_ptr<FormQuillmoor书库管理器> form = ModUI::Main(app.arguments().mid(1));
  return form ? app.exec() : 0;
}
