/*
 * Drives the options dialog through its child widgets, found by object name, and checks the
 * controls, the global settings in Modini, Modinib and ModPublic, and the settings file behind
 * cini. A test starts the browser with settings lines, builds the dialog on top, scripts the
 * answer to a prompt before the click that raises it, and then reads the state back. Edits take
 * different routes, and the tests keep them apart: some are stored as they are made, others wait
 * for "&save" or OK. Because the settings are global and outlive a dialog, the fixture's teardown
 * resets several of them. Where the order of calls into the main window matters, a spy takes the
 * place of the real form.
 */
#include "browser/form_broser_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>

#include "browser/modinib.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/window_services/colorref.h"
#include "study/mod_rest_time.h"
#include "tests/browser/browser_fixture.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;
using platform::ui::colorFromOle;
using testsupport::ScriptedPrompter;

// The main window as the dialog calls it, noting each call.
class MainWindowSpy : public toolkit::MainWindow {
 public:
  // These overrides report success through note(), so a caller that looks at the result sees no
  // failure.
  bool setAllFont() override { return note("setAllFont"); }
  bool setAllBackColor() override { return note("setAllBackColor"); }
  bool setAllBackWallPaper() override { return note("setAllBackWallPaper"); }
  bool clearBackPic() override { return note("clearBackPic"); }
  // The box belongs to the spy, so a test can put a picture into it and see afterwards whether the
  // dialog took it out.
  toolkit::PictureBox* Picture3() override { return &picture3; }
  // Holds the calls in the order they came. Nothing here empties it, so a test that repeats an
  // action clears it first.
  QStringList calls;
  toolkit::PictureBox picture3;

 private:
  // Repeated calls are kept, so comparing the whole list also shows that nothing was called twice.
  bool note(const char* call) {
    calls << QString::fromLatin1(call);
    return true;
  }
};

// Owns the dialog and the spy, and gives short ways to reach controls by name. A test calls open()
// or openOnSpy() first, since the helpers below use the dialog without creating it.
class OptionsDialogTest : public BrowserStartTest {
 protected:
  // The order matters: the dialog stands on the started browser and goes first, then the main form
  // pointer leaves the spy, which dies with the fixture, and after that the base class winds down.
  void TearDown() override {
    dialog.reset();
    // After open() the pointer is not the spy and is left as it is.
    if (toolkit::mainForm() == &spy) toolkit::setMainForm(form.get());
    BrowserStartTest::TearDown();
    // Targets count from 1, so entry 0 is left out. The name stays and the two fields after it go
    // back to 0.
    for (int entry = 1; entry <= ModPublic::backPicTargetCount; ++entry) {
      ModPublic::backPicTargets[entry] = {ModPublic::backPicTargets[entry].name, 0, 0};
    }
    // A chosen font goes into this record at once and survives Cancel, so it would otherwise
    // outlive the test that chose it.
    Modini::libraryFont = Modini::fontRec{};
    ModPublic::textWinBackPicFile.clear();
    ModPublic::textWinBackPicShowTime = 0;
  }

  // The browser started with `systemOptions` lines, and the dialog loaded
  // on it (not shown unless asked).
  void open(const QByteArray& systemOptions = {}) {
    // The settings have to be in place before the dialog is built, because its controls are
    // already filled from them when the constructor returns.
    startRegistered(systemOptions);
    dialog = std::make_unique<FormBroserParam>();
  }
  // The same with the spy as the main window the dialog calls.
  void openOnSpy(const QByteArray& systemOptions = {}) {
    startRegistered(systemOptions);
    // Installed after the start and before the dialog exists, so the list holds what the dialog
    // calls and not what the start did.
    toolkit::setMainForm(&spy);
    dialog = std::make_unique<FormBroserParam>();
  }

