/*
 * Drives the options dialog and checks what it shows, what it stores and when. Some tests open it
 * modally through the menu or tool bar, others make it directly and call its handlers without
 * showing it. Results are read from the shared settings in Modini and ModPublic, from the main
 * window's text box and from the settings file. These differ in timing: wallpaper choices,
 * extension lists and fonts are stored at once, colours and compress flags on OK, and the file is
 * written when the main window closes.
 */
#include "manager/ui/form_options.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/window_services/colorref.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/main_window.h"
#include "toolkit/modsysapi.h"
#include "toolkit/rich_text_box.h"

namespace manager {

namespace {

using managertest::ManagerStartTest;
using platform::ui::colorRefFromColor;

// The manager started, with the options dialog made on top of it.
class OptionsDialogTest : public ManagerStartTest {
 protected:
  // The window is started here because the dialogs below take their parent, icon and commands from
  // it.
  void SetUp() override {
    ManagerStartTest::SetUp();
    start();
  }

  // Runs `body` inside the application's event loop: a main window closed by
  // an earlier test ended the program's loop, and until the loop runs again
  // every modal show would return at once.
  static void inOwnEventLoop(const std::function<void()>& body) {
    // The timer cannot fire before exec runs, so body starts with the loop already live. exec
    // blocks until exit is called, which keeps the captured reference valid meanwhile.
    QTimer::singleShot(0, [&body] {
      body();
      QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
  }

  // Runs `request`, which should show the dialog modally; `work` gets the
  // dialog while it is open, and it is cancelled afterwards unless closed.
  void whileOptionsOpen(const std::function<void()>& request,
                        const std::function<void(Form参数&)>& work) {
    // Stays false if the request opens no dialog or one of another type. An ASSERT inside the
    // lambda leaves just the lambda, so the check at the end makes the failure plain to the
    // caller.
    bool reached = false;
    inOwnEventLoop([&] {
      // Queued before the request is made, because the request blocks in the dialog's own modal
      // loop. That nested loop is what fires this timer, with the dialog already active.
      QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<Form参数*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        reached = true;
        work(*dialog);
        // Without this the modal loop would go on and the request would not return. A dialog that
        // work has closed is left alone, so its result is kept.
        if (dialog->isVisible()) dialog->reject();
      });
      request();
    });
    EXPECT_TRUE(reached);
  }
  // "&Options" from the menu.
  void runOptions(const std::function<void(Form参数&)>& work) {
    whileOptionsOpen(
        [&] { form->commands().actionNamed(QStringLiteral("menu_设置参数"))->trigger(); }, work);
  }

  // Throws when the name is absent or belongs to another type, so callers get a reference without
  // testing for null. A bare call therefore also serves as a check that a control exists.
  template <typename T = QWidget>
  static T& in(const Form参数& dialog, const QString& name) {
    T* found = dialog.findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error(("no control " + name).toStdString());
    return *found;
  }

  // The ids of the visible thumbnails, in order.
  static QStringList shownThumbs(const Form参数& dialog) {
    QStringList ids;
    // A page has 60 thumbnail slots, and a shorter last page hides the rest. isHidden is asked
    // instead of isVisible because children of a dialog that was not shown are not visible, though
    // they are not hidden either.
    for (int n = 0; n < 60; ++n) {
      auto* pic = dialog.findChild<QLabel*>(QStringLiteral("Pics(%1)").arg(n));
      if (pic != nullptr && !pic->isHidden()) {
        ids << pic->property(Modsysapi::kTagProperty).toString();
      }
    }
    return ids;
  }

  static void clickThumb(Form参数& dialog, int n) {
    QTest::mouseClick(&in<QLabel>(dialog, QStringLiteral("Pics(%1)").arg(n)), Qt::LeftButton);
  }

