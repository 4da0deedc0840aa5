/*
 * Builds the manager window and checks it from outside: its controls, the settings and log text it
 * leaves, the layout of panes and bars, and the way menu and tool bar entries reach their
 * commands. Most tests call start(), drive one part of the window such as commands(), display() or
 * statusBar(), and read the result back from widgets found by object name. Commands run one at a
 * time through runCommand, while progress and Stop go through the status bar's commandRun().
 * Message boxes go to a scripted prompter, so an unexpected one shows up in ownBoxes().
 */
#include "manager/ui/form_manager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "manager/mod_ui.h"
#include "manager/modfilerelate.h"
#include "manager/ui/form_manager_menus.h"
#include "manager/ui/mod_ui_main.h"
#include "platform/docview/document_control.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/registry/registry.h"
#include "platform/shell/icon_theme.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/pump.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/menu_bar_check.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/c_v_splitter.h"
#include "toolkit/core/command_run.h"
#include "toolkit/main_window.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "tools/form_add_lib.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using managertest::Form;
using managertest::ManagerStartTest;

TEST_F(ManagerStartTest, AddOrExportRoadEndsWithoutWindowAndSavesNothing) {
  QString libname;
  QString extname;
  // Main blocks in a modal dialog, so the look at it is queued beforehand and runs from the
  // dialog's own event loop. Closing the dialog is what lets Main return.
  QTimer::singleShot(0, [&] {
    auto* window = dynamic_cast<tools::FormAddLib*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    libname = window->libname();
    extname = window->extname();
    window->close();
  });
  const std::unique_ptr<Form> none = ModUI::Main({QStringLiteral("-n"), QStringLiteral("&&/a")});
  EXPECT_EQ(libname, QStringLiteral("book library"));
  EXPECT_EQ(extname, QStringLiteral(".ebl"));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(toolkit::mainForm(), nullptr);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    EXPECT_EQ(dynamic_cast<Form*>(top), nullptr);
  }
  // The absent section and the null cini show that this road neither wrote the system options nor
  // left a settings object behind.
  EXPECT_FALSE(settingsText().contains(QStringLiteral("[systemOptions]")));
  EXPECT_EQ(cini, nullptr);
  // The arguments are joined with a space and closed with CR LF, so "-n" and "&&/a" become one
  // line.
  EXPECT_EQ(logText(), QStringLiteral("-n &&/a\r\n"));
}

