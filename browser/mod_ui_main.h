#pragma once

#include <QStringList>
#include <memory>

#include "manager/mod_ui.h"

namespace toolkit {
class FormLoad;
}  // namespace toolkit

namespace browser {

class FormQuillmoor书库浏览器;

namespace ModUI {

// The browser starts with the manager's start services and adds its own.
using namespace manager::ModUI;

// The browser's start: "VORNBrowser.ini", "vorn_log.txt" and
// Modinib::loadSysOptions.
const ProgramFiles& browserFiles();

// The browser's splash: the start shows it and the main window's load
// closes it; the window's close shows it again while it saves.
toolkit::FormLoad& browserSplash();

// The browser's entry: its variants of shared objects installed
// (Modtree2::installBrowserVariants), the start-up services, the registration of the
// library type while "regShellEx" is 0, the splash "Data Loading ......" and
// the loaded main window, shown, which is answered; the program lives as
// long as it. Whatever the command line holds, the window is shown; its
// option letter is parsed and never looked at. A failed registration is
// told in the window's first status panel after its load.
std::unique_ptr<FormQuillmoor书库浏览器> Main(const QStringList& arguments);

}  // namespace ModUI

}  // namespace browser
