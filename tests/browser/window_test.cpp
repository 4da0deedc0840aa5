/*
 * Starts the browser window and checks it from outside: its named controls, menus, status row,
 * tree and long-running commands. Most tests call startRegistered, optionally with settings text,
 * and then look controls up by object name. The load-failure test builds the form by hand instead,
 * so that it can hook the load steps before Form_Load runs. Tests that depend on layout or queued
 * events let messages run before they measure.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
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
#include <QtTest/QTest>

#include "browser/form_browser.h"
#include "browser/form_browser_menus.h"
#include "browser/mod_ui_main.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "platform/error.h"
#include "platform/window_services/colorref.h"
#include "store/ctreebook.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/menu_bar_check.h"
#include "toolkit/form_load.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;
using browsertest::Form;

// Each instance is an ordinary function, so its address fits the plain function pointer in the
// table below. Unlike qobject_cast, dynamic_cast does not need T to declare its own meta-object.
template <typename T>
bool is(QObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}

// One expected control: the object name to look up, the type check to apply, and its text and
// visibility after the start.
struct ControlCase {
  const char* name;
  bool (*kind)(QObject*);
  const char* text;  // caption, text or tool tip; null: not checked
  bool visible;
};

// The visible column describes the window straight after a registered start. For Timer1 it is not
// checked, because a QTimer is not a widget.
const ControlCase kControls[] = {
    {"Toolbar1", is<QToolBar>, nullptr, true},
    {"PicBar", is<toolkit::PictureBox>, nullptr, true},
    {"Command1", is<QPushButton>, "Select a book lib to browse. ", true},
    {"Command2", is<QPushButton>, "Select font for text show.", true},
    {"Command3", is<QPushButton>, "Select back color for text show.", true},
    {"Command5", is<QPushButton>, "Go previous document.", true},
    {"Command6", is<QPushButton>, "Go next document.", true},
    {"Text1", is<QLineEdit>, "Title", true},
    {"Combo4", is<QComboBox>, "search key word in left text box.", true},
    {"Pictvw1", is<toolkit::PictureBox>, nullptr, true},
    {"tvw1", is<toolkit::TreeView>, nullptr, true},
    {"CommResize", is<QPushButton>, nullptr, true},
    {"PicPYcodeBar", is<toolkit::PictureBox>, nullptr, false},
    {"ComLetter(0)", is<QPushButton>, "A", false},
    {"ListView1", is<toolkit::ReportListView>, nullptr, false},
    {"ListView2", is<toolkit::ReportListView>, nullptr, false},
    {"ListView3", is<toolkit::ReportListView>, nullptr, false},
    {"Frame1", is<QGroupBox>, "Explain", false},
    {"Text2", is<QPlainTextEdit>, nullptr, false},
    {"Label1", is<QLabel>, "XXX", false},
    {"rt1", is<toolkit::RichTextBox>, nullptr, false},
    {"Combo1", is<QComboBox>, nullptr, true},
    {"Command4", is<QPushButton>, "Full Screen", true},
    {"StatusBar1", is<QStatusBar>, nullptr, true},
    {"Timer1", is<QTimer>, nullptr, false},
    {"Pictmp", is<toolkit::PictureBox>, nullptr, false},
};

// Picks the text a control is checked by. Titles, labels and edit texts come first; a button gives
// its caption, and only a button without one falls through to the tool tip. So "Full Screen" is a
// caption, while a picture button such as Command1 is compared by its tip. An object that is no
// widget gives an empty string.
QString textOf(QObject* object) {
  if (auto* group = qobject_cast<QGroupBox*>(object)) return group->title();
  if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return edit->text();
  auto* widget = qobject_cast<QWidget*>(object);
  if (auto* button = qobject_cast<QPushButton*>(object); button && !button->text().isEmpty()) {
    return button->text();
  }
  return widget ? widget->toolTip() : QString();
}

TEST_F(BrowserStartTest, EveryControlIsFoundByItsName) {
  startRegistered();
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    QObject* object = form->findChild<QObject*>(QString::fromUtf8(c.name));
    // Ends the whole test at the first missing name, since the checks below need the object.
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(c.kind(object));
    if (c.text) {
      EXPECT_EQ(textOf(object), QString::fromUtf8(c.text));
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      // isVisible is also false when a parent is hidden, so a row marked true demands that its
      // containers are shown as well.
      EXPECT_EQ(widget->isVisible(), c.visible);
    }
  }
  EXPECT_EQ(form->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 2000);
  auto* bookmarks = child<toolkit::ReportListView>(QStringLiteral("ListView3"));
  ASSERT_EQ(bookmarks->model()->columnCount(), 3);
  // Header sections count from 0, so section 2 is the last of the three columns.
  EXPECT_EQ(bookmarks->model()->headerData(2, Qt::Horizontal).toString(),
            QStringLiteral("Position In Library"));
  EXPECT_EQ(platform::ui::colorRefFromColor(form->palette().color(form->backgroundRole())),
            0x00C0C0C0);
  EXPECT_FALSE(form->windowIcon().isNull());
  ASSERT_NE(form->bookView().viewer(), nullptr);
  EXPECT_FALSE(form->bookView().viewer()->docEditable());
  EXPECT_EQ(form->bookView().viewer()->ctlNameID(), 11);
  EXPECT_NE(form->Picture3(), nullptr);
  // Two calls must give the same object: the accessor hands out the window's one instance and does
  // not create another.
  EXPECT_EQ(form->cbooks(), form->cbooks());
  EXPECT_EQ(form->cbooks()->ihwnd(), form->windowId());
}

// Each panel's picture is a little larger than the panel; the bar and its
// panels keep their size however many texts they show.
TEST_F(BrowserStartTest, StatusTextsLeaveTheBarsSizeAsItWas) {
  startRegistered();
  auto* bar = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  // One text is shown and laid out before measuring, so the reference size already includes a
  // filled panel.
  form->showmsg(QStringLiteral("first"), 1);
  QApplication::processEvents();
  const QRect barGeometry = bar->geometry();
  const QSize panelSize = form->findChild<QLabel*>(QStringLiteral("Panel1"))->size();
  // The panel number runs 1, 2, 3, 1 and so on. Panel 1 gets the texts 0, 3, up to 18, seven in
  // all, and must still have its first size.
  for (int i = 0; i < 20; ++i) form->showmsg(QStringLiteral("text %1").arg(i), 1 + i % 3);
  QApplication::processEvents();
  EXPECT_EQ(bar->geometry(), barGeometry);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Panel1"))->size(), panelSize);
}

// Each row of the menu table is an entry of the menu bar: in its menu, in
// the table's order, with its caption, shortcut and starting state.
TEST_F(BrowserStartTest, TheMenuBarFollowsItsTable) {
  startRegistered();
  const QHash<QString, QStringList> built = menucheck::builtRows(*form->menuBar());
  const QHash<QString, QStringList> table = menucheck::tableRows(BrowserMenus::kRows);
  // The loop below walks only the table's menus, so a surplus menu in the bar shows up through
  // this count alone.
  EXPECT_EQ(built.keys().size(), table.keys().size());
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    EXPECT_EQ(built.value(it.key()), it.value()) << "menu " << it.key().toStdString();
  }
  EXPECT_TRUE(
      toolkit::actionNamed(*form, QString::fromUtf8(BrowserMenus::kHistoryItem0))->data().isNull());
}

// Every entry offered that is not a menu of its own runs a command when
// chosen; no two entries share a shortcut, and each works wherever the focus
// lies in the window. The history's first entry is only a caption while the
// history is empty.
TEST_F(BrowserStartTest, EveryMenuEntryDispatchesAndShortcutsAreUnique) {
  startRegistered();
  QMenuBar& bar = *form->menuBar();
  // The list names the entries allowed to stay silent; here that is only the first history entry.
  EXPECT_EQ(menucheck::silentEntries(bar, {QString::fromUtf8(BrowserMenus::kHistoryItem0)}),
            QStringList());
  EXPECT_EQ(menucheck::sharedShortcuts(bar), QStringList());
  // Guards the check above: with no shortcuts found at all, it would pass without having compared
  // anything.
  EXPECT_FALSE(menucheck::shortcutOwners(bar).isEmpty());
  for (const auto& [menu, action] : menucheck::menuBarEntries(bar)) {
    if (action->shortcut().isEmpty()) continue;
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut) << action->objectName().toStdString();
  }
}

TEST_F(BrowserStartTest, TheToolBarAndBorderCaptionsFollowTheSettings) {
  // A caption names what choosing the entry will do, not the present state. With toolbarShow=0 the
  // entry offers to show the bar, and with showPicBorder=1 it offers to hide the border.
  startRegistered("toolbarShow=0\r\nshowPicBorder=1\r\n");
  EXPECT_FALSE(child(QStringLiteral("Toolbar1"))->isVisible());
  EXPECT_EQ(toolkit::actionNamed(*form, QStringLiteral("menu_隐藏工具条"))->text(),
            QStringLiteral("&Show ToolBar"));
  EXPECT_EQ(toolkit::actionNamed(*form, QStringLiteral("menu_图片加边框"))->text(),
            QStringLiteral("Hide Pic &Border"));
}

TEST_F(BrowserStartTest, QuitClosesTheWindowAndEndsTheProgram) {
  startRegistered();
  toolkit::actionNamed(*form, QStringLiteral("menu_QuitAll"))->trigger();
  EXPECT_FALSE(form->isVisible());
  // Quitting releases the settings object, the book store and the viewer while the form object
  // itself still exists, so code that runs after it has to expect null from these.
  EXPECT_EQ(cini, nullptr);
  EXPECT_EQ(form->cbooks(), nullptr);
  EXPECT_EQ(form->bookView().viewer(), nullptr);
  EXPECT_FALSE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
}

TEST_F(BrowserStartTest, ALoadFailingAtAStepSkipsTheRestAndSaysSo) {
  // The settings are written before the services start, and the form is created inside the loop,
  // so each failing step meets a freshly built window.
  writeSettings("[systemOptions]\r\nregShellEx=1\r\n");
  ModUI::startServices(ModUI::browserFiles(), {});
  for (int failing : {4, 11, 24}) {
    SCOPED_TRACE(failing);
    form = std::make_unique<Form>();
    // The splash is shown first so that its absence after the failed load means that the load path
    // hid it.
    ModUI::browserSplash().show();
    std::vector<int> ran;
    // The hook records each step and throws at the chosen one. It holds references to this round's
    // variables, so the form is reset before they go out of scope.
    form->setLoadStepHook([&](int step) {
      ran.push_back(step);
      if (step == failing) throw platform::Error(QStringLiteral("step failed"));
    });
    form->Form_Load();
    // The last recorded step is the failing one, so no later step ran. Form_Load deals with the
    // error itself: nothing is caught here, and the message has to turn up in panel 2.
    EXPECT_EQ(ran.back(), failing);
    EXPECT_EQ(form->statusRow().panelText(2), QStringLiteral("form load error: step failed"));
    EXPECT_FALSE(form->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    EXPECT_FALSE(ModUI::browserSplash().isVisible());
    form.reset();
  }
}

TEST_F(BrowserStartTest, TheTreeKeepsItsExpandMarksClickable) {
  startRegistered();
  auto* tree = child<toolkit::TreeView>(QStringLiteral("tvw1"));
  tree->show();
  // An empty parent key makes a top node. The second node hangs below it by the key "1id"; without
  // a child the top node would have no expand mark to click.
  tree->add({}, QStringLiteral("1id"), QStringLiteral("Top"));
  tree->add(QStringLiteral("1id"), QStringLiteral("2id"), QStringLiteral("Child"));
  // The click below lands half an indentation left of the row, for example 10 pixels at an
  // indentation of 20. Too small an indentation would leave no room for the mark.
  EXPECT_GE(tree->indentation(), 8);
  platform::ui::TreeNode* top = tree->find(QStringLiteral("1id"));
  const QRect row = tree->nodeRect(top);
  ASSERT_FALSE(top->expanded());
  // The expand mark lies in the indentation left of the node's row.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    QPoint(row.left() - tree->indentation() / 2, row.center().y()));
  EXPECT_TRUE(top->expanded());
}

}  // namespace

namespace {

// A long command shows its bar and Stop in the status row, left of the
// history box and the full-screen button; Stop reaches the command while it
// lets messages run, another command is refused meanwhile, and both hide at
// its end.
TEST_F(BrowserStartTest, ALongCommandShowsItsBarAndStopClearOfTheHistoryBox) {
  startRegistered();
  // A fixed size makes the later geometry checks independent of the size the window started with.
  form->resize(1000, 700);
  platform::ui::pumpMessages();
  auto* stop = child<QPushButton>(QStringLiteral("CommandStop"));
  auto* progress = child<QProgressBar>(QStringLiteral("ProgressBar1"));
  ASSERT_NE(stop, nullptr);
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(stop->isVisible());
  EXPECT_FALSE(progress->isVisible());
  toolkit::CommandRun& run = form->commandRun();
  int passes = 0;
  bool refused = false;
  bool shown = false;
  QRect stopPlace;
  QRect barPlace;
  // The command has finished by the time runCommand returns, so the variables it fills by
  // reference can be read right after.
  const bool ran = form->runCommand([&] {
    run.showProgress(1000);
    // Visibility and places are taken while the command runs, because both controls are hidden
    // again at its end.
    shown = stop->isVisible() && progress->isVisible();
    stopPlace = stop->geometry();
    barPlace = progress->geometry();
    // The limit of 1000 ends the loop even if Stop has no effect; the check that passes is below
    // 1000 then fails instead of the test hanging.
    for (; passes < 1000 && !run.stopRequested(); ++passes) {
      run.setProgress(passes);
      // A command started from inside a running one must be turned down, which runCommand reports
      // by returning false.
      if (passes == 3) refused = !form->runCommand([] {});
      // The click is queued, so it arrives through the message pump as a user's click would.
      // Queued at 5 and delivered in the same round, it ends the loop with passes at 6, the lowest
      // value accepted below.
      if (passes == 5) QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
      platform::ui::pumpMessages();
    }
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(refused);
  EXPECT_GE(passes, 6);
  EXPECT_LT(passes, 1000);
  EXPECT_FALSE(stop->isVisible());
  EXPECT_FALSE(progress->isVisible());
  const QRect history = child(QStringLiteral("Combo1"))->geometry();
  // Both places must lie on the history box's line, start inside the row and overlap neither of
  // its neighbours.
  for (const QRect& place : {stopPlace, barPlace}) {
    EXPECT_GE(place.x(), 0);
    EXPECT_EQ(place.y(), history.y());
    for (const char* name : {"Combo1", "Command4"})
      EXPECT_FALSE(place.intersects(child(QString::fromLatin1(name))->geometry())) << name;
  }
  EXPECT_FALSE(stopPlace.intersects(barPlace));
}

}  // namespace

}  // namespace browser