TEST_F(ManagerStartTest, LoadWithFreshSettingsBuildsTheWindow) {
  start();
  EXPECT_EQ(form->objectName(), QStringLiteral("FormQuillmoor书库管理器"));
  ASSERT_NE(toolkit::mainForm(), nullptr);
  EXPECT_EQ(toolkit::mainForm()->windowId(), form->hwnd());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORNManager -- "));
  // The null pointer passed in only carries the type T. The predicate returned uses dynamic_cast,
  // so a subclass passes as well, and the QWidget row accepts any widget.
  const auto is = []<typename T>(T*) {
    return [](QObject* o) { return dynamic_cast<T*>(o) != nullptr; };
  };
  const struct {
    const char* name;
    std::function<bool(QObject*)> kind;
  } controls[] = {
      {"tvw1", is((toolkit::TreeView*)nullptr)},
      {"tvw2", is((toolkit::TreeView*)nullptr)},
      {"ListView1", is((toolkit::ReportListView*)nullptr)},
      {"ListView2", is((toolkit::ReportListView*)nullptr)},
      {"rt1", is((toolkit::RichTextBox*)nullptr)},
      {"Combo1", is((QComboBox*)nullptr)},
      {"Combo4", is((QComboBox*)nullptr)},
      {"Check1", is((QCheckBox*)nullptr)},
      {"Text1", is((QLineEdit*)nullptr)},
      {"Command1", is((QPushButton*)nullptr)},
      {"Command2", is((QPushButton*)nullptr)},
      {"Picture2", is((QWidget*)nullptr)},
      {"Frame1", is((QGroupBox*)nullptr)},
      {"Frame2", is((QFrame*)nullptr)},
      {"Drive1", is((QComboBox*)nullptr)},
      {"StatusBar1", is((QStatusBar*)nullptr)},
      {"Toolbar1", is((QToolBar*)nullptr)},
      {"Timer1", is((QTimer*)nullptr)},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QObject* control = form->findChild<QObject*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(c.kind(control));
  }
  // The viewer object's own controls on this window.
  for (const char* name : {"picture1", "picture3", "rt1"}) {
    EXPECT_NE(form->bookView().cmedia().getControl(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_NE(child<QTimer>("Timer1"), nullptr);
  EXPECT_TRUE(child<QTimer>("Timer1")->isActive());
  EXPECT_EQ(child<QTimer>("Timer1")->interval(), 2000);
  EXPECT_EQ(child<QCheckBox>("Check1")->text(), QStringLiteral("ZIP"));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), QStringLiteral("Title"));
  EXPECT_EQ(child<QGroupBox>("Frame1")->title(), QStringLiteral("Path and File"));

  // Tool bar shown, search modes of a window without a library, panes hidden.
  EXPECT_TRUE(child<QToolBar>("Toolbar1")->isVisible());
  // The caption names what a click will do next, so a visible bar reads "Hide" and a hidden one
  // "Show".
  EXPECT_EQ(form->commands().actionNamed(QStringLiteral("menu_隐藏工具条"))->text(),
            QStringLiteral("&Hide ToolBar"));
  auto* combo4 = child<QComboBox>("Combo4");
  QStringList modes;
  for (int i = 0; i < combo4->count(); ++i) modes << combo4->itemText(i);
  EXPECT_EQ(modes,
            (QStringList{QStringLiteral("Search Title"), QStringLiteral("Search Class"),
                         QStringLiteral("Search TextDoc"), QStringLiteral("Search AllDoc")}));
  EXPECT_EQ(combo4->currentText(), QStringLiteral("Search Title"));
  EXPECT_FALSE(child("Frame1")->isVisible());
  EXPECT_FALSE(child("ListView2")->isVisible());
  // The store carries this window's id, and status texts are matched against that id before they
  // are shown.
  EXPECT_EQ(form->cbook()->ihwnd(), form->hwnd());
  EXPECT_EQ(form->commands().actionNamed(QStringLiteral("menu_图片加边框"))->text(),
            QStringLiteral("Show Pic &Border"));

  // The splitter starts at 30 % of the room beside the bar; the test's own
  // resize after the load keeps that share to a few pixels.
  const int surfaceWidth = form->centralWidget()->width();
  // The bar's own width is taken off before the share is worked out: a surface of 1000 with a bar
  // of 5 gives 0.3 * 995 = 298.5, and anything within 4 pixels of that passes.
  const int barWidth = form->display().splitter()->Width();
  EXPECT_NEAR(form->display().splitter()->Left(), 0.3 * (surfaceWidth - barWidth), 4.0);
  EXPECT_TRUE(prompter.ownBoxes().empty());
}

TEST_F(ManagerStartTest, FailedAssociationIsLoggedAndShownWithoutABox) {
  writeSettings({});
  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(prompter.ownBoxes().empty());
  EXPECT_TRUE(prompter.prompts().isEmpty());
  EXPECT_EQ(Modini::regShellEx, 0);
  EXPECT_EQ(panelText(1), QStringLiteral("File associated failure!"));
  // An empty argument list still logs its line, which is then just the line end.
  EXPECT_TRUE(logText().startsWith(QStringLiteral("\r\n")));
  EXPECT_TRUE(logText().contains(QStringLiteral("\r\nFile associated failure!\r\n")));
  // Unloading writes the settings, so the text is read only after the window has been closed and
  // destroyed. The failed association is kept as 0.
  form->close();
  form.reset();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("regShellEx=0")));
}

