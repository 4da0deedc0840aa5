// The library browser program.
#include <QApplication>

#include "browser/form_browser.h"
#include "browser/mod_ui_main.h"
#include "manager/mod_ui.h"
#include "toolkit/window_prompter.h"
#include "tools/prepare_program.h"

int main(int argc, char** argv) {
  // Answered before any window or display connection is made, so it works
  // in any terminal.
  if (const int code = browser::ModUI::answerUsage(browser::ModUI::programArguments(argc, argv),
                                                   browser::ModUI::browserUsageText());
      code >= 0)
    return code;
  QApplication app(argc, argv);
  toolkit::WindowPrompter prompter;
  browser::ModUI::prepareProgram(prompter);
  // Qt has taken its own options out of argv.
  const std::unique_ptr<browser::FormQuillmoor书库浏览器> form =
      browser::ModUI::Main(browser::ModUI::programArguments(argc, argv));
  return app.exec();
}
