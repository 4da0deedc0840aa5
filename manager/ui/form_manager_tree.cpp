// The window's handlers of the library tree: each forwards to the tree.

#include <QKeyEvent>

#include "manager/ui/form_manager.h"
#include "manager/ui/library_tree.h"

void FormQuillmoor书库管理器::tvw1_Click() {
  m_libraryTree->click();
}

// Enter shows the selected book as a double click does.
void FormQuillmoor书库管理器::tvw1_KeyUp(int key, Qt::KeyboardModifiers modifiers) {
  const bool modified = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool clicks = m_libraryTree->keyUpClicks(key);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    tvw1_DblClick();
  } else if (clicks) {
    tvw1_Click();
  } else if (key == Qt::Key_Delete) {
    menu_删除_Click();
  } else if (key == Qt::Key_Z && modified) {
    m_libraryTree->rollBackSelection();
  } else if (key == Qt::Key_V && modified) {
    m_transfers->exportSelectedToPrestoredLib();
  }
}

std::optional<bool> FormQuillmoor书库管理器::gotoBookID(std::int32_t id, bool showit) {
  return m_libraryTree->gotoBookID(id, showit);
}
