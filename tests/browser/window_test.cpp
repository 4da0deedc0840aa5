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
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "browser/form_browser.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "platform/error.h"
#include "platform/window_services/colorref.h"
#include "store/ctreebook.h"
#include "tests/browser/browser_fixture.h"
#include "toolkit/form_load.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace {

using browsertest::BrowserStartTest;
using browsertest::Form;

template <typename T>
bool is(QObject* object) {
  return dynamic_cast<T*>(object) != nullptr;
}

struct ControlCase {
  const char* name;
  bool (*kind)(QObject*);
  const char* text;  // caption, text or tool tip; null: not checked
  bool visible;
};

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
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(c.kind(object));
    if (c.text) {
      EXPECT_EQ(textOf(object), QString::fromUtf8(c.text));
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      EXPECT_EQ(widget->isVisible(), c.visible);
    }
  }
  EXPECT_EQ(form->timer1()->interval(), 2000);
  auto* bookmarks = child<toolkit::ReportListView>(QStringLiteral("ListView3"));
  ASSERT_EQ(bookmarks->columnCount(), 3);
  EXPECT_EQ(bookmarks->headerItem()->text(2), QStringLiteral("Position In Library"));
  EXPECT_EQ(form->font().family(), QStringLiteral("Times New Roman"));
  EXPECT_EQ(form->font().pointSizeF(), 10.5);
  EXPECT_EQ(platform::ui::colorRefFromColor(form->palette().color(form->backgroundRole())),
            0x00C0C0C0);
  EXPECT_FALSE(form->windowIcon().isNull());
  ASSERT_NE(form->cmedia(), nullptr);
  EXPECT_FALSE(form->cmedia()->docEditable());
  EXPECT_EQ(form->cmedia()->ctlNameID(), 11);
  EXPECT_NE(form->Picture3(), nullptr);
  EXPECT_EQ(form->cbooks(), form->cbook());
  EXPECT_EQ(form->cbook()->ihwnd(), form->hwnd());
}

struct MenuCase {
  const char* menu;  // "" for the menu bar
  const char* name;  // "" for a separator
  const char* caption;
  const char* shortcut;
  bool visible;
};

#define SEP(menu) \
  { menu, "", "", "", true }

