#include "browser/form_browser.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "browser/form_browser_menus.h"
#include "browser/modinib.h"
#include "browser/private/component_windows.h"
#include "browser/private/window_filters.h"
#include "foundation/mod_ini.h"
#include "manager/mod_ui.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/book_list_columns.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/control_drag.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/form_load.h"
#include "toolkit/kept_panel.h"
#include "toolkit/picture_box.h"
#include "toolkit/program_about.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_panels.h"
#include "toolkit/tool_icon.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using platform::ui::ColorRef;
using platform::ui::twipsToPixels;

// Node colours and table names until the settings replace them.
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr std::int32_t kPresetIconType = 3;
constexpr std::int32_t kPresetIconSize = 16;

constexpr ColorRef kWindowBackColor = 0x00C0C0C0;
constexpr ColorRef kPicBarBackColor = 0x00FF80FF;
constexpr ColorRef kTreePaneBackColor = 0x00FFC0FF;
constexpr ColorRef kSplitterBackColor = 0x0000FF00;
constexpr ColorRef kTitleTextColor = 0x00FF0000;
constexpr int kClockMs = 2000;
constexpr int kToolbarTwips = 600;
constexpr int kHistoryListWidth = 240;

template <typename Control>
Control* named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

// The controls below the tool bar lie on the window's surface, which
// begins where the tool bar ends: a design place in twips on it.
QRect place(int left, int top, int width, int height) {
  return twipsToPixels(QRect(left, top - kToolbarTwips, width, height));
}

void setBackColor(QWidget& control, ColorRef color) {
  QPalette colours = control.palette();
  colours.setColor(control.backgroundRole(), platform::ui::colorFromColorRef(color));
  control.setPalette(colours);
  control.setAutoFillBackground(true);
}

QFont makeFont(const char* family, double points, bool bold = false) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// A button of the button bar: its picture is the icon theme's, or a drawn
// tile of `mark` where the theme has none.
struct GraphicalButton {
  const char* name;
  const char* tip;
  QRect twips;
  const char* themeIcon;
  const char* mark;
};

QPushButton* graphicalButton(QWidget* parent, const GraphicalButton& row) {
  auto* button = named<QPushButton>(parent, row.name);
  button->setToolTip(QString::fromLatin1(row.tip));
  button->setGeometry(twipsToPixels(row.twips));
  button->setIcon(
      toolkit::toolIcon(QString::fromLatin1(row.themeIcon), QString::fromUtf8(row.mark)));
  return button;
}

QIcon browserIcon() {
  QIcon icon;
  for (int size : toolkit::resources::kProgramIconSizes) {
    if (const auto png =
            toolkit::resources::programIconPng(toolkit::resources::ProgramIcon::Browser, size)) {
      QPixmap pixmap;
      pixmap.loadFromData(*png, "PNG");
      icon.addPixmap(pixmap);
    }
  }
  return icon;
}

}  // namespace

toolkit::FormLoad& FormQuillmoor书库浏览器::splash() {
  static toolkit::FormLoad* form = new toolkit::FormLoad;
  return *form;
}

void FormQuillmoor书库浏览器::Form_Initialize() {
  Modini::clzlxCOLOR = kRed;
  Modini::cllxCOLOR = kBlue;
  Modini::clnrCOLOR = kBlack;
  Modini::readedCOLOR = kGreen;
  Modinib::currIconType = kPresetIconType;
  Modinib::currIconSize = kPresetIconSize;
  m_opener->setTableNames(QString(), QString());
  m_pictureFitMode = true;
  m_opener->history().clear();
  m_settings->setTextScale(1.0f);
}

