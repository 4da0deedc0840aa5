// The window's handlers that do more than forward: the library tree's and
// the viewer's keys, the "ZIP" box, the options dialog, the tool bar's
// switch and the about box.

#include <QAction>
#include <QCheckBox>

#include "foundation/compress_decision.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/form_options.h"
#include "toolkit/program_about.h"

namespace manager {

namespace {

constexpr int kKeyS = 83;
constexpr int kKeyZ = 90;
const QString kOther = QStringLiteral("Other");

}  // namespace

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

void FormQuillmoor书库管理器::rt1_KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyS && shift != 0) m_bookView->saveShownText();
  picture1_KeyDown(keyCode, shift);
}

void FormQuillmoor书库管理器::picture1_KeyDown(int keyCode, int shift) {
  if (keyCode == kKeyZ && shift != 0)
    m_commands->runCommand([this] { m_transfers->exportSelectedToPrestoredLib(); });
}

// The flag stays in memory; the settings are written at exit.
void FormQuillmoor书库管理器::Check1_Click() {
  Modtree3::setZipAssign(kOther, m_check1->isChecked() ? 1 : 0);
}

// The dialog applies what it changed itself; it is made anew each time.
void FormQuillmoor书库管理器::menu_设置参数_Click() {
  Form参数 dialog(this);
  dialog.exec();
}

void FormQuillmoor书库管理器::menu_隐藏工具条_Click() {
  m_display->switchToolBar(*m_commands->actionNamed(QStringLiteral("menu_隐藏工具条")));
}

void FormQuillmoor书库管理器::menu_aboutme_Click() {
  toolkit::programAbout about(this);
  about.exec();
}

}  // namespace manager
