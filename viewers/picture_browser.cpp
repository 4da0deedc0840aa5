/*
 * Shows the pictures of one library class in a window, one at a time, with zooming, slide shows, a
 * thumbnail dialog and window shapes reached from a menu. Choosing a class checks its password and
 * fills a 1-based array of book ids; the position bar then leads, since a change of its value
 * draws the book at that index and lays the canvas out again. Wheel and class choice work by
 * moving that bar. Flags for fitting, full view and a running show are shared by the methods, and
 * closing the window clears the running flag that the pauses poll.
 */
#include "viewers/picture_browser.h"

#include <QAction>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <utility>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/random.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/modsysapi.h"
#include "toolkit/msubclass.h"
#include "toolkit/picture_box.h"
#include "toolkit/qt_list_boxes.h"
#include "viewers/form_thunmb.h"

namespace viewers {

namespace {

using platform::vb::roundHalfEven;

// At the 15 twips per pixel of the two strip constants (405 / 27), this is 200 pixels.
constexpr int kMinSizeTwips = 3000;
constexpr int kStripHeight = 27;  // 405 twips
constexpr int kStripTop = -2;     // -30 twips
constexpr int kSpeedAtOpening = 10;
// A pass of message processing of the pass-counted pauses, in microseconds.
constexpr std::int64_t kPassMicroseconds = 1;
// One step of the speed slider is 100000 passes of 1 microsecond, or 100 ms; the opening value 10
// pauses for one second and the top value 30 for three.
constexpr std::int64_t kPausePassesPerSpeed = 100000;
constexpr int kAnimationKinds = 8;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int whole(double x) {
  return static_cast<int>(roundHalfEven(x));
}

// The guarded pointer turns null when the window is deleted elsewhere, so instance() then builds a
// new one instead of handing out a dead one.
QPointer<Formtree图像浏览>& sharedInstance() {
  static QPointer<Formtree图像浏览> form;
  return form;
}

// Waits `passes` passes of message processing, as microseconds of the clock
// in use, at least one round of messages; ends when `running` is cleared.
void waitPasses(std::int64_t passes, const bool& running) {
  // Whole division: fewer than 1000 passes come out as 0 ms.
  const std::int64_t ms = passes * kPassMicroseconds / 1000;
  // The flag is held by reference, so a handler that clears it while messages are pumped ends this
  // wait; a copy would not notice.
  platform::ui::waitPumping(ms, [&running] { return !running; });
}

}  // namespace

Formtree图像浏览& Formtree图像浏览::instance() {
  auto& form = sharedInstance();
  if (!form) form = new Formtree图像浏览();
  return *form;
}

void Formtree图像浏览::release() {
  Formtree图像浏览* form = sharedInstance().data();
  if (form == nullptr) return;
  // Forgotten before the delete or the close, so an instance() call made meanwhile gets a new
  // window and not the one going away.
  sharedInstance() = nullptr;
  // A positive depth means that show code of this object is still on the stack and would return
  // into a destroyed window.
  if (form->m_showDepth == 0) {
    delete form;
    return;
  }
  // A show runs further up the stack: the window closes, its loops end at
  // their next test, and the outermost show command lets it go.
  form->m_releasePending = true;
  form->close();
}

Formtree图像浏览::Formtree图像浏览() : QWidget(nullptr) {
  setWindowTitle(QStringLiteral("Picture View"));
  resize(900, 640);
  buildControls();
  buildMenu();
  setDropSites();
}

void Formtree图像浏览::buildControls() {
  m_Picture3 = new QWidget(this);
  m_Picture3->setObjectName(QStringLiteral("Picture3"));
  m_Picture3->setGeometry(0, kStripTop, width(), kStripHeight);

  m_Label2 = new QLabel(QStringLiteral("LibClass:"), m_Picture3);
  m_Label2->setObjectName(QStringLiteral("Label2"));
  m_Label2->setGeometry(4, 6, 60, 18);
  m_Combo1 = new QComboBox(m_Picture3);
  m_Combo1->setObjectName(QStringLiteral("Combo1"));
  m_Combo1->setGeometry(66, 3, 190, 22);
  QObject::connect(m_Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  m_HScroll1 = new QScrollBar(Qt::Horizontal, m_Picture3);
  m_HScroll1->setObjectName(QStringLiteral("HScroll1"));
  m_HScroll1->setGeometry(262, 6, 270, 18);
  // Position 0 stands for no picture: the pictures start at 1, and showPictureIn turns lower
  // positions away.
  m_HScroll1->setRange(0, 0);
  QObject::connect(m_HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  m_Slider1 = new QSlider(Qt::Horizontal, m_Picture3);
  m_Slider1->setObjectName(QStringLiteral("Slider1"));
  m_Slider1->setGeometry(538, 4, 110, 22);
  m_Slider1->setRange(0, 30);
  m_Slider1->setSingleStep(1);
  m_Slider1->setPageStep(3);
  m_Slider1->setValue(kSpeedAtOpening);
  m_Slider1->setToolTip(QStringLiteral("set loop show speed"));
  QObject::connect(m_Slider1, &QSlider::sliderPressed, this,
                   [this] { m_stepSize = static_cast<std::int16_t>(m_Slider1->value()); });
  const auto button = [this](const char* name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, m_Picture3);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 2, 72, 24);
    return b;
  };
  m_Command2 = button("Command2", QStringLiteral("&Menu"), 654);
  m_Command1 = button("Command1", QStringLiteral("&Thumb"), 730);
  m_Command3 = button("Command3", QStringLiteral("&Quit"), 806);
  m_Command3->setToolTip(QStringLiteral("Quit loop show or cloes the window"));
  QObject::connect(m_Command2, &QPushButton::clicked, this, [this] { showMenu(); });
  QObject::connect(m_Command1, &QPushButton::clicked, this, [this] { showThumbnails(); });
  QObject::connect(m_Command3, &QPushButton::clicked, this, [this] { quitCommand(); });
  // The keys of the menu button and the position bar go to the key map.
  m_Command2->installEventFilter(this);
  m_HScroll1->installEventFilter(this);

  m_picScrollBox = new QWidget(this);
  m_picScrollBox->setObjectName(QStringLiteral("picScrollBox"));
  m_picScrollBox->installEventFilter(this);
  m_picScrollBox->setFocusPolicy(Qt::StrongFocus);
  m_picScrollBox->setAcceptDrops(true);
  m_Picture1 = new toolkit::PictureBox(m_picScrollBox);
  m_Picture1->setObjectName(QStringLiteral("Picture1"));
  // Lets the box follow the size of its picture; drawPicture suspends this while it draws at the
  // window's size.
  m_Picture1->setAutoSize(true);
  m_Picture1->installEventFilter(this);
  m_Picture1->setFocusPolicy(Qt::StrongFocus);
  m_Picture1->setMouseTracking(true);
  m_Picture1->setAcceptDrops(true);
  m_Picture2 = new toolkit::PictureBox(m_picScrollBox);
  m_Picture2->setObjectName(QStringLiteral("Picture2"));
  m_Picture2->hide();
  m_Picture2->installEventFilter(this);
  m_Picture2->setFocusPolicy(Qt::StrongFocus);
  m_hscScroll = new QScrollBar(Qt::Horizontal, m_picScrollBox);
  m_hscScroll->setObjectName(QStringLiteral("hscScroll"));
  m_hscScroll->hide();
  m_vscScroll = new QScrollBar(Qt::Vertical, m_picScrollBox);
  m_vscScroll->setObjectName(QStringLiteral("vscScroll"));
  m_vscScroll->hide();
  // Scrolling moves the canvas inside its parent against the bar: a value of 40 puts the left edge
  // at -40, and the other coordinate stays.
  QObject::connect(m_hscScroll, &QScrollBar::valueChanged, this,
                   [this](int value) { m_Picture1->move(-value, m_Picture1->y()); });
  QObject::connect(m_vscScroll, &QScrollBar::valueChanged, this,
                   [this](int value) { m_Picture1->move(m_Picture1->x(), -value); });
  m_Pictmp = new toolkit::PictureBox(this);
  m_Pictmp->setObjectName(QStringLiteral("Pictmp"));
  m_Pictmp->hide();
}

QAction* Formtree图像浏览::addCommand(QMenu& menu, const QString& name, const QString& caption,
                                      const QKeySequence& shortcut) {
  QAction* action = menu.addAction(caption);
  // The object name is the key runCommand searches by, so a name changed here must also be changed
  // in the table of handleMenu.
  action->setObjectName(name);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    // The shortcuts work while the menu is closed.
    addAction(action);
  }
  return action;
}