void FormQuillmoor书库浏览器::buildControls() {
  setWindowTitle(QStringLiteral("VORN Browser"));
  setWindowIcon(browserIcon());
  setBackColor(*this, kWindowBackColor);
  toolkit::form::placeFirstWindow(*this);
  m_imageList16 = std::make_unique<toolkit::KeyedIconList>();
  m_imageList32 = std::make_unique<toolkit::KeyedIconList>();
  auto* surface = new QWidget(this);
  surface->setObjectName(QStringLiteral("surface"));
  setCentralWidget(surface);

  m_toolbar1 = named<QToolBar>(this, "Toolbar1");
  m_toolbar1->setMovable(false);
  m_toolbar1->setFixedHeight(twipsToPixels(kToolbarTwips));
  addToolBar(Qt::TopToolBarArea, m_toolbar1);
  buildToolBar();

  buildButtonBar();
  buildTreePane();
  buildListPanes();
  m_rt1 = named<toolkit::RichTextBox>(surface, "rt1");
  buildExplainFrame();
  m_pictmp = named<toolkit::PictureBox>(surface, "Pictmp");
  m_pictmp->setGeometry(place(11640, 630, 675, 465));
  m_pictmp->setAutoSize(true);
  m_pictmp->hide();
  buildStatusBar();
  m_fullShowWindow = std::make_unique<FullShowWindow>(*this);
  m_fullShow = std::make_unique<FullShow>(*this, *m_tvw1, *m_rt1, *m_fullShowWindow);
  m_searchWindow = std::make_unique<SearchWindow>(*this);
  m_search =
      std::make_unique<SearchPane>(SearchPane::Controls{*m_text1, *m_combo4, *m_listView2, *m_tvw1},
                                   *m_searchWindow, m_imageList16.get(), m_imageList32.get());
  m_settings = std::make_unique<BrowserSettings>(
      *m_opener, *m_splitter,
      BrowserSettings::Controls{*this, *m_pictvw1, *m_tvw1, *m_listView1, *m_listView2,
                                *m_listView3, *m_rt1},
      BrowserSettings::Window{[this] { return getReadPos(); },
                              [this](const QString& text, int kind) { showmsg(text, kind); }});

  // A tick is no command of the user: it runs also while a command lets
  // messages run and inside modal windows.
  m_timer1 = toolkit::makeClock(*this, kClockMs, [this] { Timer1_Timer(); });
}

void FormQuillmoor书库浏览器::buildButtonBar() {
  m_picBar = named<toolkit::PictureBox>(centralWidget(), "PicBar");
  m_picBar->setBackColor(kPicBarBackColor);
  m_picBar->setGeometry(place(-30, 600, 10305, 375));
  m_command1 = graphicalButton(m_picBar, {"Command1", "Select a book lib to browse. ",
                                          QRect(0, 0, 585, 364), "document-open", "O"});
  m_command2 =
      graphicalButton(m_picBar, {"Command2", "Select font for text show.", QRect(570, 0, 480, 364),
                                 "preferences-desktop-font", "F"});
  m_command3 =
      graphicalButton(m_picBar, {"Command3", "Select back color for text show.",
                                 QRect(1050, 0, 510, 364), "preferences-desktop-wallpaper", "C"});
  m_command5 = graphicalButton(m_picBar, {"Command5", "Go previous document.",
                                          QRect(1560, 0, 630, 364), "go-previous", "<"});
  m_command6 = graphicalButton(
      m_picBar, {"Command6", "Go next document.", QRect(2190, 0, 690, 364), "go-next", ">"});
  m_text1 = named<QLineEdit>(m_picBar, "Text1");
  m_text1->setText(QStringLiteral("Title"));
  m_text1->setAlignment(Qt::AlignCenter);
  m_text1->setFont(makeFont("Tahoma", 11.25, true));
  QPalette title = m_text1->palette();
  title.setColor(QPalette::Text, platform::ui::colorFromColorRef(kTitleTextColor));
  m_text1->setPalette(title);
  m_text1->setToolTip(QStringLiteral("Input key word here when you do search."));
  m_text1->setGeometry(twipsToPixels(QRect(2850, -30, 10305 - 1815 - 2850, 390)));
  toolkit::keepPanelPicture(*m_text1);
  m_combo4 = named<QComboBox>(m_picBar, "Combo4");
  m_combo4->setToolTip(QStringLiteral("search key word in left text box."));
  m_combo4->setGeometry(twipsToPixels(QRect(10305 - 1815, -30, 1815, 390)));
}