  template <typename T = QWidget>
  T& in(const char* name) const {
    // findChild() searches the whole tree below the dialog and matches name and type together, so
    // a control of another class under the same name counts as not found.
    T* found = dialog->findChild<T*>(QString::fromUtf8(name));
    // Throwing lets callers use the reference unchecked; googletest reports the exception as a
    // failure of the test, with the control's name in it.
    if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *found;
  }
  // QPushButton::click() does nothing on a disabled button, so a test that wants the handler of a
  // disabled button has to call it on the dialog.
  void click(const char* button) { in<QPushButton>(button).click(); }
  // setText() replaces the whole text and emits textChanged, not textEdited; with the same text as
  // before it emits nothing.
  void type(const char* box, const QString& text) { in<QLineEdit>(box).setText(text); }
  QString statusText() const {
    return dialog->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage();
  }
  // The ids of the thumbnails shown, in order.
  QStringList shownThumbs() const {
    QStringList ids;
    // The range is one full page, 0 to 77. isHidden() is asked instead of isVisible(), since the
    // latter is false for every child of a dialog that was not shown.
    for (int n = 0; n < 78; ++n) {
      auto* pic = dialog->findChild<QLabel*>(QStringLiteral("Pics(%1)").arg(n));
      if (pic != nullptr && !pic->isHidden()) {
        ids << pic->property(Modsysapi::kTagProperty).toString();
      }
    }
    return ids;
  }
  QFrame& frame() const { return in<QFrame>("Shape1"); }
  // Takes the position on the page, not the picture ID. With 78 to a page from 301 on, position 14
  // of page 1 is ID 315 and position 3 of page 2 is 379 + 3 = 382.
  QLabel& thumb(int n) const { return in<QLabel>(QStringLiteral("Pics(%1)").arg(n).toUtf8()); }
  // Moves the index first, so the handler finds the new choice. Positions count from 0 and targets
  // from 1: position 4 is backPicTargets[5].
  void chooseTarget(int position) {
    auto& combo = in<QComboBox>("Combo2");
    combo.setCurrentIndex(position);
    dialog->Combo2_Click();
  }
  // Leaves cini on this section and key. A key that was not written reads as an empty text, which
  // the tests use to show that nothing was stored.
  QString storedOption(const char* key) const {
    cini->setSection(QStringLiteral("systemOptions"));
    cini->setKey(QString::fromLatin1(key));
    return cini->Value();
  }

  // Declared before the dialog, so that it is destroyed after it and the dialog cannot outlive the
  // main window it calls.
  MainWindowSpy spy;
  std::unique_ptr<FormBroserParam> dialog;
};

