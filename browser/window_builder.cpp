/*
 * Builds the browser window's widgets and components on a form and wires their signals to the
 * form's commands. Controls come first, then the menu bar, then the connections, because later
 * steps dereference or look up what earlier ones made. Components such as the tree pane,
 * navigation, search and settings are built on references to those controls, and several on an
 * adapter of the window. Menu, button, list and tree actions go through runCommand, which refuses
 * one while another runs. The viewer and the tree's display options have entry points of their
 * own, outside build().
 */
#include "browser/private/window_builder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "browser/book_view.h"
#include "browser/browser_media_show.h"
#include "browser/form_browser_menus.h"
#include "browser/private/component_windows.h"
#include "browser/private/window_filters.h"
#include "browser/tree_selection.h"
#include "manager/mod_ui.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/book_list_columns.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/control_drag.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/form_basics.h"
#include "toolkit/kept_panel.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_panels.h"
#include "toolkit/tool_bar_table.h"
#include "toolkit/tool_icon.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/conversion_waits.h"

namespace browser {

namespace {

using platform::ui::ColorRef;
using platform::ui::twipsToPixels;
using SplitterTarget = SplitterBar::Target;
using toolkit::ToolItem;

// The viewer's controls carry this instance number; createViewer hands it over before the viewer
// is initialised.
constexpr qint16 kViewerInstance = 11;
constexpr int kToolIconSize = 24;
constexpr int kPlaceHolderWidth = 40;

// Left to right. The buttons' pictures, in this order, are the ten of the
// bar's image list.
constexpr toolkit::ToolBarRow kToolButtons[] = {
    toolkit::toolrows::kOpen,
    toolkit::toolrows::kUp,
    toolkit::toolrows::kDown,
    toolkit::toolrows::kFullView,
    toolkit::toolrows::kSearch,
    toolkit::toolrows::kOptions,
    toolkit::toolrows::kSeparator1,
    toolkit::toolrows::kHelp,
    toolkit::toolrows::kAbout,
    toolkit::toolrows::kQuit,
    toolkit::toolrows::kPlaceHolder,
    {"homepage", ToolItem::Button, "Go to web for Quillmoor Book Library", "go-home", "H"},
};

// Read as COLORREF values, 0x00BBGGRR with red in the lowest byte: the title text 0x00FF0000 is
// blue, not red, and the splitter 0x0000FF00 is green.
constexpr ColorRef kWindowBackColor = 0x00C0C0C0;
constexpr ColorRef kPicBarBackColor = 0x00FF80FF;
constexpr ColorRef kTreePaneBackColor = 0x00FFC0FF;
constexpr ColorRef kSplitterBackColor = 0x0000FF00;
constexpr ColorRef kTitleTextColor = 0x00FF0000;
constexpr int kClockMs = 2000;
constexpr int kToolbarTwips = 600;
constexpr int kHistoryListWidth = 240;

// The parent owns the new control through Qt's object tree, so callers keep the pointer but must
// not delete it.
template <typename Control>
Control* named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

// The controls below the tool bar lie on the window's surface, which
// begins where the tool bar ends: a design place in twips on it.
QRect place(int left, int top, int width, int height) {
  // Moves a top edge measured from the window's top to one measured from the surface. The button
  // bar's 600 becomes 0 and the tree pane's 1110 becomes 510, both in twips, before the conversion
  // to pixels.
  return twipsToPixels(QRect(left, top - kToolbarTwips, width, height));
}

// Works on a copy of the palette, so the copy has to be set back. Without the automatic fill a
// plain child widget would let its parent's background show through and the colour would not
// appear.
void setBackColor(QWidget& control, ColorRef color) {
  QPalette colours = control.palette();
  colours.setColor(control.backgroundRole(), platform::ui::colorFromColorRef(color));
  control.setPalette(colours);
  control.setAutoFillBackground(true);
}

// Takes a fractional point size, since the title box asks for 11.25 points, which an integer size
// would cut. The family name must be Latin-1.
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

// The row's rectangle is in twips relative to the button bar, so it goes straight through
// twipsToPixels and not through place(), which would take off the tool bar's height as well.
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
    // A size without a stored picture is passed over. The icon holds the sizes that were found,
    // from which Qt picks or scales one, and stays empty when there are none.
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

// The order matters: connectCommands finds menu actions by name, so the menu bar must exist by
// then, and it reads the button members that buildControls fills.
void FormQuillmoor书库浏览器::Builder::build(Form* self) {
  buildControls(self);
  toolkit::buildMenuBar(*self, BrowserMenus::kRows);
  connectCommands(self);
}

// The search button's drop-down is given this tag. The string is made on first use and lives until
// the program ends, so the returned reference can be kept.
const QString& FormQuillmoor书库浏览器::Builder::searchTag() {
  static const QString tag = QStringLiteral("se");
  return tag;
}

// The steps follow their dependencies. The tree pane comes before the lists, whose place is worked
// out from the splitter, and the status bar comes before the selection, navigation and settings,
// which need the run, the status row or the opener it makes.
void FormQuillmoor书库浏览器::Builder::buildControls(Form* self) {
  self->setWindowTitle(QStringLiteral("VORN Browser"));
  self->setWindowIcon(browserIcon());
  setBackColor(*self, kWindowBackColor);
  toolkit::form::placeFirstWindow(*self);
  // Both icon lists are made before any view, because the tree and the lists receive plain
  // pointers to them. They must outlive those views' use of them and must not be replaced later
  // without setting them again.
  self->m_imageList16 = std::make_unique<toolkit::KeyedIconList>();
  self->m_imageList32 = std::make_unique<toolkit::KeyedIconList>();
  auto* surface = new QWidget(self);
  surface->setObjectName(QStringLiteral("surface"));
  self->setCentralWidget(surface);

  self->m_toolbar1 = named<QToolBar>(self, "Toolbar1");
  self->m_toolbar1->setMovable(false);
  self->m_toolbar1->setFixedHeight(twipsToPixels(kToolbarTwips));
  self->addToolBar(Qt::TopToolBarArea, self->m_toolbar1);
  buildToolBar(self);

  buildButtonBar(self);
  buildTreePane(self);
  buildListPanes(self);
  self->m_rt1 = named<toolkit::RichTextBox>(surface, "rt1");
  // The book view works on rt1 by reference, so the text box has to be made just before it. Its
  // messages reach the window through the callback.
  self->m_bookView = std::make_unique<BookView>(
      *self->m_rt1, [self](const QString& text) { self->showmsg(text, 0); });
  buildExplainFrame(self);
  // A hidden picture box that the picture commands work on. Its design place starts at 11640
  // twips, beyond the button bar's right edge at 10275.
  self->m_pictmp = named<toolkit::PictureBox>(surface, "Pictmp");
  self->m_pictmp->setGeometry(place(11640, 630, 675, 465));
  self->m_pictmp->setAutoSize(true);
  self->m_pictmp->hide();
  // From here on components come in pairs, first an adapter of the window, then the component
  // built on it. The form holds both, and the adapter must exist before it is dereferenced for the
  // component.
  self->m_toolWindowsWindow = std::make_unique<ToolWindowsWindow>(*self);
  self->m_toolWindows = std::make_unique<ToolWindows>(*self->m_toolWindowsWindow);
  self->m_pictureWindow = std::make_unique<PictureWindow>(*self);
  self->m_pictureCommands =
      std::make_unique<PictureCommands>(*self->m_pictmp, *self->m_pictureWindow);
  buildStatusBar(self);
  // The selection keeps references to the tree and to the run, so it can only be built once
  // buildTreePane and buildStatusBar have made them.
  self->m_selection = std::make_unique<TreeSelection>(*self->m_tvw1, *self->m_run);
  self->m_navigationWindow = std::make_unique<NavigationWindow>(*self);
  // Every reference passed here is dereferenced at once, so the title box, first list, text box,
  // tree pane, selection, book view and status row must all be in place by now.
  self->m_navigation = std::make_unique<Navigation>(
      Navigation::Controls{*self->m_tvw1, *self->m_text1, *self->m_listView1, *self->m_rt1},
      Navigation::Components{*self->m_treePane, *self->m_selection, *self->m_bookView,
                             *self->m_statusRow},
      *self->m_navigationWindow);
  self->m_fullShowWindow = std::make_unique<FullShowWindow>(*self);
  self->m_fullShow =
      std::make_unique<FullShow>(*self, *self->m_tvw1, *self->m_rt1, *self->m_fullShowWindow);
  self->m_searchWindow = std::make_unique<SearchWindow>(*self);
  self->m_search = std::make_unique<SearchPane>(
      SearchPane::Controls{*self->m_text1, *self->m_combo4, *self->m_listView2, *self->m_tvw1},
      *self->m_searchWindow, self->m_imageList16.get(), self->m_imageList32.get());
  // The opener comes from buildStatusBar and the splitter from buildTreePane. The reading position
  // is fetched through a callback, so the settings get the position at the moment they ask and not
  // the one at build time.
  self->m_settings = std::make_unique<BrowserSettings>(
      *self->m_opener, *self->m_splitter,
      BrowserSettings::Controls{*self, *self->m_pictvw1, *self->m_tvw1, *self->m_listView1,
                                *self->m_listView2, *self->m_listView3, *self->m_rt1},
      BrowserSettings::Window{
          [self] { return self->m_bookView->readPos(); },
          [self](const QString& text, int kind) { self->showmsg(text, kind); }});

  // A tick is no command of the user: it runs also while a command lets
  // messages run and inside modal windows.
  self->m_timer1 = toolkit::makeClock(*self, kClockMs, [self] { self->Timer1_Timer(); });
}

// Fills the bar from left to right with hand-set places that overlap slightly: Command1 ends at
// 585 twips while Command2 starts at 570. Siblings made later lie on top, so changing the order of
// creation changes which edge is covered. Command4 is not here; the status bar builds it.
void FormQuillmoor书库浏览器::Builder::buildButtonBar(Form* self) {
  self->m_picBar = named<toolkit::PictureBox>(self->centralWidget(), "PicBar");
  self->m_picBar->setBackColor(kPicBarBackColor);
  self->m_picBar->setGeometry(place(-30, 600, 10305, 375));
  self->m_command1 = graphicalButton(self->m_picBar, {"Command1", "Select a book lib to browse. ",
                                                      QRect(0, 0, 585, 364), "document-open", "O"});
  self->m_command2 =
      graphicalButton(self->m_picBar, {"Command2", "Select font for text show.",
                                       QRect(570, 0, 480, 364), "preferences-desktop-font", "F"});
  self->m_command3 = graphicalButton(
      self->m_picBar, {"Command3", "Select back color for text show.", QRect(1050, 0, 510, 364),
                       "preferences-desktop-wallpaper", "C"});
  self->m_command5 = graphicalButton(
      self->m_picBar,
      {"Command5", "Go previous document.", QRect(1560, 0, 630, 364), "go-previous", "<"});
  self->m_command6 = graphicalButton(
      self->m_picBar, {"Command6", "Go next document.", QRect(2190, 0, 690, 364), "go-next", ">"});
  // One box serves as the document's title and as the search key word: navigation and the search
  // pane are both given it.
  self->m_text1 = named<QLineEdit>(self->m_picBar, "Text1");
  self->m_text1->setText(QStringLiteral("Title"));
  self->m_text1->setAlignment(Qt::AlignCenter);
  self->m_text1->setFont(makeFont("Tahoma", 11.25, true));
  QPalette title = self->m_text1->palette();
  title.setColor(QPalette::Text, platform::ui::colorFromColorRef(kTitleTextColor));
  self->m_text1->setPalette(title);
  self->m_text1->setToolTip(QStringLiteral("Input key word here when you do search."));
  // The width is what the bar leaves between the buttons and the search box: 10305 - 1815 - 2850 =
  // 5640 twips, so the box ends at 8490, exactly where Combo4 starts. A change to the bar's width
  // or to Combo4's must be made in both rectangles.
  self->m_text1->setGeometry(twipsToPixels(QRect(2850, -30, 10305 - 1815 - 2850, 390)));
  toolkit::keepPanelPicture(*self->m_text1);
  self->m_combo4 = named<QComboBox>(self->m_picBar, "Combo4");
  self->m_combo4->setToolTip(QStringLiteral("search key word in left text box."));
  self->m_combo4->setGeometry(twipsToPixels(QRect(10305 - 1815, -30, 1815, 390)));
}

void FormQuillmoor书库浏览器::Builder::buildTreePane(Form* self) {
  QWidget* surface = self->centralWidget();
  self->m_pictvw1 = named<toolkit::PictureBox>(surface, "Pictvw1");
  self->m_pictvw1->setBackColor(kTreePaneBackColor);
  self->m_pictvw1->setGeometry(place(0, 1110, 2925, 4635));
  // The tree is a child of the picture box and fills it, so its coordinates start at the box's
  // corner. The drop handler in connectSplitter adds the box's x for this reason.
  self->m_tvw1 = named<toolkit::TreeView>(self->m_pictvw1, "tvw1");
  self->m_tvw1->setHeaderHidden(true);
  self->m_tvw1->setImageList(self->m_imageList16.get());
  self->m_tvw1->setGeometry(0, 0, self->m_pictvw1->width(), self->m_pictvw1->height());
  // The pane keeps a reference to this adapter and registers callbacks on the tree that point back
  // to the pane. The adapter must outlive the pane, and the pane must live as long as the tree can
  // ask for a class's children.
  self->m_treeWindow = std::make_unique<TreeWindow>(*self);
  self->m_treePane = std::make_unique<TreePane>(*self->m_tvw1, *self->m_treeWindow);
  self->m_commResize = named<QPushButton>(surface, "CommResize");
  // Most styles leave out a flat button's background, so the splitter's colour shows only because
  // setBackColor also turns on the automatic fill.
  self->m_commResize->setFlat(true);
  setBackColor(*self->m_commResize, kSplitterBackColor);
  self->m_commResize->setCursor(Qt::SplitHCursor);
  toolkit::drag::setTag(*self->m_commResize, QStringLiteral("splitter"));
  // Qt's right() is the last pixel inside a rectangle. For a pane at x 0 that is 195 pixels wide,
  // right() is 194, so the splitter starts at 193, covers the pane's last two pixels and ends at
  // 202. Made after the pane, it lies above it there.
  self->m_commResize->setGeometry(self->m_pictvw1->geometry().right() - 1, self->m_pictvw1->y(), 10,
                                  self->m_pictvw1->height());
  // Needs the tree, its box and the splitter button, all dereferenced there, so it comes after
  // their creation.
  buildSplitter(self);
  self->m_letterBar = std::make_unique<LetterBar>(*surface, [self](int index) {
    self->runCommand([self, index] { self->ComLetter_Click(index); });
  });
}

void FormQuillmoor书库浏览器::Builder::buildListPanes(Form* self) {
  QWidget* surface = self->centralWidget();
  // Starts on the pixel after the splitter and ends at the surface's right edge. With the
  // splitter's last pixel at 202 and a surface 800 wide, the left is 203 and the width 800 - 202 -
  // 1 = 597, so the last pixel is 799.
  const QRect paneRect(self->m_commResize->geometry().right() + 1, self->m_pictvw1->y(),
                       surface->width() - self->m_commResize->geometry().right() - 1,
                       self->m_pictvw1->height());
  self->m_listView1 = named<toolkit::ReportListView>(surface, "ListView1");
  self->m_listView2 = named<toolkit::ReportListView>(surface, "ListView2");
  self->m_listView3 = named<toolkit::ReportListView>(surface, "ListView3");
  toolkit::addBookListColumns(*self->m_listView1);
  // Only the first list gets its icons here; the search pane and the bookmark pane are handed the
  // same icon lists together with their own list views.
  self->m_listView1->setSmallIcons(self->m_imageList16.get());
  self->m_listView1->setIcons(self->m_imageList32.get());
  for (const char* header : {"BookMark Name", " BookPath", "Position In Library"}) {
    self->m_listView3->addColumnHeader(QString::fromLatin1(header));
  }
  // The three lists share one rectangle and start hidden, so whichever is shown takes the place of
  // the others.
  for (toolkit::ReportListView* list : {self->m_listView1, self->m_listView2, self->m_listView3}) {
    list->setGeometry(paneRect);
    list->hide();
  }
}

// Three painted panels sharing the bar 3 : 1 : 1; they ask for no size of
// their own, so panels that fill the bar never widen the window, and a
// panel's picture, drawn a little larger than the panel, never makes the
// bar taller with each text. The history box and the full-screen button
// are the window's own and sit over the bar's right end; the progress bar
// and Stop of the window's long commands, hidden until a command shows
// progress, left of the history box. Stop and Esc ask the running command,
// and the store it walks, to stop.
void FormQuillmoor书库浏览器::Builder::buildStatusBar(Form* self) {
  toolkit::StatusPanels status = toolkit::makeStatusPanels(
      *self, 3, QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored), {3, 1, 1});
  self->m_statusBar1 = status.bar;
  self->setStatusBar(self->m_statusBar1);
  self->m_combo1 = named<QComboBox>(self, "Combo1");
  self->m_openerWindow = std::make_unique<OpenerWindow>(*self);
  // The opener works on the history box, so the box must be made first, and the settings built
  // later need the opener.
  self->m_opener = std::make_unique<LibraryOpener>(*self->m_combo1, *self->m_openerWindow);
  self->m_combo1->setFont(makeFont("Tahoma", 9));
  self->m_combo1->resize(160, self->m_combo1->sizeHint().height());
  // The drop-down list may be wider than the box itself, which is 160 pixels: long entries get at
  // least 240.
  self->m_combo1->view()->setMinimumWidth(kHistoryListWidth);
  self->m_command4 = named<QPushButton>(self, "Command4");
  self->m_command4->setText(QStringLiteral("Full Screen"));
  self->m_command4->setToolTip(QStringLiteral("Full Screen Browsing"));
  self->m_command4->resize(self->m_command4->sizeHint());
  // The progress bar and Stop are used through the status structure from the next line on, so this
  // call has to come before the sizing and the status row.
  toolkit::addRunControls(status, *self);
  status.progress->resize(160, self->m_combo1->height());
  status.stop->resize(status.stop->sizeHint().width(), self->m_combo1->height());
  self->m_statusRow = std::make_unique<StatusRow>(
      StatusRow::Controls{*status.bar, status.panels, *self->m_combo1, *self->m_command4,
                          *status.progress, *status.stop});
  // The run writes its texts through the status row, which is looked up at each call; the row is
  // therefore built before the run is added.
  toolkit::addRun(status, *self, [self](int panel, const QString& text) {
    self->m_statusRow->paint(panel, text);
  });
  // The status structure is local, so the controls and the run are moved to the form to outlive
  // this method. Nothing may read them from the structure after this.
  self->m_runControls = std::move(status.controls);
  self->m_run = std::move(status.run);
  // The store clears a request when its walk starts, so one made while no
  // walk runs is forgotten there.
  self->m_events.push_back(self->m_run->stopRequests.subscribe([self] {
    // The library is looked up when the request comes, not when subscribing, so a library opened
    // later is reached too and a request with none open does nothing to a store.
    if (self->m_cbook) self->m_cbook->requestStop();
  }));
}

// The menu entries and the buttons that run a command of the window, each
// as a command of the user.
void FormQuillmoor书库浏览器::Builder::connectCommands(Form* self) {
  using Form = FormQuillmoor书库浏览器;
  using Command = void (*)(Form&);
  // A row pairs an action's object name with a plain function that receives the form when it runs.
  struct MenuCommand {
    const char* action;
    Command run;
  };
  // The table is static and shared by all forms, so its lambdas must capture nothing. They read
  // members such as m_bookmarks at the time of the click, which lets a row name a component that
  // is built later. Two similar entries differ: menu_全屏幕浏览 calls the form's own handler, the same
  // as Command4, while menu_全屏浏览 goes straight to the full-screen component.
  static const MenuCommand kMenuCommands[] = {
      {"menu_关于本程序", [](Form& f) { f.menu_关于本程序_Click(); }},
      {"menu_homepage", [](Form&) { manager::ModUI::menu_homepage_Click(); }},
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
      {"Show Book Doc ListView", [](Form& f) { f.m_bookView->showListPane(f.m_listView1); }},
      {"Show Search Doc ListView", [](Form& f) { f.m_bookView->showListPane(f.m_listView2); }},
      {"Show Flash Frame",
       [](Form& f) { f.m_bookView->showViewerControl(QStringLiteral("flash1")); }},
      {"Show WebBrowser Frame",
       [](Form& f) { f.m_bookView->showViewerControl(QStringLiteral("web1")); }},
      {"Show WMPlayer Frame",
       [](Form& f) { f.m_bookView->showViewerControl(QStringLiteral("wmp1")); }},
      {"Show DOC Frame", [](Form& f) { f.m_bookView->showDocFrame(); }},
      {"Show Text Frame", [](Form& f) { f.m_bookView->showViewerControl(QStringLiteral("rt1")); }},
      {"Show PDF Frame", [](Form& f) { f.m_bookView->showViewerControl(QStringLiteral("pdf1")); }},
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
      {"Show Text Note", [](Form& f) { f.m_bookView->showTextNote(*f.m_cbook, *f.m_selection); }},
      {"Show File Note", [](Form& f) { f.m_bookView->showFileNote(*f.m_cbook, *f.m_selection); }},
      {"Go To Link 1", [](Form& f) { f.m_navigation->goToBookLink(1); }},
      {"Go To Link 2", [](Form& f) { f.m_navigation->goToBookLink(2); }},
      {"Go To Link 3", [](Form& f) { f.m_navigation->goToBookLink(3); }},
      {"menu_全屏幕浏览", [](Form& f) { f.menu_全屏幕浏览_Click(); }},
      {"menu_全屏浏览", [](Form& f) { f.m_fullShow->showPicBrowser(); }},
      {"menu_图像扩展", [](Form& f) { f.menu_图像扩展_Click(); }},
      {"menu_图片加边框", [](Form& f) { f.menu_图片加边框_Click(); }},
      {"menu_设为桌面墙纸", [](Form& f) { f.menu_设为桌面墙纸_Click(); }},
      {"menu_exportPicToFile", [](Form& f) { f.menu_exportPictoFile_Click(); }},
      {"menu_用notepad打开", [](Form& f) { f.menu_用notepad打开_Click(); }},
      {"小号", [](Form& f) { setIconSize(&f, 16); }},
      {"中号", [](Form& f) { setIconSize(&f, 32); }},
      {"大号", [](Form& f) { setIconSize(&f, 48); }},
      {"menu_浏览缩略图jpg", [](Form& f) { f.menu_浏览缩略图jpg_Click(); }},
      {"menu_设置参数", [](Form& f) { f.menu_设置参数_Click(); }},
      {"menu_liblist", [](Form& f) { f.menu_liblist_Click(); }},
      {"menu_题库答题", [](Form& f) { f.menu_题库答题_Click(); }},
      {"menu_试卷生成", [](Form& f) { f.menu_试卷生成_Click(); }},
  };
  // The button is named by a pointer to member, so the static table fits any form. The member is
  // read while connecting, so each button must exist by then.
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
  connectControls(self);
  for (const MenuCommand& command : kMenuCommands) {
    // Copies just the function pointer and the form into the command, which is later run on this
    // form.
    onMenuCommand(self, command.action, [self, run = command.run] { run(*self); });
  }
  for (const ButtonCommand& command : kButtonCommands) {
    QObject::connect(self->*command.button, &QPushButton::clicked, self,
                     [self, run = command.run] { self->runCommand([self, run] { run(*self); }); });
  }
}

// The controls' own signals and the mouse and keys they pass on; the
// filters are installed in this order, so the later ones see an event
// first.
void FormQuillmoor书库浏览器::Builder::connectControls(Form* self) {
  // Qt emits activated only for a choice made by the user, so filling the box or changing its
  // current entry from code opens no library.
  QObject::connect(self->m_combo1, &QComboBox::activated, self, [self](int index) {
    self->runCommand([self, index] { self->Combo1_Click(index); });
  });
  // The action is found by its object name, which requires the menu bar to be built already. The
  // handler receives the action itself, so it can tell which history entry was chosen.
  QAction* first = toolkit::actionNamed(*self, QString::fromUtf8(BrowserMenus::kHistoryItem0));
  QObject::connect(first, &QAction::triggered, self, [self, first] {
    self->runCommand([self, first] { self->menu_历史书库文件s_Click(*first); });
  });
  QObject::connect(self->m_tvw1, &QAbstractItemView::clicked, self, [self] {
    // The tree has already moved its selection when the click arrives. If node A is on view and B
    // is clicked during a running command, runCommand returns false, and holdClick remembers B and
    // selects A again; takeHeldClick can select B later. A window already unloaded holds nothing.
    if (!self->runCommand([self] { self->tvw1_Click(); }) && !self->m_unloaded) {
      self->m_selection->holdClick();
    }
  });
  QObject::connect(self->m_listView1, &QAbstractItemView::clicked, self,
                   [self] { self->runCommand([self] { self->ListView1_Click(); }); });
  // Qt reports the first click of a double click as a plain click, so ListView1_Click is asked to
  // run before this command.
  QObject::connect(self->m_listView1, &QAbstractItemView::doubleClicked, self,
                   [self] { self->runCommand([self] { self->ListView1_DblClick(); }); });
  // The column is Qt's logical index, which stays the same when the user moves columns about.
  QObject::connect(self->m_listView1->header(), &QHeaderView::sectionClicked, self,
                   [self](int column) {
                     self->runCommand([self, column] { self->ListView1_ColumnClick(column); });
                   });
  QObject::connect(self->m_combo4, &QComboBox::activated, self,
                   [self] { self->runCommand([self] { self->Combo4_Click(); }); });
  QObject::connect(self->m_listView2, &QAbstractItemView::doubleClicked, self,
                   [self] { self->runCommand([self] { self->ListView2_DblClick(); }); });
  // One filter object serves the tree and two lists. Each list also has an icon view of its own,
  // and key events go to the widget with the focus, so both views of a list need the filter.
  auto* keys = new ReadingKeys(*self);
  self->m_tvw1->installEventFilter(keys);
  for (toolkit::ReportListView* list : {self->m_listView1, self->m_listView2}) {
    list->installEventFilter(keys);
    list->iconView().installEventFilter(keys);
  }
  // Mouse events of an item view arrive at its viewport, not at the view, so this filter sits
  // there while the key filter sits on the tree itself.
  self->m_tvw1->viewport()->installEventFilter(new TreeMouse(*self));
  auto* mouse = new PaneMouse(*self, self->m_text1, self->m_rt1->viewport());
  self->m_text1->installEventFilter(mouse);
  // Without tracking, Qt sends move events only while a button is held down, and the filter would
  // miss plain movement over the text.
  self->m_rt1->viewport()->setMouseTracking(true);
  self->m_rt1->viewport()->installEventFilter(mouse);
  self->m_bookmarkWindow = std::make_unique<BookmarkWindow>(*self);
  self->m_bookmarks =
      std::make_unique<BookmarkPane>(*self->m_listView3, *self->m_bookmarkWindow,
                                     self->m_imageList16.get(), self->m_imageList32.get());
  connectSplitter(self);
}

// Each menu command runs as a command of the user: refused while another
// one runs.
void FormQuillmoor书库浏览器::Builder::onMenuCommand(Form* self, const char* name,
                                                     std::function<void()> command) {
  // A name without an action is passed over silently, so a menu entry renamed in one table and not
  // in the other simply stops responding.
  if (QAction* action = toolkit::actionNamed(*self, QString::fromUtf8(name))) {
    QObject::connect(action, &QAction::triggered, self,
                     [self, command = std::move(command)] { self->runCommand(command); });
  }
}

void FormQuillmoor书库浏览器::Builder::buildExplainFrame(Form* self) {
  self->m_explain = std::make_unique<ExplainFrame>(*self->centralWidget(), *self->m_rt1);
  // Points into the frame object held by m_explain, so it is valid only as long as that object is.
  self->m_frame1 = &self->m_explain->frame();
}

void FormQuillmoor书库浏览器::Builder::buildSplitter(Form* self) {
  self->m_splitter = std::make_unique<SplitterBar>(
      SplitterBar::Controls{*self, *self->centralWidget(), *self->m_commResize, *self->m_pictvw1,
                            *self->m_tvw1},
      [self] { self->Form_Resize(); });
}

void FormQuillmoor书库浏览器::Builder::connectSplitter(Form* self) {
  QWidget* surface = self->centralWidget();
  QList<QWidget*> listViews;
  // Each list shows its rows in its own viewport or in its icon view's, so the splitter watches
  // both: six viewports for the three lists.
  for (toolkit::ReportListView* list : {self->m_listView1, self->m_listView2, self->m_listView3}) {
    listViews << list->viewport() << list->iconView().viewport();
    toolkit::drag::setDropHandler(*list, [self, list](QWidget& /*source*/, const QPoint& point) {
      // The drop point is relative to the list, and the splitter reckons on the surface. For a
      // list at x 203, a drop at 40 becomes 243.
      dropSplitter(self, SplitterTarget::List, list->x() + point.x());
    });
  }
  self->m_splitter->watchMouse(listViews,
                               [self](int x, int y) { self->CommResize_MouseDown(1, 0, x, y); });
  toolkit::drag::setDropHandler(*self->m_tvw1, [self](QWidget& /*source*/, const QPoint& point) {
    dropSplitter(self, SplitterTarget::Tree, self->m_pictvw1->x() + point.x());
  });
  // A drop on a control of the background that takes none reaches the
  // background's handler, which leaves it alone. The source is not looked
  // at: a picture dragged there moves the splitter too.
  toolkit::drag::setDropHandler(*surface,
                                [self, surface](QWidget& /*source*/, const QPoint& point) {
                                  // The point is already in the surface's coordinates and needs no
                                  // offset. Over a child the splitter stays put, but the drag
                                  // still has to be ended here, since dropSplitter is not reached.
                                  if (surface->childAt(point) == nullptr) {
                                    dropSplitter(self, SplitterTarget::Background, point.x());
                                  } else {
                                    toolkit::drag::cancelDrag();
                                  }
                                });
}

// The drag ends whether the splitter moved or not.
void FormQuillmoor书库浏览器::Builder::dropSplitter(Form* self, SplitterBar::Target target,
                                                    int dropX) {
  // The three drop handlers meet here, each with an x on the surface; dropDelta turns it into a
  // distance, and the target says what the splitter was dropped on.
  self->m_splitter->drop(target, self->m_splitter->dropDelta(dropX));
  toolkit::drag::cancelDrag();
}

void FormQuillmoor书库浏览器::Builder::buildToolBar(Form* self) {
  self->m_toolbar1->setIconSize(QSize(kToolIconSize, kToolIconSize));
  // The handlers must be complete before buildToolBar receives them at the end. Key, tag and text
  // are captured by copy, so the commands do not depend on the caller's strings.
  toolkit::ToolBarHandlers handlers;
  handlers.dropDownItems = toolkit::searchDropDownItems();
  handlers.dropDownTag = searchTag();
  handlers.buttonClick = [self](const QString& key) {
    self->runCommand([self, key] { self->Toolbar1_ButtonClick(key); });
  };
  handlers.menuClick = [self](const QString& tag, const QString& text) {
    self->runCommand([self, tag, text] { self->Toolbar1_ButtonMenuClick(tag, text); });
  };
  toolkit::buildToolBar(*self->m_toolbar1, kToolButtons, kPlaceHolderWidth, handlers);
}

// The viewer object of the browser: documents open not editable, its
// controls are those of instance 11 on this window, the text box is rt1.
void FormQuillmoor书库浏览器::Builder::createViewer(Form* self) {
  self->m_cmedia = std::make_unique<BrowserMediaShow>();
  // The parent, the instance number and the text box are set before initCls, and the picture
  // controls are fetched by name only after it; keep this order. The method needs the text box,
  // the book view and the run, so build() must have finished first.
  self->m_cmedia->setForms(self->centralWidget());
  self->m_cmedia->setCtlNameID(kViewerInstance);
  self->m_cmedia->setRtextbox(self->m_rt1);
  self->m_cmedia->initCls();
  self->m_picture1 = self->m_cmedia->getControl(QStringLiteral("picture1"));
  self->m_picture3 = self->m_cmedia->getControl(QStringLiteral("picture3"));
  // The book view gets a plain pointer while the form keeps ownership, so it has to be told
  // whenever the viewer is replaced.
  self->m_bookView->setViewer(self->m_cmedia.get());
  self->m_conversionWaits = std::make_unique<viewers::ConversionWaits>(*self->m_run);
  self->m_conversionWaits->watch(*self->m_cmedia);
  connectViewerEvents(self);
}

// The tree's indentation is the least that keeps a node's expand mark
// whole and clickable beside its children: the style's indicator size. One
// pixel would draw the children over their parents' marks.
void FormQuillmoor书库浏览器::Builder::setTreeOptions(Form* self) {
  // Keeps the selected row marked when the focus moves to another control, as for the tree below,
  // so the user still sees which document and node are current.
  self->m_listView1->setHideSelection(false);
  self->m_tvw1->setLineStyle(1);
  self->m_tvw1->setIndentation(
      self->m_tvw1->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, self->m_tvw1));
  self->m_tvw1->setHideSelection(false);
  self->m_tvw1->setLabelEdit(platform::ui::LabelEdit::Manual);
  // The three further display switches: connecting lines, tips on cut node
  // texts and hot tracking.
  self->m_tvw1->setShowLines(true);
  self->m_tvw1->setToolTips(true);
  self->m_tvw1->setHotTracking(true);
}

}  // namespace browser
