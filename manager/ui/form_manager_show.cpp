// The window's handlers of the book view: each forwards to the view.

#include "manager/ui/book_view.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/library_transfers.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace {

// Key codes of the letter keys equal their capital letters, 83 for S and 90 for Z.
constexpr int kKeyS = 83;
constexpr int kKeyZ = 90;

}  // namespace

void FormQuillmoor书库管理器::tvw1_DblClick() {
  m_bookView->showSelectedBook(true);
}

bool FormQuillmoor书库管理器::showID(qint32 id) {
  return m_bookView->showID(id);
}

void FormQuillmoor书库管理器::fmThumb_showBookID(qint32 hwnd, qint32 id, bool& handled) {
  m_bookView->fmThumb_showBookID(hwnd, id, handled);
}

void FormQuillmoor书库管理器::mousewhell(int wz, int wk) {
  m_bookView->mousewhell(wz, wk);
}

void FormQuillmoor书库管理器::menu_exportPicToFile_Click() {
  m_bookView->exportPicture();
}

void FormQuillmoor书库管理器::rt1_KeyDown(int keyCode, int shift) {
  // A nonzero shift state is enough, whichever modifier it stands for.
  if (keyCode == kKeyS && shift != 0) m_bookView->saveShownText();
  // The key is passed on in each case, so the picture's shortcut works from the text too.
  picture1_KeyDown(keyCode, shift);
}

void FormQuillmoor书库管理器::picture1_KeyDown(int keyCode, int shift) {
  // Run as a window command, so it does not start while another one is running.
  if (keyCode == kKeyZ && shift != 0)
    m_commands->runCommand([this] { m_transfers->exportSelectedToPrestoredLib(); });
}
