#pragma once

namespace bulk::ui {

class Form批量修改书库;
class Form批量处理文件;

// The page conversion tab 11 and the text replacement tab 12 of each window,
// with their controls and commands.
void addConvertReplaceTabs(Form批量修改书库& form);
void addConvertReplaceTabs(Form批量处理文件& form);

}  // namespace bulk::ui
