#pragma once

namespace bulk::ui {

class Form批量修改书库;
class Form批量处理文件;

// The renaming tabs 0, 1, 2, 3 and 5 of each window, and the library
// window's numbering tab 8, with their controls and commands.
void addRenamingTabs(Form批量修改书库& form);
void addRenamingTabs(Form批量处理文件& form);
void addNumberingTab(Form批量修改书库& form);

}  // namespace bulk::ui
