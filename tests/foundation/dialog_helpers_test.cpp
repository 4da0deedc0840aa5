/*
 * Checks the helpers that show font and colour dialogs, with a scripted prompter answering in
 * place of a user. Answers are queued before the call and used in order; afterwards the prompter
 * tells which titles were shown and what each dialog opened with. CommonDialog keeps its font and
 * colour from one use to the next, while the record or variables passed in change on OK and stay
 * as they were on Cancel. Colours held as integers have red in the lowest byte, so they look
 * reversed beside a QColor.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "foundation/cls_file_path.h"
#include "foundation/modtree3_dialogs.h"
#include "platform/window_services/colorref.h"
#include "tests/support/scripted_prompter.h"

namespace {

using platform::ui::colorFromColorRef;
using platform::ui::FontChoice;
using testsupport::ScriptedPrompter;

const QString kTitle = QStringLiteral("设置字体");

QFont font(const QString& family, double points, bool bold, bool italic, bool under, bool strike) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(under);
  f.setStrikeOut(strike);
  return f;
}

// Bold is set to -1, which stands for true in these records; the other style fields keep their
// defaults.
Modini::fontRec record(const QString& name, float size, std::int32_t color) {
  Modini::fontRec rec;
  rec.name = name;
  rec.size = size;
  rec.bold = -1;
  rec.color = color;
  return rec;
}

TEST(DialogHelpersTest, SelectFontFillsTheDialogFromANamedRecordAndReadsAllFieldsBack) {
  ScriptedPrompter prompter;
  // The answer differs from the record in name, size, weight and colour, so a field that was not
  // written back would show.
  prompter.answer(FontChoice{font(QStringLiteral("DejaVu Serif"), 14, false, true, true, true),
                             QColor(0x11, 0x22, 0x33)});
  CommonDialog dialog;
  Modini::fontRec rec = record(QStringLiteral("DejaVu Sans"), 12, 0x0000FF);
  ASSERT_TRUE(Modtree3::selectFont(dialog, rec));

  EXPECT_EQ(prompter.prompts(), QStringList{kTitle});
  const FontChoice& shown = prompter.lastFontInitial();
  EXPECT_EQ(shown.font.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(shown.font.pointSizeF(), 12);
  EXPECT_TRUE(shown.font.bold());
  // 0x0000FF is pure red, because the lowest byte holds red.
  EXPECT_EQ(shown.color, QColor(0xFF, 0, 0));

  EXPECT_EQ(rec.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(rec.size, 14);
  // Styles come back as 0 for false and -1 for true, never as 1.
  EXPECT_EQ(rec.bold, 0);
  EXPECT_EQ(rec.italic, -1);
  EXPECT_EQ(rec.underline, -1);
  EXPECT_EQ(rec.strikethrough, -1);
  // Red 0x11 goes to the lowest byte, green 0x22 to the middle and blue 0x33 to the top.
  EXPECT_EQ(rec.color, 0x332211);
}

// With an empty name, a size of 0 or a colour not set, the dialog opens with
// what it kept from its last use, and OK still fills the whole record.
TEST(DialogHelpersTest, SelectFontKeepsTheDialogsValuesForWhatTheRecordDoesNotSet) {
  ScriptedPrompter prompter;
  CommonDialog dialog;
  dialog.FontName = QStringLiteral("DejaVu Sans Mono");
  dialog.FontSize = 9;
  dialog.Color = 0x00FF00;

  // Only a font is answered here, no colour, so the dialog's own green is what the record receives
  // at the end.
  prompter.answer(font(QStringLiteral("DejaVu Serif"), 10, true, false, false, false));
  // Without a name the rest of the record is passed over too: its size 20, bold and red must not
  // appear, and the dialog opens with its own 9 points, not bold, in green.
  Modini::fontRec unnamed = record(QString(), 20, 0x0000FF);
  ASSERT_TRUE(Modtree3::selectFont(dialog, unnamed));
  EXPECT_EQ(prompter.lastFontInitial().font.family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(prompter.lastFontInitial().font.pointSizeF(), 9);
  EXPECT_FALSE(prompter.lastFontInitial().font.bold());
  EXPECT_EQ(prompter.lastFontInitial().color, colorFromColorRef(0x00FF00));
  EXPECT_EQ(unnamed.name, QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(unnamed.size, 10);
  EXPECT_EQ(unnamed.bold, -1);
  EXPECT_EQ(unnamed.color, 0x00FF00);

  prompter.answer(font(QStringLiteral("DejaVu Sans"), 11, false, false, false, false));
  Modini::fontRec unset = record(QStringLiteral("DejaVu Sans"), 0, Modini::kColorNotSet);
  ASSERT_TRUE(Modtree3::selectFont(dialog, unset));
  // Not the 9 set at the start: the 10 chosen in the first dialog was kept.
  EXPECT_EQ(prompter.lastFontInitial().font.pointSizeF(), 10);
  EXPECT_EQ(prompter.lastFontInitial().color, colorFromColorRef(0x00FF00));
  EXPECT_EQ(unset.color, 0x00FF00);
  EXPECT_EQ(unset.size, 11);
}

TEST(DialogHelpersTest, CancelChangesNothing) {
  ScriptedPrompter prompter;
  // One Cancel for each of the three calls below: selectFont, setColor and setfont.
  prompter.answer(ScriptedPrompter::Cancel{}).answer(ScriptedPrompter::Cancel{});
  prompter.answer(ScriptedPrompter::Cancel{});
  CommonDialog dialog;
  Modini::fontRec rec = record(QStringLiteral("DejaVu Sans"), 12, Modini::kColorNotSet);
  EXPECT_FALSE(Modtree3::selectFont(dialog, rec));
  EXPECT_EQ(rec.name, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(rec.size, 12);
  // A colour that was not set must stay so, and not pick up the dialog's colour on Cancel.
  EXPECT_EQ(rec.color, Modini::kColorNotSet);

  clsFilePath fp;
  std::int32_t clr = 0x123456;
  EXPECT_FALSE(fp.setColor(dialog, QStringLiteral("Please Select Back Color"), clr));
  EXPECT_EQ(clr, 0x123456);
  QFont f = font(QStringLiteral("DejaVu Sans"), 8, false, false, false, false);
  EXPECT_FALSE(fp.setfont(dialog, QStringLiteral("Font"), f, clr));
  EXPECT_EQ(f.pointSizeF(), 8);
  EXPECT_EQ(clr, 0x123456);
  EXPECT_TRUE(prompter.done());
}

TEST(DialogHelpersTest, ColourAndFontOfTheFilePathObject) {
  ScriptedPrompter prompter;
  // Queued in the order of the calls: the colour for setColor, then the font for setfont.
  prompter.answer(QColor(0x10, 0x20, 0x30));
  prompter.answer(FontChoice{font(QStringLiteral("DejaVu Serif"), 15, true, true, false, true),
                             QColor(0, 0, 0xFF)});
  clsFilePath fp;
  CommonDialog dialog;
  std::int32_t clr = 0x0000FF;
  ASSERT_TRUE(fp.setColor(dialog, QStringLiteral("Please Select Back Color"), clr));
  EXPECT_EQ(prompter.lastColorInitial(), QColor(0xFF, 0, 0));
  // (0x10, 0x20, 0x30) is stored as 0x302010. The same variable then goes to setfont, which opens
  // with that colour and replaces it with blue, 0xFF0000.
  EXPECT_EQ(clr, 0x302010);

  QFont f = font(QStringLiteral("DejaVu Sans"), 8, false, false, true, false);
  ASSERT_TRUE(fp.setfont(dialog, QStringLiteral("Font"), f, clr));
  EXPECT_TRUE(prompter.lastFontInitial().font.underline());
  EXPECT_EQ(prompter.lastFontInitial().color, QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(f.family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(f.pointSizeF(), 15);
  EXPECT_TRUE(f.bold() && f.italic() && f.strikeOut());
  // The font started with underline set, so OK must clear styles as well as add them.
  EXPECT_FALSE(f.underline());
  EXPECT_EQ(clr, 0xFF0000);
  EXPECT_EQ(prompter.prompts(),
            (QStringList{QStringLiteral("Please Select Back Color"), QStringLiteral("Font")}));
}

}  // namespace