TEST_F(OptionsDialogTest, AModalFixedDialogOfFourPagesOpeningOnBackPicture) {
  open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Options"));
  EXPECT_TRUE(dialog->isModal());
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_EQ(dialog->font().family(), QStringLiteral("Tahoma"));
  EXPECT_DOUBLE_EQ(dialog->font().pointSizeF(), 10.5);
  // Copies of a QIcon share their cache key, so equal keys mean the main form's own icon and not a
  // similar one.
  EXPECT_EQ(dialog->windowIcon().cacheKey(), form->windowIcon().cacheKey());
  auto& tabs = in<QTabWidget>("sstab1");
  ASSERT_EQ(tabs.count(), 4);
  const char* const names[] = {"&Font", "&BackColor", "&Options", "Back &Picture"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs.tabText(i), QString::fromLatin1(names[i]));
    auto& page = in<toolkit::PictureBox>(QStringLiteral("Pict(%1)").arg(i).toUtf8());
    // Ties the numbering together: Pict(n) has to lie on tab n.
    EXPECT_TRUE(tabs.widget(i)->isAncestorOf(&page));
    // Its wallpaper comes once drawn off the window thread.
    QTRY_VERIFY(!page.picture().isNull());
  }
  EXPECT_EQ(tabs.currentIndex(), 3);
  EXPECT_EQ(in<QPushButton>("Command20").text(), QStringLiteral("&OK"));
  EXPECT_EQ(in<QPushButton>("Command19").text(), QStringLiteral("&Cancel"));
  EXPECT_EQ(in<QPushButton>("Command13").text(), QStringLiteral("&save"));

  // Button, caption and sample label. The label numbers do not follow from the button numbers, so
  // the pairs are spelled out; the blank at the end of "statusBar " belongs to the caption.
  const char* const fontButtons[][3] = {
      {"Command1", "LibTreeView", "Label1"},       {"Command2", "textBrowser", "Label2"},
      {"Command3", "Full TextBrowser", "Label3"},  {"Command11", "BoolListView", "Label11"},
      {"Command21", "search ListView", "Label23"}, {"Command17", "bookmark ListView", "Label29"},
      {"Command25", "statusBar ", "Label35"},
  };
  for (const auto& row : fontButtons) {
    EXPECT_EQ(in<QPushButton>(row[0]).text(), QString::fromLatin1(row[1]));
    EXPECT_EQ(in<QLabel>(row[2]).text(), QStringLiteral("VORN")) << row[2];
  }
  // These are OLE colours with red in the lowest byte: 255 is red, 0xFF0000 blue, and 0xFFFF80 has
  // red 0x80 with green and blue 0xFF.
  const std::pair<const char*, std::int32_t> colours[] = {
      {"Label33", 0xFFFF80}, {"Label36", 0xEC93BD}, {"Label26", 0xEC93BD},
      {"Label7", 255},       {"Label8", 0xFF0000},  {"Label10", 0x00FF00}};
  for (const auto& [label, colour] : colours) {
    EXPECT_EQ(in<QLabel>(label).text(), QStringLiteral("color style"));
    EXPECT_EQ(in<QLabel>(label).palette().color(QPalette::Window), colorFromOle(colour)) << label;
  }
  // No expectation is needed here, as in() throws when a name is missing.
  for (const char* option : {"Option1(2)", "Option2(1)", "Option3(2)", "Option4(1)"}) in(option);
  EXPECT_EQ(in<QRadioButton>("Option2(1)").text(), QStringLiteral("Internal + Icon File"));

  auto& combo1 = in<QComboBox>("Combo1");
  ASSERT_EQ(combo1.count(), 9);
  EXPECT_EQ(combo1.itemText(1), QStringLiteral("pitureBrowserType"));
  // The item data is the type number, one above the position, so the last item at position 8
  // carries 9. In the same way position 0 is type 1, whose extensions fill Text11 on opening.
  EXPECT_EQ(combo1.itemData(8).toInt(), 9);
  EXPECT_EQ(in<QLineEdit>("Text11").text(), ModPublic::browserTypeExts[1]);

  auto& combo2 = in<QComboBox>("Combo2");
  ASSERT_EQ(combo2.count(), 10);
  EXPECT_EQ(combo2.currentText(), QStringLiteral("textBox"));
  EXPECT_EQ(combo2.itemText(9), QStringLiteral("toolBar"));
  EXPECT_EQ(in<QCheckBox>("CheckBackPic").text(), QStringLiteral("Use textBox Back Picture"));
  EXPECT_EQ(in<QLabel>("Label25").text(), QStringLiteral("Select:"));
  EXPECT_EQ(in<QLabel>("Label24").text(), QStringLiteral("Picture ID:"));
  EXPECT_EQ(in<QLineEdit>("TextBackPic").font().family(), QStringLiteral("新宋体"));
  EXPECT_EQ(frame().size(), QSize(39, 38));
  EXPECT_TRUE(frame().isHidden());
}

