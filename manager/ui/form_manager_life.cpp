#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "bulk/ui/form_bulk_files.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/mod_ui_log.h"
#include "manager/mod_ui.h"
#include "manager/ui/file_association_commands.h"
#include "manager/ui/form_manager.h"
#include "manager/ui/form_manager_menus.h"
#include "manager/ui/private/manager_hosts.h"
#include "manager/ui/private/window_builder.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/profile/profile.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "store/library.h"
#include "store/turn_points.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/form_basics.h"
#include "toolkit/form_load.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtooltip.h"
#include "toolkit/program_about.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_text.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/mod_explain.h"

namespace {

constexpr int kMessageBoxPanel = 99;
constexpr int kTextBoxTarget = 1;
constexpr int kFileListViewTarget = 3;
constexpr int kPictureViewTarget = 7;
constexpr std::int32_t kScaleTwips = 1;

const ModPublic::backPicTarget& target(int entry) {
  return ModPublic::backPicTargets[entry];
}

}  // namespace

toolkit::FormLoad& FormQuillmoor书库管理器::splash() {
  static toolkit::FormLoad* form = new toolkit::FormLoad;
  return *form;
}

// The window sees the key presses of its controls before they do.
class FormQuillmoor书库管理器::KeyPreview final : public QObject {
 public:
  explicit KeyPreview(FormQuillmoor书库管理器& form) : m_form(form) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &m_form || !widget->hasFocus()) return false;
    m_form.formKeyDown(static_cast<QKeyEvent*>(event)->key());
    return false;
  }

 private:
  FormQuillmoor书库管理器& m_form;
};

FormQuillmoor书库管理器::FormQuillmoor书库管理器() {
  setObjectName(QStringLiteral("FormQuillmoor书库管理器"));
  Builder::build(this);
}

FormQuillmoor书库管理器::~FormQuillmoor书库管理器() {
  store::setTurnPointHook(nullptr);
  m_events.clear();
  if (toolkit::mainForm() == this) toolkit::setMainForm(nullptr);
}

qint32 FormQuillmoor书库管理器::hwnd() const {
  if (m_hwnd == 0) m_hwnd = platform::ui::windowId(m_surface);
  return m_hwnd;
}

std::optional<QIcon> FormQuillmoor书库管理器::icon() const {
  return windowIcon();
}

toolkit::TextSelection* FormQuillmoor书库管理器::rt1() {
  if (!m_rt1Selection) m_rt1Selection = std::make_unique<toolkit::RichTextSelection>(*m_rt1);
  return m_rt1Selection.get();
}

toolkit::PictureBox* FormQuillmoor书库管理器::Picture3() {
  return dynamic_cast<toolkit::PictureBox*>(m_picture3.data());
}

// ---- Load ----

void FormQuillmoor书库管理器::Form_Load() {
  try {
    loadSteps();
  } catch (const std::exception& e) {
    m_statusBar->startClock();
    splash().close();
    m_statusBar->showmsg(platform::formatFailure(QStringLiteral("form_load"), e), 1);
  }
  platform::ui::setWaitCursor(false);
}

void FormQuillmoor书库管理器::afterFirstPaint() {
  try {
    m_diskPane->fill();
  } catch (const std::exception& e) {
    m_statusBar->showmsg(platform::formatFailure(QStringLiteral("form_load"), e), 1);
  }
}

