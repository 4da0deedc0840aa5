#pragma once

namespace bulk::ui {

class Form批量修改书库;
class Form批量处理文件;

// The combining tab 13 and the title extraction tab 14 of each window.
void addCombineExtractTabs(Form批量修改书库& form);
void addCombineExtractTabs(Form批量处理文件& form);

}  // namespace bulk::ui
