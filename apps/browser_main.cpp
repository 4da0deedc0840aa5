// The library browser program.
#include <QApplication>

#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "toolkit/window_prompter.h"
#include "tools/prepare_program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  toolkit::WindowPrompter prompter;
  ModUI::prepareProgram(prompter);
  const std::unique_ptr<FormQuillmoor书库浏览器> form = ModUI::Main(app.arguments().mid(1));
  return app.exec();
}
