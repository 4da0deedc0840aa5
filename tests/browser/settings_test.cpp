/*
 * Feeds the browser window settings files written by the test, then checks what the load made of
 * them and what a save writes back. The text goes through readSettings, which stores it, starts
 * the services and loads a form, and the results are then read from the form's widgets and from
 * the values in Modini, Modinib and ModPublic. One test makes a full round trip, one runs a table
 * of odd values, and one covers the window's place and tree width. The tests that loop must drop
 * the form and release the services after each case, because readSettings starts them afresh.
 */
#include <QGuiApplication>
#include <QScreen>

#include "browser/form_browser.h"
#include "browser/modinib.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/profile/profile.h"
#include "platform/window_services/clock.h"
#include "tests/browser/browser_fixture.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;
using browsertest::Form;

// The window made and read by hand: the start's services on a settings
// file of the test's, then the load's reading of it.
class BrowserSettingsTest : public BrowserStartTest {
 protected:
  // The text must be on disk before the services start and Form_Load reads it. The assignment to
  // form builds the new window before it destroys an old one, so a caller that loops resets form
  // first to avoid two windows at once.
  void readSettings(const QByteArray& text) {
    writeSettings(text);
    ModUI::startServices(ModUI::browserFiles(), {});
    form = std::make_unique<Form>();
    form->Form_Load();
  }
  // A load that breaks off reports its error in this panel, so the tests take an empty text as a
  // load that ran to its end.
  QString panel2() const { return form->statusRow().panelText(2); }
};

// The study-time section comes first, as a save writes it first; its day
// is the test clock's, begun at 08:00, so the load reads it back unchanged.
const QByteArray kStudyTime =
    "[prgControl]\r\nrestTimeLen=90\r\nsegTimeLen=600\r\nillegalEndFlag=0\r\ntheDay=5\r\n"
    "prgStartTime=2026-01-05 08:00:00\r\nprgTimeLen=100\r\n"
    "sprgStartTime=2026-01-05 09:00:00\r\nsprgTimeLen=0\r\n";

// Every key the browser keeps, in the order it writes them, each with a
// value that differs from its default.
QByteArray everyKey(const QString& library) {
  // The result is compared byte for byte with what a save writes, so section order, key order and
  // the CRLF line ends all matter here, not just the values.
  QByteArray text = kStudyTime + "[systemOptions]\r\n";
  const auto line = [&text](const QString& key, const QString& value) {
    text += (key + QLatin1Char('=') + value + QStringLiteral("\r\n")).toUtf8();
  };
  line(QStringLiteral("myDBName"), library);
  // The values avoid the defaults so that a key the load skips shows up in the save. For example
  // wSleep is 9 here and 6 on a first start, and ExplainMode is 1 instead of 0.
  for (const char* pair :
       {"myTabName=tree2", "myNRTabName=nr2", "currWorkPath=/srv/a b", "ddScale=1.5", "wSleep=9",
        "ExplainMode=1", "ExplainPath=/dict", "currIconType=2", "currIconSize=24",
        "TextWinBackPicFile=/pics", "TextWinBackPicStretch=1", "TextWinBackPicSHowTime=30",
        "comResizeMinWidth=12.5", "clzlxCOLOR=1", "cllxCOLOR=2", "clnrCOLOR=3", "readedCOLOR=4"}) {
    text += QByteArray(pair) + "\r\n";
  }
  // Called before the loops below, which take their key names from ModPublic's tables.
  ModPublic::initPublicVars();
  // The table is used from index 1. The value holds a semicolon, as in "ab;cd1", so the round trip
  // also shows that a value is not cut off at one.
  for (int k = 1; k <= 9; ++k)
    line(ModPublic::browserTypeKeys[k], QStringLiteral("ab;cd%1").arg(k));
  // The picture IDs run from 301 to 310, which is why the round trip expects 310 for target 10.
  for (int k = 1; k <= 10; ++k) {
    const QString name = ModPublic::backPicTargets[k].name;
    line(QStringLiteral("Use") + name + QStringLiteral("BackWallPaper"), QStringLiteral("1"));
    line(name + QStringLiteral("BackWallPaperID"), QString::number(300 + k));
  }
  // thumbBackColor holds a width, not a colour: its 120 ends up in Modini::thumbWidth.
  for (const char* pair :
       {"showPicBorder=1", "regShellEx=1", "toolbarShow=0", "toolbarBackColor=11",
        "libTreeViewBackColor=12", "bookListViewBackColor=13", "textBrowserBackColor=14",
        "fullTextBrowserBackColor=15", "searchListViewBackColor=16", "bookmarkListViewBackColor=17",
        "pictureBrowserBackColor=18", "thumbBackColor=120", "menuBackColor=19",
        "statusBarBackColor=20"}) {
    text += QByteArray(pair) + "\r\n";
  }
  // The section's name is derived from the library's path, so it must be built from the same path
  // as myDBName. The tree width has to stay within half the window's, because a wider one is
  // loaded as 200 and would not be written back as 250.
  text += "[" + BrowserSettings::librarySection(library).toUtf8() +
          "]\r\nMaximised=0\r\nLeft=1500\r\nTop=750\r\nWidth=9000\r\nHeight=6000\r\n"
          "tvwDialogWidth=250\r\n";
  int n = 0;
  for (const char* section :
       {"libTreeViewFont", "bookListViewFont", "textBrowserFont", "fullTextBrowserFont",
        "searchListViewFont", "bookmarkListViewFont", "statusBarFont"}) {
    ++n;
    // The running number ties a value to its section: bookmarkListViewFont is sixth, so it gets
    // "Font 6" and colour 106. On is stored as -1 and off as 0.
    text += QByteArray("[") + section + "]\r\nfontName=Font " + QByteArray::number(n) +
            "\r\nfontSize=10.5\r\nfontBold=-1\r\nfontUnderLine=0\r\nfontItalic=-1\r\n"
            "fontStrike=0\r\nfontColor=" +
            QByteArray::number(100 + n) + "\r\n";
  }
  return text;
}