void Formtree图像浏览::buildMenu() {
  m_menu = new QMenu(QStringLiteral("picture show menu"), this);
  m_menu->setObjectName(QStringLiteral("menu_幻灯演示"));
  QMenu& menu = *m_menu;
  m_alwaysInFront =
      addCommand(menu, QStringLiteral("menu_本窗口总在最前面"), QStringLiteral("&Always in front"));
  m_alwaysInFront->setCheckable(true);
  // toggled also fires when code sets the check mark, while triggered, used for the full screen,
  // full window and style commands, answers an activation alone.
  QObject::connect(m_alwaysInFront, &QAction::toggled, this,
                   [this](bool on) { toggleAlwaysInFront(on); });
  QObject::connect(
      addCommand(menu, QStringLiteral("menu_幻灯演示顺序"), QStringLiteral("Slide Show(sequence)"),
                 QKeySequence(QStringLiteral("Ctrl+S"))),
      &QAction::triggered, this, [this] { slideShowCommand(false); });
  QObject::connect(
      addCommand(menu, QStringLiteral("menu_幻灯演示随机"), QStringLiteral("Slide Show(random)"),
                 QKeySequence(QStringLiteral("Ctrl+D"))),
      &QAction::triggered, this, [this] { slideShowCommand(true); });
  QObject::connect(
      addCommand(menu, QStringLiteral("menu_幻灯演示目录"), QStringLiteral("Slide Show A Pic Path"),
                 QKeySequence(QStringLiteral("Ctrl+P"))),
      &QAction::triggered, this, [this] { folderShowCommand(); });
  QObject::connect(
      addCommand(menu, QStringLiteral("menu_停止幻灯演示"), QStringLiteral("Stop Slide Show"),
                 QKeySequence(QStringLiteral("Ctrl+T"))),
      &QAction::triggered, this, [this] { stopShow(); });

  QMenu* loop = menu.addMenu(QStringLiteral("Loop Show"));
  loop->menuAction()->setObjectName(QStringLiteral("menu_循环演示"));
  const std::pair<const char*, const char*> shows[] = {
      {"menu_双向缩放演示", "Zoom In and Out(1)"},
      {"menu_横向中心缩放演示", "Zoom Up and Down(2)"},
      {"menu_竖向中心缩放演示", "Zoom Left and Right(3)"},
      {"menu_横向摆动演示", "Move Horizontally(4)"},
      {"menu_竖向摆动演示", "Move Vertically(5)"},
      {"menu_对角摆动演示", "Move Diagonally(6)"},
      {"menu_横向连续移动演示", "Conti Move Horiz(7)"},
      {"menu_纵向连续移动演示", "Conti Move Vertically(8)"},
      {"menu_透明演示", "TransParent Show(9)"},
      {"menu_百叶窗演示", "Shutter Show(0)"},
  };
  // The first eight are the animated shows, kinds 0 to 7; then the fade and the blinds.
  int kind = 0;
  for (const auto& [name, caption] : shows) {
    QAction* action = addCommand(*loop, QString::fromUtf8(name), QString::fromUtf8(caption));
    if (kind < kAnimationKinds) {
      // The number is copied into the handler, so each entry keeps its own. It comes from the
      // order of the table: "Move Diagonally(6)" is the sixth entry and runs kind 5, so moving a
      // row changes which show it starts.
      QObject::connect(action, &QAction::triggered, this, [this, kind] { toggleAnimation(kind); });
    } else {
      QObject::connect(action, &QAction::triggered, this, [this, fade = kind == kAnimationKinds] {
        if (fade) {
          fadeCommand();
        } else {
          blindsCommand();
        }
      });
    }
    ++kind;
  }

  QMenu* zoom = menu.addMenu(QStringLiteral("Zoom"));
  zoom->menuAction()->setObjectName(QStringLiteral("menu_缩放"));
  QObject::connect(
      addCommand(*zoom, QStringLiteral("menu_图像适合窗口"), QStringLiteral("Fit To Window(z)"),
                 QKeySequence(QStringLiteral("Ctrl+Z"))),
      &QAction::triggered, this, [this] { setFit(true); });
  QObject::connect(
      addCommand(*zoom, QStringLiteral("menu_图像保持不变"), QStringLiteral("Original Size(z)")),
      &QAction::triggered, this, [this] { setFit(false); });
  QObject::connect(addCommand(*zoom, QStringLiteral("menu_放大"), QStringLiteral("Zoom In(+)")),
                   &QAction::triggered, this, [this] { zoomBy(5.0F); });
  QObject::connect(addCommand(*zoom, QStringLiteral("menu_缩小"), QStringLiteral("Zoom Out(-)")),
                   &QAction::triggered, this, [this] { zoomBy(-5.0F); });

  // The view commands flip their check mark themselves, then act on it.
  m_fullScreen =
      addCommand(menu, QStringLiteral("menu_全屏幕演示"), QStringLiteral("Full Screen Show(f)"),
                 QKeySequence(QStringLiteral("Ctrl+F")));
  m_fullScreen->setCheckable(true);
  QObject::connect(m_fullScreen, &QAction::triggered, this, [this] { fullScreenCommand(); });
  m_fullWindow =
      addCommand(menu, QStringLiteral("menu_全窗口显示"), QStringLiteral("Full Window Show(a)"),
                 QKeySequence(QStringLiteral("Ctrl+A")));
  m_fullWindow->setCheckable(true);
  QObject::connect(m_fullWindow, &QAction::triggered, this, [this] { fullWindowCommand(); });
  m_autoSize = addCommand(menu, QStringLiteral("menu_窗口自动大小显示"),
                          QStringLiteral("Auto Size(x)"), QKeySequence(QStringLiteral("Ctrl+X")));
  m_autoSize->setCheckable(true);
  QObject::connect(m_autoSize, &QAction::toggled, this, [this](bool on) { toggleAutoSize(on); });
  m_windowStyle =
      addCommand(menu, QStringLiteral("menu_改变窗口样式"),
                 QStringLiteral("Change Window Style(u)"), QKeySequence(QStringLiteral("Ctrl+U")));
  m_windowStyle->setCheckable(true);
  QObject::connect(m_windowStyle, &QAction::triggered, this, [this](bool elliptic) {
    if (elliptic) {
      setEllipticRegion();
    } else {
      setRectRegion();
    }
  });
  QObject::connect(addCommand(menu, QStringLiteral("menu_缩略图"), QStringLiteral("Thumbnail(p)")),
                   &QAction::triggered, this, [this] { showThumbnails(); });
  QObject::connect(addCommand(menu, QStringLiteral("menu_设为桌面墙纸"),
                              QStringLiteral("Set as a Desk WallPaper")),
                   &QAction::triggered, this, [this] { wallpaperCommand(); });
  QObject::connect(
      addCommand(menu, QStringLiteral("menu_导出到文件"), QStringLiteral("Export to File")),
      &QAction::triggered, this, [this] { exportCommand(); });
  QObject::connect(addCommand(menu, QStringLiteral("menu_退出"), QStringLiteral("Quit")),
                   &QAction::triggered, this, [this] { quitCommand(); });
}