void FormQuillmoor书库浏览器::buildTreePane() {
  QWidget* surface = centralWidget();
  m_pictvw1 = named<toolkit::PictureBox>(surface, "Pictvw1");
  m_pictvw1->setBackColor(kTreePaneBackColor);
  m_pictvw1->setGeometry(place(0, 1110, 2925, 4635));
  m_tvw1 = named<toolkit::TreeView>(m_pictvw1, "tvw1");
  m_tvw1->setHeaderHidden(true);
  m_tvw1->setImageList(m_imageList16.get());
  m_tvw1->setGeometry(0, 0, m_pictvw1->width(), m_pictvw1->height());
  m_treeWindow = std::make_unique<TreeWindow>(*this);
  m_treePane = std::make_unique<TreePane>(*m_tvw1, *m_treeWindow);
  m_commResize = named<QPushButton>(surface, "CommResize");
  m_commResize->setFlat(true);
  setBackColor(*m_commResize, kSplitterBackColor);
  m_commResize->setCursor(Qt::SplitHCursor);
  toolkit::drag::setTag(*m_commResize, QStringLiteral("splitter"));
  m_commResize->setGeometry(m_pictvw1->geometry().right() - 1, m_pictvw1->y(), 10,
                            m_pictvw1->height());
  buildSplitter();
  m_letterBar = std::make_unique<LetterBar>(
      *surface, [this](int index) { runCommand([this, index] { ComLetter_Click(index); }); });
}

void FormQuillmoor书库浏览器::buildListPanes() {
  QWidget* surface = centralWidget();
  const QRect paneRect(m_commResize->geometry().right() + 1, m_pictvw1->y(),
                       surface->width() - m_commResize->geometry().right() - 1,
                       m_pictvw1->height());
  m_listView1 = named<toolkit::ReportListView>(surface, "ListView1");
  m_listView2 = named<toolkit::ReportListView>(surface, "ListView2");
  m_listView3 = named<toolkit::ReportListView>(surface, "ListView3");
  toolkit::addBookListColumns(*m_listView1);
  m_listView1->setSmallIcons(m_imageList16.get());
  m_listView1->setIcons(m_imageList32.get());
  for (const char* header : {"BookMark Name", " BookPath", "Position In Library"}) {
    m_listView3->addColumnHeader(QString::fromLatin1(header));
  }
  for (toolkit::ReportListView* list : {m_listView1, m_listView2, m_listView3}) {
    list->setGeometry(paneRect);
    list->hide();
  }
}

// Three painted panels sharing the bar 3 : 1 : 1; they ask for no size of
// their own, so panels that fill the bar never widen the window, and a
// panel's picture, drawn a little larger than the panel, never makes the
// bar taller with each text. The
// history box and the full-screen button are the window's own
// and sit over the bar's right end (placed by the layout).
void FormQuillmoor书库浏览器::buildStatusBar() {
  const toolkit::StatusPanels status = toolkit::makeStatusPanels(
      *this, 3, QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored), {3, 1, 1});
  m_statusBar1 = status.bar;
  m_panels = status.panels;
  setStatusBar(m_statusBar1);
  m_combo1 = named<QComboBox>(this, "Combo1");
  m_openerWindow = std::make_unique<OpenerWindow>(*this);
  m_opener = std::make_unique<LibraryOpener>(*m_combo1, *m_openerWindow);
  m_combo1->setFont(makeFont("Tahoma", 9));
  m_combo1->resize(160, m_combo1->sizeHint().height());
  m_combo1->view()->setMinimumWidth(kHistoryListWidth);
  m_command4 = named<QPushButton>(this, "Command4");
  m_command4->setText(QStringLiteral("Full Screen"));
  m_command4->setToolTip(QStringLiteral("Full Screen Browsing"));
  m_command4->resize(m_command4->sizeHint());
  buildCommandRunControls();
}