  // The main window's text box, not a sample in the dialog, so it tells whether a font was
  // applied.
  QFont rt1Font() const { return child<toolkit::RichTextBox>("rt1")->font(); }
};

TEST_F(OptionsDialogTest, OpensModalFromTheMenuAndTheToolBarWithItsControls) {
  runOptions([&](Form参数& dialog) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Form参数"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(712, 467));
    // Equal cache keys mean the same icon data is shared, which is stricter than two icons that
    // look alike.
    EXPECT_EQ(dialog.windowIcon().cacheKey(), form->windowIcon().cacheKey());
    auto& tabs = in<QTabWidget>(dialog, QStringLiteral("SSTab1"));
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Zip and Type"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Font"));
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("Back Color"));
    EXPECT_EQ(tabs.tabText(3), QStringLiteral("Back Picture"));
    for (int i = 0; i < 4; ++i) in(dialog, QStringLiteral("Picture1(%1)").arg(i));

    const char* const zips[] = {"txt", "doc", "exe", "pdf", "jpg",  "rtf",
                                "mp3", "rar", "zip", "7z",  "Other"};
    for (int i = 0; i < 11; ++i) {
      auto& check = in<QCheckBox>(dialog, QStringLiteral("Check1(%1)").arg(i));
      EXPECT_EQ(check.text(), QString::fromLatin1(zips[i]));
      // Check box n must stand for row n of the table, in tag and in state. A new row or a changed
      // order has to be made in both.
      EXPECT_EQ(check.property(Modsysapi::kTagProperty).toString(),
                Modini::fileTypeZipAssign[i].ext);
      EXPECT_EQ(check.isChecked(), Modini::fileTypeZipAssign[i].flag != 0);
    }
    auto& combo1 = in<QComboBox>(dialog, QStringLiteral("Combo1"));
    ASSERT_EQ(combo1.count(), 9);
    EXPECT_EQ(combo1.itemText(0), QStringLiteral("textBrowserType"));
    EXPECT_EQ(combo1.itemText(8), QStringLiteral("linkBrowserType"));
    // The entries carry one-based numbers: item 8 holds 9. The first item therefore belongs to
    // browserTypeExts[1], which the text box shows on opening.
    EXPECT_EQ(combo1.itemData(8).toInt(), 9);
    EXPECT_EQ(in<QLineEdit>(dialog, QStringLiteral("Text11")).text(),
              ModPublic::browserTypeExts[1]);

    for (const char* name :
         {"Label5", "Label2", "Label4", "Label7", "Label12", "Label35", "Label6"})
      EXPECT_EQ(in<QLabel>(dialog, QString::fromLatin1(name)).text(), QStringLiteral("VORN"));
    EXPECT_EQ(in<QPushButton>(dialog, QStringLiteral("Command25")).toolTip(),
              QStringLiteral("Set font of statusBar."));
    for (const char* name : {"LbcolorTVW1", "LbcolorTVW2", "LbcolorLVW", "LbcolorText",
                             "LabColorFind", "Labpicshow", "Labmenu", "Labssbar", "Labtoolbar"}) {
      EXPECT_EQ(in<QLabel>(dialog, QString::fromLatin1(name)).text(),
                QStringLiteral("Quillmoor Book Library"));
    }
    EXPECT_EQ(in<QPushButton>(dialog, QStringLiteral("Command13")).toolTip(),
              QStringLiteral("Set back color of picture browser window."));
    // The palette holds a QColor and the setting a colour number, so one is converted before they
    // are compared.
    EXPECT_EQ(colorRefFromColor(
                  in<QLabel>(dialog, QStringLiteral("Labmenu")).palette().color(QPalette::Window)),
              Modini::menuBackColor);