// Turns a caption into the object name of a menu entry and triggers that entry, so check marks
// flip and handlers run as if it had been picked in the menu. A caption must match in full; an
// unknown one does nothing.
void Formtree图像浏览::handleMenu(const QString& capname) {
  // The Chinese captions in the order they are compared; the first match runs.
  static const std::pair<const char*, const char*> commands[] = {
      {"本窗口总在最前面", "menu_本窗口总在最前面"},
      {"幻灯演示(顺序s)", "menu_幻灯演示顺序"},
      {"幻灯演示(随机d)", "menu_幻灯演示随机"},
      {"幻灯演示目录", "menu_幻灯演示目录"},
      {"停止幻灯演示", "menu_停止幻灯演示"},
      {"双向缩放演示(1)", "menu_双向缩放演示"},
      {"横向中心缩放演示(2)", "menu_横向中心缩放演示"},
      {"竖向中心缩放演示(3)", "menu_竖向中心缩放演示"},
      {"横向摆动演示(4)", "menu_横向摆动演示"},
      {"竖向摆动演示(5)", "menu_竖向摆动演示"},
      {"对角摆动演示(6)", "menu_对角摆动演示"},
      {"横向连续移动演示(7)", "menu_横向连续移动演示"},
      {"纵向连续移动演示(8)", "menu_纵向连续移动演示"},
      {"透明演示(9)", "menu_透明演示"},
      {"百叶窗演示(0)", "menu_百叶窗演示"},
      {"图像适合窗口(z)", "menu_图像适合窗口"},
      {"图像原始大小(z)", "menu_图像保持不变"},
      {"放大(+)", "menu_放大"},
      {"缩小(-)", "menu_缩小"},
      {"全屏幕显示(f)", "menu_全屏幕演示"},
      {"全窗口显示(a)", "menu_全窗口显示"},
      {"窗口自动大小显示(x)", "menu_窗口自动大小显示"},
      {"改变窗口样式(u)", "menu_改变窗口样式"},
      {"退出", "menu_退出"},
  };
  for (const auto& [caption, name] : commands) {
    if (capname != QString::fromUtf8(caption)) continue;
    runCommand(name);
    return;
  }
}

