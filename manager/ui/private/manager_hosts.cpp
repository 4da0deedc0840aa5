/*
 * Answers the requests of the window's components by handing each to the component that does the
 * work, so that one component can reach another through its host interface. A chosen search
 * result, for instance, goes from the search pane through goToRecord to the library tree. The
 * members are read from the window at each call, so a component must have been made before a call
 * needs it, except where a null check is written. Many bodies are plain hand-overs; the others fix
 * an argument or an order of steps.
 */
#include "manager/ui/private/manager_hosts.h"

#include <QGroupBox>

#include "manager/ui/form_manager.h"
#include "store/library.h"
#include "toolkit/core/keyed_icon_list.h"
#include "viewers/c_media_show.h"

namespace manager {

void ManagerHosts::showmsg(const QString& text, int panel) {
  m_window.m_statusBar->showmsg(text, panel);
}

bool ManagerHosts::runCommand(const std::function<void()>& command) {
  return m_window.m_commands->runCommand(command);
}

toolkit::CommandRun& ManagerHosts::commandRun() {
  return m_window.m_statusBar->commandRun();
}

qint32 ManagerHosts::hwnd() const {
  return m_window.hwnd();
}

store::Library* ManagerHosts::cbook() const {
  return m_window.cbook();
}

QMenu* ManagerHosts::menuNamed(const QString& name) const {
  return m_window.m_commands->menuNamed(name);
}

QAction* ManagerHosts::actionNamed(const QString& name) const {
  return m_window.m_commands->actionNamed(name);
}

void ManagerHosts::onMenuCommand(const char* name, std::function<void()> command) {
  m_window.m_commands->onMenuCommand(name, std::move(command));
}

void ManagerHosts::setToolCommand(const QString& key, std::function<void()> command) {
  m_window.m_commands->setToolCommand(key, std::move(command));
}

void ManagerHosts::showLeftOut(qint32 leftOut, const QString& noun) {
  m_window.m_statusBar->showLeftOut(leftOut, noun);
}

void ManagerHosts::clearStatusPanel() {
  m_window.m_statusBar->clearStatusPanel();
}

std::optional<bool> ManagerHosts::gotoBookID(std::int32_t id, bool showit) {
  return m_window.m_libraryTree->gotoBookID(id, showit);
}

// ---- The disk pane ----

QString ManagerHosts::iconKey(const QString& extension, bool large) {
  store::Library& book = *m_window.m_cbook;
  // The large picture is asked for at 16 above the library's own size: with a useImgSize of 16,
  // the small key is for 16 and the large one for 32.
  return book.iconIndex(extension, book.useImgSize() + (large ? 16 : 0));
}

void ManagerHosts::openLibraryFile(const QString& path) {
  m_window.m_libraryCommands->openLibrary(path);
  // The menu is made from the entries as they stand, so it is rebuilt after the opening, which may
  // add one.
  m_window.m_libraryCommands->openedLibraries().rebuildMenu();
}

void ManagerHosts::hideViewer() {
  m_window.m_bookView->hideViewer();
}

// ---- The search pane ----

qint32 ManagerHosts::selectedRowID() const {
  return m_window.m_libraryTree->selectedRowID();
}

void ManagerHosts::goToRecord(qint32 id) {
  // Unlike gotoBookID, this passes false for showit and drops the result; the search pane asks
  // selectedRowID afterwards to learn which row is selected.
  m_window.m_libraryTree->gotoBookID(id, false);
}

void ManagerHosts::clearPanesForResults() {
  // The search calls this before it shows its result list, so the viewer and the panes hidden here
  // make way for that list.
  m_window.m_cmedia->stopVoice();
  m_window.m_cmedia->visiable(false);
  m_window.m_display->hideListPanes();
}

toolkit::KeyedIconList* ManagerHosts::iconList(bool large) {
  return m_window.m_display->iconList(large);
}

// ---- The transfers ----

bool ManagerHosts::loadChildren(platform::ui::TreeNode& node, const QString& title) {
  return m_window.m_libraryTree->loadChildren(node, title);
}

bool ManagerHosts::reloadClass(platform::ui::TreeNode& node) {
  return m_window.m_libraryTree->reloadClass(node);
}

QString ManagerHosts::selectedDiskFolder() const {
  return m_window.m_diskPane->selectedFolder();
}

void ManagerHosts::refreshDiskPane(platform::ui::TreeNode* folder) {
  // With a folder node, that node is refreshed; null means no particular folder, and the file list
  // alone is refreshed.
  if (folder != nullptr) {
    m_window.m_diskPane->refreshPathNode(*folder);
  } else {
    m_window.m_diskPane->refreshFileList();
  }
}

void ManagerHosts::showPictureFile(const QString& file) {
  m_window.m_bookView->showPictureFile(file);
}

// ---- The book view ----

const QString& ManagerHosts::currentLibraryPath() const {
  return m_window.m_libraryCommands->currentLibraryPath();
}

void ManagerHosts::tvw1_Click() {
  m_window.tvw1_Click();
}

int ManagerHosts::openClassNode(platform::ui::TreeNode& node) {
  return m_window.m_libraryTree->openClassNode(node);
}

bool ManagerHosts::unlockClassesAbove(qint32 id) {
  return m_window.m_libraryTree->unlockClassesAbove(id);
}

void ManagerHosts::showPane(QWidget* pane) {
  m_window.m_display->showPane(pane);
}

void ManagerHosts::hidePanesBut(QWidget* kept) {
  m_window.m_display->hidePanesBut(kept);
}

void ManagerHosts::hideListPanes() {
  m_window.m_display->hideListPanes();
}

void ManagerHosts::recordSelection(qint32 id) {
  m_window.m_libraryTree->recordSelection(id);
}

void ManagerHosts::updateRingCaret(qint32 id, qint32 caret) {
  m_window.m_libraryTree->updateRingCaret(id, caret);
}

// ---- The library tree ----

void ManagerHosts::showClassPanes() {
  m_window.m_display->hideListPanes();
  m_window.m_cmedia->stopVoice();
  m_window.m_cmedia->visiable(false);
  // The other panes are hidden first; show makes the frame visible, and raise then puts it above
  // its sibling widgets.
  m_window.m_frame1->show();
  m_window.m_frame1->raise();
}

// ---- The class editing ----

void ManagerHosts::restoreSelectedMedia() {
  m_window.m_transfers->restoreSelectedMedia();
}

// ---- The library commands ----

bool ManagerHosts::refuseOpenLibrary(const QString& path) {
  // The namespace must be written out: a plain refuseOpenLibrary would find this one-argument
  // member first, which hides the free function of the same name.
  return manager::refuseOpenLibrary(*this, path);
}

LibraryTree& ManagerHosts::libraryTree() {
  return *m_window.m_libraryTree;
}

void ManagerHosts::switchViewerOff() {
  // The viewer object may be missing here, in which case there is nothing to switch off.
  if (m_window.m_cmedia) m_window.m_cmedia->setCtlOff(nullptr);
}

void ManagerHosts::fillSearchModes() {
  m_window.m_searchPane->fillModes();
}

void ManagerHosts::restoreReadingPosition() {
  m_window.m_bookView->restoreReadingPosition();
}

// ---- The display ----

void ManagerHosts::setCurrentLibraryPath(const QString& path) {
  m_window.m_libraryCommands->setCurrentLibraryPath(path);
}

void ManagerHosts::saveLibraryHistory() {
  m_window.m_libraryCommands->openedLibraries().save();
}

// The book view is missing when the window's load did not reach it.
void ManagerHosts::saveReadingPosition() {
  if (m_window.m_bookView) m_window.m_bookView->saveReadingPosition();
}

void ManagerHosts::redrawShownPicture() {
  m_window.m_bookView->redrawShownPicture();
}

}  // namespace manager
