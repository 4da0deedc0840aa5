// The notes window on the tree's selected node.

#include "browser/form_browser.h"
#include "browser/node_key.h"
#include "foundation/ignoring_failure.h"
#include "store/library.h"
#include "toolkit/tree_view.h"
#include "viewers/form_note.h"

namespace browser {

// The window is modeless; one already showing another book's notes offers
// to save its changed text note first.
void FormQuillmoor书库浏览器::menu_notesBrowser_Click() {
  using foundation::ignoringFailure;
  qint32 id = 0;
  ignoringFailure([&] {
    if (const platform::ui::TreeNode* node = m_tvw1->selectedNode()) id = nodeKeyId(node->key());
  });
  viewers::FormNote& notes = viewers::FormNote::instance();
  ignoringFailure([&] { notes.setCbook(m_cbook.get()); });
  ignoringFailure([&] { notes.setBookID(id); });
  ignoringFailure([&] {
    notes.show();
    notes.raise();
    notes.activateWindow();
  });
}

}  // namespace browser
