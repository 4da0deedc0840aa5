/*
 * Takes the main window from construction to program exit. The constructor builds the controls;
 * Form_Load then runs numbered steps inside m_run, which create the library object and the viewer,
 * apply the settings and open the start library. The same runner decides in closeEvent whether a
 * close must wait for a running command. Form_Unload takes the parts down in a fixed order, saving
 * settings and history before the library and the settings object go, and ends the event loop. In
 * between, activation changes refresh wallpapers or stop the voice.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "browser/book_view.h"
#include "browser/browser_media_show.h"
#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
#include "browser/mod_ui_main.h"
#include "browser/modinib.h"
#include "browser/navigation.h"
#include "browser/private/component_windows.h"
#include "browser/private/window_builder.h"
#include "browser/private/window_filters.h"
#include "browser/private/window_layout.h"
#include "browser/status_row.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/ignoring_failure.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "manager/mod_ui.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "store/library.h"
#include "study/mod_rest_time.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/form_load.h"
#include "toolkit/menu_table.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtooltip.h"
#include "toolkit/msubclass.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/search_modes.h"
#include "toolkit/status_text.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/conversion_waits.h"
#include "viewers/form_thunmb.h"
#include "viewers/mod_explain.h"
#include "viewers/picture_browser.h"
#include "viewers/text_back_picture.h"

namespace browser {

using foundation::ignoringFailure;

namespace {

constexpr int kMessageBox = 99;
constexpr int kTextBoxTarget = 1;
constexpr int kPictureViewTarget = 7;
// The selections the window steps back through.
constexpr int kSelectionSlots = 20;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

// The reader, the notes window, the picture browser and any other window
// the program shows go with the main window, before the settings object
// that keeps their places is released.
//
// Closing one window may destroy others (the reader's closing destroys the
// tool-tip windows): each is looked at only while it lives.
void closeViewerWindows(const QWidget& mainWindow) {
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) windows.append(window);
  for (const QPointer<QWidget>& window : windows) {
    // The splash is left out because Form_Unload shows it next, with its saving message.
    if (window && window != &mainWindow && window != &ModUI::browserSplash() && window->isVisible())
      window->close();
  }
  viewers::Formtree图像浏览::release();
}

}  // namespace

FormQuillmoor书库浏览器::FormQuillmoor书库浏览器() {
  setObjectName(QStringLiteral("FormQuillmoor书库浏览器"));
  Builder::build(this);
  Form_Initialize();
}

FormQuillmoor书库浏览器::~FormQuillmoor书库浏览器() {
  // After Form_Unload the library is normally gone already. If it still lives, its turn callback
  // captures this window, so it is cut here before the members it uses are destroyed.
  if (m_cbook) m_cbook->setTurnPoints(nullptr);
  m_events.clear();
  // Cleared only while it still names this window, so a main form registered later keeps its
  // place.
  if (toolkit::mainForm() == this) toolkit::setMainForm(nullptr);
}

toolkit::TextSelection* FormQuillmoor书库浏览器::rt1() {
  // Made on the first call and kept; the window owns it, so callers must not delete the returned
  // pointer.
  if (!m_rt1Selection) m_rt1Selection = std::make_unique<toolkit::RichTextSelection>(*m_rt1);
  return m_rt1Selection.get();
}

// ---- Load ----

// The load is a command of the window: its steps, and the fills of the
// library it opens, let messages run at the runner's turns (the splash
// paints meanwhile), and a close asked for meanwhile waits for its end.
void FormQuillmoor书库浏览器::Form_Load() {
  m_run->run([this] {
    try {
      Builder::loadSteps(this);
    } catch (const std::exception& e) {
      // A step that throws ends the load, so the splash and the wait cursor, normally dealt with
      // in steps 23 and 21, are handled here. If step 19 throws, for example, step 24 never runs
      // and the timer stays stopped.
      showmsg(platform::formatFailure(QStringLiteral("form load error"), e), 2);
      ModUI::browserSplash().close();
      platform::ui::setWaitCursor(false);
    }
  });
}

void FormQuillmoor书库浏览器::Builder::loadSteps(Form* self) {
  // The hook gets the number before the step's work, and the turn afterwards lets messages in. The
  // order is binding: step 15 lists the history loaded in step 5, and step 16 uses the library
  // object made in step 7.
  const auto step = [self](int number, const std::function<void()>& run) {
    if (self->m_loadStepHook) self->m_loadStepHook(number);
    run();
    self->m_run->turn();
  };
  step(1, [self] {
    toolkit::setMainForm(self);
    platform::ui::setWaitCursor(true);
    // Messages run between the steps, and a tick would call checkRestTime before step 3 has
    // initialised it. The timer starts again in step 24.
    self->m_timer1->stop();
  });
  step(2, [self] {
    self->m_navigation->setSelectionHistory(std::make_unique<SelectionHistory>(kSelectionSlots));
  });
  step(3, [] { ModRestTime::initRestTime(); });
  step(4, [self] { self->m_settings->getIni(false); });
  step(5, [self] { self->m_opener->loadLibHistory(); });
  step(6, [self] {
    // The text names what the next click does, so a border now shown reads as Hide. Step 14 words
    // the tool bar's entry the same way.
    toolkit::actionNamed(*self, QStringLiteral("menu_图片加边框"))
        ->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                        : QStringLiteral("Show Pic &Border"));
  });
  step(7, [self] {
    self->m_cbook = store::makeLibrary();
    self->m_cbook->setIhwnd(self->windowId());
    // A long fill within a command of the user lets the messages run at the
    // runner's turns.
    self->m_cbook->setTurnPoints([self] {
      if (self->m_run->busy()) self->m_run->turn();
    });
    self->m_cbook->setLockWaitLimit(store::kWindowLockWaitMs);
    // The handlers capture the window as a plain pointer, so their subscriptions are kept in
    // m_events, to be cleared before the window goes.
    self->m_events.push_back(
        self->m_cbook->showMsg.subscribe([self](qint32 id, const QString& text, bool& handled) {
          // A message meant for another window's id is left unhandled for its own subscriber.
          if (id != self->windowId()) return;
          self->showmsg(text, 0);
          handled = true;
        }));
    self->m_events.push_back(self->m_cbook->changeSelectID.subscribe(
        [self](QObject* tree, const QString& key, bool& handled) {
          self->cbook_changeSelectID(tree, key, handled);
        }));
  });
  step(8, [self] {
    self->m_listView1->hide();
    self->m_listView2->hide();
    self->m_frame1->hide();
  });
  // With true the buttons are only made; showing them and laying out the window is left to a call
  // with false.
  step(9, [self] { Layout::setupLetterBar(*self, true); });
  step(10, [self] {
    self->m_search->fillSearchModes(self->m_cbook && self->m_cbook->dictionaryOpen());
  });
  step(11, [self] { createViewer(self); });
  step(12, [self] {
    self->m_bookView->setPanes(
        {self->m_listView1, self->m_listView2, self->m_listView3, self->m_frame1});
    self->m_bookView->showPane(nullptr);
    self->m_cmedia->setCtlOff(nullptr);
  });
  step(13, [self] { self->m_cmedia->setDocEditable(false); });
  step(14, [self] {
    const bool shown = ModPublic::toolbarShow != 0;
    toolkit::actionNamed(*self, QStringLiteral("menu_隐藏工具条"))
        ->setText(shown ? QStringLiteral("&Hide ToolBar") : QStringLiteral("&Show ToolBar"));
    self->m_toolbar1->setVisible(shown);
  });
  // Combo1 and the menu: every entry, the first shown, then the library
  // used last.
  step(15, [self] {
    self->m_opener->history().fillBox(self->m_opener->currLibPath());
    fillHistoryMenu(self);
  });
  // The result is ignored, so a failure to load the icons does not end the load.
  step(16, [self] { setIconSize(self, Modinib::currIconSize); });
  step(17, [self] { setTreeOptions(self); });
  step(18, [self] {
    self->setAllBackColor();
    self->setAllFont();
  });
  step(19, [self] { self->m_opener->openStartLibrary(ModUI::cmdLine); });
  step(20, [self] {
    // An empty tree has no node to return to; the open notice follows either way.
    if (self->m_tvw1->count() > 0)
      self->m_navigation->restoreReadPos(self->m_opener->currLibPath());
    self->m_opener->showOpenNotice();
  });
  step(21, [] { platform::ui::setWaitCursor(false); });
  step(22, [] { Mod解释::openDictionary(); });
  step(23, [] { ModUI::browserSplash().close(); });
  step(24, [self] { self->m_timer1->start(); });
  step(25, [self] { Modtooltip::createToolTip(self, true); });
  step(26, [self] {
    // DetachMessage in Form_Unload must get this same object, so it is kept in a member and reused
    // if the load runs again.
    if (!self->m_wheelClient) self->m_wheelClient = std::make_unique<WheelClient>(*self);
    toolkit::MSubclass::AttachMessage(*self->m_wheelClient, self->windowId(),
                                      toolkit::WM_MOUSEWHEEL);
  });
}

// The second list is always 16 larger than the first: size 16 gives 16 and 32, size 24 gives 24
// and 40, whatever the members' names say. The library object must exist already. The new size is
// stored before anything is loaded, so it stays in Modinib even when the result is false.
bool FormQuillmoor书库浏览器::Builder::setIconSize(Form* self, std::int32_t size) {
  try {
    Modinib::currIconSize = size;
    const QString appPath = platform::locations::appPath();
    self->m_cbook->addImgList(size, self->m_imageList16.get(), appPath + QStringLiteral("icon16"),
                              Modinib::currIconType);
    self->m_cbook->addImgList(size + 16, self->m_imageList32.get(),
                              appPath + QStringLiteral("icon32"), Modinib::currIconType);
    self->m_cbook->setUseImgSize(size);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- Status texts and panes ----

void FormQuillmoor书库浏览器::showmsg(const QString& text, int kind) {
  try {
    // Kind 99 opens a message box and leaves the status row alone. Otherwise 0 and 1 both reach
    // paint as 1, while 2, which the error paths pass, stays 2.
    if (kind == kMessageBox) {
      ModPublic::showMsgBox(this, text, QStringLiteral("Information"), 0);
      return;
    }
    m_statusRow->paint(kind <= 1 ? 1 : kind, text);
    // Messages can run here, before showmsg returns, so a caller should not count on the selection
    // or the controls being the same afterwards.
    m_run->turn();
  } catch (const std::exception&) {
    // a text that cannot be shown is dropped
  }
}

// ---- Activation ----

void FormQuillmoor书库浏览器::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Form_Resize does nothing while the window is minimized, so the change back has to ask for the
  // layout again.
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
  // Without a viewer, as after Form_Unload has reset it, activation changes are ignored.
  if (event->type() != QEvent::ActivationChange || !m_cmedia) return;
  if (isActiveWindow()) {
    Form_Activate();
  } else {
    Form_Deactivate();
  }
}

void FormQuillmoor书库浏览器::Form_Activate() {
  try {
    const QString source = ModPublic::textWinBackPicFile.toLower();
    // Lower-casing makes Rand and RAND count too. Any other value leaves the flag as it was; it
    // does not switch the loop off.
    if (source == u"any" || source == u"rand") Modtree3::backPicLoopOn = true;
    if (m_picture3 && m_picture3->isVisible() && target(kPictureViewTarget).use != 0) {
      ModPublic::setControlWallPaper(*m_picture3, target(kPictureViewTarget).pictureID, 0, 0);
    }
    toolkit::PictureBox* box = Picture3();
    if (box && m_rt1->isVisible() && target(kTextBoxTarget).use != 0) {
      ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
    }
  } catch (const std::exception&) {
    // the first error ends the activation's work
  }
}

void FormQuillmoor书库浏览器::Form_Deactivate() {
  ignoringFailure([this] {
    if (m_cmedia) m_cmedia->stopVoice();
  });
}

// ---- Close ----

// A close asked for while a command lets messages run waits for its end:
// the window hides meanwhile, and the command never finds its store gone.
void FormQuillmoor书库浏览器::closeEvent(QCloseEvent* event) {
  // When the command ends, the callback calls close() again, and that second pass finds no command
  // running and goes on to Form_Unload.
  if (m_run->deferClose([this] { close(); })) {
    hide();
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

// Every step runs, whatever failed before it; the program then ends.
void FormQuillmoor书库浏览器::Form_Unload() {
  if (m_unloaded) return;
  // Set before the steps begin, so a second close arriving while they run does not start them
  // again.
  m_unloaded = true;
  // Stopped first, because a tick works through m_bookView, whose viewer is taken away below.
  m_timer1->stop();
  ignoringFailure([this] { closeViewerWindows(*this); });
  ignoringFailure([] {
    ModUI::browserSplash().setMessage(QStringLiteral("Data Saving ..."));
    ModUI::browserSplash().show();
  });
  // Settings and history are written while the library and cini still exist; moved below their
  // release, these saves would come too late.
  ignoringFailure([this] { m_settings->saveSettings(); });
  ignoringFailure([this] { m_opener->saveLibHistory(); });
  ignoringFailure([] {
    if (ModUI::cfilePath) ModUI::cfilePath->clearTmpPath();
  });
  ignoringFailure([] { Mod解释::closeDictionary(); });
  ignoringFailure([this] { m_navigation->setSelectionHistory(nullptr); });
  ignoringFailure([] { Modtree3::closeBackPicLib(); });
  ignoringFailure([this] {
    // Events go first, so that none reaches a half-released window. The book view then lets go of
    // the viewer before the viewer is destroyed, or it would keep a dangling pointer.
    m_events.clear();
    m_bookView->setViewer(nullptr);
    m_cmedia.reset();
  });
  ignoringFailure([this] {
    // If closeDB throws, the reset is skipped and the library lives on until the window is
    // destroyed; the destructor's test of m_cbook covers that case.
    if (m_cbook) m_cbook->closeDB();
    m_cbook.reset();
  });
  // GDI+ requires its objects to be deleted before shutdown, so this must stay after the viewer's
  // release.
  ignoringFailure([] { modGDIPlus::stopGDIPlus(ModUI::gdipToken); });
  ignoringFailure([] {
    cini.reset();
    ModUI::cfilePath.reset();
  });
  ignoringFailure([] { ModUI::browserSplash().close(); });
  ignoringFailure([] { ModUI::closeLog(); });
  ignoringFailure([] { Modtooltip::destroyToolTips(); });
  ignoringFailure([this] {
    // Null when the load ended before step 26, and then there is nothing to detach.
    if (m_wheelClient)
      toolkit::MSubclass::DetachMessage(*m_wheelClient, windowId(), toolkit::WM_MOUSEWHEEL);
  });
  ignoringFailure([this] {
    if (toolkit::mainForm() == this) toolkit::setMainForm(nullptr);
    // This only tells the event loop to end: Form_Unload still returns, and closeEvent accepts the
    // event before the loop stops.
    QCoreApplication::exit(0);
  });
}

}  // namespace browser