void Formtree图像浏览::runCommand(const char* name) {
  // The search goes down into the submenus, which are children of m_menu, so the loop show and
  // zoom entries are found too.
  if (auto* action = m_menu->findChild<QAction*>(QString::fromUtf8(name))) action->trigger();
}

void Formtree图像浏览::setVisible(bool visible) {
  if (visible && !m_loaded) {
    // Set before loading because loading can come back here: with auto size checked, the first
    // picture hides and shows the window, and Form_Load must not start a second time.
    m_loaded = true;
    Form_Load();
  }
  QWidget::setVisible(visible);
}

void Formtree图像浏览::Form_Load() {
  if (auto* main = toolkit::mainForm()) {
    if (const auto icon = main->icon()) setWindowIcon(*icon);
  }
  m_zoomStep = 5.0F;
  if (cini) {
    cini->setSection(QStringLiteral("PicBrowserPos"));
    cini->LoadFormPosition(this, kMinSizeTwips, kMinSizeTwips);
  }
  m_rectRegion = true;
  m_fullView = false;
  m_stopRequested = false;
  m_fitToWindow = true;
  m_showRunning = false;
  m_framedView = true;
  m_randomOrder = true;
  resetViewState();
  // The inner size: the frame is not known before the window is first shown.
  toolkit::form::setBackColor(*m_picScrollBox, m_picBackColor);
  // Taken after the saved position is restored. toggleAutoSize returns to this size when it is
  // switched off, and resizeWindowByPercent scales it.
  m_normalWidth = width();
  m_normalHeight = height();
  if (m_cbook) {
    toolkit::QtComboBox combo(*m_Combo1);
    m_cbook->lxToCombo2(combo);
    // Laying out first sets m_fitSize, the size at which the first fitted picture is drawn below.
    arrangeScrollBox();
    if (!m_lxName.isEmpty()) {
      selectClassByName(m_lxName);
    } else if (m_Combo1->count() > 0) {
      m_Combo1->setCurrentIndex(0);
      // A selection made by code does not raise the activated signal, so the handler is called by
      // hand.
      Combo1_Click();
    }
  }
  // Brings wheel messages to WindowProc; Form_Unload detaches with the same window id and message.
  toolkit::MSubclass::AttachMessage(*this, platform::ui::windowId(this), toolkit::WM_MOUSEWHEEL);
}

void Formtree图像浏览::closeEvent(QCloseEvent* event) {
  // A show running meanwhile ends at its next test of the flag.
  m_showRunning = false;
  Form_Unload();
  QWidget::closeEvent(event);
}

