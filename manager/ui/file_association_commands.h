#pragma once

class QWidget;

namespace manager {

// The main window's commands of the file association, each reporting to
// the window that owns it. None changes "regShellEx": a later start
// registers only while the setting is 0.
namespace ManagerCommands {

// "Create File Associations": registers and says whether it worked.
void menu_建立程序关联_Click(QWidget* owner);
// "Remove File Associations": removes the registration and says whether it worked.
void menu_清除程序关联_Click(QWidget* owner);

}  // namespace ManagerCommands

}  // namespace manager