TEST_F(ManagerStartTest, UnloadSavesTheSystemOptionsAndToolBarStateSurvivesARestart) {
  start();
  form->commands().actionNamed(QStringLiteral("menu_隐藏工具条"))->trigger();
  EXPECT_FALSE(child<QToolBar>("Toolbar1")->isVisible());
  EXPECT_EQ(form->commands().actionNamed(QStringLiteral("menu_隐藏工具条"))->text(),
            QStringLiteral("&Show ToolBar"));
  // With the tool bar hidden, the search strip moves up to the top edge.
  EXPECT_EQ(child("Picture2")->y(), 0);
  form->close();
  // Closing alone already releases the main form entry, the settings object and the store, while
  // the form object itself lives on until reset(). That is why cbook() can still be asked here.
  EXPECT_EQ(toolkit::mainForm(), nullptr);
  EXPECT_EQ(cini, nullptr);
  EXPECT_EQ(form->cbook(), nullptr);
  form.reset();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("toolbarShow=0")));

  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  // isVisibleTo asks about the bar's own hidden state relative to the form, so the answer does not
  // depend on whether the window is on screen yet.
  EXPECT_FALSE(child<QToolBar>("Toolbar1")->isVisibleTo(form.get()));
  EXPECT_EQ(form->commands().actionNamed(QStringLiteral("menu_隐藏工具条"))->text(),
            QStringLiteral("&Show ToolBar"));
  form->commands().actionNamed(QStringLiteral("menu_隐藏工具条"))->trigger();
  auto* toolbar = child<QToolBar>("Toolbar1");
  EXPECT_TRUE(toolbar->isVisible());
  // The strip overlaps the tool bar by one pixel row: a bar at 0 with height 30 puts the strip at
  // 29.
  EXPECT_EQ(child("Picture2")->y(), toolbar->y() + toolbar->height() - 1);
}

TEST_F(ManagerStartTest, ShowmsgByPanel) {
  start();
  // Panel number 0 is another way to reach panel 1.
  form->statusBar().showmsg(QStringLiteral("zero"), 0);
  EXPECT_EQ(panelText(1), QStringLiteral("zero"));
  form->statusBar().showmsg(QStringLiteral("two"), 2);
  form->statusBar().showmsg(QStringLiteral("three"), 3);
  EXPECT_EQ(panelText(2), QStringLiteral("two"));
  EXPECT_EQ(panelText(3), QStringLiteral("three"));
  // These numbers belong to no panel, so the text must neither land in panel 1 nor open a box. 98
  // sits right beside 99, which does open one.
  for (int panel : {4, 98, -1}) {
    form->statusBar().showmsg(QStringLiteral("nowhere"), panel);
  }
  EXPECT_EQ(panelText(1), QStringLiteral("zero"));
  EXPECT_TRUE(prompter.ownBoxes().empty());

  // Number 99 turns the text into a message box owned by the form. The answer has to be queued
  // before the call, because the call shows the box.
  prompter.answer(6);
  form->statusBar().showmsg(QStringLiteral("boxed"), 99);
  ASSERT_EQ(prompter.ownBoxes().size(), 1u);
  EXPECT_EQ(prompter.ownBoxes().front().message, QStringLiteral("boxed"));
  EXPECT_EQ(prompter.ownBoxes().front().title, QStringLiteral("Information"));
  EXPECT_EQ(prompter.ownBoxes().front().color, 0);
  EXPECT_EQ(prompter.ownBoxes().front().ownerId, platform::ui::windowId(form.get()));
}

// Each panel's picture is a little larger than the panel; the bar and its
// panels keep their size however many texts they show, and after the
// window is laid out again.
TEST_F(ManagerStartTest, StatusTextsLeaveTheBarsSizeAsItWas) {
  start();
  auto* bar = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  const QSize barSize = bar->size();
  const QSize panelSize = form->findChild<QLabel*>(QStringLiteral("Panel1"))->size();
  // 1 + i % 3 goes round the three panels: text 0 lands in panel 1, text 1 in panel 2, text 2 in
  // panel 3, and text 19 in panel 2 again.
  for (int i = 0; i < 20; ++i)
    form->statusBar().showmsg(QStringLiteral("text %1").arg(i), 1 + i % 3);
  // Growing by one pixel and shrinking back forces a new layout yet ends at the starting size, so
  // the sizes can be compared exactly.
  form->resize(form->size() + QSize(1, 1));
  form->resize(form->size() - QSize(1, 1));
  QApplication::processEvents();
  EXPECT_EQ(bar->size(), barSize);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Panel1"))->size(), panelSize);
}

