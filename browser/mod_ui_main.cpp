#include "browser/mod_ui_main.h"

#include "browser/form_browser.h"
#include "browser/modinib.h"
#include "browser/modtree2.h"
#include "toolkit/form_load.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace ModUI {

const ProgramFiles& browserFiles() {
  static const ProgramFiles files{QStringLiteral("VORNBrowser.ini"), QStringLiteral("vorn_log.txt"),
                                  &Modinib::loadSysOptions};
  return files;
}

toolkit::FormLoad& browserSplash() {
  static toolkit::FormLoad* form = new toolkit::FormLoad;
  return *form;
}

// The registration runs after the command line is logged and parsed, so
// the log's first line of each start is its command line.
std::unique_ptr<FormQuillmoor书库浏览器> Main(const QStringList& arguments) {
  Modtree3::backPicLoopOn = false;
  Modtree2::installBrowserVariants();
  startServices(browserFiles(), arguments);
  const bool registered = registerOnce();
  toolkit::FormLoad& splash = browserSplash();
  splash.setMessage(QStringLiteral("Data Loading ......"));
  splash.show();
  auto form = std::make_unique<FormQuillmoor书库浏览器>();
  form->Form_Load();
  form->show();
  if (!registered) form->showmsg(kAssociationFailure, 1);
  return form;
}

}  // namespace ModUI

}  // namespace browser
