/*
 * Builds the main window's controls, status panels, tool bar and menus, and offers the lookups by
 * object name through which menu commands are bound. buildControls makes the surface, then the
 * controls on it, then the components that work on those controls. buildToolBar fills the bar that
 * buildControls made, so it must run later. A tool-bar click arrives as a key, for which
 * m_toolCommands holds an entry, while a menu click goes from its action to runCommand. The
 * controls belong to their Qt parents and the members only point to them.
 */
#include "manager/ui/form_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "foundation/mod_ui_log.h"
#include "manager/ui/form_manager_menus.h"
#include "manager/ui/private/manager_hosts.h"
#include "platform/error.h"
#include "platform/window_services/twips.h"
#include "store/library.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/command_run_controls.h"
#include "toolkit/control_drag.h"
#include "toolkit/core/command_run.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/status_panels.h"
#include "toolkit/tool_bar_table.h"
#include "toolkit/tool_icon.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using platform::ui::twipsToPixels;

// The search bar's controls are 24 pixels high and start at 3, so a height of 30 leaves 3 pixels
// free above and below them.
constexpr int kSearchBarHeight = 30;
constexpr int kBarWidth = 5;
constexpr int kPlaceHolderWidth = 16;
constexpr int kSelectionRingSize = 30;

using toolkit::ToolItem;

// In the bar's order.
constexpr toolkit::ToolBarRow kToolButtons[] = {
    toolkit::toolrows::kOpen,
    {"new", ToolItem::Button, "Create a new library", "document-new", "N"},
    {"path", ToolItem::Button, "Show frame for paths and files", "folder", "P"},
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
    {"moviein", ToolItem::Button, "Import modia files in selected path to library", "go-next", "M"},
    {"movieout", ToolItem::Button, "Restore crypted files in  media class of library",
     "go-previous", "R"},
    toolkit::toolrows::kPlaceHolder,
    {"homepage", ToolItem::Button, "Go to Home Page for Quillmoor Book Library", "go-home", "H"},
};

// The parent owns the new control and deletes it, so callers keep a plain pointer. The object name
// is what findChild and findChildren match.
template <typename Control>
Control* named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

}  // namespace

void FormQuillmoor书库管理器::buildControls() {
  setWindowTitle(QStringLiteral("VORNManager"));
  resize(1000, 700);
  m_surface = new QWidget(this);
  m_surface->setObjectName(QStringLiteral("surface"));
  setCentralWidget(m_surface);

  m_toolbar1 = named<QToolBar>(m_surface, "Toolbar1");
  m_toolbar1->setIconSize(QSize(24, 24));
  m_toolbar1->setMovable(false);
  buildSearchBar();

  m_tvw1 = named<toolkit::TreeView>(m_surface, "tvw1");
  m_tvw1->setHeaderHidden(true);
  m_frame2 = named<QFrame>(m_surface, "Frame2");
  m_frame2->setFrameShape(QFrame::NoFrame);
  m_frame2->resize(kBarWidth, 100);
  m_frame2->setCursor(Qt::SplitHCursor);
  toolkit::drag::setTag(*m_frame2, QStringLiteral("splitter"));
  buildFrame1();
  m_listView2 = named<toolkit::ReportListView>(m_surface, "ListView2");
  // Filling its own background, the list counts as opaque: showing it with
  // the search's results paints the list alone, not the window's background
  // picture beneath it as well.
  m_listView2->setAutoFillBackground(true);
  m_rt1 = named<toolkit::RichTextBox>(m_surface, "rt1");
  buildStatusBar();
  // Needs every control made above: makePanes dereferences pointers set by buildSearchBar and
  // buildFrame1, which are null until then.
  makePanes();

  m_timer1 = toolkit::makeClock(*this, 2000, [this] { timer1Tick(); });
}