void Formtree图像浏览::Form_Unload() {
  // A second close finds nothing loaded and does nothing. Clearing the flag makes the next show
  // run Form_Load again, which attaches the wheel and fills the class list anew.
  if (!m_loaded) return;
  m_loaded = false;
  m_picIDs.clear();
  if (cini) {
    cini->setSection(QStringLiteral("PicBrowserPos"));
    cini->SaveFormPosition(this);
  }
  Modsysapi::showTaskBar(true);
  toolkit::MSubclass::DetachMessage(*this, platform::ui::windowId(this), toolkit::WM_MOUSEWHEEL);
  // Leads the main window to the book shown last through the position bar; a picture picked among
  // the thumbnails does not change m_currBookID.
  if (auto* main = toolkit::mainForm()) (void)main->gotoBookID(m_currBookID, true);
}

void Formtree图像浏览::selectClassByName(const QString& name) {
  // The name must match exactly, case included. Without a match the box is left with no selection
  // and no picture list is loaded.
  const int index = m_Combo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    m_Combo1->setCurrentIndex(-1);
    return;
  }
  m_Combo1->setCurrentIndex(index);
  Combo1_Click();
  // The click has just gone to position 1; this moves on to the wanted book. A book that is not in
  // the class gives 0, and the first picture stays.
  if (const std::int32_t position = indexOfPicture(m_btId); position > 0)
    m_HScroll1->setValue(position);
}

void Formtree图像浏览::Combo1_Click() {
  if (!m_cbook || m_Combo1->count() == 0) return;
  // With no entry selected the index is -1, and the first entry is used.
  const int entry = std::max(m_Combo1->currentIndex(), 0);
  std::int32_t classId = m_Combo1->itemData(entry).toInt();
  const QString text = m_Combo1->itemText(entry);
  // The all-content entry (id 0) is guarded by the root's password; every
  // class by its own, whatever its title.
  const QString title =
      classId == 0
          ? QStringLiteral("Please Enter password for <") +
                clsFilePath().GetFileName(m_cbook->myDBName()) + QStringLiteral(">:")
          : QStringLiteral("Please enter password for Class <") + text + QStringLiteral(">: ");
  std::int32_t checked = classId;
  if (!ModPublic::checkRSpassword(*m_cbook, checked, title)) {
    platform::ui::prompter().msgBox(QStringLiteral("Password is not right!"),
                                    platform::ui::vbCritical, QStringLiteral("Note"));
    platform::ui::setWaitCursor(false);
    // Left before the id array is touched, so the list loaded earlier stays in use.
    return;
  }
  IdArray ids;
  const std::int32_t count = classId != 0
                                 ? m_cbook->getAllNRSubID(classId, ids, QStringLiteral("2"))
                                 : m_cbook->getAllNRID(ids, QStringLiteral("2"));
  if (const qint32 leftOut = m_cbook->lockedLeftOut(); leftOut > 0)
    m_cbook->reportLockedLeftOut(leftOut, QStringLiteral("pictures"));
  // Slot 0 is a filler: three pictures need four slots, with the ids in 1 to 3. A negative count
  // is treated as 0 and leaves the filler alone.
  ids.resize(static_cast<size_t>(std::max(count, 0)) + 1);
  m_picIDs = std::move(ids);
  // m_picCount keeps its earlier value here; the one-slot array is what makes showPictureIn refuse
  // positions. The range change may raise HScroll1_Change with 0, which is refused as well.
  if (count <= 0) {
    m_HScroll1->setRange(0, 0);
    return;
  }
  m_picCount = count;
  m_HScroll1->setEnabled(false);
  {
    // The range alone moves no picture: position 1 is shown once, below.
    const QSignalBlocker quiet(m_HScroll1);
    m_HScroll1->setRange(1, count);
    m_HScroll1->setSingleStep(1);
    m_HScroll1->setPageStep(10);
  }
  m_HScroll1->setEnabled(true);
  // An unchanged value raises no change, so the show is forced.
  if (m_HScroll1->value() == 1) {
    HScroll1_Change();
  } else {
    // Coming from position 7 to a class of three pictures, the new range has silently pulled the
    // value to 3, and this step to 1 raises the one change that shows the first picture.
    m_HScroll1->setValue(1);
  }
  if (!m_fullView)
    setWindowTitle(QStringLiteral("Picture Lib  ") + QString::number(m_HScroll1->value()) +
                   QLatin1Char('/') + QString::number(count));
}

// Searches from slot 1 up to the smaller of the count and the array's end, as the two can differ
// after an empty class. Answers 0 when the id is absent, which is no valid position.
std::int32_t Formtree图像浏览::indexOfPicture(std::int32_t id) const {
  const auto last =
      std::min<size_t>(static_cast<size_t>(std::max(m_picCount, 0)) + 1, m_picIDs.size());
  for (size_t i = 1; i < last; ++i)
    if (m_picIDs[i] == id) return static_cast<std::int32_t>(i);
  return 0;
}

void Formtree图像浏览::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_Picture3->resize(width(), m_Picture3->height());
  Form_Resize();
}