    auto& combo2 = in<QComboBox>(dialog, QStringLiteral("Combo2"));
    ASSERT_EQ(combo2.count(), 10);
    EXPECT_EQ(combo2.currentText(), QStringLiteral("textBox"));
    EXPECT_EQ(combo2.itemText(9), QStringLiteral("toolBar"));
    EXPECT_EQ(in<QCheckBox>(dialog, QStringLiteral("CheckBackPic")).text(),
              QStringLiteral("UsetextBoxBackPicture"));
    EXPECT_EQ(in<QPushButton>(dialog, QStringLiteral("Command1")).text(), QStringLiteral("&OK"));
    EXPECT_EQ(in<QPushButton>(dialog, QStringLiteral("Command2")).text(),
              QStringLiteral("&Cancel"));
    in<QStatusBar>(dialog, QStringLiteral("StatusBar1"));
  });

  // The second way in needs no work on the dialog. It is enough that it opens, and the helper then
  // cancels it.
  whileOptionsOpen([&] { form->commands().toolbarButtonClick(QStringLiteral("options")); },
                   [](Form参数&) {});
}

// Page p starts at id 301 + 60 * (p - 1), so page 6 starts at 601. With 42 pictures there, the ids
// run from 301 to 642.
TEST_F(OptionsDialogTest, WallpaperPagesAndTheirButtons) {
  // The dialog is made but not shown, so clicks act directly and no event loop is needed.
  Form参数 dialog(form.get());
  auto& previous = in<QPushButton>(dialog, QStringLiteral("Command27"));
  auto& next = in<QPushButton>(dialog, QStringLiteral("Command28"));
  const auto expectPage = [&](int page, int firstId, int count) {
    EXPECT_EQ(dialog.wallpaperPage(), page);
    QStringList ids;
    for (int id = firstId; id < firstId + count; ++id) ids << QString::number(id);
    EXPECT_EQ(shownThumbs(dialog), ids);
  };

  expectPage(1, 301, 60);
  EXPECT_FALSE(previous.isEnabled());
  EXPECT_TRUE(next.isEnabled());
  EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("Pics(0)")).pixmap().size(), QSize(52, 55));
  // Twelve thumbnails fill a row, so number 13 = 12 + 1 is the second in the second row.
  EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("Pics(13)")).geometry(), QRect(56, 83, 52, 55));
  // The tool tip is the picture id: 301 + 59 = 360.
  EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("Pics(59)")).toolTip(), QStringLiteral("360"));

  // Five clicks lead from page 1 to page 6.
  for (int page = 2; page <= 6; ++page) next.click();
  expectPage(6, 601, 42);
  // Arriving at the last page leaves Next enabled. The click that finds no further page keeps the
  // page and disables the button.
  EXPECT_TRUE(next.isEnabled());
  EXPECT_TRUE(previous.isEnabled());
  next.click();
  expectPage(6, 601, 42);
  EXPECT_FALSE(next.isEnabled());

  // Going back one page enables Next again.
  previous.click();
  expectPage(5, 541, 60);
  EXPECT_TRUE(next.isEnabled());

  // setCurrentIndex does not send the signal of a user's choice, so the handler is called by hand.
  // Choosing another target goes back to page 1 and resets both buttons, here from page 5.
  in<QComboBox>(dialog, QStringLiteral("Combo2")).setCurrentIndex(3);
  dialog.Combo2_Click();
  expectPage(1, 301, 60);
  EXPECT_FALSE(previous.isEnabled());
  EXPECT_TRUE(next.isEnabled());
  EXPECT_EQ(in<QCheckBox>(dialog, QStringLiteral("CheckBackPic")).text(),
            QStringLiteral("UsedocListViewBackPicture"));

  // The first Previous returns from page 2 to page 1. The second finds no earlier page and is the
  // one that disables the button, as Next does at the other end.
  next.click();
  previous.click();
  previous.click();
  expectPage(1, 301, 60);
  EXPECT_FALSE(previous.isEnabled());
  EXPECT_TRUE(next.isEnabled());
}