TEST_F(BrowserSettingsTest, EveryKeyIsReadAndWrittenBackUnchangedInItsOrder) {
  // Installs the fixed clock for the scope of the test. The member clock is built before the
  // constructor's body hands out its address, and the destructor's body withdraws that address
  // before the member is destroyed.
  struct TestClock {
    TestClock() { platform::ui::setClock(&clock); }
    ~TestClock() { platform::ui::setClock(nullptr); }
    platform::ui::ManualClock clock{0, QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
  } installed;
  const QString library = writeFile(QStringLiteral("lib.ebl"), "not opened");
  const QByteArray original = everyKey(library);
  prompter.answer(1);  // the stored library is no library
  readSettings(original);
  ASSERT_TRUE(panel2().isEmpty()) << panel2().toStdString();
  EXPECT_EQ(form->settings().textScale(), 1.5f);
  EXPECT_EQ(form->splitter().comResizeMinWidth(), 12.5f);
  EXPECT_EQ(Modinib::currIconSize, 24);
  EXPECT_EQ(Modinib::bookmarkFont.name, QStringLiteral("Font 6"));
  EXPECT_EQ(Modinib::bookmarkBackColor, 17);
  EXPECT_EQ(ModPublic::backPicTargets[10].pictureID, 310);

  // This save goes over the file that was just loaded, and must leave its bytes as they were.
  form->settings().saveSettings();
  EXPECT_EQ(readFile(path(browsertest::kSettingsFile)), original);

  const QString file = path(browsertest::kSettingsFile);
  // With the file gone, the save has to write everything itself. A key it left out could otherwise
  // go unnoticed, since the old text would still hold it.
  ASSERT_TRUE(QFile::remove(file));
  form->settings().saveSettings();
  // A save writes the day's total but not the day's start.
  QByteArray saved = original;
  // The search text spans two neighbouring lines of kStudyTime. If their order there changed,
  // nothing would be replaced and the comparison below would fail.
  saved.replace("theDay=5\r\nprgStartTime=2026-01-05 08:00:00\r\n", "");
  const QString expected = writeFile(QStringLiteral("expected.ini"), saved);
  EXPECT_EQ(platform::profile::sectionNames(file), platform::profile::sectionNames(expected));
  for (const QString& section : platform::profile::sectionNames(expected)) {
    SCOPED_TRACE(section.toStdString());
    EXPECT_EQ(platform::profile::readSection(file, section),
              platform::profile::readSection(expected, section));
  }
}

// One settings text with the check of its outcome, run on a newly started window.
struct EdgeCase {
  const char* name;
  // Appended inside [systemOptions]; a case may open a section of its own, as the font case does.
  QByteArray lines;
  // Runs after the load, while the form and the services still exist.
  std::function<void(Form&)> check;
};

TEST_F(BrowserSettingsTest, StoredValuesAndTheirRules) {
  const std::vector<EdgeCase> cases = {
      {"a first start", "",
       [](Form& form) {
         EXPECT_EQ(Modini::clzlxCOLOR, 255);
         EXPECT_EQ(Modini::cllxCOLOR, 0xFF0000);
         EXPECT_EQ(Modini::clnrCOLOR, 0);
         EXPECT_EQ(Modini::readedCOLOR, 0x00FF00);
         EXPECT_EQ(form.splitter().comResizeMinWidth(), 10.0f);
         EXPECT_EQ(ModPublic::wSleep, 6);
         EXPECT_EQ(ModPublic::explainMode, 0);
         EXPECT_EQ(ModPublic::explainPath, platform::locations::appPath() + QStringLiteral("data"));
         EXPECT_EQ(form.settings().textScale(), 1.0f);
         EXPECT_EQ(Modini::menuBackColor, 0xFFFF80);
         EXPECT_EQ(Modini::statusbarBackColor, 0xEC93BD);
         EXPECT_EQ(Modini::toolbarBackColor, 0xEC93BD);
         EXPECT_EQ(Modini::pictureBackColor, 0);
         EXPECT_EQ(Modini::thumbWidth, 60);
         EXPECT_EQ(ModPublic::toolbarShow, 1);
         // The text colours have no fixed default: they are expected to match what the rt1 box
         // itself reports.
         EXPECT_EQ(Modini::textBackColor,
                   form.findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))->BackColor());
         EXPECT_EQ(Modini::textFont.color,
                   form.findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))->SelColor());
         EXPECT_EQ(Modini::libraryFont.color, Modini::kColorNotSet);
         EXPECT_TRUE(Modini::libraryFont.name.isEmpty());
       }},
      {"a number followed by letters ends the reading", "wSleep=5abc\r\nExplainMode=1\r\n",
       [](Form& form) {
         // The error at "5abc" ends the load, so the ExplainMode line after it has no effect. Had
         // it been read the mode would be 1, and a completed load without the key gives 0, so 2
         // can only be the preset.
         EXPECT_EQ(form.statusRow().panelText(2), QStringLiteral("getIni: Type mismatch"));
         // Not read: it keeps the start's preset.
         EXPECT_EQ(ModPublic::explainMode, 2);
         EXPECT_EQ(ModPublic::wSleep, 6);
       }},
      {"halves round to even", "wSleep=6.5\r\nExplainMode=1.5\r\nddScale=.5\r\n",
       [](Form& form) {
         // The two halves together pin the rule: 6.5 goes down to 6 and 1.5 goes up to 2. Rounding
         // up would give 7 for the first, and cutting off would give 1 for the second.
         EXPECT_EQ(ModPublic::wSleep, 6);
         EXPECT_EQ(ModPublic::explainMode, 2);
         EXPECT_EQ(form.settings().textScale(), 0.5f);
         EXPECT_TRUE(form.statusRow().panelText(2).isEmpty());
       }},
      {"a stored node colour of 0 keeps the preset",
       "clzlxCOLOR=0\r\ncllxCOLOR=abc\r\nreadedCOLOR=7\r\n",
       [](Form&) {
         // The "abc" is treated like the 0 and does not end the load as "5abc" does for wSleep,
         // since readedCOLOR after it still arrives as 7.
         EXPECT_EQ(Modini::clzlxCOLOR, 255);
         EXPECT_EQ(Modini::cllxCOLOR, 0xFF0000);
         EXPECT_EQ(Modini::readedCOLOR, 7);
       }},
      {"a thumbnail width of 5", "thumbBackColor=5\r\n",
       [](Form&) { EXPECT_EQ(Modini::thumbWidth, 60); }},
      {"a thumbnail width of 500", "thumbBackColor=500\r\n",
       [](Form&) { EXPECT_EQ(Modini::thumbWidth, 60); }},
      {"a thumbnail width of 120", "thumbBackColor=120\r\n",
       [](Form&) { EXPECT_EQ(Modini::thumbWidth, 120); }},
      {"the dictionary folder under either spelling", "explainPath=/dict\r\n",
       [](Form&) { EXPECT_EQ(ModPublic::explainPath, QStringLiteral("/dict")); }},
      {"a colour that is no number", "libTreeViewBackColor=abc\r\nmenuBackColor=abc\r\n",
       [](Form&) {
         // Text that is no number must not turn into colour 0: the menu keeps its default and the
         // tree gets some other colour.
         EXPECT_EQ(Modini::menuBackColor, 0xFFFF80);
         EXPECT_NE(Modini::libraryBackColor, 0);
       }},
      {"a font size of 1e30 and a blank text colour",
       "[textBrowserFont]\r\nfontName=Serif\r\nfontSize=1e30\r\nfontBold=-1\r\nfontColor=\r\n",
       [](Form& form) {
         // The unusable size becomes 0 without harming its neighbours: name and weight are still
         // read, and the blank colour falls back to that of rt1.
         EXPECT_EQ(Modini::textFont.name, QStringLiteral("Serif"));
         EXPECT_EQ(Modini::textFont.size, 0.0f);
         EXPECT_EQ(Modini::textFont.bold, -1);
         EXPECT_EQ(Modini::textFont.color,
                   form.findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))->SelColor());
       }},
      {"a line of 100,000 characters",
       "TextWinBackPicFile=" + QByteArray(100000, 'x') + "\r\nwSleep=3\r\n",
       [](Form&) {
         // The wSleep line after the long one shows that the reader finds the next line start
         // correctly.
         EXPECT_EQ(ModPublic::textWinBackPicFile.size(), 100000);
         EXPECT_EQ(ModPublic::wSleep, 3);
       }},
      {"bytes not in UTF-8", "currWorkPath=\xb2\xe2\xca\xd4\r\nwSleep=4\r\n",
       [](Form& form) {
         // The first byte, 0xb2, cannot begin a UTF-8 character, so the bytes are read in the
         // Chinese encoding instead, where these four make two characters.
         EXPECT_EQ(form.libraryOpener().workPath(), QStringLiteral("测试"));
         EXPECT_EQ(ModPublic::wSleep, 4);
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray text = "[systemOptions]\r\nregShellEx=1\r\n";
    text += c.lines;
    readSettings(text);
    c.check(*form);
    // The window goes before the services it was started on, and both go before the next case
    // starts them again.
    form.reset();
    ModUI::releaseServices();
  }
}

