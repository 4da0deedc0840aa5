#pragma once

namespace bulk::ui {

class Form批量处理文件;

// Tab 8 (unpacking archives) and tab 15 (compiled help files to pages) of
// the file window.
void addUnpackTabs(Form批量处理文件& form);

}  // namespace bulk::ui
