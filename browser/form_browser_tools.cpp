// The tool bar and the tool windows the browser opens on its open library:
// thumbnails, options, the class and book picker, the question bank and the
// test paper. Each window borrows the window's store and never closes it.

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "browser/form_broser_param.h"
#include "browser/form_browser.h"
#include "browser/navigation.h"
#include "browser/private/window_builder.h"
#include "browser/tree_selection.h"
#include "manager/mod_ui.h"
#include "platform/error.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "study/ui/form_question_bank.h"
#include "study/ui/form_test_paper.h"
#include "toolkit/tool_bar_table.h"
#include "toolkit/tree_view.h"
#include "tools/class_picker.h"
#include "viewers/form_thunmb.h"

namespace {

using Form = FormQuillmoor书库浏览器;
using toolkit::ToolItem;

// What each button's key runs.
struct ToolCommand {
  const char* key;
  void (*run)(Form&);
};

constexpr ToolCommand kToolCommands[] = {
    {"open", [](Form& form) { form.Command1_Click(); }},
    {"up", [](Form& form) { form.menu_去上级目录_Click(); }},
    {"down", [](Form& form) { form.menu_去下一目录_Click(); }},
    {"fullview", [](Form& form) { form.menu_全屏幕浏览_Click(); }},
    {"search", [](Form& form) { form.Combo4_Click(); }},
    {"options", [](Form& form) { form.menu_设置参数_Click(); }},
    {"help", [](Form& form) { form.menu_usermanual_Click(); }},
    {"about", [](Form& form) { form.menu_关于本程序_Click(); }},
    {"quit", [](Form& form) { form.menu_QuitAll_Click(); }},
    {"homepage", [](Form&) { ModUI::menu_homepage_Click(); }},
};

// A study window on `book`, opened on node `id`, modal.
template <typename Window>
void showStudyWindow(QWidget* owner, store::Library& book, qint32 id) {
  Window window(owner);
  window.setCbook(book);
  window.setBookID(id);
  window.exec();
}

// The selected node's id while its record is in `book`; throws otherwise.
qint32 selectedRecordId(const TreeSelection& selection, store::Library* book) {
  const qint32 id = selection.selectedNodeId();
  if (!book || (!book->isPath(id) && book->pidByID(id) == 0))
    throw platform::Error(QStringLiteral("the selected record is not in the library"));
  return id;
}

// True on a question bank, else when the user answers Yes.
bool testLibraryAccepted(store::Library* book) {
  if (!book) return false;
  return book->isTestPaperLibrary() ||
         platform::ui::prompter().msgBox(
             QStringLiteral("The Libary Must be Quillmoor Quition Test Lib, Are you sure?"),
             platform::ui::vbYesNo, QStringLiteral("Select")) == platform::ui::vbYes;
}

}  // namespace

void FormQuillmoor书库浏览器::Toolbar1_ButtonClick(const QString& key) {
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

// The window of the last command is let go when the next one opens, and
// with it the subscription to its double clicks.
void FormQuillmoor书库浏览器::menu_浏览缩略图jpg_Click() {
  try {
    const qint32 id = selectedRecordId(*m_selection, m_cbook.get());
    const bool isClass = m_cbook->isPath(id);
    m_thumbEvent.reset();
    m_fmThumb = std::make_unique<viewers::FormThunmb>(this);
    m_fmThumb->setPicLib(m_cbook.get());
    m_fmThumb->setInitID(isClass ? id : m_cbook->pidByID(id));
    m_fmThumb->setNRID(isClass ? 0 : id);
    m_fmThumb->setOwnerID(windowId());
    m_thumbEvent = m_fmThumb->showBookID.subscribe(
        [this](std::int32_t owner, std::int32_t book, bool& handled) {
          fmThumb_showBookID(owner, book, handled);
        });
    m_fmThumb->exec();
    m_navigation->showID(m_fmThumb->selectID());
  } catch (const std::exception&) {
    // the thumbnails end silently
  }
}

void FormQuillmoor书库浏览器::fmThumb_showBookID(qint32 hwnd, qint32 id, bool& handled) {
  if (hwnd != windowId()) return;
  m_navigation->showID(id);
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
  try {
    const qint32 picked =
        tools::pickInLibrary(*m_cbook, selectedRecordId(*m_selection, m_cbook.get())).id;
    if (picked != 0) m_navigation->gotoBookID(picked, false, true);
  } catch (const std::exception&) {
    // the picker ends silently
  }
}

void FormQuillmoor书库浏览器::menu_题库答题_Click() {
  try {
    if (!testLibraryAccepted(m_cbook.get())) return;
    showStudyWindow<study::Form试题库答题>(this, *m_cbook,
                                           selectedRecordId(*m_selection, m_cbook.get()));
  } catch (const std::exception&) {
    // the question bank ends silently
  }
}

void FormQuillmoor书库浏览器::menu_试卷生成_Click() {
  try {
    if (!testLibraryAccepted(m_cbook.get())) return;
    showStudyWindow<study::Form出卷>(this, *m_cbook, selectedRecordId(*m_selection, m_cbook.get()));
  } catch (const std::exception&) {
    // the test paper ends silently
  }
}