// Places the controls left to right at fixed pixel positions inside Picture2. Combo1 ends at 222,
// Command1 runs from 224 to 250, Command2 from 252 to 278, Check1 from 284 to 334, Text1 from 338
// to 538 and Combo4 from 540 to 710. No layout moves them, so widening one means shifting those to
// its right.
void FormQuillmoor书库管理器::buildSearchBar() {
  m_picture2 = named<QWidget>(m_surface, "Picture2");
  m_picture2->resize(m_picture2->width(), kSearchBarHeight);
  m_combo1 = named<QComboBox>(m_picture2, "Combo1");
  m_combo1->setGeometry(2, 3, 220, 24);
  m_command1 = named<QPushButton>(m_picture2, "Command1");
  m_command1->setGeometry(224, 3, 26, 24);
  m_command1->setIcon(toolkit::toolIcon(QStringLiteral("document-open"), QStringLiteral("O")));
  m_command1->setToolTip(QStringLiteral("Open A Book Library"));
  m_command2 = named<QPushButton>(m_picture2, "Command2");
  m_command2->setGeometry(252, 3, 26, 24);
  m_command2->setIcon(toolkit::toolIcon(QStringLiteral("folder"), QStringLiteral("P")));
  m_command2->setToolTip(QStringLiteral("Show Path and File Window"));
  m_check1 = named<QCheckBox>(m_picture2, "Check1");
  m_check1->setText(QStringLiteral("ZIP"));
  m_check1->setToolTip(QStringLiteral("Preassign Compress Data When Importing Or Not"));
  m_check1->setGeometry(284, 3, 50, 24);
  m_text1 = named<QLineEdit>(m_picture2, "Text1");
  m_text1->setText(QStringLiteral("Title"));
  m_text1->setGeometry(338, 3, 200, 24);
  m_combo4 = named<QComboBox>(m_picture2, "Combo4");
  m_combo4->setGeometry(540, 3, 170, 24);
}

// Several components share a control: Text1 goes to the tree, the disk pane and the search pane,
// and tvw2 and ListView1 go to both the disk pane and the transfers. A change to one of these
// controls therefore shows in each component that holds it. The hosts object is made first because
// each constructor here is given it.
void FormQuillmoor书库管理器::makePanes() {
  m_hosts = std::make_unique<ManagerHosts>(*this);
  m_libraryTree = std::make_unique<LibraryTree>(
      *m_hosts, LibraryTree::Controls{*m_tvw1, *m_text1, *m_rt1}, kSelectionRingSize);
  m_diskPane = std::make_unique<DiskPane>(
      *m_hosts,
      DiskPane::Controls{*m_frame1, *m_drive1, *m_tvw2, *m_listView1, *m_text1, *m_command2});
  m_searchPane = std::make_unique<SearchPane>(
      *m_hosts, SearchPane::Controls{*m_text1, *m_combo4, *m_listView2});
  m_transfers = std::make_unique<LibraryTransfers>(
      *m_hosts, LibraryTransfers::Controls{*m_tvw1, *m_tvw2, *m_listView1});
}

// The positions are in twips, 1440 to the inch, so 2400 twips make 160 pixels at 96 dpi. They are
// relative to the frame, the parent of these controls, which therefore move and hide with it. The
// tree (600 + 3000) and the list (240 + 3360) both end at 3600, so their lower edges line up.
void FormQuillmoor书库管理器::buildFrame1() {
  m_frame1 = named<QGroupBox>(m_surface, "Frame1");
  m_frame1->setTitle(QStringLiteral("Path and File"));
  m_drive1 = named<QComboBox>(m_frame1, "Drive1");
  m_drive1->setGeometry(twipsToPixels(QRect(0, 240, 2400, 315)));
  m_tvw2 = named<toolkit::TreeView>(m_frame1, "tvw2");
  m_tvw2->setHeaderHidden(true);
  m_tvw2->setGeometry(twipsToPixels(QRect(0, 600, 2700, 3000)));
  m_listView1 = named<toolkit::ReportListView>(m_frame1, "ListView1");
  m_listView1->setGeometry(twipsToPixels(QRect(2685, 240, 4000, 3360)));
}