// The "&Options" page shows the settings; edits neither saved nor
// confirmed give way to the settings when the tab is chosen again. A value
// that names no button leaves its group as it was.
TEST_F(OptionsDialogTest, TheOptionsPageShowsTheSettingsAgainWhenItsTabIsChosen) {
  // The bracketed header inside the text begins a new section, so the two lengths after it are not
  // part of systemOptions.
  open(
      "ExplainMode=2\r\nexplainPath=/srv/dict\r\ncurrIconType=2\r\ncurrIconSize=48\r\n"
      "TextWinBackPicFile=/srv/Pics\r\nTextWinBackPicStretch=-1\r\nTextWinBackPicSHowTime=30\r\n"
      "[prgControl]\r\nsegTimeLen=90\r\nrestTimeLen=120\r\n");
  // Button indexes and stored numbers do not always agree: mode 2 is Option1(2), but icon type 2
  // is Option2(1), and size 48 is Option3(2).
  EXPECT_TRUE(in<QRadioButton>("Option1(2)").isChecked());
  EXPECT_EQ(in<QLineEdit>("Text3").text(), QStringLiteral("/srv/dict"));
  EXPECT_TRUE(in<QRadioButton>("Option2(1)").isChecked());
  EXPECT_TRUE(in<QRadioButton>("Option3(2)").isChecked());
  EXPECT_EQ(in<QLineEdit>("Text4").text(), QStringLiteral("/srv/Pics"));
  // A stored -1 counts as true and selects Option4(0), the stretch button.
  EXPECT_TRUE(in<QRadioButton>("Option4(0)").isChecked());
  EXPECT_EQ(in<QLineEdit>("Text5").text(), QStringLiteral("30"));
  // Text1 shows segTimeLen divided by 60, so 90 appears as 1.5, while Text2 shows restTimeLen as
  // it is stored.
  EXPECT_EQ(in<QLineEdit>("Text1").text(), QStringLiteral("1.5"));
  EXPECT_EQ(in<QLineEdit>("Text2").text(), QStringLiteral("120"));

  type("Text3", QStringLiteral("elsewhere"));
  in<QRadioButton>("Option1(0)").click();
  EXPECT_FALSE(in<QRadioButton>("Option1(2)").isChecked());
  // No button stands for 7, so the reload has nothing to select and the click on Option1(0)
  // survives, while Text3 goes back to its setting.
  ModPublic::explainMode = 7;
  // The dialog opens on tab 3, so this is a real change; setting the index already current would
  // emit no signal.
  in<QTabWidget>("sstab1").setCurrentIndex(2);
  EXPECT_EQ(in<QLineEdit>("Text3").text(), QStringLiteral("/srv/dict"));
  EXPECT_TRUE(in<QRadioButton>("Option1(0)").isChecked());
}

