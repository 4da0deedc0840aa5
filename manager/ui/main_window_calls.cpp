/*
 * Passes calls on the main window to the part of the form that does the work: the library tree,
 * the display, the transfers or the library commands. It holds a reference to the form and so must
 * not be used after it is gone. Its only state of its own is the text selection that rt1 makes.
 */
#include "manager/ui/private/main_window_calls.h"

#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"

namespace manager {

FormQuillmoor书库管理器::MainWindowCalls::MainWindowCalls(FormQuillmoor书库管理器& form)
    : m_form(form) {}

FormQuillmoor书库管理器::MainWindowCalls::~MainWindowCalls() = default;

std::optional<QIcon> FormQuillmoor书库管理器::MainWindowCalls::icon() const {
  return m_form.windowIcon();
}

int FormQuillmoor书库管理器::MainWindowCalls::windowId() const {
  return m_form.hwnd();
}

std::optional<bool> FormQuillmoor书库管理器::MainWindowCalls::gotoBookID(std::int32_t id,
                                                                         bool showit) {
  return m_form.m_libraryTree->gotoBookID(id, showit);
}

bool FormQuillmoor书库管理器::MainWindowCalls::setAllFont() {
  return m_form.m_display->setAllFont();
}

bool FormQuillmoor书库管理器::MainWindowCalls::setAllBackColor() {
  return m_form.m_display->setAllBackColor();
}

toolkit::TextSelection* FormQuillmoor书库管理器::MainWindowCalls::rt1() {
  // Made on the first call and kept, so later calls give the same pointer, which stays owned here.
  if (!m_rt1Selection) m_rt1Selection = std::make_unique<toolkit::RichTextSelection>(*m_form.m_rt1);
  return m_rt1Selection.get();
}

toolkit::PictureBox* FormQuillmoor书库管理器::MainWindowCalls::Picture3() {
  // Null when the widget is gone or is no PictureBox, so a caller has to check.
  return dynamic_cast<toolkit::PictureBox*>(m_form.m_picture3.data());
}

store::Library* FormQuillmoor书库管理器::MainWindowCalls::cbooks() {
  return m_form.cbook();
}

bool FormQuillmoor书库管理器::MainWindowCalls::encodeAmedia(std::int32_t id) {
  m_form.m_transfers->encodeMedia(id);
  return true;
}

bool FormQuillmoor书库管理器::MainWindowCalls::showBulkLibraryWindow(store::Library& store,
                                                                     std::int32_t booklxid) {
  return m_form.m_libraryCommands->showBulkLibraryWindow(store, booklxid);
}

bool FormQuillmoor书库管理器::MainWindowCalls::libraryStoreChanged() {
  return m_form.m_libraryCommands->libraryStoreChanged();
}

}  // namespace manager
