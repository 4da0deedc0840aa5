#include "manager/ui/private/manager_hosts.h"

#include <QGroupBox>

#include "manager/ui/form_manager.h"
#include "store/library.h"
#include "toolkit/core/keyed_icon_list.h"
#include "viewers/c_media_show.h"

void ManagerHosts::showmsg(const QString& text, int panel) {
  m_window.showmsg(text, panel);
}

bool ManagerHosts::runCommand(const std::function<void()>& command) {
  return m_window.runCommand(command);
}

toolkit::CommandRun& ManagerHosts::commandRun() {
  return m_window.commandRun();
}

qint32 ManagerHosts::hwnd() const {
  return m_window.hwnd();
}

store::Library* ManagerHosts::cbook() const {
  return m_window.cbook();
}

QMenu* ManagerHosts::menuNamed(const QString& name) const {
  return m_window.menuNamed(name);
}

QAction* ManagerHosts::actionNamed(const QString& name) const {
  return m_window.actionNamed(name);
}

void ManagerHosts::onMenuCommand(const char* name, std::function<void()> command) {
  m_window.onMenuCommand(name, std::move(command));
}

void ManagerHosts::setToolCommand(const QString& key, std::function<void()> command) {
  m_window.setToolCommand(key, std::move(command));
}

void ManagerHosts::showLeftOut(qint32 leftOut, const QString& noun) {
  m_window.showLeftOut(leftOut, noun);
}

void ManagerHosts::clearStatusPanel() {
  m_window.clearStatusPanel();
}

std::optional<bool> ManagerHosts::gotoBookID(std::int32_t id, bool showit) {
  return m_window.gotoBookID(id, showit);
}

// ---- The disk pane ----

QString ManagerHosts::iconKey(const QString& extension, bool large) {
  store::Library& book = *m_window.m_cbook;
  return book.iconIndex(extension, book.useImgSize() + (large ? 16 : 0));
}

void ManagerHosts::openLibraryFile(const QString& path) {
  m_window.openLibrary(path);
  m_window.m_openedLibraries->rebuildMenu();
}

void ManagerHosts::hideViewer() {
  m_window.m_bookView->hideViewer();
}

// ---- The search pane ----

qint32 ManagerHosts::selectedRowID() const {
  return m_window.m_libraryTree->selectedRowID();
}

void ManagerHosts::goToRecord(qint32 id) {
  m_window.gotoBookID(id, false);
}

void ManagerHosts::clearPanesForResults() {
  m_window.m_cmedia->stopVoice();
  m_window.m_cmedia->visiable(false);
  m_window.hideListPanes();
}

toolkit::KeyedIconList* ManagerHosts::iconList(bool large) {
  return large ? m_window.m_imageList32.get() : m_window.m_imageList16.get();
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
  return m_window.currentLibraryPath();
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
  m_window.showPane(pane);
}

void ManagerHosts::hidePanesBut(QWidget* kept) {
  m_window.hidePanesBut(kept);
}

void ManagerHosts::hideListPanes() {
  m_window.hideListPanes();
}

void ManagerHosts::recordSelection(qint32 id) {
  m_window.m_libraryTree->recordSelection(id);
}

void ManagerHosts::updateRingCaret(qint32 id, qint32 caret) {
  m_window.m_libraryTree->updateRingCaret(id, caret);
}

// ---- The library tree ----

void ManagerHosts::showClassPanes() {
  m_window.hideListPanes();
  m_window.m_cmedia->stopVoice();
  m_window.m_cmedia->visiable(false);
  m_window.m_frame1->show();
  m_window.m_frame1->raise();
}