TEST_F(OptionsDialogTest, TheChosenPictureIsFramedOnItsPageAndAClickChoosesAnother) {
  // The targets are numbered from 1 and the combo box from 0, so item 0 shows target 1 and item 1
  // shows target 2. An id of 0 means no picture, and nothing is framed.
  ModPublic::backPicTargets[1].pictureID = 0;
  ModPublic::backPicTargets[2].pictureID = 450;  // fullTextBox, page 3
  ModPublic::backPicTargets[2].use = 0;
  Form参数 dialog(form.get());
  auto& shape = in<QFrame>(dialog, QStringLiteral("Shape1"));
  auto& typed = in<QLineEdit>(dialog, QStringLiteral("TextBackPic"));
  auto& combo2 = in<QComboBox>(dialog, QStringLiteral("Combo2"));
  auto& next = in<QPushButton>(dialog, QStringLiteral("Command28"));

  EXPECT_EQ(typed.text(), QStringLiteral("0"));
  EXPECT_TRUE(shape.isHidden());

  // The new target's id appears at once, but the dialog stays on page 1. Since (450 - 301) / 60 is
  // 2 with 29 left over, the frame has to wait for page 3 and slot 29.
  combo2.setCurrentIndex(1);
  dialog.Combo2_Click();
  EXPECT_EQ(typed.text(), QStringLiteral("450"));
  EXPECT_TRUE(shape.isHidden());
  next.click();
  EXPECT_TRUE(shape.isHidden());
  next.click();
  ASSERT_EQ(dialog.wallpaperPage(), 3);
  // 450 is the 30th thumbnail of page 3: row 3, column 6.
  const QRect cell = in<QLabel>(dialog, QStringLiteral("Pics(29)")).geometry();
  EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("Pics(29)")).toolTip(), QStringLiteral("450"));
  EXPECT_FALSE(shape.isHidden());
  // The frame lies inside its thumbnail: 44 by 47 within 52 by 55, moved by 5 both ways.
  EXPECT_EQ(shape.geometry(), QRect(cell.topLeft() + QPoint(5, 5), QSize(44, 47)));

  // Typing an id stores nothing; a click on a thumbnail chooses it.
  QTest::keyClicks(&typed, QStringLiteral("1"));
  EXPECT_EQ(ModPublic::backPicTargets[2].pictureID, 450);
  // Page 3 starts at 301 + 2 * 60 = 421, so slot 7 is picture 428. The click also replaces the
  // text typed above.
  clickThumb(dialog, 7);
  EXPECT_EQ(typed.text(), QStringLiteral("428"));
  EXPECT_EQ(ModPublic::backPicTargets[2].pictureID, 428);
  EXPECT_EQ(shape.pos(), in<QLabel>(dialog, QStringLiteral("Pics(7)")).pos() + QPoint(5, 5));

  // The flag was set to 0 before the dialog was made, so one click has to turn it on.
  QTest::mouseClick(&in<QCheckBox>(dialog, QStringLiteral("CheckBackPic")), Qt::LeftButton);
  EXPECT_EQ(ModPublic::backPicTargets[2].use, 1);
  // Both stay when the dialog is cancelled.
  dialog.Command2_Click();
  EXPECT_EQ(ModPublic::backPicTargets[2].pictureID, 428);
  EXPECT_EQ(ModPublic::backPicTargets[2].use, 1);
}

