#include "manager/ui/mod_ui_main.h"

#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "toolkit/form_basics.h"
#include "toolkit/form_load.h"
#include "tools/form_add_lib.h"
#include "viewers/text_back_picture.h"

namespace manager {

namespace ModUI {
namespace {

// The add-or-export window of the shell extension's requests, modal; it
// reads the command line itself.
void runAddOrExport() {
  tools::FormAddLib window;
  window.setLibname(QStringLiteral("book library"));
  window.setExtname(QStringLiteral(".ebl"));
  window.exec();
}

}  // namespace

toolkit::FormLoad& splash() {
  static toolkit::FormLoad* form = new toolkit::FormLoad;
  return *form;
}

std::unique_ptr<FormQuillmoor书库管理器> Main(const QStringList& arguments) {
  Modtree3::backPicLoopOn = false;
  startServices(managerFiles(), arguments);
  if (!cmdLine.opt.isEmpty() && cmdLine.count > 0) {
    runAddOrExport();
    releaseServices();
    return nullptr;
  }
  // The splash is painted first; the registration, which the user does not
  // see unless it fails, follows behind it. Its pictures are made on other
  // threads while it shows.
  toolkit::FormLoad& splash = ModUI::splash();
  splash.drawDecorationsAhead();
  splash.setMessage(QStringLiteral("Data Loading ......"));
  toolkit::form::showPainted(splash);
  const bool registered = registerOnce();
  auto form = std::make_unique<FormQuillmoor书库管理器>();
  form->Form_Load();
  toolkit::form::showPainted(*form);
  if (!registered) form->statusBar().showmsg(kAssociationFailure, 1);
  form->afterFirstPaint();
  return form;
}

}  // namespace ModUI

}  // namespace manager
