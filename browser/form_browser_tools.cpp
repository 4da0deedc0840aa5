// The tool bar, the options dialog and the tool windows the browser opens
// on its open library: thumbnails, the class and book picker, the question
// bank and the test paper.

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "browser/form_broser_param.h"
#include "browser/form_browser.h"
#include "browser/navigation.h"
#include "browser/private/window_builder.h"
#include "browser/tool_windows.h"
#include "manager/mod_ui.h"
#include "toolkit/tool_bar_table.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

using Form = FormQuillmoor书库浏览器;

}  // namespace

// The commands are handlers of the window, so their table is its own.
void FormQuillmoor书库浏览器::Toolbar1_ButtonClick(const QString& key) {
  // What each button's key runs.
  struct ToolCommand {
    const char* key;
    void (*run)(Form&);
  };
  static constexpr ToolCommand kToolCommands[] = {
      {"open", [](Form& form) { form.Command1_Click(); }},
      {"up", [](Form& form) { form.menu_去上级目录_Click(); }},
      {"down", [](Form& form) { form.menu_去下一目录_Click(); }},
      {"fullview", [](Form& form) { form.menu_全屏幕浏览_Click(); }},
      {"search", [](Form& form) { form.Combo4_Click(); }},
      {"options", [](Form& form) { form.menu_设置参数_Click(); }},
      {"help", [](Form& form) { form.menu_usermanual_Click(); }},
      {"about", [](Form& form) { form.menu_关于本程序_Click(); }},
      {"quit", [](Form& form) { form.menu_QuitAll_Click(); }},
      {"homepage", [](Form&) { manager::ModUI::menu_homepage_Click(); }},
  };
  const QString wanted = key.toLower();
  for (const ToolCommand& command : kToolCommands) {
    if (wanted != QLatin1String(command.key)) continue;
    try {
      command.run(*this);
    } catch (const std::exception&) {
      // the command ends silently
    }
    return;
  }
}

void FormQuillmoor书库浏览器::Toolbar1_ButtonMenuClick(const QString& tag, const QString& text) {
  if (tag != Builder::searchTag()) return;
  m_combo4->setCurrentText(text);
  Combo4_Click();
}

void FormQuillmoor书库浏览器::menu_浏览缩略图jpg_Click() {
  m_toolWindows->showThumbnails();
}

void FormQuillmoor书库浏览器::fmThumb_showBookID(qint32 hwnd, qint32 id, bool& handled) {
  if (hwnd != windowId()) return;
  showID(id);
  handled = true;
}

void FormQuillmoor书库浏览器::menu_设置参数_Click() {
  try {
    FormBroserParam options(this);
    options.exec();
  } catch (const std::exception&) {
    // the highlight is cleared all the same
  }
  try {
    m_tvw1->setDropHighlight(nullptr);
  } catch (const std::exception&) {
    // the highlight stays
  }
}

void FormQuillmoor书库浏览器::menu_liblist_Click() {
  m_toolWindows->showPicker();
}

void FormQuillmoor书库浏览器::menu_题库答题_Click() {
  m_toolWindows->showQuestionBank();
}

void FormQuillmoor书库浏览器::menu_试卷生成_Click() {
  m_toolWindows->showTestPaper();
}

}  // namespace browser