TEST_F(BrowserSettingsTest, TheWindowPlaceAndTreeWidthOfTheLibrarySection) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QByteArray lines;
    int treeWidth;
  };
  // 200 is the fallback width: it replaces 5000, which is over half the window, as well as 0 and a
  // missing key, while 150 is kept. The last case repeats Left, Top and Height from the shared
  // text, and no check depends on which of them wins.
  const Case cases[] = {
      {"a tree wider than half the window", "Width=9000\r\ntvwDialogWidth=5000\r\n", 200},
      {"no tree width", "Width=9000\r\ntvwDialogWidth=0\r\n", 200},
      {"a tree width that fits", "Width=9000\r\ntvwDialogWidth=150\r\n", 150},
      {"a width of 10^9", "Left=0\r\nTop=0\r\nWidth=1000000000\r\nHeight=6000\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    readSettings("[systemOptions]\r\nregShellEx=1\r\n[]\r\nLeft=150\r\nTop=150\r\nHeight=4500\r\n" +
                 c.lines);
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("Pictvw1"))->width(), c.treeWidth);
    // A stored width of 10^9 must be cut to the screen, or to 835 where the screen is narrower
    // than that.
    EXPECT_LE(form->width(), std::max(screen.width(), 835));
    EXPECT_TRUE(panel2().isEmpty());
    form.reset();
    ModUI::releaseServices();
  }
}

}  // namespace

}  // namespace browser
