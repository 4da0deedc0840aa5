// What the library tools that borrow the main window's store ask of it.

#include "bulk/ui/form_bulk_library.h"
#include "manager/ui/form_manager.h"
#include "platform/error.h"
#include "store/library.h"
#include "toolkit/tree_view.h"

bool FormQuillmoor书库管理器::showBulkLibraryWindow(store::Library& store, std::int32_t booklxid) {
  bulk::ui::Form批量修改书库& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(booklxid);
  form.show();
  form.raise();
  form.activateWindow();
  return true;
}

// The store was reopened by another window on another file (or closed after
// a refused password): the tree, caption, history and current library follow
// it as an open of that file does, so the tree holds no keys of the old one.
bool FormQuillmoor书库管理器::libraryStoreChanged() {
  try {
    m_currentLibraryPath = m_cbook->myDBName();
    m_openedLibraries->add(m_currentLibraryPath);
    m_openedLibraries->rebuildMenu();
    if (!m_cbook->openOK()) {
      m_tvw1->clear();
      return true;
    }
    m_searchPane->fillModes();
    showOpenedLibrary();
    return true;
  } catch (const std::exception&) {
    showmsg(platform::currentFailureDescription(), 2);
    return true;
  }
}