TEST_F(ManagerStartTest, StatusTextsOfAnotherWindowAreIgnored) {
  start();
  form->statusBar().showmsg(QStringLiteral("before"), 1);
  for (bool fromStore : {true, false}) {
    SCOPED_TRACE(fromStore ? "store" : "viewer");
    // The flag starts as false and is passed to the handler, so the returned value tells whether
    // the window took the text. Store and viewer raise separate events, and both must check the
    // id.
    const auto raise = [&](qint32 id, const QString& text) {
      bool handled = false;
      if (fromStore) {
        form->cbook()->showMsg.raise(id, text, handled);
      } else {
        form->bookView().cmedia().showMsg.raise(id, text, handled);
      }
      return handled;
    };
    EXPECT_FALSE(raise(form->hwnd() + 1000, QStringLiteral("other window")));
    EXPECT_EQ(panelText(1), QStringLiteral("before"));
    EXPECT_TRUE(raise(form->hwnd(), QStringLiteral("own window")));
    EXPECT_EQ(panelText(1), QStringLiteral("own window"));
    // Puts the starting text back for the second round, which otherwise would find "own window"
    // where it expects "before".
    form->statusBar().showmsg(QStringLiteral("before"), 1);
  }
}

TEST_F(ManagerStartTest, ShowPaneKeepsAtMostOnePaneVisible) {
  start();
  QWidget* frame1 = child("Frame1");
  QWidget* list2 = child("ListView2");
  QWidget* picture3 = form->bookView().cmedia().getControl(QStringLiteral("picture3"));
  ASSERT_NE(picture3, nullptr);
  // The second list comes twice, so a pane that was shown and then hidden is also shown again.
  for (QWidget* pane : {frame1, list2, picture3, list2}) {
    form->display().showPane(pane);
    EXPECT_EQ(frame1->isVisible(), pane == frame1);
    EXPECT_EQ(list2->isVisible(), pane == list2);
    EXPECT_EQ(picture3->isVisible(), pane == picture3);
  }
  // A null pane hides whichever one is showing.
  form->display().showPane(nullptr);
  EXPECT_FALSE(frame1->isVisible() || list2->isVisible() || picture3->isVisible());
}

TEST_F(ManagerStartTest, LayoutFigures) {
  start();
  form->resize(1000, 700);
  // The figures below hold only for a surface of exactly 1000 pixels, so the test stops here if
  // the resize gave another width.
  ASSERT_EQ(form->centralWidget()->width(), 1000);
  // A 500-pixel frame: the bar ends where the frame begins.
  QWidget* bar = child("Frame2");
  bar->move(500 - bar->width(), bar->y());
  form->display().innerResize();
  const auto panels =
      child<QStatusBar>("StatusBar1")->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  // The panels divide the 1000 pixels as 700 + 200 + 100, with nothing left over.
  EXPECT_EQ(panels.at(0)->width(), 700);
  EXPECT_EQ(panels.at(1)->width(), 200);
  EXPECT_EQ(panels.at(2)->width(), 100);
  EXPECT_EQ(child("Frame1")->width(), 500);
  // The folder tree takes 36% of the frame; the file list takes the rest,
  // its border over the tree's last pixel column.
  QWidget* tree = child("tvw2");
  QWidget* files = child("ListView1");
  EXPECT_EQ(tree->x(), 0);
  EXPECT_EQ(tree->width(), 180);
  // 36% of 500 is 180, so the list starts at 180 - 1 = 179 and is 321 wide to end at 500.
  EXPECT_EQ(files->x(), tree->x() + tree->width() - 1);
  EXPECT_EQ(files->x() + files->width(), 500);
  EXPECT_EQ(child("ListView2")->geometry(), child("Frame1")->geometry());
  QWidget* search = child("Picture2");
  // The strip stops one pixel short of the right edge: starting at 300 it is 699 wide and ends at
  // 999.
  EXPECT_EQ(search->width(), 1000 - search->x() - 1);
  EXPECT_EQ(child("Combo4")->x() + child("Combo4")->width(), search->width());
  // One pixel column stays free between the text field and the mode list.
  EXPECT_EQ(child("Text1")->x() + child("Text1")->width(), child("Combo4")->x() - 1);
  EXPECT_EQ(child("tvw1")->y(), search->y() + search->height());
}