TEST_F(OptionsDialogTest, FontButtonsChangeTheRecordAtOnceAndReportADialogWithoutAFont) {
  open();
  struct Case {
    const char* button;
    const char* status;  // after a cancelled dialog; null: the sample shown
  };
  // Cancelling does not end alike for the three buttons: two report different texts, and Command11
  // leaves the status bar empty.
  for (const Case& c : {Case{"Command1", "Font set failure."}, Case{"Command3", "Font set error: "},
                        Case{"Command11", nullptr}}) {
    // A message left by the previous button would otherwise pass for this one's, or spoil the case
    // that expects none.
    dialog->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->clearMessage();
    prompter.answer(ScriptedPrompter::Cancel{});
    click(c.button);
    EXPECT_EQ(statusText(), c.status ? QString::fromLatin1(c.status) : QString()) << c.button;
  }
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Set Font"));

  prompter.answer(platform::ui::FontChoice{QFont(QStringLiteral("DejaVu Serif"), 14), Qt::blue});
  click("Command1");
  // Neither OK nor "&save" has been pressed, so the record can only have changed during the click
  // on Command1.
  EXPECT_EQ(Modini::libraryFont.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(in<QLabel>("Label1").font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(in<QLabel>("Label1").palette().color(QPalette::WindowText), QColor(Qt::blue));
  // Cancel keeps the font in its record.
  click("Command19");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(Modini::libraryFont.name, QStringLiteral("DejaVu Serif"));
}

// The ten back colours change their samples until OK; a node colour
// changes its setting and the settings file at once, and nothing else.
TEST_F(OptionsDialogTest, BackColoursWaitForOkWhileNodeColoursAreStoredAtOnce) {
  open();
  // Kept to show that choosing a colour changes the sample alone; the setting is compared with it
  // before OK is pressed.
  const std::int32_t fileBack = Modini::fileBackColor;
  prompter.answer(QColor(Qt::yellow));
  click("Command12");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Select Color"));
  EXPECT_EQ(in<QLabel>("Label12").palette().color(QPalette::Window), QColor(Qt::yellow));
  EXPECT_EQ(Modini::fileBackColor, fileBack);
  prompter.answer(ScriptedPrompter::Cancel{});
  click("Command24");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Back Color"));
  // The colour dialog is offered the colour the sample shows, and after Cancel the sample still
  // shows it.
  EXPECT_EQ(prompter.lastColorInitial(), colorFromOle(0xFFFF80));
  EXPECT_EQ(in<QLabel>("Label33").palette().color(QPalette::Window), colorFromOle(0xFFFF80));

  // Read before the click, to show that storing one node colour leaves these three alone in
  // memory; the loop over the keys shows the same for the file.
  const std::int32_t others[] = {Modini::clzlxCOLOR, Modini::clnrCOLOR, Modini::readedCOLOR};
  prompter.answer(QColor(0x12, 0x34, 0x56));
  click("Command8");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Select Sub Book Class"));
  EXPECT_EQ(prompter.lastColorInitial(), QColor(Qt::blue));
  // Red goes into the lowest byte: 0x12, 0x34, 0x56 becomes 0x563412. The file holds the same
  // value in decimal, 5649426.
  EXPECT_EQ(Modini::cllxCOLOR, 0x563412);
  EXPECT_EQ(storedOption("cllxCOLOR"), QString::number(0x563412));
  for (const char* key : {"clzlxCOLOR", "clnrCOLOR", "readedCOLOR"})
    EXPECT_EQ(storedOption(key), QString()) << key;
  EXPECT_EQ(Modini::clzlxCOLOR, others[0]);
  EXPECT_EQ(Modini::clnrCOLOR, others[1]);
  EXPECT_EQ(Modini::readedCOLOR, others[2]);
  prompter.answer(ScriptedPrompter::Cancel{});
  click("Command10");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Set Book Readed"));

  click("Command20");
  // Yellow is red and green, hence 0x00FFFF. The file list takes the colour during OK as well,
  // since open() leaves the real form as the main window.
  EXPECT_EQ(Modini::fileBackColor, 0x00FFFF);
  EXPECT_EQ(
      child<toolkit::ReportListView>(QStringLiteral("ListView1"))->palette().color(QPalette::Base),
      QColor(Qt::yellow));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, AnExtensionListIsStoredNormalisedAtEveryChange) {
  open();
  type("Text11", QStringLiteral("*.TXT, *.Doc"));
  // The text is lowered, the "*." goes, and the ", " between the two entries becomes ";;". An
  // expectation with a single separator would fail.
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;;doc"));
  auto& combo = in<QComboBox>("Combo1");
  // Position 6 is type 7, one above, as the next comparison shows.
  combo.setCurrentIndex(6);
  dialog->Combo1_Click();
  EXPECT_EQ(in<QLineEdit>("Text11").text(), ModPublic::browserTypeExts[7]);
  // The list was stored while it was typed, so Cancel has nothing left to take back.
  click("Command19");
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;;doc"));
}

// OK right after opening stores every setting unchanged, and for an
// interval of 0 removes the text pane's background; then the main window
// applies colours, fonts and wallpapers, in that order.
TEST_F(OptionsDialogTest, OkRightAfterOpeningStoresEverythingUnchanged) {
  openOnSpy(
      "ExplainMode=1\r\nexplainPath=/srv/dict\r\ncurrIconType=1\r\ncurrIconSize=32\r\n"
      "TextWinBackPicFile=/srv/Pics\r\n");
  // Copies entries 1 to 9, one for each item of Combo1; entry 0 is outside the types and is not
  // compared.
  const QStringList exts(ModPublic::browserTypeExts.begin() + 1,
                         ModPublic::browserTypeExts.begin() + 10);
  click("Command20");
  EXPECT_EQ(ModPublic::explainMode, 1);
  EXPECT_EQ(ModPublic::explainPath, QStringLiteral("/srv/dict"));
  EXPECT_EQ(Modinib::currIconType, 1);
  EXPECT_EQ(Modinib::currIconSize, 32);
  EXPECT_EQ(ModPublic::textWinBackPicFile, QStringLiteral("/srv/Pics"));
  EXPECT_FALSE(ModPublic::textWinBackPicStretch);
  // No interval line was given, so the interval is 0, and that is what brings clearBackPic into
  // the list of calls below.
  EXPECT_EQ(ModPublic::textWinBackPicShowTime, 0);
  EXPECT_EQ(
      QStringList(ModPublic::browserTypeExts.begin() + 1, ModPublic::browserTypeExts.begin() + 10),
      exts);
  // The whole list is compared, so an extra, repeated or misplaced call fails as well as a missing
  // one.
  EXPECT_EQ(spy.calls,
            (QStringList{"clearBackPic", "setAllBackColor", "setAllFont", "setAllBackWallPaper"}));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// One text typed into Text5 and its effects: the interval stored, whether Picture3 lost its
// picture, and whether clearBackPic was called.
struct IntervalCase {
  const char* typed;
  std::int32_t stored;
  bool pictureRemoved;
  bool cleared;
};

// The interval typed: its leading number rounded half to even; 0 or less
// removes Picture3's picture when it changed, 0 also clears the pane; a
// number too large for it keeps the stored one.
TEST_F(OptionsDialogTest, TheBackgroundIntervalAsTyped) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text without a leading number
  // gives 0, and -5 removes the picture without clearing the pane.
  const IntervalCase cases[] = {
      {"", 0, true, true},
      {"abc", 0, true, true},
      {"-5", -5, true, false},
      {"2.5", 2, false, false},
      {"3.5x", 4, false, false},
      {"30", 30, false, false},
      {"99999999999", 30, false, false},
  };
  openOnSpy("TextWinBackPicFile=/srv/Pics\r\nTextWinBackPicSHowTime=30\r\n");
  for (const IntervalCase& c : cases) {
    // Every case starts from 30 with no calls and a fresh picture. The last case depends on it, as
    // the 30 found afterwards is this one, left in place.
    ModPublic::textWinBackPicShowTime = 30;
    spy.calls.clear();
    spy.picture3.setPicture(QImage(4, 4, QImage::Format_RGB32));
    type("Text5", QString::fromLatin1(c.typed));
    click("Command13");
    EXPECT_EQ(ModPublic::textWinBackPicShowTime, c.stored) << c.typed;
    EXPECT_EQ(spy.picture3.picture().isNull(), c.pictureRemoved) << c.typed;
    EXPECT_EQ(spy.calls.contains(QStringLiteral("clearBackPic")), c.cleared) << c.typed;
  }
}

// The source is kept in its own case, "rand" and "any" in lower case; a
// change of case alone is a change, which lets the background library and
// the folder's list go. Changing only the stretch draws nothing.
TEST_F(OptionsDialogTest, TheBackgroundSourceKeepsItsCaseAndIsDrawnForARandomPicture) {
  open("TextWinBackPicFile=/srv/Pics\r\nTextWinBackPicSHowTime=30\r\n");
  // Any count other than 0 would do: it makes the release of the folder's list visible as a fall
  // to 0.
  Modtree3::backPicFileCount = 3;
  // Emptied so that a picture found at the end must have been drawn after this point.
  form->Picture3()->setPicture(QImage());
  in<QRadioButton>("Option4(0)").click();
  click("Command13");
  EXPECT_TRUE(ModPublic::textWinBackPicStretch);
  EXPECT_EQ(Modtree3::backPicFileCount, 3);

  // Blanks at both ends are trimmed, and what is left differs from the stored path in the case of
  // one letter.
  type("Text4", QStringLiteral("  /srv/pics "));
  click("Command13");
  EXPECT_EQ(ModPublic::textWinBackPicFile, QStringLiteral("/srv/pics"));
  EXPECT_EQ(Modtree3::backPicFileCount, 0);

  type("Text4", QStringLiteral("RAND"));
  click("Command13");
  EXPECT_EQ(ModPublic::textWinBackPicFile, QStringLiteral("rand"));
  // Checked right after the click, so the random picture is drawn during the save and not when the
  // interval of 30 runs out.
  EXPECT_FALSE(form->Picture3()->picture().isNull());
}

// The option groups, the word library, the reading-time lengths: stored by
// "&save" without closing the dialog (the lengths in the study-time limit,
// which the settings save writes); an empty field stores 0 and an empty
// path an empty text.
TEST_F(OptionsDialogTest, SaveStoresTheOptionsPage) {
  open();
  // The indexes map to stored values by group: Option1(1) stores mode 1, Option2(2) icon type 3
  // and Option3(1) size 32.
  in<QRadioButton>("Option1(1)").click();
  in<QRadioButton>("Option2(2)").click();
  in<QRadioButton>("Option3(1)").click();
  type("Text3", QStringLiteral("  "));
  // Typed in minutes and stored in seconds: 45 * 60 = 2700.
  type("Text1", QStringLiteral("45"));
  type("Text2", QString());
  click("Command13");
  EXPECT_EQ(ModPublic::explainMode, 1);
  EXPECT_EQ(Modinib::currIconType, 3);
  EXPECT_EQ(Modinib::currIconSize, 32);
  EXPECT_EQ(ModPublic::explainPath, QString());
  EXPECT_EQ(ModRestTime::segTimeLen, 2700);
  EXPECT_EQ(ModRestTime::restTimeLen, 0);
  // They reach the file with the settings save.
  form->settings().saveSettings();
  // The lengths are in a section of their own, which storedOption() cannot reach because it reads
  // systemOptions.
  cini->setSection(QStringLiteral("prgControl"));
  cini->setKey(QStringLiteral("segTimeLen"));
  EXPECT_EQ(cini->Value(), QStringLiteral("2700"));
  cini->setKey(QStringLiteral("restTimeLen"));
  EXPECT_EQ(cini->Value(), QStringLiteral("0"));
}

// The prompt is cancelled, so Text4 has to stay as empty as it was on opening.
TEST_F(OptionsDialogTest, ThePicturesFileButtonAsksForAnyFile) {
  open();
  prompter.answer(ScriptedPrompter::Cancel{});
  click("Command15");
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Back Picture File of Text Browser"));
  EXPECT_EQ(prompter.lastFilter(), QStringLiteral("*.*"));
  EXPECT_EQ(in<QLineEdit>("Text4").text(), QString());
}

// Pages of 78 thumbnails from 301; the last shows 613 to 642. Previous on
// page 1 and next on page 5 only disable their button.
TEST_F(OptionsDialogTest, ThumbnailPagesAndTheirButtons) {
  open();
  QStringList page1;
  for (int id = 301; id <= 378; ++id) page1 << QString::number(id);
  EXPECT_EQ(shownThumbs(), page1);
  // Position 14 is the second cell of the second row, with 13 cells to a row. Cells are 49 apart
  // across and 48 down, around labels of 47 by 46.
  EXPECT_EQ(thumb(14).geometry(), QRect(2 + 49, 28 + 48, 47, 46));
  EXPECT_EQ(thumb(14).toolTip(), QStringLiteral("315"));
  auto& previous = in<QPushButton>("Command28");
  auto& next = in<QPushButton>("Command29");
  EXPECT_FALSE(previous.isEnabled());
  // Called directly, because a click on the disabled button would not reach the handler.
  dialog->Command28_Click();
  EXPECT_EQ(dialog->thumbPage(), 1);
  for (int page = 2; page <= 5; ++page) click("Command29");
  EXPECT_EQ(dialog->thumbPage(), 5);
  const QStringList last = shownThumbs();
  // Page 5 begins at 301 + 4 * 78 = 613 and ends at 642, which makes 30 pictures; the other 48
  // labels are hidden.
  ASSERT_EQ(last.size(), 30);
  EXPECT_EQ(last.first(), QStringLiteral("613"));
  EXPECT_EQ(last.last(), QStringLiteral("642"));
  // Reaching the last page leaves the button enabled; the next click finds no further page and
  // disables it.
  EXPECT_TRUE(next.isEnabled());
  click("Command29");
  EXPECT_EQ(dialog->thumbPage(), 5);
  EXPECT_FALSE(next.isEnabled());
  EXPECT_TRUE(previous.isEnabled());
  click("Command28");
  EXPECT_EQ(dialog->thumbPage(), 4);
  EXPECT_TRUE(next.isEnabled());
}

// A target's picture is framed on its page only; a click on a thumbnail
// chooses it, typing an id stores it without moving the frame, and another
// target starts on page 1.
TEST_F(OptionsDialogTest, TheChosenPictureIsFramedAndEveryChangeIsStoredAtOnce) {
  // ID 400 lies on page 2, which runs from 379 to 456, and ID 305 on page 1, so the two targets
  // need different pages.
  open(
      "UsesearchListViewBackWallPaper=1\r\nsearchListViewBackWallPaperID=400\r\n"
      "UsemenuBackWallPaper=0\r\nmenuBackWallPaperID=305\r\n");
  EXPECT_TRUE(frame().isHidden());
  chooseTarget(4);
  EXPECT_EQ(in<QCheckBox>("CheckBackPic").text(),
            QStringLiteral("Use searchListView Back Picture"));
  EXPECT_TRUE(in<QCheckBox>("CheckBackPic").isChecked());
  EXPECT_EQ(in<QLineEdit>("TextBackPic").text(), QStringLiteral("400"));
  EXPECT_TRUE(frame().isHidden());
  click("Command29");
  ASSERT_FALSE(frame().isHidden());
  // 400 is position 21 of page 2, and the frame stands 5 pixels right of and below that label's
  // corner.
  EXPECT_EQ(frame().pos(), thumb(400 - 379).pos() + QPoint(5, 5));

  QTest::mouseClick(&thumb(3), Qt::LeftButton);
  EXPECT_EQ(in<QLineEdit>("TextBackPic").text(), QStringLiteral("382"));
  EXPECT_EQ(ModPublic::backPicTargets[5].pictureID, 382);
  EXPECT_EQ(frame().pos(), thumb(3).pos() + QPoint(5, 5));

  // 385 is on the page being shown, so a frame that followed typing would move in the very first
  // case below.
  const QPoint framed = frame().pos();
  // IDs are stored without a check against the thumbnails, 99999 included. A number too large to
  // hold gives 0 here, unlike the interval in Text5, which keeps its old value.
  for (const auto& [typed, id] :
       {std::pair{"385", 385}, std::pair{"0", 0}, std::pair{"250", 250}, std::pair{"99999", 99999},
        std::pair{"12.5", 12}, std::pair{"abc", 0}, std::pair{"99999999999", 0}}) {
    type("TextBackPic", QString::fromLatin1(typed));
    EXPECT_EQ(ModPublic::backPicTargets[5].pictureID, id) << typed;
  }
  EXPECT_EQ(frame().pos(), framed);

  in<QCheckBox>("CheckBackPic").click();
  EXPECT_EQ(ModPublic::backPicTargets[5].use, 0);
  // Position 8 is target 9, with ID 305 from the settings: position 4 on page 1. Page 2 was
  // showing, so the return to page 1 is a real change.
  chooseTarget(8);
  EXPECT_EQ(dialog->thumbPage(), 1);
  EXPECT_FALSE(in<QPushButton>("Command28").isEnabled());
  EXPECT_FALSE(in<QCheckBox>("CheckBackPic").isChecked());
  EXPECT_EQ(frame().pos(), thumb(4).pos() + QPoint(5, 5));
  EXPECT_FALSE(frame().isHidden());
  in<QCheckBox>("CheckBackPic").click();
  EXPECT_EQ(ModPublic::backPicTargets[9].use, 1);
  // The first target keeps its cleared mark, so the check box writes to the target chosen now and
  // to no earlier one.
  EXPECT_EQ(ModPublic::backPicTargets[5].use, 0);
}

}  // namespace

}  // namespace browser