// The progress bar and Stop of the window's long commands, hidden until a
// command shows progress; the layout puts them left of the history box.
// Stop and Esc ask the running command, and the store it walks, to stop.
void FormQuillmoor书库浏览器::buildCommandRunControls() {
  toolkit::StatusPanels status;
  toolkit::addRunControls(status, *this);
  m_progress = status.progress;
  m_progress->resize(160, m_combo1->height());
  m_stop = status.stop;
  m_stop->resize(m_stop->sizeHint().width(), m_combo1->height());
  toolkit::addRun(status, *this,
                  [this](int panel, const QString& text) { paintStatus(panel, text); });
  m_runControls = std::move(status.controls);
  m_run = std::move(status.run);
  // The store clears a request when its walk starts, so one made while no
  // walk runs is forgotten there.
  m_events.push_back(m_run->stopRequests.subscribe([this] {
    if (m_cbook) m_cbook->requestStop();
  }));
}

// The menu entries and the buttons that run a command of the window, each
// as a command of the user.
void FormQuillmoor书库浏览器::connectCommands() {
  using Form = FormQuillmoor书库浏览器;
  using Command = void (*)(Form&);
  struct MenuCommand {
    const char* action;
    Command run;
  };
  static const MenuCommand kMenuCommands[] = {
      {"menu_关于本程序", [](Form& f) { f.menu_关于本程序_Click(); }},
      {"menu_homepage", [](Form&) { ModUI::menu_homepage_Click(); }},
      {"menu_QuitAll", [](Form& f) { f.menu_QuitAll_Click(); }},
      {"menu_打开书库文件", [](Form& f) { f.Command1_Click(); }},
      {"menu_undo1", [](Form& f) { f.menu_undo1_Click(); }},
      {"menu_标为已读", [](Form& f) { f.m_treePane->markSelectedRead(true); }},
      {"menu_标为未读", [](Form& f) { f.m_treePane->markSelectedRead(false); }},
      {"menu_刷新节点", [](Form& f) { f.m_treePane->refreshNode(f.m_tvw1->selectedNode()); }},
      {"menu_去上级目录", [](Form& f) { f.menu_去上级目录_Click(); }},
      {"menu_去下一目录", [](Form& f) { f.menu_去下一目录_Click(); }},
      {"menu_更改当前书类口令", [](Form& f) { f.menu_更改当前书类口令_Click(); }},
      {"menu_更改书库口令", [](Form& f) { f.menu_更改书库口令_Click(); }},
      {"Show Book Doc ListView", [](Form& f) { f.showListPane(f.m_listView1); }},
      {"Show Search Doc ListView", [](Form& f) { f.showListPane(f.m_listView2); }},
      {"Show Flash Frame", [](Form& f) { f.showViewerControl(QStringLiteral("flash1")); }},
      {"Show WebBrowser Frame", [](Form& f) { f.showViewerControl(QStringLiteral("web1")); }},
      {"Show WMPlayer Frame", [](Form& f) { f.showViewerControl(QStringLiteral("wmp1")); }},
      {"Show DOC Frame", [](Form& f) { f.showDocFrame(); }},
      {"Show Text Frame", [](Form& f) { f.showViewerControl(QStringLiteral("rt1")); }},
      {"Show PDF Frame", [](Form& f) { f.showViewerControl(QStringLiteral("pdf1")); }},
      {"menu_隐藏工具条", [](Form& f) { f.menu_隐藏工具条_Click(); }},
      {"menu_usermanual", [](Form& f) { f.menu_usermanual_Click(); }},
      {"menu_列表选定类型tvw1", [](Form& f) { f.menu_列表选定类型tvw1_Click(); }},
      {"Add Bookmark", [](Form& f) { f.m_bookmarks->addBookmark(); }},
      {"Position by Bookmark", [](Form& f) { f.m_bookmarks->positionByBookmark(); }},
      {"menu_bm去到选定书签", [](Form& f) { f.menu_bm去到选定书签_Click(); }},
      {"menu_bm标签改名", [](Form& f) { f.menu_bm标签改名_Click(); }},
      {"menu_bm返回", [](Form& f) { f.menu_bm返回_Click(); }},
      {"menu_bm删除选定", [](Form& f) { f.menu_bm删除选定_Click(); }},
      {"menu_bm全选", [](Form& f) { f.menu_bm全选_Click(); }},
      {"menu_bm删除所有", [](Form& f) { f.menu_bm删除所有_Click(); }},
      {"Notes Browser and Edit", [](Form& f) { f.menu_notesBrowser_Click(); }},
      {"Show Text Note", [](Form& f) { f.showTextNote(); }},
      {"Show File Note", [](Form& f) { f.showFileNote(); }},
      {"Go To Link 1", [](Form& f) { f.goToBookLink(1); }},
      {"Go To Link 2", [](Form& f) { f.goToBookLink(2); }},
      {"Go To Link 3", [](Form& f) { f.goToBookLink(3); }},
      {"menu_全屏幕浏览", [](Form& f) { f.menu_全屏幕浏览_Click(); }},
      {"menu_全屏浏览", [](Form& f) { f.m_fullShow->showPicBrowser(); }},
      {"menu_图像扩展", [](Form& f) { f.menu_图像扩展_Click(); }},
      {"menu_图片加边框", [](Form& f) { f.menu_图片加边框_Click(); }},
      {"menu_设为桌面墙纸", [](Form& f) { f.menu_设为桌面墙纸_Click(); }},
      {"menu_exportPicToFile", [](Form& f) { f.menu_exportPictoFile_Click(); }},
      {"menu_用notepad打开", [](Form& f) { f.menu_用notepad打开_Click(); }},
      {"小号", [](Form& f) { f.setIconSize(16); }},
      {"中号", [](Form& f) { f.setIconSize(32); }},
      {"大号", [](Form& f) { f.setIconSize(48); }},
      {"menu_浏览缩略图jpg", [](Form& f) { f.menu_浏览缩略图jpg_Click(); }},
      {"menu_设置参数", [](Form& f) { f.menu_设置参数_Click(); }},
      {"menu_liblist", [](Form& f) { f.menu_liblist_Click(); }},
      {"menu_题库答题", [](Form& f) { f.menu_题库答题_Click(); }},
      {"menu_试卷生成", [](Form& f) { f.menu_试卷生成_Click(); }},
  };
  struct ButtonCommand {
    QPushButton* Form::*button;
    Command run;
  };
  static const ButtonCommand kButtonCommands[] = {
      {&Form::m_command1, [](Form& f) { f.Command1_Click(); }},
      {&Form::m_command2, [](Form& f) { f.Command2_Click(); }},
      {&Form::m_command3, [](Form& f) { f.Command3_Click(); }},
      {&Form::m_command4, [](Form& f) { f.menu_全屏幕浏览_Click(); }},
      {&Form::m_command5, [](Form& f) { f.Command5_Click(); }},
      {&Form::m_command6, [](Form& f) { f.Command6_Click(); }},
  };
  connectControls();
  for (const MenuCommand& command : kMenuCommands) {
    onMenuCommand(command.action, [this, run = command.run] { run(*this); });
  }
  for (const ButtonCommand& command : kButtonCommands) {
    QObject::connect(this->*command.button, &QPushButton::clicked, this,
                     [this, run = command.run] { runCommand([this, run] { run(*this); }); });
  }
}

