/*
 * Builds the manager window in stages: child widgets first, then the component objects that work
 * on them, then menus and tool bar, and last the bindings from user actions to handlers. The
 * results are stored in members of the window passed as `self`, and later stages dereference what
 * earlier ones stored, so the order of calls matters. The viewer and the book view are made by a
 * separate step outside `build`. Handlers that use them therefore go through `self` when they
 * fire, not when they are bound.
 */
#include "manager/ui/private/window_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "manager/ui/form_manager_menus.h"
#include "manager/ui/private/main_window_calls.h"
#include "manager/ui/private/manager_hosts.h"
#include "manager/ui/private/window_filters.h"
#include "platform/window_services/twips.h"
#include "toolkit/control_drag.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tool_icon.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using platform::ui::twipsToPixels;

constexpr int kSearchBarHeight = 30;
constexpr int kBarWidth = 5;
constexpr int kSelectionRingSize = 30;

// The parent given here owns the control and deletes it, so callers keep the plain pointer without
// freeing it. The object name makes the control findable through Qt's child lookup.
template <typename Control>
Control* named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

}  // namespace

// The hosts come first because each pane made in buildControls takes a reference to them.
// buildControls also makes m_commands, which the next three steps use. connectCommands must be
// last: it looks up menu actions and tool keys by name, and a name not yet registered is skipped
// without a message.
void FormQuillmoor书库管理器::Builder::build(Form* self) {
  self->m_hosts = std::make_unique<ManagerHosts>(*self);
  self->m_mainWindowCalls = std::make_unique<MainWindowCalls>(*self);
  self->m_controlFilter = std::make_unique<ControlFilter>(*self);
  buildControls(self);
  buildMenus(self);
  buildToolBar(self);
  connectCommands(self);
}

// makePanes has to stay at the end, since it dereferences the pointers of nearly all the controls
// set above it, the status bar included.
void FormQuillmoor书库管理器::Builder::buildControls(Form* self) {
  self->setWindowTitle(QStringLiteral("VORNManager"));
  self->resize(1000, 700);
  self->m_surface = new QWidget(self);
  self->m_surface->setObjectName(QStringLiteral("surface"));
  self->setCentralWidget(self->m_surface);

  self->m_toolbar1 = named<QToolBar>(self->m_surface, "Toolbar1");
  self->m_toolbar1->setIconSize(QSize(24, 24));
  self->m_toolbar1->setMovable(false);
  buildSearchBar(self);

  self->m_tvw1 = named<toolkit::TreeView>(self->m_surface, "tvw1");
  self->m_tvw1->setHeaderHidden(true);
  self->m_frame2 = named<QFrame>(self->m_surface, "Frame2");
  self->m_frame2->setFrameShape(QFrame::NoFrame);
  self->m_frame2->resize(kBarWidth, 100);
  self->m_frame2->setCursor(Qt::SplitHCursor);
  toolkit::drag::setTag(*self->m_frame2, QStringLiteral("splitter"));
  buildFrame1(self);
  self->m_listView2 = named<toolkit::ReportListView>(self->m_surface, "ListView2");
  // Filling its own background, the list counts as opaque: showing it with
  // the search's results paints the list alone, not the window's background
  // picture beneath it as well.
  self->m_listView2->setAutoFillBackground(true);
  self->m_rt1 = named<toolkit::RichTextBox>(self->m_surface, "rt1");
  buildStatusBar(self);
  makePanes(self);
}

