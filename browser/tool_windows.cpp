#include "browser/tool_windows.h"

#include "platform/error.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "study/ui/form_question_bank.h"
#include "study/ui/form_test_paper.h"
#include "tools/class_picker.h"
#include "viewers/form_thunmb.h"

namespace browser {

namespace {

// A study window on `book`, opened on node `id`, modal.
template <typename Window>
void showStudyWindow(QWidget& owner, store::Library& book, qint32 id) {
  Window window(&owner);
  window.setCbook(book);
  window.setBookID(id);
  window.exec();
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

ToolWindows::ToolWindows(Window& window) : m_window(window) {}

ToolWindows::~ToolWindows() = default;

qint32 ToolWindows::selectedRecordId() {
  const qint32 id = m_window.selectedNodeId();
  store::Library* book = m_window.store();
  if (!book || (!book->isPath(id) && book->pidByID(id) == 0))
    throw platform::Error(QStringLiteral("the selected record is not in the library"));
  return id;
}

// The window of the last command is let go when the next one opens, and
// with it the subscription to its double clicks.
void ToolWindows::showThumbnails() {
  try {
    const qint32 id = selectedRecordId();
    store::Library& book = *m_window.store();
    const bool isClass = book.isPath(id);
    m_thumbEvent.reset();
    m_fmThumb = std::make_unique<viewers::FormThunmb>(&m_window.owner());
    m_fmThumb->setPicLib(&book);
    m_fmThumb->setInitID(isClass ? id : book.pidByID(id));
    m_fmThumb->setNRID(isClass ? 0 : id);
    m_fmThumb->setOwnerID(m_window.windowId());
    m_thumbEvent = m_fmThumb->showBookID.subscribe(
        [this](std::int32_t owner, std::int32_t picture, bool& handled) {
          m_window.thumbShowBookID(owner, picture, handled);
        });
    m_fmThumb->exec();
    m_window.showID(m_fmThumb->selectID());
  } catch (const std::exception&) {
    // the thumbnails end silently
  }
}

void ToolWindows::showPicker() {
  try {
    const qint32 picked = tools::pickInLibrary(*m_window.store(), selectedRecordId()).id;
    if (picked != 0) m_window.goToNode(picked);
  } catch (const std::exception&) {
    // the picker ends silently
  }
}

void ToolWindows::showQuestionBank() {
  try {
    if (!testLibraryAccepted(m_window.store())) return;
    showStudyWindow<study::Form试题库答题>(m_window.owner(), *m_window.store(), selectedRecordId());
  } catch (const std::exception&) {
    // the question bank ends silently
  }
}

void ToolWindows::showTestPaper() {
  try {
    if (!testLibraryAccepted(m_window.store())) return;
    showStudyWindow<study::Form出卷>(m_window.owner(), *m_window.store(), selectedRecordId());
  } catch (const std::exception&) {
    // the test paper ends silently
  }
}

}  // namespace browser