void Formtree图像浏览::arrangeScrollBox() {
  if (m_fullView) {
    m_picScrollBox->setGeometry(0, 0, width(), height());
  } else {
    // The strip starts at -2 and is 27 high, so the box begins at 25: a window of 900 by 640
    // leaves it 900 by 615. In full view the box covers the strip too.
    const int top = m_Picture3->y() + m_Picture3->height();
    m_picScrollBox->setGeometry(0, top, width(), height() - top);
  }
  picScrollBox_Resize();
}

void Formtree图像浏览::picScrollBox_Resize() {
  const int boxWidth = m_picScrollBox->width();
  const int boxHeight = m_picScrollBox->height();
  const int vBarWidth = m_vscScroll->sizeHint().width();
  const int hBarHeight = m_hscScroll->sizeHint().height();
  if (m_fitToWindow) {
    // Remembered as the canvas size for the next fitted drawing; the picture already on the canvas
    // is not redrawn here.
    m_fitSize = QSize(boxWidth, boxHeight);
    m_hscScroll->hide();
    m_vscScroll->hide();
    m_Picture1->move(0, 0);
  } else {
    const int viewWidth = m_Picture1->width();
    const int viewHeight = m_Picture1->height();
    // The room for the other bar is taken off whether or not that bar appears: with a box 800 wide
    // and a bar of 17, a picture of 790 already scrolls, being wider than 783.
    const bool across = viewWidth > boxWidth - vBarWidth;
    const bool down = viewHeight > boxHeight - hBarHeight;
    int left = whole((boxWidth - viewWidth) / 2.0);
    int top = whole((boxHeight - viewHeight) / 2.0);
    if (across) {
      // The range includes the width of the upright bar, so the right edge can be brought out from
      // under it. A picture of 1000 in a box of 800 with a bar of 17 gives 217, and the canvas
      // starts at -108, near its middle.
      const int maximum = whole(viewWidth - boxWidth + vBarWidth);
      m_hscScroll->setMaximum(maximum);
      m_hscScroll->setSingleStep(2);
      m_hscScroll->setGeometry(0, boxHeight - hBarHeight, boxWidth - (down ? vBarWidth : 0),
                               hBarHeight);
      left = -whole(maximum / 2.0);
    }
    if (down) {
      const int maximum = whole(viewHeight - boxHeight + hBarHeight);
      m_vscScroll->setMaximum(maximum);
      m_vscScroll->setSingleStep(2);
      m_vscScroll->setGeometry(boxWidth - vBarWidth, 0, vBarWidth,
                               boxHeight - (across ? hBarHeight : 0));
      top = -whole(maximum / 2.0);
    }
    m_hscScroll->setVisible(across);
    m_vscScroll->setVisible(down);
    m_Picture1->move(left, top);
    // The bars and the canvas are siblings, so the bars must lie on top to stay visible over a
    // large picture.
    m_hscScroll->raise();
    m_vscScroll->raise();
  }
  // Kept on the same rectangle as the canvas, so that it covers the canvas exactly when it is
  // shown.
  m_Picture2->setGeometry(m_Picture1->geometry());
}

bool Formtree图像浏览::renderBook(std::int32_t id, std::int16_t mode) {
  // A media book's picture lies in its restored disk file, which showpic reads.
  if (m_cbook->bookISAMedia(id)) return m_cbook->showpic(id, *m_Picture1, m_picBackColor, mode);
  QByteArray bytes;
  if (m_cbook->getNR(id, bytes) <= 0 || bytes.isEmpty()) return false;
  // Bytes that are no picture would be drawn as an empty fitted canvas,
  // patterned by the canvas setting; they are told apart by their header.
  QBuffer buffer(&bytes);
  // Asking for the size reads the header without decoding the picture. A format whose reader
  // cannot tell its size is also answered as no picture.
  if (!QImageReader(&buffer).size().isValid()) return false;
  return modGDIPlusResize::showPicData(*m_Picture1, bytes, m_picBackColor, mode);
}

bool Formtree图像浏览::drawPicture(std::int32_t id, std::int16_t mode) {
  if (!m_cbook) return false;
  if (mode == 1) {
    // Auto sizing is off while fitting, so the box keeps the window's size as the drawing target.
    // The size is raised to at least 1 by 1, because m_fitSize can be empty when the window is
    // very small.
    m_Picture1->setAutoSize(false);
    m_Picture1->resize(m_fitSize.expandedTo(QSize(1, 1)));
  }
  // Cleared before drawing, so that the null test below cannot take a picture left from before for
  // a success.
  m_Picture1->setPicture(QImage());
  const bool drawn = renderBook(id, mode) && !m_Picture1->picture().isNull();
  if (!drawn) {
    // An empty canvas, never the picture shown before under this title.
    const QSize size = m_fitSize.expandedTo(QSize(1, 1));
    m_Picture1->setPicture(
        modGDIPlusResize::createPlainCanvas(size.width(), size.height(), m_picBackColor));
  }
  m_Picture1->setAutoSize(true);
  return drawn;
}

