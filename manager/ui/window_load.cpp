/*
 * Brings the manager's window into working order and takes it down again. loadSteps connects the
 * library, viewer, panes and trees in a fixed order, with the status clock stopped until its last
 * line. unloadSteps runs once: it refuses further commands, saves the settings, ends the event
 * subscriptions and only then releases the viewer, splitter and library. The subscriptions are
 * shared through m_events, and their callbacks hold the bare window pointer.
 */
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "manager/mod_ui.h"
#include "manager/ui/mod_ui_main.h"
#include "manager/ui/private/main_window_calls.h"
#include "manager/ui/private/window_builder.h"
#include "manager/ui/private/window_filters.h"
#include "platform/profile/profile.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/form_basics.h"
#include "toolkit/form_load.h"
#include "toolkit/main_window.h"
#include "toolkit/modtooltip.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/mod_explain.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QToolBar>

namespace manager {

void FormQuillmoor书库管理器::Builder::loadSteps(Form* self) {
  self->m_statusBar->stopClock();
  self->m_libraryTree->clearSelectionRing();
  self->m_transfers->prestoredLibrary().close();
  self->m_display->loadWindowOptions();
  self->m_display->drawBackPictureAhead();
  self->m_libraryCommands->openedLibraries().load();
  // The caption names what choosing the item will do, not the present state: with the border shown
  // it reads "Hide". The tool bar's item below follows the same rule.
  self->m_commands->actionNamed(QStringLiteral("menu_图片加边框"))
      ->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                      : QStringLiteral("Show Pic &Border"));

  self->m_events.push_back(self->m_display->makeSplitter().formResize.subscribe(
      [self](std::int32_t& id) { self->m_cVSplitter_formResize(id); }));
  // The library object has to exist before the settings and subscriptions that follow.
  // openFirstLibrary comes much later, once the viewer, icons, fonts and colours are set.
  self->m_cbook = store::makeLibrary();
  // Another program's long write never holds the window: a write the user
  // asked for waits a moment, then says the library is busy.
  self->m_cbook->setLockWaitLimit(store::kWindowLockWaitMs);
  // A long fill or walk within a command of the user lets the messages run
  // at the runner's turns.
  self->m_cbook->setTurnPoints([self] {
    // Outside a command this does nothing, so a long fill started by the load itself does not let
    // messages in through this callback.
    if (self->m_statusBar->commandRun().busy()) self->m_statusBar->commandRun().turn();
  });
  self->m_events.push_back(
      self->m_cbook->showMsg.subscribe([self](qint32 id, const QString& sMsg, bool& handled) {
        self->m_statusBar->showRaisedText(id, sMsg, handled);
      }));
  self->m_events.push_back(self->m_cbook->updateParent.subscribe(
      [self](qint32 pid) { self->m_libraryTree->classChanged(pid); }));
  self->m_events.push_back(self->m_cbook->changeSelectID.subscribe(
      [self](QObject* tree, const QString& key, bool& handled) {
        self->m_libraryTree->selectKey(tree, key, handled);
      }));
  // Only a plain pointer is handed over; m_mainWindowCalls keeps the object, and the last unload
  // step takes the pointer back.
  toolkit::setMainForm(self->m_mainWindowCalls.get());
  ModUI::cfilePath = std::make_unique<clsFilePath>();
  self->m_cbook->setIhwnd(self->hwnd());

  self->m_display->hideListPanes();
  self->m_textCommands->loadReplaceDefs();
  platform::ui::setWaitCursor(true);
  toolkit::form::mapPaintBufferAhead(*self);
  self->m_check1->setChecked(Modtree3::getZipAssign(QStringLiteral("Other")) != 0);
  // The viewer comes before the lines that use m_cmedia: the display is given a plain pointer to
  // it, and two of its settings are made directly.
  createViewer(self);
  connectViewerCommands(self);
  connectDragDrop(self);
  self->m_display->setViewer(self->m_cmedia.get(), self->m_picture3);
  self->m_display->showPane(nullptr);
  self->m_cmedia->setCtlOff(nullptr);
  self->m_cmedia->setDocEditable(true);
  self->m_searchPane->fillModes();

  QAction* toolbarItem = self->m_commands->actionNamed(QStringLiteral("menu_隐藏工具条"));
  toolbarItem->setText(ModPublic::toolbarShow != 0 ? QStringLiteral("&Hide ToolBar")
                                                   : QStringLiteral("&Show ToolBar"));
  self->m_toolbar1->setVisible(ModPublic::toolbarShow != 0);
  self->m_libraryCommands->openedLibraries().fill();