// The controls' own signals and the mouse and keys they pass on; the
// filters are installed in this order, so the later ones see an event
// first.
void FormQuillmoor书库浏览器::connectControls() {
  QObject::connect(m_combo1, &QComboBox::activated, this,
                   [this](int index) { runCommand([this, index] { Combo1_Click(index); }); });
  QAction* first = actionNamed(QString::fromUtf8(BrowserMenus::kHistoryItem0));
  QObject::connect(first, &QAction::triggered, this, [this, first] {
    runCommand([this, first] { menu_历史书库文件s_Click(*first); });
  });
  QObject::connect(m_tvw1, &QTreeWidget::itemClicked, this, [this] {
    if (!runCommand([this] { tvw1_Click(); })) treeClickWhileBusy();
  });
  QObject::connect(m_listView1, &QAbstractItemView::clicked, this,
                   [this] { runCommand([this] { ListView1_Click(); }); });
  QObject::connect(m_listView1, &QAbstractItemView::doubleClicked, this,
                   [this] { runCommand([this] { ListView1_DblClick(); }); });
  QObject::connect(m_listView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    runCommand([this, column] { ListView1_ColumnClick(column); });
  });
  QObject::connect(m_combo4, &QComboBox::activated, this,
                   [this] { runCommand([this] { Combo4_Click(); }); });
  QObject::connect(m_listView2, &QTreeWidget::itemDoubleClicked, this,
                   [this] { runCommand([this] { ListView2_DblClick(); }); });
  m_listView1->installEventFilter(this);
  m_listView2->installEventFilter(this);
  auto* keys = new EnterKeys(*this);
  m_tvw1->installEventFilter(keys);
  for (toolkit::ReportListView* list : {m_listView1, m_listView2}) {
    list->installEventFilter(keys);
    list->iconView().installEventFilter(keys);
  }
  m_tvw1->viewport()->installEventFilter(new TreeMouse(*this));
  auto* mouse = new PaneMouse(*this, m_text1, m_rt1->viewport());
  m_text1->installEventFilter(mouse);
  m_rt1->viewport()->setMouseTracking(true);
  m_rt1->viewport()->installEventFilter(mouse);
  m_bookmarkWindow = std::make_unique<BookmarkWindow>(*this);
  m_bookmarks = std::make_unique<BookmarkPane>(*m_listView3, *m_bookmarkWindow, m_imageList16.get(),
                                               m_imageList32.get());
  connectSplitter();
}