void FormQuillmoor书库管理器::loadSteps() {
  m_statusBar->stopClock();
  m_libraryTree->clearSelectionRing();
  m_transfers->prestoredLibrary().close();
  loadWindowOptions();
  drawBackPictureAhead();
  m_libraryCommands->openedLibraries().load();
  m_commands->actionNamed(QStringLiteral("menu_图片加边框"))
      ->setText(Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                      : QStringLiteral("Show Pic &Border"));

  m_cVSplitter = std::make_unique<toolkit::cVSplitter>();
  m_events.push_back(m_cVSplitter->formResize.subscribe(
      [this](std::int32_t& id) { m_cVSplitter_formResize(id); }));
  m_cbook = store::makeLibrary();
  // A long fill or walk within a command of the user lets the messages run
  // at the runner's turns.
  store::setTurnPointHook([this] {
    if (m_statusBar->commandRun().busy()) m_statusBar->commandRun().turn();
  });
  m_events.push_back(
      m_cbook->showMsg.subscribe([this](qint32 id, const QString& sMsg, bool& handled) {
        m_statusBar->showRaisedText(id, sMsg, handled);
      }));
  m_events.push_back(
      m_cbook->updateParent.subscribe([this](qint32 pid) { m_libraryTree->classChanged(pid); }));
  m_events.push_back(
      m_cbook->changeSelectID.subscribe([this](QObject* tree, const QString& key, bool& handled) {
        m_libraryTree->selectKey(tree, key, handled);
      }));
  toolkit::setMainForm(this);
  ModUI::cfilePath = std::make_unique<clsFilePath>();
  m_cbook->setIhwnd(hwnd());
  // The store's walks within a command of the user let the messages run at
  // the runner's turns.
  store::setTurnPointHook([this] {
    if (m_statusBar->commandRun().busy()) m_statusBar->commandRun().turn();
  });

  hideListPanes();
  m_textCommands->loadReplaceDefs();
  platform::ui::setWaitCursor(true);
  toolkit::form::mapPaintBufferAhead(*this);
  m_check1->setChecked(Modtree3::getZipAssign(QStringLiteral("Other")) != 0);
  Builder::createViewer(this);
  Builder::connectViewerCommands(this);
  Builder::connectDragDrop(this);
  m_panes = {m_frame1, m_listView2, m_picture3};
  showPane(nullptr);
  m_cmedia->setCtlOff(nullptr);
  m_cmedia->setDocEditable(true);
  m_searchPane->fillModes();

  QAction* toolbarItem = m_commands->actionNamed(QStringLiteral("menu_隐藏工具条"));
  toolbarItem->setText(ModPublic::toolbarShow != 0 ? QStringLiteral("&Hide ToolBar")
                                                   : QStringLiteral("&Show ToolBar"));
  m_toolbar1->setVisible(ModPublic::toolbarShow != 0);
  m_libraryCommands->openedLibraries().fill();

  setIconLists(m_iconSize);
  m_keyPreview = std::make_unique<KeyPreview>(*this);
  Builder::setUpSplitter(this);
  m_tvw1->setShowLines(true);
  m_tvw1->setLineStyle(1);
  m_tvw1->setIndentation(10);
  m_tvw1->setHideSelection(false);
  m_tvw1->setLabelEdit(platform::ui::LabelEdit::Manual);
  // The two display switches left free: tips on cut node texts, and hot
  // tracking, on both trees.
  for (toolkit::TreeView* tree : {m_tvw1, m_tvw2}) {
    tree->setToolTips(true);
    tree->setHotTracking(true);
  }
  m_diskPane->prepare(*m_imageList16, *m_imageList32);
  setWindowTitle(QStringLiteral("VORNManager -- ") + m_libraryCommands->currentLibraryPath());
  setAllFont();
  setAllBackColor();
  platform::ui::setWaitCursor(false);
  m_libraryCommands->openFirstLibrary();
  splash().close();
  m_statusBar->commandRun().turn();
  Mod解释::openDictionary();
  Modtooltip::createToolTip(this, true);
  m_bookView->attachWheel();
  m_statusBar->startClock();
}

