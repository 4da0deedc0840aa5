// The library manager program.
#include <QApplication>

#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "toolkit/window_prompter.h"
#include "tools/prepare_program.h"

int main(int argc, char** argv) {
  // Answered before any window or display connection is made, so it works
  // in any terminal.
  if (const int code = manager::ModUI::answerUsage(manager::ModUI::programArguments(argc, argv),
                                                   manager::ModUI::usageText());
      code >= 0)
    return code;
  // The menu bars are the program's own: asking the desktop for a global
  // menu bar would connect to the session bus (and start a bus where none
  // runs) at the first one made.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication app(argc, argv);
  toolkit::WindowPrompter prompter;
  manager::ModUI::prepareProgram(prompter);
  // Qt has taken its own options out of argv.
  const std::unique_ptr<manager::FormQuillmoor书库管理器> form =
      manager::ModUI::Main(manager::ModUI::programArguments(argc, argv));
  return form ? app.exec() : 0;
}