// Each menu command runs as a command of the user: refused while another
// one runs.
void FormQuillmoor书库浏览器::onMenuCommand(const char* name, std::function<void()> command) {
  if (QAction* action = actionNamed(QString::fromUtf8(name))) {
    QObject::connect(action, &QAction::triggered, this,
                     [this, command = std::move(command)] { runCommand(command); });
  }
}

QAction* FormQuillmoor书库浏览器::actionNamed(const QString& name) const {
  for (QAction* action : findChildren<QAction*>(name)) {
    if (!action->menu()) return action;
  }
  return nullptr;
}

QMenu* FormQuillmoor书库浏览器::menuNamed(const QString& name) const {
  return menuBar()->findChild<QMenu*>(name);
}

void FormQuillmoor书库浏览器::menu_关于本程序_Click() {
  toolkit::programAbout about(this);
  about.exec();
}

void FormQuillmoor书库浏览器::menu_QuitAll_Click() {
  close();
}

qint32 FormQuillmoor书库浏览器::hwnd() const {
  if (m_hwnd == 0) m_hwnd = platform::ui::windowId(this);
  return m_hwnd;
}

int FormQuillmoor书库浏览器::windowId() const {
  return hwnd();
}

std::optional<QIcon> FormQuillmoor书库浏览器::icon() const {
  return windowIcon();
}

store::Library* FormQuillmoor书库浏览器::cbooks() {
  return m_cbook.get();
}

toolkit::PictureBox* FormQuillmoor书库浏览器::Picture3() {
  return dynamic_cast<toolkit::PictureBox*>(m_picture3.data());
}

QString FormQuillmoor书库浏览器::panelText(int panel) const {
  return m_panels.value(panel - 1) ? m_panels.value(panel - 1)->accessibleName() : QString();
}