TEST_F(ManagerStartTest, ViewerBarDropKeepsTheTreeWithinItsLimits) {
  start();
  QWidget* tree = child("tvw1");
  QWidget* bar = child("Frame2");
  const int width = tree->width();
  const int barLeft = bar->x();
  // The pixels from the tree's left edge to the right edge of the surface, which set the upper
  // limit for its width.
  const int room = form->centralWidget()->width() - tree->x();
  // Each step is written as the wanted width minus the present one. Widths of 30 and room - 100
  // are refused, 31 and room - 101 are accepted, so with a room of 1000 the tree may be 31 to 899
  // pixels wide.
  const struct {
    int xx;
    bool moves;
  } cases[] = {{30 - width, false},
               {31 - width, true},
               {room - 100 - width, false},
               {room - 101 - width, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xx);
    // An accepted drop moves both tree and bar, so each case first puts them back to the same
    // start.
    tree->resize(width, tree->height());
    bar->move(barLeft, bar->y());
    bool handled = false;
    form->cmedia_resize(form->hwnd(), c.xx, handled);
    // A refused drop still counts as handled; only a drop meant for another window is left
    // unhandled, as the last check shows.
    EXPECT_TRUE(handled);
    EXPECT_EQ(tree->width(), c.moves ? width + c.xx : width);
    EXPECT_EQ(bar->x(), c.moves ? barLeft + c.xx : barLeft);
  }
  bool handled = false;
  form->cmedia_resize(form->hwnd() + 1000, 10, handled);
  EXPECT_FALSE(handled);
}

TEST_F(ManagerStartTest, ShowViewItemsNameMissingControls) {
  // Has to exist before start(), because the window makes its controls while loading. It stays in
  // force until the test ends.
  platform::docview::ScopedUnavailable noMedia(platform::docview::ControlKind::MediaPlayer);
  start();
  form->commands().actionNamed(QStringLiteral("menu_ShowWMPFrame"))->trigger();
  EXPECT_EQ(panelText(1), QStringLiteral("wmp1 Is Not Available."));
  form->commands().actionNamed(QStringLiteral("menu_ShowSWFFrame"))->trigger();
  EXPECT_EQ(panelText(1), QStringLiteral("flash1 Is Not Available."));

  form->commands().actionNamed(QStringLiteral("menu_显示文本文档窗口"))->trigger();
  // Showing the text document makes rt1 the viewer's current control inside the visible picture3
  // pane. Showing the search list afterwards leaves the viewer with no current control.
  EXPECT_EQ(form->bookView().cmedia().currentControl(), child("rt1"));
  EXPECT_TRUE(form->bookView().cmedia().getControl(QStringLiteral("picture3"))->isVisible());
  form->commands().actionNamed(QStringLiteral("menu_显示查找列表窗口"))->trigger();
  EXPECT_TRUE(child("ListView2")->isVisible());
  EXPECT_EQ(form->bookView().cmedia().currentControl(), nullptr);
}