void FormQuillmoor书库管理器::buildStatusBar() {
  // A panel's picture is drawn a little larger than the panel; the panels
  // take no height from it, so the bar keeps its height however many texts
  // it shows.
  toolkit::StatusPanels status = toolkit::makeStatusPanels(
      *m_surface, 3, QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored));
  m_statusBar1 = status.bar;
  m_panels = status.panels;
  toolkit::addRunControls(status, *m_statusBar1);
  m_progress = status.progress;
  m_progress->setMaximumWidth(200);
  // Permanent widgets stand at the right of the bar, where temporary messages do not cover them.
  // The progress bar is added first and so stands left of the stop button.
  m_statusBar1->addPermanentWidget(m_progress);
  m_stop = status.stop;
  m_statusBar1->addPermanentWidget(m_stop);
  toolkit::addRun(status, *this,
                  [this](int panel, const QString& text) { paintPanel(panel, text); });
  // The status struct is local, so the controls and the run move into members to outlive this
  // function. The calls below go through m_run and need it set.
  m_runControls = std::move(status.controls);
  m_run = std::move(status.run);
  m_run->setFailureHandler([](const std::exception& e) {
    ModUI::writeLog(platform::formatFailure(QStringLiteral("command"), e));
  });
  // The store clears a request when its walk starts, so one made while no
  // walk runs is forgotten there.
  m_events.push_back(m_run->stopRequests.subscribe([this] {
    // The store is null before the load; a stop requested then has nothing to reach and is
    // dropped.
    if (m_cbook) m_cbook->requestStop();
  }));
}

// Menus from the table; the history array's first element keeps its index
// in its name, as the later elements do.
void FormQuillmoor书库管理器::buildMenus() {
  toolkit::buildMenuBar(*this, ManagerMenus::kRows);
}

void FormQuillmoor书库管理器::buildToolBar() {
  toolkit::ToolBarHandlers handlers;
  handlers.dropDownItems = toolkit::searchDropDownItems();
  handlers.dropDownTag = QStringLiteral("se");
  handlers.buttonClick = [this](const QString& key) { toolbarButtonClick(key); };
  handlers.menuClick = [this](const QString& tag, const QString& text) {
    toolbarMenuClick(tag, text);
  };
  toolkit::buildToolBar(*m_toolbar1, kToolButtons, kPlaceHolderWidth, handlers);
  // Gives each clickable row an entry with an empty command, in the bar's order; the row "new"
  // becomes the key "new" with no function yet. Rows of other kinds get no entry. An empty
  // std::function throws when called, so a command must be set or tested before use.
  for (const toolkit::ToolBarRow& row : kToolButtons) {
    if (row.kind == ToolItem::Button || row.kind == ToolItem::DropDown)
      m_toolCommands.emplace_back(QString::fromLatin1(row.key), std::function<void()>());
  }
}

QMenu* FormQuillmoor书库管理器::menuNamed(const QString& name) const {
  return menuBar()->findChild<QMenu*>(name);
}

// A submenu is also represented by an action, which can be found by name like the others. Skipping
// actions that carry a menu leaves only items that can be chosen. The result is null when no such
// item has the name.
QAction* FormQuillmoor书库管理器::actionNamed(const QString& name) const {
  for (QAction* action : findChildren<QAction*>(name)) {
    if (!action->menu()) return action;
  }
  return nullptr;
}

// A name without an action is passed over silently, so a misspelt name leaves its menu item doing
// nothing. A second call for the same name adds another connection and does not replace the first.
// With the window as context, the connection ends when the window does.
void FormQuillmoor书库管理器::onMenuCommand(const char* name, std::function<void()> command) {
  if (QAction* action = actionNamed(QString::fromUtf8(name))) {
    QObject::connect(action, &QAction::triggered, this,
                     [this, command = std::move(command)] { runCommand(command); });
  }
}
