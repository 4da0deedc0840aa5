#pragma once

namespace bulk::ui {

class Form批量修改书库;
class Form批量处理文件;

// The moving and deleting tabs 4, 6, 7 and 9 of each window.
void addMoveDeleteTabs(Form批量修改书库& form);
void addMoveDeleteTabs(Form批量处理文件& form);

}  // namespace bulk::ui