TEST_F(ManagerStartTest, DamagedSettingsStillLoadTheWindow) {
  // The values are damaged in different ways: empty, far too large, and letters where a number
  // belongs. The load has to get through all of them in one go.
  start(
      "currDB=\r\nspliterLeft=1000000000\r\nstatusbarBackColor=abc\r\nshowPicBorder=x\r\n"
      "pitureBrowserType=\r\n");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(panelText(1), QString());
  EXPECT_TRUE(child<QTimer>("Timer1")->isActive());
  // A stored position of 1000000000 must be brought back inside the surface, or the splitter could
  // not be reached with the mouse.
  EXPECT_LT(form->display().splitter()->Left(), form->centralWidget()->width());
}

// Each row of the menu table is an entry of the menu bar: in its menu, in
// the table's order, with its caption, shortcut and starting state.
TEST_F(ManagerStartTest, TheMenuBarFollowsItsTable) {
  start();
  const QHash<QString, QStringList> built = menucheck::builtRows(*form->menuBar());
  // The picture border item's caption is set by the load.
  const QHash<QString, QStringList> table =
      menucheck::tableRows(ManagerMenus::kRows, [](const QString& name) {
        return name == u"menu_图片加边框" ? QStringLiteral("Show Pic &Border") : QString();
      });
  // The loop walks only the table's menus, so a surplus menu in the bar is caught by this count. A
  // missing one yields an empty list, which differs from its rows.
  EXPECT_EQ(built.keys().size(), table.keys().size());
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    EXPECT_EQ(built.value(it.key()), it.value()) << "menu " << it.key().toStdString();
  }
  EXPECT_NE(form->commands().actionNamed(QString::fromUtf8(ManagerMenus::kHistoryItem0)), nullptr);
}

// Every entry offered that is not a menu of its own runs a command when
// chosen, and no two entries share a shortcut. The history's first entry is
// only a caption while the history is empty.
TEST_F(ManagerStartTest, EveryMenuEntryDispatchesAndShortcutsAreUnique) {
  start();
  QMenuBar& bar = *form->menuBar();
  // The history's first entry is excused by name; any other entry that runs nothing appears in the
  // list and fails the comparison.
  EXPECT_EQ(menucheck::silentEntries(bar, {QString::fromUtf8(ManagerMenus::kHistoryItem0)}),
            QStringList());
  EXPECT_EQ(menucheck::sharedShortcuts(bar), QStringList());
  // Without this, a bar in which no shortcuts were found at all would also pass the check for
  // shared ones.
  EXPECT_FALSE(menucheck::shortcutOwners(bar).isEmpty());
}

TEST_F(ManagerStartTest, ToolBarButtonsDispatchByKey) {
  start();
  auto* toolbar = child<QToolBar>("Toolbar1");
  QStringList keys;
  int holders = 0;
  for (QAction* action : toolbar->actions()) {
    // A place holder is a widget in the bar and has no key. An action without data would give an
    // empty key too, so the holders are counted separately.
    if (QWidget* widget = toolbar->widgetForAction(action);
        widget && widget->objectName() == u"placeHolder") {
      keys << QString();
      ++holders;
    } else {
      keys << action->data().toString();
    }
  }
  EXPECT_EQ(keys,
            (QStringList{"open", "new", "path", "up", "down", "fullview", "search", "options", "s1",
                         "help", "about", "quit", "", "moviein", "movieout", "", "homepage"}));
  EXPECT_EQ(holders, 2);
  EXPECT_EQ(child<QAction>("moviein")->toolTip(),
            QStringLiteral("Import modia files in selected path to library"));
  EXPECT_EQ(child<QAction>("movieout")->toolTip(),
            QStringLiteral("Restore crypted files in  media class of library"));
  EXPECT_FALSE(child<QAction>("open")->icon().isNull());

  QStringList ran;
  // Replaces two of the tool commands with recorders, so the test sees which keys arrive without
  // running the real work.
  form->commands().setToolCommand(QStringLiteral("up"), [&] { ran << QStringLiteral("up"); });
  form->commands().setToolCommand(QStringLiteral("down"), [&] {
    ran << QStringLiteral("down");
    // The exception must stay inside the command run: the later "Up" still has to work, and the
    // run must not remain busy.
    throw platform::Error(QStringLiteral("failing command"));
  });
  // Keys match whatever their case, and an unknown key does nothing. "UP" records up, "s1" and
  // "nothing" add no entry, "down" records and throws, and "Up" records up again.
  for (const char* key : {"UP", "s1", "nothing", "down", "Up"}) {
    form->commands().toolbarButtonClick(QString::fromLatin1(key));
  }
  EXPECT_EQ(ran, (QStringList{"up", "down", "up"}));
  EXPECT_FALSE(form->statusBar().commandRun().busy());
}