// Positions are fixed pixels inside Picture2. The controls are 24 high and start at 3, so they end
// at 27 and leave 3 of the bar's 30 pixels below. Combo4 ends at 540 + 170 = 710, the width needed
// to show the whole row; widening one control means moving those to its right.
void FormQuillmoor书库管理器::Builder::buildSearchBar(Form* self) {
  self->m_picture2 = named<QWidget>(self->m_surface, "Picture2");
  self->m_picture2->resize(self->m_picture2->width(), kSearchBarHeight);
  self->m_combo1 = named<QComboBox>(self->m_picture2, "Combo1");
  self->m_combo1->setGeometry(2, 3, 220, 24);
  self->m_command1 = named<QPushButton>(self->m_picture2, "Command1");
  self->m_command1->setGeometry(224, 3, 26, 24);
  self->m_command1->setIcon(
      toolkit::toolIcon(QStringLiteral("document-open"), QStringLiteral("O")));
  self->m_command1->setToolTip(QStringLiteral("Open A Book Library"));
  self->m_command2 = named<QPushButton>(self->m_picture2, "Command2");
  self->m_command2->setGeometry(252, 3, 26, 24);
  self->m_command2->setIcon(toolkit::toolIcon(QStringLiteral("folder"), QStringLiteral("P")));
  self->m_command2->setToolTip(QStringLiteral("Show Path and File Window"));
  self->m_check1 = named<QCheckBox>(self->m_picture2, "Check1");
  self->m_check1->setText(QStringLiteral("ZIP"));
  self->m_check1->setToolTip(QStringLiteral("Preassign Compress Data When Importing Or Not"));
  self->m_check1->setGeometry(284, 3, 50, 24);
  self->m_text1 = named<QLineEdit>(self->m_picture2, "Text1");
  self->m_text1->setText(QStringLiteral("Title"));
  self->m_text1->setGeometry(338, 3, 200, 24);
  self->m_combo4 = named<QComboBox>(self->m_picture2, "Combo4");
  self->m_combo4->setGeometry(540, 3, 170, 24);
}

// The components get references to the widgets, not ownership, so a widget must not be replaced
// after this point.
void FormQuillmoor书库管理器::Builder::makePanes(Form* self) {
  self->m_libraryTree = std::make_unique<LibraryTree>(
      *self->m_hosts, LibraryTree::Controls{*self->m_tvw1, *self->m_text1, *self->m_rt1},
      kSelectionRingSize);
  self->m_diskPane = std::make_unique<DiskPane>(
      *self->m_hosts, DiskPane::Controls{*self->m_frame1, *self->m_drive1, *self->m_tvw2,
                                         *self->m_listView1, *self->m_text1, *self->m_command2});
  self->m_searchPane = std::make_unique<SearchPane>(
      *self->m_hosts, SearchPane::Controls{*self->m_text1, *self->m_combo4, *self->m_listView2});
  self->m_classEditing = std::make_unique<ClassEditing>(*self->m_hosts, *self->m_tvw1, *self);
  self->m_textCommands = std::make_unique<TextCommands>(
      *self->m_hosts, TextCommands::Controls{*self->m_tvw1, *self->m_listView1, *self});
  self->m_transfers = std::make_unique<LibraryTransfers>(
      *self->m_hosts, LibraryTransfers::Controls{*self->m_tvw1, *self->m_tvw2, *self->m_listView1});
  self->m_display = std::make_unique<ManagerDisplay>(
      *self->m_hosts,
      ManagerDisplay::Controls{*self, *self->m_surface, *self->m_toolbar1, *self->m_picture2,
                               *self->m_text1, *self->m_combo4, *self->m_tvw1, *self->m_frame2,
                               *self->m_frame1, *self->m_tvw2, *self->m_listView1,
                               *self->m_listView2, *self->m_rt1, *self->m_statusBar});
}

// Geometry is in twips, 1440 to the inch, so at 96 dots per inch the 2400 wide drive box is 160
// pixels. Tree and list both end at 3600 (600 + 3000 and 240 + 3360), and the list starts at 2685,
// 15 twips inside the tree's right edge at 2700.
void FormQuillmoor书库管理器::Builder::buildFrame1(Form* self) {
  self->m_frame1 = named<QGroupBox>(self->m_surface, "Frame1");
  self->m_frame1->setTitle(QStringLiteral("Path and File"));
  self->m_drive1 = named<QComboBox>(self->m_frame1, "Drive1");
  self->m_drive1->setGeometry(twipsToPixels(QRect(0, 240, 2400, 315)));
  self->m_tvw2 = named<toolkit::TreeView>(self->m_frame1, "tvw2");
  self->m_tvw2->setHeaderHidden(true);
  self->m_tvw2->setGeometry(twipsToPixels(QRect(0, 600, 2700, 3000)));
  self->m_listView1 = named<toolkit::ReportListView>(self->m_frame1, "ListView1");
  self->m_listView1->setGeometry(twipsToPixels(QRect(2685, 240, 4000, 3360)));
}

