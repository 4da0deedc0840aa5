/*
 * Checks how the browser's variants change shared code, and how its started window behaves with
 * them. The first tests switch the variants on with installBrowserVariants and off again with
 * removeBrowserVariants, because the switch is program-wide and would otherwise reach the tests
 * that follow. The Modtree2 tests feed scripted answers to the font dialog and inspect the record
 * it fills. The remaining tests start the whole browser, set the static background source and
 * interval in ModPublic, and read the outcome from the window's picture box and text box.
 */
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include "browser/browser_media_show.h"
#include "browser/form_get_path.h"
#include "browser/modtree2.h"
#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "foundation/modtree3_dialogs.h"
#include "tests/browser/browser_fixture.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;

// ---- Hooks of the shared code ----

TEST(BrowserVariantHooks, ViewerObjectsOfSharedWindowsFollowTheProgram) {
  // A viewer built without arguments takes its starting value from the installed variants, so the
  // same expression gives true, then false, then true again around install and remove.
  EXPECT_TRUE(CMediaShow().docEditable());
  Modtree2::installBrowserVariants();
  EXPECT_FALSE(CMediaShow().docEditable());
  EXPECT_FALSE(BrowserMediaShow().docEditable());
  // A host may still ask for editable documents.
  CMediaShow viewer;
  // The variant sets only the starting value; an explicit call on one viewer still overrides it.
  viewer.setDocEditable(true);
  EXPECT_TRUE(viewer.docEditable());
  Modtree2::removeBrowserVariants();
  EXPECT_TRUE(CMediaShow().docEditable());
  EXPECT_TRUE(CMediaShow(false).docEditable());
}

TEST(BrowserVariantHooks, TheBrowserCompressesEveryFormatAndTheManagerAsItsTableSays) {
  // The table and its count are static, so other tests see them too. Both are copied here and put
  // back at the end; the EXPECT checks between do not leave the function, so a failed one cannot
  // skip that step.
  const auto keptTable = Modini::fileTypeZipAssign;
  const auto keptCount = Modini::fileTypeZipCount;
  // Each row assigns 0, so a true answer further down cannot come from the table. The count is
  // kept apart from the table and has to be set along with it.
  Modini::fileTypeZipAssign = {{"txt", 0}, {"jpg", 0}, {"Other", 0}};
  Modini::fileTypeZipCount = 3;
  for (const char* format : {"txt", "jpg", ""}) {
    EXPECT_FALSE(Modtree3::isZipAssigned(QString::fromLatin1(format))) << format;
  }
  Modtree2::installBrowserVariants();
  // "pdf" has no row in the table and the other formats resolve to 0, yet all four must come out
  // true while the variant is installed.
  for (const char* format : {"txt", "jpg", "", "pdf"}) {
    EXPECT_TRUE(Modtree3::isZipAssigned(QString::fromLatin1(format))) << format;
    EXPECT_TRUE(Modtree2::isZipAssigned(QString::fromLatin1(format))) << format;
  }
  // With the variant gone the table decides again: the row "txt" holds 0, so the answer is false.
  Modtree2::removeBrowserVariants();
  EXPECT_FALSE(Modtree3::isZipAssigned(QStringLiteral("txt")));
  Modini::fileTypeZipAssign = keptTable;
  Modini::fileTypeZipCount = keptCount;
}

// The picture browser's folder show asks the program's picker: the
// browser's own FormGetPath, cancelled here.
TEST(BrowserVariantHooks, TheSharedFolderPickerIsTheBrowsersPicker) {
  Modtree2::installBrowserVariants();
  QString shownTitle;
  // The picker is modal and blocks the call that opens it. The timer must therefore be queued
  // first; its lambda then runs inside the picker's own event loop.
  QTimer::singleShot(0, [&shownTitle] {
    auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->objectName(), QStringLiteral("FormGetPath"));
    shownTitle = picker->windowTitle();
    // The title is read before this click because the click ends the dialog. Without it the
    // blocked call below would not return.
    picker->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  });
  EXPECT_EQ(Modtree3::browseForSharedPath(0, QStringLiteral("Pictures"), QStringLiteral("/")),
            QString());
  // The title stays empty if the lambda never got as far as reading it, so this also proves that
  // the picker really appeared.
  EXPECT_EQ(shownTitle, QStringLiteral("Pictures"));
  Modtree2::removeBrowserVariants();
}

// ---- Modtree2 ----