// The menu bar in its order: each menu's entries, separators included.
const MenuCase kMenus[] = {
    {"", "pmenu", "&Library", "", true},
    {"pmenu", "menu_去上级目录", "Go Parent Node", "Ctrl+S", true},
    {"pmenu", "menu_去下一目录", "Go Parent Next", "Ctrl+X", true},
    {"pmenu", "menu_标为已读", "Mark Me Readed", "Ctrl+R", true},
    {"pmenu", "menu_标为未读", "Mark Me Not Readed", "Ctrl+T", true},
    {"pmenu", "menu_刷新节点", "Refresh Selected Node", "Ctrl+U", true},
    {"pmenu", "menu_全屏幕浏览", "Full Screen Show", "Ctrl+F", true},
    {"pmenu", "menu_用notepad打开", "Open Me With OS ", "Ctrl+W", true},
    {"pmenu", "menu_列表选定类型tvw1", "List Selected Class", "", true},
    SEP("pmenu"),
    {"pmenu", "menu_更改书库口令", "Change Library Password", "Ctrl+L", true},
    {"pmenu", "menu_更改当前书类口令", "Change Class Passwd", "Ctrl+P", true},
    {"pmenu", "menu_打开书库文件", "Open A Book Lib", "Ctrl+O", true},
    {"pmenu", "menu_选择书库文件", "Select Book Lib", "", true},
    {"pmenu", "menu_showListview", "Show ListView", "", true},
    {"pmenu", "menu_bookNotes", "Book Notes", "", true},
    {"pmenu", "menu_阅读定位3455", "Read Position", "", true},
    {"pmenu", "menu_其他dd", "Quition Test Library", "", true},
    SEP("pmenu"),
    {"pmenu", "menu_QuitAll", "&Quit", "", true},
    {"pmenu", "menu_图标大小zz", "图标大小", "", false},
    {"menu_选择书库文件", "menu_历史书库文件s(0)", "Book Lib In History", "", true},
    {"menu_showListview", "Show Book Doc ListView", "Show Book Doc ListView", "Ctrl+Ins", true},
    {"menu_showListview", "Show Search Doc ListView", "Show Search Doc ListView", "Shift+Ins",
     true},
    {"menu_showListview", "Show Flash Frame", "Show Flash Frame", "", true},
    {"menu_showListview", "Show WebBrowser Frame", "Show WebBrowser Frame", "", true},
    {"menu_showListview", "Show WMPlayer Frame", "Show WMPlayer Frame", "", true},
    {"menu_showListview", "Show DOC Frame", "Show DOC Frame", "", true},
    {"menu_showListview", "Show Text Frame", "Show Text Frame", "", true},
    {"menu_showListview", "Show PDF Frame", "Show PDF Frame", "", true},
    {"menu_bookNotes", "Show Text Note", "Show Text Note", "", true},
    {"menu_bookNotes", "Show File Note", "Show File Note", "", true},
    {"menu_bookNotes", "Notes Browser and Edit", "Notes Browser and Edit", "", true},
    {"menu_阅读定位3455", "Go To Link 1", "Go To Link 1", "", true},
    {"menu_阅读定位3455", "Go To Link 2", "Go To Link 2", "", true},
    {"menu_阅读定位3455", "Go To Link 3", "Go To Link 3", "", true},
    SEP("menu_阅读定位3455"),
    {"menu_阅读定位3455", "Add Bookmark", "Add Bookmark", "F3", true},
    {"menu_阅读定位3455", "Position by Bookmark", "Position by Bookmark", "F4", true},
    SEP("menu_阅读定位3455"),
    {"menu_阅读定位3455", "menu_undo1", "Roll Back Selection", "Ctrl+Z", true},
    {"menu_阅读定位3455", "menu_liblist", "Lib List and Select", "", true},
    {"menu_其他dd", "menu_题库答题", "Answer Quition", "", true},
    {"menu_其他dd", "menu_试卷生成", "Create Test Paper", "", true},
    {"menu_图标大小zz", "小号", "小号", "", true},
    {"menu_图标大小zz", "中号", "中号", "", true},
    {"menu_图标大小zz", "大号", "大号", "", true},
    {"", "tmenu", "&Picture", "", true},
    {"tmenu", "menu_图像扩展", "&Original Size", "", true},
    {"tmenu", "menu_图片加边框", "Show Pic &Border", "", true},
    {"tmenu", "menu_全屏浏览", "&Show Pic in Full Screen", "", true},
    {"tmenu", "menu_浏览缩略图jpg", "&Thumbnail", "", true},
    {"tmenu", "menu_设为桌面墙纸", "Set as Desk &Wallpaper", "", true},
    {"tmenu", "menu_exportPicToFile", "&Export The Picture to File", "", true},
    {"", "menu_bmMenu", "&Bookmark", "", true},
    {"menu_bmMenu", "menu_bm去到选定书签", "&Go To Selected Bookmark", "Ctrl+G", true},
    {"menu_bmMenu", "menu_bm标签改名", "Re&name Bookmark", "Ctrl+N", true},
    {"menu_bmMenu", "menu_bm返回", "&Return", "Ctrl+Q", true},
    SEP("menu_bmMenu"),
    {"menu_bmMenu", "menu_bm删除选定", "&Delete Selected", "Del", true},
    {"menu_bmMenu", "menu_bm全选", "&Select All", "Ctrl+A", true},
    {"menu_bmMenu", "menu_bm删除所有", "Delete All", "", true},
    {"", "menu_other", "&Other", "", true},
    {"menu_other", "menu_关于本程序", "&About ...", "", true},
    {"menu_other", "menu_设置参数", "&Options", "", true},
    {"menu_other", "menu_homepage", "&Home Page", "", true},
    {"menu_other", "menu_usermanual", "&User Manual", "", true},
    {"", "menu_隐藏工具条", "&Hide ToolBar", "", true},
};

#undef SEP

QList<QAction*> entriesOf(Form& form, const QString& menu) {
  if (menu.isEmpty()) return form.menuBar()->actions();
  QMenu* owner = form.menuNamed(menu);
  return owner ? owner->actions() : QList<QAction*>();
}

// Each panel's picture is a little larger than the panel; the bar and its
// panels keep their size however many texts they show.
TEST_F(BrowserStartTest, StatusTextsLeaveTheBarsSizeAsItWas) {
  startRegistered();
  auto* bar = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  form->showmsg(QStringLiteral("first"), 1);
  QApplication::processEvents();
  const QRect barGeometry = bar->geometry();
  const QSize panelSize = form->findChild<QLabel*>(QStringLiteral("Panel1"))->size();
  for (int i = 0; i < 20; ++i) form->showmsg(QStringLiteral("text %1").arg(i), 1 + i % 3);
  QApplication::processEvents();
  EXPECT_EQ(bar->geometry(), barGeometry);
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Panel1"))->size(), panelSize);
}