void Formtree图像浏览::showPictureIn(std::int32_t position, std::int16_t mode) {
  // Both limits are needed: m_picCount can be larger than the array after an empty class or after
  // the window was unloaded.
  if (position < 1 || position > m_picCount || static_cast<size_t>(position) >= m_picIDs.size())
    return;
  // Set before the drawing and kept even if that fails, so the thumbnails and the main window are
  // still led to this book.
  m_currBookID = m_picIDs[static_cast<size_t>(position)];
  m_Picture1->setToolTip(m_cbook ? m_cbook->BTByID(m_currBookID) : QString());
  const bool drawn = drawPicture(m_currBookID, mode);
  arrangeScrollBox();
  // Looked at after the drawing, and used when that succeeded: an empty canvas gets no border, nor
  // does a rectangle without width.
  const auto& rect = modGDIPlusResize::drawnRect;
  if (Modini::showPicBorder && drawn && rect.right > rect.left) {
    modGDIPlusResize::drawRandomBorder(m_Picture1->hDC(), rect, 8, 12, 0);
    m_Picture1->Refresh();
  }
}

void Formtree图像浏览::showPictureAt(std::int32_t position) {
  // Mode 1 draws into a canvas of the window's size; mode 3 leaves the canvas to the picture's own
  // size.
  showPictureIn(position, m_fitToWindow ? 1 : 3);
}

void Formtree图像浏览::showPictureAtNative(std::int32_t position) {
  showPictureIn(position, 3);
}

void Formtree图像浏览::HScroll1_Change() {
  m_Picture2->hide();
  // Kept for setFit and the zoom commands, which redraw this position without moving the bar.
  m_currIndex = m_HScroll1->value();
  if (!m_fullView)
    setWindowTitle(QStringLiteral("Picture Lib Browser    ") + QString::number(m_currIndex) +
                   QLatin1Char('/') + QString::number(m_HScroll1->maximum()));
  // The picture is drawn at its own size first, because the window is then resized to it. A fitted
  // picture would have the size of the present view and tell nothing about the original.
  if (autoSizeChecked()) {
    showPictureAtNative(m_currIndex);
    fitWindowToPicture();
  } else {
    showPictureAt(m_currIndex);
  }
}

// Direction 1 goes forward and -1 back, both running round at the ends; another value draws a
// position at random. The bar itself is not moved: the caller does that with the answer.
std::int32_t Formtree图像浏览::stepPosition(int direction) const {
  const int value = m_HScroll1->value();
  const int minimum = m_HScroll1->minimum();
  const int maximum = m_HScroll1->maximum();
  if (direction == 1) return value >= maximum ? 1 : value + 1;
  if (direction == -1) return value <= minimum ? maximum : value - 1;
  // With ten pictures, a draw of 0.5 gives 5.3 and so 5, while a draw of 0 gives 0.3, rounds to 0
  // and is raised to 1. For an empty range the upper limit brings the answer back to 0.
  const int drawn = whole(maximum * platform::ui::Random::next() + 0.3);
  return std::min(std::max(drawn, 1), maximum);
}

void Formtree图像浏览::getShowArea(std::int32_t& width, std::int32_t& height) const {
  if (m_fullView) {
    width = this->width();
    height = this->height();
    return;
  }
  // The area below the strip is measured from the class box: at the opening layout it starts at 1
  // and is 22 high, so 24 is taken off and a window 640 high leaves 616.
  const QRect combo(m_Combo1->mapTo(this, QPoint(0, 0)), m_Combo1->size());
  width = this->width() - 1;
  height = this->height() - whole(combo.top() + combo.height() + 1);
}

void Formtree图像浏览::showPause() {
  // The slider is read once, when the pause starts, so moving it takes effect at the next pause.
  // At 0 the messages are still processed once, which lets a stop command through.
  waitPasses(m_Slider1->value() * kPausePassesPerSpeed, m_showRunning);
}

void Formtree图像浏览::showWait(std::int32_t count) {
  waitPasses(count, m_showRunning);
}

void Formtree图像浏览::stopShow() {
  // Ends a pause in progress at its next test. The call returns at once, while the show itself may
  // still be on its way out further up the stack.
  m_showRunning = false;
  m_stopRequested = true;
}

void Formtree图像浏览::setFit(bool fit) {
  m_fitToWindow = fit;
  showPictureAt(m_currIndex);
}

void Formtree图像浏览::zoomBy(float percent) {
  m_zoomStep = percent;
  zoomPicture(m_currIndex, m_zoomStep);
}

void Formtree图像浏览::zoomPicture(std::int32_t position, float percent) {
  if (position < 1 || static_cast<size_t>(position) >= m_picIDs.size() || !m_cbook) return;
  const std::int32_t id = m_picIDs[static_cast<size_t>(position)];
  // The original size is loaded for a new book or when leaving the fitted view. Later steps scale
  // the picture already on the canvas, so they build on one another: a width of 2000 becomes 2100
  // after a step in and 1995 after a step out.
  if (id != m_lastZoomID || m_fitToWindow) {
    m_fitToWindow = false;
    m_Picture1->setAutoSize(true);
    if (!m_cbook->showpic(id, *m_Picture1, m_picBackColor, 3)) return;
    // Noted after a successful load, so a book that could not be shown is loaded again at the next
    // zoom.
    m_lastZoomID = id;
  }
  const QImage current = m_Picture1->picture();
  if (current.isNull()) return;
  const double factor = (100.0 + percent) / 100.0;
  const QImage zoomed = modGDIPlusResize::picHandleToPicture(
      current, modGDIPlusResize::kPicTypeBitmap, whole(factor * current.width()),
      whole(factor * current.height()), m_picBackColor, true);
  if (!zoomed.isNull()) m_Picture1->setPicture(zoomed);
  arrangeScrollBox();
}