TEST(BrowserModtree2, SelectFontIsTitledSetFontAndCancelKeepsTheRecord) {
  // The prompter stands in for the user: each answer is handed over before the call that consumes
  // it, and the titles and initial fonts of the dialogs can be read back afterwards.
  testsupport::ScriptedPrompter prompter;
  CommonDialog dialog;
  Modini::fontRec rec;
  rec.size = 12;
  rec.bold = 1;
  rec.color = 0x123456;
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(Modtree2::selectFont(dialog, rec));
  EXPECT_EQ(prompter.prompts().value(0), QStringLiteral("Set Font"));
  // A record without a name opens the dialog without its values.
  EXPECT_FALSE(prompter.lastFontInitial().font.bold());
  // The record asks for bold at 12 points; neither may reach the dialog while the name is empty.
  EXPECT_NE(prompter.lastFontInitial().font.pointSizeF(), 12.0);
  EXPECT_EQ(rec.size, 12.0f);
  EXPECT_EQ(rec.bold, 1);
  EXPECT_EQ(rec.color, 0x123456);

  QFont chosen(QStringLiteral("DejaVu Serif"));
  chosen.setPointSize(14);
  chosen.setItalic(true);
  chosen.setStrikeOut(true);
  // QColor takes red, green, blue, while the record keeps blue in the high byte: 0x56, 0x34, 0x12
  // becomes 0x123456.
  prompter.answer(platform::ui::FontChoice{chosen, QColor(0x56, 0x34, 0x12)});
  EXPECT_TRUE(Modtree2::selectFont(dialog, rec));
  EXPECT_EQ(rec.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(rec.size, 14.0f);
  EXPECT_EQ(rec.bold, 0);
  // Flags that are set are only compared with 0, so the test does not depend on which nonzero
  // value stands for true.
  EXPECT_NE(rec.italic, 0);
  EXPECT_NE(rec.strikethrough, 0);
  EXPECT_EQ(rec.underline, 0);
  EXPECT_EQ(rec.color, 0x123456);

  // Now with a name: the dialog opens with the record's values.
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(Modtree2::selectFont(dialog, rec));
  EXPECT_EQ(prompter.lastFontInitial().font.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_TRUE(prompter.lastFontInitial().font.italic());
  EXPECT_EQ(rec.name, QStringLiteral("DejaVu Serif"));
}

TEST(BrowserModtree2, TheSharedFontDialogKeepsItsOwnTitle) {
  testsupport::ScriptedPrompter prompter;
  CommonDialog dialog;
  Modini::fontRec rec;
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(Modtree3::selectFont(dialog, rec));
  EXPECT_EQ(prompter.prompts().value(0), QStringLiteral("设置字体"));
}

TEST(BrowserModtree2, ResetBackPicFilesForgetsTheListedFolder) {
  // Entry 0 is an empty placeholder and the files start at index 1, which is why three entries go
  // with a count of 2. The reset has to clear list and count together.
  Modtree3::backPicFiles = QStringList{QString(), "/a.jpg", "/b.jpg"};
  Modtree3::backPicFileCount = 2;
  Modtree2::resetBackPicFiles();
  EXPECT_EQ(Modtree3::backPicFileCount, 0);
  EXPECT_TRUE(Modtree3::backPicFiles.isEmpty());
}

// ---- The started browser ----

class BrowserVariantsTest : public BrowserStartTest {
 protected:
  // The settings are saved after the start, so TearDown puts back what the start left in them.
  // Dropping the listed folder gives each test a count of 0 to begin with.
  void SetUp() override {
    BrowserStartTest::SetUp();
    startRegistered();
    keptFile = ModPublic::textWinBackPicFile;
    keptTime = ModPublic::textWinBackPicShowTime;
    Modtree2::resetBackPicFiles();
  }
  // The statics are restored before the base class takes the browser down, the reverse of the
  // order in SetUp.
  void TearDown() override {
    ModPublic::textWinBackPicFile = keptFile;
    ModPublic::textWinBackPicShowTime = keptTime;
    Modtree2::resetBackPicFiles();
    BrowserStartTest::TearDown();
  }
  toolkit::RichTextBox* text() const { return child<toolkit::RichTextBox>(QStringLiteral("rt1")); }
  QImage background() const { return form->Picture3()->picture(); }
  // A picture file of one colour.
  QString jpeg(const QString& name, Qt::GlobalColor colour) const {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = path(name);
    // QImage::save does not create folders, so a name such as "pics/red.jpg" needs its folder made
    // first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    image.save(file, "JPG");
    return file;
  }

  QString keptFile;
  std::int32_t keptTime = 0;
};

TEST_F(BrowserVariantsTest, TheMainWindowsViewerIsTheBrowsersAndOpensDocumentsReadOnly) {
  // The cast succeeds only for the browser's own subclass, not for a plain CMediaShow.
  EXPECT_NE(dynamic_cast<BrowserMediaShow*>(form->bookView().viewer()), nullptr);
  EXPECT_FALSE(form->bookView().viewer()->docEditable());
}

TEST_F(BrowserVariantsTest, SetBackPicDoesNothingWithoutAnIntervalOrAnExistingSource) {
  // The folder holds a real picture, so in the first case the interval of 0 is the only reason for
  // nothing to happen.
  const QString folder = QFileInfo(jpeg(QStringLiteral("pics/red.jpg"), Qt::red)).absolutePath();
  form->bookView().viewer()->setCtlOff(text());
  const QImage before = background();
  struct Case {
    QString source;
    std::int32_t seconds;
  };
  // The first two sources are usable but have no interval; the other four have an interval but no
  // usable source. The word is matched by case: "Rand" is not taken for "rand".
  for (const Case& c : {Case{folder, 0}, Case{QStringLiteral("rand"), 0},
                        Case{QStringLiteral("Rand"), 10}, Case{QStringLiteral("ANY"), 10},
                        Case{path(QStringLiteral("missing")), 10}, Case{QString(), 10}}) {
    ModPublic::textWinBackPicFile = c.source;
    ModPublic::textWinBackPicShowTime = c.seconds;
    form->bookView().viewer()->setBackPic();
    EXPECT_EQ(background(), before) << c.source.toStdString() << " " << c.seconds;
    EXPECT_FALSE(text()->isHidden());
    // The count is still 0, so no folder was even listed.
    EXPECT_EQ(Modtree3::backPicFileCount, 0);
  }
}

TEST_F(BrowserVariantsTest, SetBackPicDrawsFromTheSourceBehindTheTextBox) {
  const QString file = jpeg(QStringLiteral("pics/red.jpg"), Qt::red);
  form->bookView().viewer()->setCtlOff(text());
  ModPublic::textWinBackPicShowTime = 10;
  ModPublic::textWinBackPicFile = QFileInfo(file).absolutePath();
  form->bookView().viewer()->setBackPic();
  EXPECT_EQ(Modtree3::backPicFileCount, 1);
  EXPECT_FALSE(background().isNull());
  EXPECT_FALSE(text()->isHidden());

  ModPublic::textWinBackPicFile = QStringLiteral("rand");
  // The picture is emptied so that a background found afterwards can only come from the second
  // call.
  form->Picture3()->setPicture(QImage());
  form->bookView().viewer()->setBackPic();
  EXPECT_FALSE(background().isNull());
  EXPECT_FALSE(text()->isHidden());
}

// The text box behind another viewer is not put over it.
TEST_F(BrowserVariantsTest, SetBackPicLeavesAHiddenTextBoxHidden) {
  form->bookView().viewer()->setCtlOff(
      form->bookView().viewer()->getControl(QStringLiteral("picture1")));
  // Showing the other control must have hidden the text box already; otherwise the last check
  // would say nothing.
  ASSERT_TRUE(text()->isHidden());
  ModPublic::textWinBackPicShowTime = 10;
  ModPublic::textWinBackPicFile = QStringLiteral("any");
  form->bookView().viewer()->setBackPic();
  EXPECT_TRUE(text()->isHidden());
}

TEST_F(BrowserVariantsTest, TheWindowsResizeDrawsTheTextBackground) {
  form->bookView().viewer()->setCtlOff(text());
  ModPublic::textWinBackPicShowTime = 10;
  // The source may also be a single picture file instead of a folder.
  ModPublic::textWinBackPicFile = jpeg(QStringLiteral("one.jpg"), Qt::blue);
  form->Picture3()->setPicture(QImage());
  // No setBackPic call is made here: the size change alone has to trigger the drawing once the
  // pending messages are handled.
  form->resize(form->width() + 40, form->height() + 20);
  platform::ui::pumpMessages();
  EXPECT_FALSE(background().isNull());
}

TEST_F(BrowserVariantsTest, CopyReaderCaretSelectsEightCharactersFromTheReadersCaret) {
  toolkit::RichTextBox* main = text();
  main->setText(QStringLiteral("0123456789abcdefghij"));
  toolkit::RichTextBox reader;
  reader.setText(main->Text());
  struct Case {
    int caret;
    int selected;
  };
  // The text has 20 characters. From caret 4 the selection covers 4 to 11, from 15 only 5
  // characters are left, and at 20, the end, there are none.
  for (const Case& c : {Case{4, 8}, Case{0, 8}, Case{15, 5}, Case{20, 0}}) {
    reader.setSelStart(c.caret);
    EXPECT_EQ(Modtree2::copyReaderCaret(reader), c.caret);
    EXPECT_EQ(main->SelStart(), c.caret);
    EXPECT_EQ(main->SelLength(), c.selected) << c.caret;
  }
}

TEST(BrowserModtree2, CopyReaderCaretWithoutAMainWindowChangesNothing) {
  // This test uses no started browser and relies on no main window being registered. The reader's
  // caret is at 3, so the 0 returned below is the answer for a missing window and not the caret.
  ASSERT_EQ(toolkit::mainForm(), nullptr);
  toolkit::RichTextBox reader;
  reader.setText(QStringLiteral("some text"));
  reader.setSelStart(3);
  EXPECT_EQ(Modtree2::copyReaderCaret(reader), 0);
}

}  // namespace

}  // namespace browser
