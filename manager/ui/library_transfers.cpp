// The transfers' own wiring: the menu items and tool-bar keys that have no
// handler of the window's, and the store progress of their commands.

#include "manager/ui/library_transfers.h"

#include "store/commands/store_progress.h"
#include "store/library.h"

namespace manager {

LibraryTransfers::LibraryTransfers(LibraryTransfersHost& host, const Controls& controls)
    : m_host(host), m_controls(controls) {}

void LibraryTransfers::connect() {
  connectMenus();
}

store::Library& LibraryTransfers::book() const {
  return *m_host.cbook();
}

store::CommandSummary LibraryTransfers::withProgress(int total, const std::function<void()>& work) {
  return store::withStoreProgress(m_host.commandRun(), book(), total, work);
}

store::CommandSummary LibraryTransfers::withProgress(const std::function<int()>& countTotal,
                                                     const std::function<void()>& work) {
  return store::withStoreProgress(m_host.commandRun(), book(), countTotal, work);
}

}  // namespace manager
