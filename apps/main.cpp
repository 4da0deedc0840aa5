// The library manager program.
#include <QApplication>
#include <cstdio>

#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/mod_ui_main.h"
#include "toolkit/window_prompter.h"
#include "tools/prepare_program.h"

namespace {

// The usage text and its exit code when the arguments ask for it or name an
// unknown option; -1 when the program runs. Answered before any window or
// display connection is made, so it works in any terminal.
int answerUsage(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const ModUI::CommandLineRequest request = ModUI::commandLineRequest(arguments);
  if (request == ModUI::CommandLineRequest::Run) return -1;
  const bool help = request == ModUI::CommandLineRequest::Help;
  std::fputs(ModUI::usageText().toLocal8Bit().constData(), help ? stdout : stderr);
  return help ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int code = answerUsage(argc, argv); code >= 0) return code;
  // The menu bars are the program's own: asking the desktop for a global
  // menu bar would connect to the session bus (and start a bus where none
  // runs) at the first one made.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication app(argc, argv);
  toolkit::WindowPrompter prompter;
  ModUI::prepareProgram(prompter);
  const std::unique_ptr<FormQuillmoor书库管理器> form = ModUI::Main(app.arguments().mid(1));
  return form ? app.exec() : 0;
}