bool Formtree图像浏览::autoSizeChecked() const {
  return m_autoSize->isChecked();
}

void Formtree图像浏览::fitWindowToPicture() {
  // The window is hidden while it changes size and place, then shown again through setVisible;
  // m_loaded keeps that from loading everything anew. Without a picture the size stays, but the
  // window still comes back.
  hide();
  const QSize picture = m_Picture1->picture().size();
  if (!picture.isEmpty()) {
    resize(picture);
    centreOnScreen();
  }
  show();
}

void Formtree图像浏览::centreOnScreen() {
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    // The frame's size is used, title bar and borders included: on a screen of 1920 by 1080, a
    // frame of 920 by 680 goes to 500, 200.
    move((area.width() - frameGeometry().width()) / 2,
         (area.height() - frameGeometry().height()) / 2);
  }
}

void Formtree图像浏览::toggleAutoSize(bool on) {
  if (on) {
    fitWindowToPicture();
    return;
  }
  resize(m_normalWidth, m_normalHeight);
  centreOnScreen();
}

void Formtree图像浏览::resizeWindowByPercent(float percent) {
  // Scales the remembered normal size and not the present one, so a window auto sized to its
  // picture also returns to this scale: 900 by 640 with 10 percent becomes 990 by 704.
  m_normalWidth = whole(m_normalWidth * (1.0 + percent / 100.0));
  m_normalHeight = whole(m_normalHeight * (1.0 + percent / 100.0));
  resize(m_normalWidth, m_normalHeight);
  // The ellipse was made for the former size, so it is built again.
  if (!m_rectRegion) setEllipticRegion();
}

void Formtree图像浏览::toggleAlwaysInFront(bool on) {
  // Read beforehand because changing a window flag hides a visible window; one that was hidden
  // already stays hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (shown) show();
  activateWindow();
}

void Formtree图像浏览::Form_MOUSEWHEEL1() {
  m_HScroll1->setValue(stepPosition(1));
}

void Formtree图像浏览::Form_MOUSEWHEEL2() {
  m_HScroll1->setValue(stepPosition(-1));
}

std::int32_t Formtree图像浏览::WindowProc(std::int32_t hwnd, std::int32_t iMsg, std::int32_t wParam,
                                          std::int32_t lParam) {
  (void)hwnd, (void)lParam;
  if (iMsg != toolkit::WM_MOUSEWHEEL) return 0;
  // The turn of the wheel lies in the signed high word of wParam, so it gives the whole value its
  // sign. A notch towards the user is negative and moves to the next picture, the other way to the
  // one before.
  if (wParam < 0) {
    Form_MOUSEWHEEL1();
  } else {
    Form_MOUSEWHEEL2();
  }
  return 0;
}

// Draws at the window's size even when the original size is switched on, and leaves the position
// bar and m_currBookID as they were. Id 0 means that nothing was chosen.
void Formtree图像浏览::showFitted(std::int32_t id) {
  if (id == 0) return;
  drawPicture(id, 1);
  arrangeScrollBox();
}

void Formtree图像浏览::fmThumb_showBookID(std::int32_t hwnd, std::int32_t id, bool& handled) {
  // The request carries the id of the window that opened the thumbnails. One meant for another
  // window is left alone, with handled unchanged, so that its owner can still answer it.
  if (hwnd != platform::ui::windowId(this)) return;
  showFitted(id);
  handled = true;
}

void Formtree图像浏览::showThumbnails() {
  // The dialog runs messages while it is open, so the command can arrive again; a second dialog
  // would replace the first while it is still running.
  if (!m_cbook || m_fmThumb) return;
  const int entry = std::max(m_Combo1->currentIndex(), 0);
  const std::int32_t classId = m_Combo1->count() > 0 ? m_Combo1->itemData(entry).toInt() : 0;
  m_fmThumb = std::make_unique<FormThunmb>(this);
  m_fmThumb->setPicLib(m_cbook);
  m_fmThumb->setInitID(classId);
  m_fmThumb->setNRID(m_currBookID);
  m_fmThumb->setOwnerID(platform::ui::windowId(this));
  // Held while the dialog runs, so that double clicks reach this window, and let go before the
  // dialog that raises the event is destroyed.
  auto subscription =
      m_fmThumb->showBookID.subscribe([this](std::int32_t hwnd, std::int32_t id, bool& handled) {
        fmThumb_showBookID(hwnd, id, handled);
      });
  m_fmThumb->exec();
  // Read while the dialog still exists; the picture is drawn after it has gone.
  const std::int32_t chosen = m_fmThumb->selectID();
  subscription.reset();
  m_fmThumb.reset();
  showFitted(chosen);
}

void Formtree图像浏览::showMenu() {
  // popup returns at once, so the button's handler ends while the menu is still open.
  m_menu->popup(QCursor::pos());
}

}  // namespace viewers