  // The icon lists are set before the disk pane is prepared, because prepare below takes both of
  // them by reference.
  self->m_display->setIconLists(self->m_display->iconSize());
  self->m_keyPreview = std::make_unique<KeyPreview>(*self);
  self->m_display->setUpSplitter();
  self->m_tvw1->setShowLines(true);
  self->m_tvw1->setLineStyle(1);
  self->m_tvw1->setIndentation(10);
  self->m_tvw1->setHideSelection(false);
  self->m_tvw1->setLabelEdit(platform::ui::LabelEdit::Manual);
  // The two display switches left free: tips on cut node texts, and hot
  // tracking, on both trees.
  for (toolkit::TreeView* tree : {self->m_tvw1, self->m_tvw2}) {
    tree->setToolTips(true);
    tree->setHotTracking(true);
  }
  self->m_diskPane->prepare(*self->m_display->iconList(false), *self->m_display->iconList(true));
  self->setWindowTitle(QStringLiteral("VORNManager -- ") +
                       self->m_libraryCommands->currentLibraryPath());
  self->m_display->setAllFont();
  self->m_display->setAllBackColor();
  platform::ui::setWaitCursor(false);
  // The splash stays up until the first library has been opened. The dictionary and tooltips wait
  // until after that, with one turn of the runner in between.
  self->m_libraryCommands->openFirstLibrary();
  ModUI::splash().close();
  self->m_statusBar->commandRun().turn();
  Mod解释::openDictionary();
  Modtooltip::createToolTip(self, true);
  self->m_bookView->attachWheel();
  self->m_statusBar->startClock();
}

void FormQuillmoor书库管理器::Builder::unloadSteps(Form* self) {
  if (self->m_unloaded) return;
  // Set before any work, so a second call returns at once, even one made while the unload is still
  // under way.
  self->m_unloaded = true;
  // A tree click queued by ControlFilter may still arrive after this; runCommand then refuses it,
  // so it does not reach parts already released.
  self->m_commands->refuseFromNowOn();
  if (self->m_bookView) self->m_bookView->close();
  // An exception ends only the step it came from, and the next step still runs. Work that must
  // happen even if other work fails therefore needs a step of its own.
  const auto step = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception&) {
      // no error stops the unload
    }
  };
  step([] {
    ModUI::splash().setMessage(QStringLiteral("Data Saving ..."));
    ModUI::splash().show();
  });
  // The settings are saved, each file written once, before the window goes:
  // nothing is lost when the process is ended right after.
  step([self] {
    // commit is reached only when saveWindowOptions has returned without an error.
    platform::profile::WriteBatch batch;
    self->m_display->saveWindowOptions();
    batch.commit();
  });
  step([self] { self->hide(); });
  step([] { platform::ui::setWaitCursor(true); });
  step([] {
    if (ModUI::cfilePath) ModUI::cfilePath->clearTmpPath();
  });
  step([] { Mod解释::closeDictionary(); });
  // The order matters: the clock and the subscriptions stop first, then the display gives up its
  // plain pointer to the viewer, and only then is the viewer destroyed.
  step([self] {
    self->m_statusBar->stopClock();
    self->m_events.clear();
    self->m_display->setViewer(nullptr, nullptr);
    self->m_cmedia.reset();
  });
  step([self] { self->m_display->dropSplitter(); });
  step([] { modGDIPlus::stopGDIPlus(ModUI::gdipToken); });
  step([] { platform::ui::setWaitCursor(false); });
  // The subscriptions are already gone, so nothing raised while the library closes reaches the
  // status bar or the tree through them.
  step([self] {
    if (self->m_cbook) self->m_cbook->closeDB();
    self->m_cbook.reset();
  });
  step([self] { self->m_transfers->prestoredLibrary().close(); });
  step([] { ModUI::cfilePath.reset(); });
  step([] { ModUI::closeLog(); });
  step([] { ModUI::splash().close(); });
  step([] { Modtooltip::destroyToolTips(); });
  step([self] {
    if (self->m_bookView) self->m_bookView->detachWheel();
  });
  step([self] {
    // Destroying the filter also takes it off the application, as Qt does for any destroyed filter
    // object.
    self->m_keyPreview.reset();
    // Cleared only while it is still this window's: a main form registered since then keeps its
    // place.
    if (toolkit::mainForm() == self->m_mainWindowCalls.get()) toolkit::setMainForm(nullptr);
    cini.reset();
    // This only tells the event loop to end; the code after the call still runs.
    QCoreApplication::exit(0);
  });
}

}  // namespace manager