TEST_F(OptionsDialogTest, EveryChangeOfTheExtensionListIsStoredNormalised) {
  // Stars and dots go, letters become small, outer blanks are dropped and commas or blanks become
  // semicolons. A comma followed by a blank counts as two separators, which is why the second case
  // keeps an empty entry between its semicolons.
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"*.TXT,Log", "txt;log"},
      {"*.TXT, Log", "txt;;log"},
      {"  .Doc .RTF  ", "doc;rtf"},
      {"", ""},
  };
  Form参数 dialog(form.get());
  auto& text11 = in<QLineEdit>(dialog, QStringLiteral("Text11"));
  auto& combo1 = in<QComboBox>(dialog, QStringLiteral("Combo1"));
  const QString pictures = ModPublic::browserTypeExts[2];
  for (const auto& c : cases) {
    text11.clear();
    // Keys arrive one by one and the list is stored after each change, so the value compared is
    // the one left by the last key. The box keeps the text as typed, since rewriting it would
    // disturb the typing.
    QTest::keyClicks(&text11, QString::fromLatin1(c.typed));
    EXPECT_EQ(ModPublic::browserTypeExts[1], QString::fromLatin1(c.stored)) << c.typed;
    EXPECT_EQ(text11.text(), QString::fromLatin1(c.typed));
  }
  // Typing for the first type must leave the list of the second alone.
  EXPECT_EQ(ModPublic::browserTypeExts[2], pictures);

  // Text set from code is stored as well, not just typed text. The switch that follows fills the
  // box with the other list, and that refill must not overwrite the list just left.
  text11.setText(QStringLiteral("TXT,Log"));
  combo1.setCurrentIndex(1);
  dialog.Combo1_Click();
  EXPECT_EQ(text11.text(), pictures);
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;log"));
  // Cancel keeps the lists as they were stored.
  dialog.Command2_Click();
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;log"));
}

