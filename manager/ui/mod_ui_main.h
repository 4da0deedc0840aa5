#pragma once

#include <QStringList>
#include <memory>

namespace toolkit {
class FormLoad;
}  // namespace toolkit

namespace manager {

class FormQuillmoor书库管理器;

namespace ModUI {

// The manager's entry: the start-up services, then one of two roads. With
// an option letter and at least one item the add-or-export window runs
// modally and the program's services are released: the answer is null and
// the program ends. Otherwise the splash is painted, the file association is
// registered once, and the loaded main window is painted and answered; what
// it does not show at once is done after its first paint. The program then
// lives as long as it.
std::unique_ptr<FormQuillmoor书库管理器> Main(const QStringList& arguments);

// The splash the start shows and the window's load closes; the unload shows
// it again while it saves.
toolkit::FormLoad& splash();

}  // namespace ModUI

}  // namespace manager