bool FormQuillmoor书库管理器::setIconLists(int size) {
  try {
    m_iconSize = size;
    if (!m_imageList16) m_imageList16 = std::make_unique<toolkit::KeyedIconList>();
    if (!m_imageList32) m_imageList32 = std::make_unique<toolkit::KeyedIconList>();
    const QString appPath = platform::locations::appPath();
    m_cbook->addImgList(size, m_imageList16.get(), appPath + QStringLiteral("icon16"), m_iconType);
    m_cbook->addImgList(size + 16, m_imageList32.get(), appPath + QStringLiteral("icon32"),
                        m_iconType);
    m_cbook->setUseImgSize(size);
    // The library tree draws its nodes from the small list.
    m_tvw1->setImageList(m_imageList16.get());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void FormQuillmoor书库管理器::hideListPanes() {
  if (m_frame1->isVisible()) m_frame1->hide();
  m_listView2->hide();
}

// ---- Activation ----

void FormQuillmoor书库管理器::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !m_cmedia) return;
  if (isActiveWindow()) {
    Form_Activate();
  } else {
    Form_Deactivate();
  }
}

void FormQuillmoor书库管理器::Form_Activate() {
  const auto step = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception&) {
      // each step traps its own errors; the next one still runs
    }
  };
  step([this] { innerResize(); });
  step([this] {
    if (m_frame1->isVisible() && target(kFileListViewTarget).use != 0) {
      ModPublic::setListviewWallPaper(*m_listView1, kScaleTwips,
                                      target(kFileListViewTarget).pictureID);
    }
  });
  step([this] {
    if (m_picture3 && m_picture3->isVisible() && target(kPictureViewTarget).use != 0) {
      ModPublic::setControlWallPaper(*m_picture3, target(kPictureViewTarget).pictureID, 0, 0);
    }
  });
  step([this] {
    auto* box = Picture3();
    if (box && m_rt1->isVisible() && target(kTextBoxTarget).use != 0) {
      ModPublic::setRTWallPaper(*m_rt1, *box, target(kTextBoxTarget).pictureID);
    }
  });
}

void FormQuillmoor书库管理器::Form_Deactivate() {
  try {
    if (m_cmedia) m_cmedia->stopVoice();
  } catch (const std::exception&) {
    // the players' errors are ignored
  }
}

// ---- Unload ----

void FormQuillmoor书库管理器::closeEvent(QCloseEvent* event) {
  // The running command's loop ends first; the close follows it.
  if (m_statusBar->commandRun().deferClose([this] { close(); })) {
    hide();
    event->ignore();
    return;
  }
  unloadSteps();
  event->accept();
}

void FormQuillmoor书库管理器::unloadSteps() {
  if (m_unloaded) return;
  m_unloaded = true;
  m_commands->refuseFromNowOn();
  if (m_bookView) m_bookView->close();
  const auto step = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception&) {
      // no error stops the unload
    }
  };
  step([] {
    splash().setMessage(QStringLiteral("Data Saving ..."));
    splash().show();
  });
  // The settings are saved, each file written once, before the window goes:
  // nothing is lost when the process is ended right after.
  step([this] {
    platform::profile::WriteBatch batch;
    saveWindowOptions();
    batch.commit();
  });
  step([this] { hide(); });
  step([] { platform::ui::setWaitCursor(true); });
  step([] {
    if (ModUI::cfilePath) ModUI::cfilePath->clearTmpPath();
  });
  step([] { Mod解释::closeDictionary(); });
  step([this] {
    m_statusBar->stopClock();
    m_events.clear();
    m_cmedia.reset();
  });
  step([this] { m_cVSplitter.reset(); });
  step([] { modGDIPlus::stopGDIPlus(ModUI::gdipToken); });
  step([] { platform::ui::setWaitCursor(false); });
  step([this] {
    if (m_cbook) m_cbook->closeDB();
    m_cbook.reset();
  });
  step([this] { m_transfers->prestoredLibrary().close(); });
  step([] { ModUI::cfilePath.reset(); });
  step([] { ModUI::closeLog(); });
  step([] { splash().close(); });
  step([] { Modtooltip::destroyToolTips(); });
  step([this] {
    if (m_bookView) m_bookView->detachWheel();
  });
  step([this] {
    m_keyPreview.reset();
    if (toolkit::mainForm() == this) toolkit::setMainForm(nullptr);
    cini.reset();
    QCoreApplication::exit(0);
  });
}