// With the icon theme the project installs, every button shows the theme's
// picture (the drawn marks are the last resort) and has its tip.
TEST_F(ManagerStartTest, ToolBarButtonsShowTheThemesPicturesAndTips) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/") + platform::shell::kDefaultIconTheme +
                         QStringLiteral("/index.theme"))) {
    GTEST_SKIP() << "the default icon theme is not installed";
  }
  // The icon theme settings are process-wide, so they are kept here and put back at the end for
  // the tests that follow.
  const QString theme = QIcon::themeName();
  const QString fallback = QIcon::fallbackThemeName();
  const QStringList paths = QIcon::themeSearchPaths();
  // Clears the current theme name first, so the pictures come from what useDefaultIconTheme sets
  // up. Both steps precede start(), which builds the buttons.
  QIcon::setThemeName(QString());
  platform::shell::useDefaultIconTheme();
  start();
  for (QAction* action : child<QToolBar>("Toolbar1")->actions()) {
    const QString key = action->data().toString();
    if (key.isEmpty() || key == u"s1") continue;
    EXPECT_FALSE(action->toolTip().isEmpty()) << key.toStdString();
    // An icon taken from a theme knows its name, while one drawn from a pixmap has an empty name;
    // that is how the two are told apart.
    EXPECT_FALSE(action->icon().name().isEmpty()) << key.toStdString() << " has a drawn mark";
  }
  for (const char* name : {"Command1", "Command2"}) {
    EXPECT_FALSE(child<QPushButton>(name)->toolTip().isEmpty()) << name;
    EXPECT_FALSE(child<QPushButton>(name)->icon().name().isEmpty()) << name;
  }
  QIcon::setThemeSearchPaths(paths);
  QIcon::setFallbackThemeName(fallback);
  QIcon::setThemeName(theme);
}

TEST_F(ManagerStartTest, SearchDropDownSetsTheModeAndSearches) {
  start();
  auto* combo4 = child<QComboBox>("Combo4");
  // Each search writes its count into panel 1.
  const auto searched = [this] {
    const bool done = panelText(1).endsWith(QStringLiteral(" records found."));
    form->statusBar().showmsg(QString(), 1);
    return done;
  };
  QMenu* dropDown = child<QAction>("search")->menu();
  ASSERT_NE(dropDown, nullptr);
  QStringList entries;
  for (QAction* entry : dropDown->actions()) {
    // All the entries share the key "se"; the caption alone tells which mode was chosen.
    EXPECT_EQ(entry->data().toString(), QStringLiteral("se"));
    entries << entry->text();
  }
  EXPECT_EQ(entries,
            (QStringList{"Search Title", "Search Class", "Search TextDoc", "Search AllDoc"}));
  dropDown->actions().at(1)->trigger();
  EXPECT_EQ(combo4->currentText(), QStringLiteral("Search Class"));
  EXPECT_TRUE(searched());
  // With a key other than "se" the caption is ignored: the mode stays at "Search Class" and no
  // search runs.
  form->commands().toolbarMenuClick(QStringLiteral("other"), QStringLiteral("Search AllDoc"));
  EXPECT_EQ(combo4->currentText(), QStringLiteral("Search Class"));
  EXPECT_FALSE(searched());
  // The button itself searches in the mode already set.
  form->commands().toolbarButtonClick(QStringLiteral("search"));
  EXPECT_TRUE(searched());
}