// The status bar is made first because it supplies the command run that WindowCommands keeps a
// reference to.
void FormQuillmoor书库管理器::Builder::buildStatusBar(Form* self) {
  self->m_statusBar = std::make_unique<ManagerStatusBar>(*self->m_hosts, *self, *self->m_surface);
  self->m_commands =
      std::make_unique<WindowCommands>(*self->m_hosts, *self, self->m_statusBar->commandRun());
}

// The menu bar must exist before LibraryCommands is made: both lookups return null for an unknown
// name and are dereferenced at once, so these two names have to stay in the menu table.
void FormQuillmoor书库管理器::Builder::buildMenus(Form* self) {
  self->m_commands->buildMenus();
  self->m_libraryCommands = std::make_unique<LibraryCommands>(
      *self->m_hosts,
      LibraryCommands::Controls{
          *self->m_tvw1, *self, self->m_commonDialog1, *self->m_combo1,
          *self->m_commands->menuNamed(QStringLiteral("menu_选择书库文件")),
          *self->m_commands->actionNamed(QString::fromUtf8(ManagerMenus::kHistoryItem0))});
}

void FormQuillmoor书库管理器::Builder::buildToolBar(Form* self) {
  self->m_commands->buildToolBar(*self->m_toolbar1);
  self->m_commands->setSearchCommand([self](const QString& mode) {
    // Setting the text from code does not emit `activated`, so the search has to be started
    // explicitly. The drop-down path does not go through runCommand by itself, hence the call
    // here.
    self->m_combo4->setCurrentText(mode);
    self->m_commands->runCommand([self] { self->Combo4_Click(); });
  });
}

// Needs the controls and panes from `build`. The events are subscribed before initCls, so messages
// raised during it already reach the status bar.
void FormQuillmoor书库管理器::Builder::createViewer(Form* self) {
  self->m_cmedia = std::make_unique<CMediaShow>();
  self->m_cmedia->setForms(self->m_surface);
  self->m_cmedia->setRtextbox(self->m_rt1);
  self->m_events.push_back(
      self->m_cmedia->showMsg.subscribe([self](qint32 id, const QString& sMsg, bool& handled) {
        self->m_statusBar->showRaisedText(id, sMsg, handled);
      }));
  self->m_events.push_back(self->m_cmedia->resize.subscribe(
      [self](qint32 id, qint32 xx, bool& handled) { self->cmedia_resize(id, xx, handled); }));
  self->m_events.push_back(self->m_cmedia->editDocument.subscribe([self](qint32 id, bool& handled) {
    if (id != self->hwnd()) return;
    // Marked handled before the command is tried, so the request counts as taken even when
    // runCommand refuses it.
    handled = true;
    self->m_commands->runCommand([self] { self->m_bookView->editShownDocument(); });
  }));
  self->m_cmedia->initCls();
  self->m_picture1 = self->m_cmedia->getControl(QStringLiteral("picture1"));
  self->m_picture3 = self->m_cmedia->getControl(QStringLiteral("Picture3"));
  // The viewer may have no picture control; the pointer is then null and code using it has to test
  // for that.
  if (self->m_picture1) self->m_picture1->installEventFilter(self->m_controlFilter.get());
  self->m_bookView = std::make_unique<BookView>(
      *self->m_hosts, BookView::Controls{*self->m_surface, *self->m_tvw1, *self->m_rt1,
                                         *self->m_text1, *self->m_cmedia, self->m_picture1,
                                         self->m_picture3, self->m_commonDialog1});
}

}  // namespace manager
