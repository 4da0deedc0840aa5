#include "manager/ui/mod_ui_main.h"

#include "foundation/mod_ini.h"
#include "foundation/mod_ui_log.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "manager/ui/form_manager.h"
#include "platform/locations.h"
#include "platform/ui/prompter.h"
#include "toolkit/form_load.h"
#include "tools/class_picker.h"
#include "tools/form_add_lib.h"
#include "viewers/text_back_picture.h"

namespace ModUI {
namespace {

const QString kAssociationFailure = QStringLiteral("File associated failure!");

// The first start registers the library type; a failure is told in the log
// and the status bar, and the next start tries again.
bool registerOnce() {
  if (Modini::regShellEx != 0) return true;
  if (Modfilerelate::createFileAssociation(QStringLiteral(".ebl"), QStringLiteral("vorn"))) {
    Modini::regShellEx = 1;
    return true;
  }
  writeLog(kAssociationFailure);
  return false;
}

// The add-or-export window of the shell extension's requests, modal; it
// reads the command line itself.
void runAddOrExport() {
  tools::FormAddLib window;
  window.setLibname(QStringLiteral("book library"));
  window.setExtname(QStringLiteral(".ebl"));
  window.exec();
}

}  // namespace

void prepareProgram(platform::ui::Prompter& prompter) {
  platform::ui::setPrompter(&prompter);
  platform::locations::removeStaleTempFolders();
  tools::registerClassPicker();
}

std::unique_ptr<FormQuillmoor书库管理器> Main(const QStringList& arguments) {
  Modtree3::backPicLoopOn = false;
  startServices(arguments);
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