// ---- Panes ----

void FormQuillmoor书库管理器::hidePanesBut(QWidget* kept) {
  for (const QPointer<QWidget>& entry : m_panes) {
    if (entry && entry != kept) entry->hide();
  }
}

void FormQuillmoor书库管理器::showPane(QWidget* pane) {
  if (pane && pane->isVisible()) return;
  hidePanesBut(pane);
  if (pane) {
    pane->show();
    pane->raise();
  }
}

// ---- Commands ----

void FormQuillmoor书库管理器::formKeyDown(int key) {
  if (key == Qt::Key_Escape && m_statusBar->commandRun().busy())
    m_statusBar->commandRun().requestStop();
}

void FormQuillmoor书库管理器::menu_隐藏工具条_Click() {
  QAction* item = m_commands->actionNamed(QStringLiteral("menu_隐藏工具条"));
  if (!m_toolbar1->isHidden()) {
    m_toolbar1->hide();
    item->setText(QStringLiteral("&Show ToolBar"));
    ModPublic::toolbarShow = 0;
  } else {
    m_toolbar1->show();
    item->setText(QStringLiteral("&Hide ToolBar"));
    ModPublic::toolbarShow = 1;
  }
  innerResize();
}

void FormQuillmoor书库管理器::menu_aboutme_Click() {
  toolkit::programAbout about(this);
  about.exec();
}

// ---- Pop-up menus ----

bool FormQuillmoor书库管理器::eventFilter(QObject* watched, QEvent* event) {
  // The tree keeps the Delete key from the menu's shortcut: its key-up
  // deletes, so one press deletes once.
  if (watched == m_tvw1 && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    event->accept();
    return true;
  }
  if (watched == m_tvw1 && event->type() == QEvent::KeyPress &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
    m_libraryTree->noteKeyPress();
  }
  if (watched == m_tvw1 && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      m_commands->runCommand(
          [this, code = key->key(), modifiers = key->modifiers()] { tvw1_KeyUp(code, modifiers); });
    }
    return QMainWindow::eventFilter(watched, event);
  }
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (!press && !release) return QMainWindow::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->globalPosition().toPoint();
  if (watched == m_picture1 && press && mouse->button() != Qt::LeftButton) {
    popUpOver(m_picture1, m_commands->menuNamed(QStringLiteral("tmenu")), at, false);
  } else if (release && mouse->button() == Qt::LeftButton && watched == m_tvw1->viewport() &&
             m_tvw1->nodeAtPoint(mouse->position().toPoint()) != nullptr) {
    // The click runs once the tree has taken the release.
    QMetaObject::invokeMethod(
        this, [this] { m_commands->runCommand([this] { tvw1_Click(); }); }, Qt::QueuedConnection);
  } else if (mouse->button() != Qt::RightButton) {
    return QMainWindow::eventFilter(watched, event);
  } else if (press && watched == m_tvw1->viewport()) {
    popUpOver(m_tvw1, m_commands->menuNamed(QStringLiteral("pmenu")), at, true);
  } else if (press && watched == m_tvw2->viewport()) {
    popUpOver(m_tvw2, m_commands->menuNamed(QStringLiteral("pmenu2")), at, true);
  } else if (release && watched == m_listView1->viewport()) {
    popUpOver(m_listView1, m_commands->menuNamed(QStringLiteral("pmenu3")), at, false);
  }
  return QMainWindow::eventFilter(watched, event);
}

void FormQuillmoor书库管理器::popUpOver(QWidget* view, QMenu* menu, const QPoint& at,
                                        bool selectUnder) {
  if (selectUnder) {
    auto* tree = static_cast<toolkit::TreeView*>(view);
    if (platform::ui::TreeNode* node = tree->nodeAtPoint(tree->viewport()->mapFromGlobal(at))) {
      tree->setSelectedNode(node);
      tree->setDropHighlight(nullptr);
    }
  }
  if (menu) menu->popup(at);
}