TEST_F(OptionsDialogTest, AFontChosenThenCancelledShowsInTheSampleAndIsSavedAtExitOnly) {
  // Taken before the dialog opens, as the measure for the window's unchanged font.
  const QFont before = rt1Font();
  QFont chosen(QStringLiteral("DejaVu Serif"), 15);
  chosen.setBold(true);
  chosen.setUnderline(true);
  chosen.setStrikeOut(true);
  // Answers are used in the order given: the font goes to the Command6 button and the cancel to
  // the later click on Label6. With that order turned round, the sample would get no font.
  prompter.answer(platform::ui::FontChoice{chosen, QColor(0x10, 0x20, 0x30)})
      .answer(testsupport::ScriptedPrompter::Cancel{});
  runOptions([&](Form参数& dialog) {
    in<QPushButton>(dialog, QStringLiteral("Command6")).click();
    const QLabel& sample = in<QLabel>(dialog, QStringLiteral("Label7"));
    EXPECT_EQ(sample.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sample.font().pointSizeF(), 15);
    EXPECT_TRUE(sample.font().bold());
    EXPECT_TRUE(sample.font().underline());
    EXPECT_TRUE(sample.font().strikeOut());
    EXPECT_EQ(sample.palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
    // A click on the book list's sample asks for its font as its button does.
    QTest::mouseClick(&in<QLabel>(dialog, QStringLiteral("Label6")), Qt::LeftButton);
    dialog.Command2_Click();
  });
  // Two prompts with the same title show that the click on the sample did ask, though its answer
  // was a cancel.
  EXPECT_EQ(prompter.prompts(),
            (QStringList{QStringLiteral("设置字体"), QStringLiteral("设置字体")}));
  // The chosen font is in the settings in memory despite the cancel, while the text box and the
  // file still have the old one.
  EXPECT_EQ(Modini::textFont.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(Modini::textFont.color, colorRefFromColor(QColor(0x10, 0x20, 0x30)));
  EXPECT_EQ(rt1Font(), before);
  EXPECT_FALSE(settingsText().contains(QStringLiteral("DejaVu Serif")));

  // Closing the window writes the settings, so the font reaches the file here.
  form->close();
  const QString saved = settingsText();
  // The search starts at the section name because keys such as name and size need not be unique to
  // it.
  const qsizetype section = saved.indexOf(QStringLiteral("[textFont]"));
  ASSERT_GE(section, 0);
  EXPECT_TRUE(saved.mid(section).startsWith(
      QStringLiteral("[textFont]\r\nname=DejaVu Serif\r\nsize=15\r\nbold=")));
}

TEST_F(OptionsDialogTest, ColoursAndCompressFlagsChangeOnlyOnOk) {
  // A colour number keeps red in its lowest byte, so 0x332211 is red 0x11, green 0x22 and blue
  // 0x33. The three bytes differ so that a swapped order would show in the initial colour checked
  // below.
  Modini::textBackColor = 0x332211;
  const std::int32_t textBack = Modini::textBackColor;
  const std::int16_t docFlag = Modini::fileTypeZipAssign[1].flag;
  prompter.answer(QColor(0x40, 0x80, 0xC0));
  runOptions([&](Form参数& dialog) {
    // The sample takes the colour at once, while the setting waits for OK.
    in<QPushButton>(dialog, QStringLiteral("Command7")).click();
    EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("LbcolorText")).palette().color(QPalette::Window),
              QColor(0x40, 0x80, 0xC0));
    in<QCheckBox>(dialog, QStringLiteral("Check1(1)")).click();
    // Closing the dialog by its window counts as a cancel, so neither the colour nor the flag may
    // be stored.
    dialog.close();
  });
  EXPECT_EQ(prompter.prompts(), QStringList{QStringLiteral("Please Select Back Color")});
  EXPECT_EQ(prompter.lastColorInitial(), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(Modini::textBackColor, textBack);
  EXPECT_EQ(Modini::fileTypeZipAssign[1].flag, docFlag);

  // A cancelled colour dialog leaves the sample as it was; a system colour
  // opens the dialog on the colour it stands for.
  Modini::libraryBackColor = static_cast<std::int32_t>(0x80000005U);  // the window colour
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  runOptions([&](Form参数& dialog) {
    in<QPushButton>(dialog, QStringLiteral("Command10")).click();
    EXPECT_EQ(prompter.lastColorInitial(), platform::ui::colorFromOle(Modini::libraryBackColor));
    EXPECT_EQ(in<QLabel>(dialog, QStringLiteral("LbcolorTVW1")).palette().color(QPalette::Window),
              platform::ui::colorFromOle(Modini::libraryBackColor));
  });
  // The number is still the system colour's own, not the plain colour it was resolved to for the
  // dialog.
  EXPECT_EQ(Modini::libraryBackColor, static_cast<std::int32_t>(0x80000005U));
}

TEST_F(OptionsDialogTest, OkStoresAndAppliesEverything) {
  const std::int16_t docFlag = Modini::fileTypeZipAssign[1].flag;
  QFont chosen(QStringLiteral("DejaVu Sans Mono"), 13);
  // The font comes first because Command6 is clicked before Command7.
  prompter.answer(chosen).answer(QColor(0x40, 0x80, 0xC0));
  runOptions([&](Form参数& dialog) {
    in<QPushButton>(dialog, QStringLiteral("Command6")).click();
    in<QPushButton>(dialog, QStringLiteral("Command7")).click();
    in<QCheckBox>(dialog, QStringLiteral("Check1(1)")).click();
    in<QLineEdit>(dialog, QStringLiteral("Text11")).setText(QStringLiteral("TXT LOG"));
    // OK comes last, because colour and compress flag are taken over from the dialog at this
    // point.
    in<QPushButton>(dialog, QStringLiteral("Command1")).click();
    // The dialog is already hidden, so the helper does not reject it and the accepted result
    // stands.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_EQ(Modini::textBackColor, colorRefFromColor(QColor(0x40, 0x80, 0xC0)));
  EXPECT_EQ(Modini::fileTypeZipAssign[1].ext, QStringLiteral("doc"));
  // One click turns the flag over, so the expected value is the opposite of the one read at the
  // start.
  EXPECT_EQ(Modini::fileTypeZipAssign[1].flag, docFlag != 0 ? 0 : 1);
  EXPECT_EQ(ModPublic::browserTypeExts[1], QStringLiteral("txt;log"));
  // Unlike after a cancel, the window's text box now has the new font and colour.
  EXPECT_EQ(rt1Font().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(child<toolkit::RichTextBox>("rt1")->BackColor(),
            colorRefFromColor(QColor(0x40, 0x80, 0xC0)));
  // The dialog wrote no settings file; the window does when it closes.
  EXPECT_FALSE(settingsText().contains(QStringLiteral("DejaVu Sans Mono")));
}

}  // namespace

}  // namespace manager