TEST_F(BrowserStartTest, EveryMenuEntryInItsPlaceWithItsCaptionAndShortcut) {
  startRegistered();
  QHash<QString, int> position;
  QSet<QString> shortcuts;
  for (const MenuCase& c : kMenus) {
    const QString menu = QString::fromUtf8(c.menu);
    SCOPED_TRACE(std::string(c.menu) + " / " + c.name);
    const QList<QAction*> entries = entriesOf(*form, menu);
    const int at = position[menu]++;
    ASSERT_LT(at, entries.size());
    QAction* entry = entries.at(at);
    if (*c.name == '\0') {
      EXPECT_TRUE(entry->isSeparator());
      continue;
    }
    EXPECT_EQ(entry->objectName(), QString::fromUtf8(c.name));
    EXPECT_EQ(entry->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(entry->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    EXPECT_EQ(entry->isVisible(), c.visible);
    if (!entry->shortcut().isEmpty()) {
      EXPECT_EQ(entry->shortcutContext(), Qt::WindowShortcut);
      EXPECT_FALSE(shortcuts.contains(entry->shortcut().toString()));
      shortcuts.insert(entry->shortcut().toString());
    }
  }
  for (auto it = position.cbegin(); it != position.cend(); ++it) {
    EXPECT_EQ(entriesOf(*form, it.key()).size(), it.value()) << it.key().toStdString();
  }
  EXPECT_TRUE(form->actionNamed(QStringLiteral("menu_历史书库文件s(0)"))->data().isNull());
}

TEST_F(BrowserStartTest, TheToolBarAndBorderCaptionsFollowTheSettings) {
  startRegistered("toolbarShow=0\r\nshowPicBorder=1\r\n");
  EXPECT_FALSE(child(QStringLiteral("Toolbar1"))->isVisible());
  EXPECT_EQ(form->actionNamed(QStringLiteral("menu_隐藏工具条"))->text(),
            QStringLiteral("&Show ToolBar"));
  EXPECT_EQ(form->actionNamed(QStringLiteral("menu_图片加边框"))->text(),
            QStringLiteral("Hide Pic &Border"));
}

TEST_F(BrowserStartTest, QuitClosesTheWindowAndEndsTheProgram) {
  startRegistered();
  form->actionNamed(QStringLiteral("menu_QuitAll"))->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(cini, nullptr);
  EXPECT_EQ(form->cbook(), nullptr);
  EXPECT_EQ(form->cmedia(), nullptr);
  EXPECT_FALSE(form->timer1()->isActive());
}

TEST_F(BrowserStartTest, ALoadFailingAtAStepSkipsTheRestAndSaysSo) {
  writeSettings("[systemOptions]\r\nregShellEx=1\r\n");
  ModUI::startServices(ModUI::browserFiles(), {});
  for (int failing : {4, 11, 24}) {
    SCOPED_TRACE(failing);
    form = std::make_unique<Form>();
    Form::splash().show();
    std::vector<int> ran;
    form->setLoadStepHook([&](int step) {
      ran.push_back(step);
      if (step == failing) throw platform::Error(QStringLiteral("step failed"));
    });
    form->Form_Load();
    EXPECT_EQ(ran.back(), failing);
    EXPECT_EQ(form->panelText(2), QStringLiteral("form load error: step failed"));
    EXPECT_FALSE(form->timer1()->isActive());
    EXPECT_FALSE(Form::splash().isVisible());
    form.reset();
  }
}

TEST_F(BrowserStartTest, TheTreeKeepsItsExpandMarksClickable) {
  startRegistered();
  auto* tree = child<toolkit::TreeView>(QStringLiteral("tvw1"));
  tree->show();
  tree->add({}, QStringLiteral("1id"), QStringLiteral("Top"));
  tree->add(QStringLiteral("1id"), QStringLiteral("2id"), QStringLiteral("Child"));
  EXPECT_GE(tree->indentation(), 8);
  const QModelIndex index = tree->model()->index(0, 0);
  const QRect row = tree->visualRect(index);
  ASSERT_FALSE(tree->isExpanded(index));
  // The expand mark lies in the indentation left of the node's row.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                    QPoint(row.left() - tree->indentation() / 2, row.center().y()));
  EXPECT_TRUE(tree->isExpanded(index));
}

}  // namespace

namespace {

// A long command shows its bar and Stop in the status row, left of the
// history box and the full-screen button; Stop reaches the command while it
// lets messages run, another command is refused meanwhile, and both hide at
// its end.
TEST_F(BrowserStartTest, ALongCommandShowsItsBarAndStopClearOfTheHistoryBox) {
  startRegistered();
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
  const bool ran = form->runCommand([&] {
    run.showProgress(1000);
    shown = stop->isVisible() && progress->isVisible();
    stopPlace = stop->geometry();
    barPlace = progress->geometry();
    for (; passes < 1000 && !run.stopRequested(); ++passes) {
      run.setProgress(passes);
      if (passes == 3) refused = !form->runCommand([] {});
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
  for (const QRect& place : {stopPlace, barPlace}) {
    EXPECT_GE(place.x(), 0);
    EXPECT_EQ(place.y(), history.y());
    for (const char* name : {"Combo1", "Command4"})
      EXPECT_FALSE(place.intersects(child(QString::fromLatin1(name))->geometry())) << name;
  }
  EXPECT_FALSE(stopPlace.intersects(barPlace));
}

}  // namespace