TEST_F(ManagerStartTest, StopReachesALongCommandWhileItPumps) {
  start();
  auto* stop = child<QPushButton>("CommandStop");
  auto* progress = child<QProgressBar>("ProgressBar1");
  EXPECT_FALSE(stop->isVisible());
  int passes = 0;
  bool refused = false;
  bool wasShown = false;
  // runCommand returns whether the command was run: true for this outer one, false for the one
  // asked for while it is busy.
  const bool ran = form->commands().runCommand([&] {
    form->statusBar().commandRun().showProgress(1000);
    wasShown = stop->isVisible() && progress->isVisible();
    // The limit of 1000 passes ends the loop even if the stop request never arrives, so a failure
    // shows up as a failed check and not as a hang.
    for (; passes < 1000 && !form->statusBar().commandRun().stopRequested(); ++passes) {
      form->statusBar().commandRun().setProgress(passes);
      // Another command asked for meanwhile is refused; Stop gets through.
      if (passes == 3) refused = !form->commands().runCommand([] {});
      // The click is queued, not called directly, so it arrives only if pumpMessages really
      // delivers events during the command.
      if (passes == 5) QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
      platform::ui::pumpMessages();
    }
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(wasShown);
  EXPECT_TRUE(refused);
  // The click is queued in pass 5 and delivered by the pump at the end of a pass; the counter then
  // goes to 6 before the stop is seen, so 6 is the smallest possible count.
  EXPECT_GE(passes, 6);
  EXPECT_LT(passes, 1000);
  EXPECT_FALSE(stop->isVisible());
  EXPECT_FALSE(form->statusBar().commandRun().busy());
}

// A bar of many steps moves with the status texts: a value told between two
// turns is shown at the next turn, or when the command ends, never lost; the
// end is shown at once.
TEST_F(ManagerStartTest, ALongBarShowsEveryValueItWasToldByTheNextTurn) {
  start();
  // Time stands still until the test advances it, which makes the test decide when the next turn
  // is due.
  platform::ui::ManualClock clock;
  platform::ui::setClock(&clock);
  // Declared after the clock and therefore destroyed before it, so the global pointer is cleared
  // while the clock still exists, even if an ASSERT leaves the test early.
  const auto realClock = qScopeGuard([] { platform::ui::setClock(nullptr); });
  auto* progress = child<QProgressBar>("ProgressBar1");
  int shownBeforeTurn = -1;
  int shownAtNextTurn = -1;
  int shownAtLast = -1;
  QList<int> values;
  QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) { values << value; });
  form->commands().runCommand([&] {
    form->statusBar().commandRun().showProgress(100000);
    form->statusBar().showmsg(QStringLiteral("first"), 1);
    // Told in the same turn as "first", so the value is held back and the bar still reads 0.
    form->statusBar().commandRun().setProgress(40000);
    shownBeforeTurn = progress->value();
    // A full turn interval passes, so the next status text brings a turn, and the held 40000 is
    // shown along with it.
    clock.advance(toolkit::CommandRun::kTurnEveryMs);
    form->statusBar().showmsg(QStringLiteral("second"), 1);
    shownAtNextTurn = progress->value();
    form->statusBar().commandRun().setProgress(60000);
    // Replaces the 60000 still being held. Since it equals the maximum it is shown at once,
    // although the clock has not moved.
    form->statusBar().commandRun().setProgress(100000);
    shownAtLast = progress->value();
    form->statusBar().showmsg(QStringLiteral("third"), 1);
    // No turn follows this value, so only the end of the command can bring it to the bar; it must
    // be the last one recorded.
    form->statusBar().commandRun().setProgress(70000);
  });
  EXPECT_EQ(shownBeforeTurn, 0);
  EXPECT_EQ(shownAtNextTurn, 40000);
  EXPECT_EQ(shownAtLast, 100000);
  ASSERT_FALSE(values.isEmpty());
  EXPECT_EQ(values.constLast(), 70000) << "the value held at the end of the command is shown";
  // The last text was also told while the clock stood still, and it too must be in the panel once
  // the command has ended.
  EXPECT_EQ(panelText(1), QStringLiteral("third"));
}

}  // namespace

}  // namespace manager
