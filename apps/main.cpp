// The library manager program.
#include <QApplication>

#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "toolkit/window_prompter.h"
#include "tools/prepare_program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  toolkit::WindowPrompter prompter;
  ModUI::prepareProgram(prompter);
  const std::unique_ptr<FormQuillmoor书库管理器> form = ModUI::Main(app.arguments().mid(1));
  return form ? app.exec() : 0;
}
