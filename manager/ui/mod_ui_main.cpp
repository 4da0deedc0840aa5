#include "manager/ui/mod_ui_main.h"

#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "toolkit/form_load.h"
#include "tools/form_add_lib.h"
#include "viewers/text_back_picture.h"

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

std::unique_ptr<FormQuillmoor书库管理器> Main(const QStringList& arguments) {
  Modtree3::backPicLoopOn = false;
  startServices(managerFiles(), arguments);
  if (!cmdLine.opt.isEmpty() && cmdLine.count > 0) {
    runAddOrExport();
    releaseServices();
    return nullptr;
  }
  const bool registered = registerOnce();
  toolkit::FormLoad& splash = FormQuillmoor书库管理器::splash();
  splash.setMessage(QStringLiteral("Data Loading ......"));
  splash.show();
  auto form = std::make_unique<FormQuillmoor书库管理器>();
  form->Form_Load();
  form->show();
  if (!registered) form->showmsg(kAssociationFailure, 1);
  return form;
}

}  // namespace ModUI
