/*
 * Checks cTextReplace, which holds a text cut into rows and answers questions about it. setBuff
 * loads the text, getline and rowCount read its rows, beforeStr and afterStr take a short piece
 * around a tag, and justRows drops short blank rows and stores the result as the new text. After
 * justRows the other methods therefore answer from the shortened text. Modtree3::delNullRows is
 * held to the same results as justRows.
 */
#include <gtest/gtest.h>

#include "foundation/c_text_replace.h"
#include "foundation/modtree3_dialogs.h"

namespace {

const QString kIdeo = QString(QChar(0x3000));

cTextReplace rowsOf(const QString& text) {
  cTextReplace rows;
  rows.setBuff(text);
  return rows;
}

TEST(TextRowsTest, RowsAreCutAtCrLfOnlyAndNumberedWithoutBlanks) {
  const cTextReplace rows = rowsOf(QStringLiteral("Alpha\r\n\r\n  Beta\r\n"));
  // The count includes the empty row in the middle and the one after the final CR LF, while
  // getline numbers just the non-blank rows, so Beta is row 2.
  EXPECT_EQ(rows.rowCount(), 4);
  EXPECT_EQ(rows.getline(1), QStringLiteral("Alpha"));
  EXPECT_EQ(rows.getline(2), QStringLiteral("  Beta"));
  EXPECT_EQ(rows.getline(3), QString());
  EXPECT_EQ(rows.getline(0), QString());
  // With true, the non-blank rows up to that number are joined by one blank; the other two blanks
  // here belong to the Beta row. A number past the end gives all of them.
  EXPECT_EQ(rows.getline(2, true), QStringLiteral("Alpha   Beta"));
  EXPECT_EQ(rows.getline(5, true), QStringLiteral("Alpha   Beta"));
  EXPECT_EQ(rows.getline(0, true), QString());

  // Ideographic spaces make a blank row; a TAB does not.
  const cTextReplace cjk = rowsOf(kIdeo.repeated(3) + QStringLiteral("\r\n\t\r\nx"));
  // The row of ideographic spaces is skipped, so the tab becomes row 1.
  EXPECT_EQ(cjk.getline(1), QStringLiteral("\t"));
  EXPECT_EQ(cjk.getline(2), QStringLiteral("x"));

  const cTextReplace lf = rowsOf(QStringLiteral("one\ntwo\rthree"));
  EXPECT_EQ(lf.rowCount(), 1);
  EXPECT_EQ(lf.getline(1), QStringLiteral("one\ntwo\rthree"));
  EXPECT_EQ(lf.getline(2), QString());
}

TEST(TextRowsTest, AnEmptyTextLeavesNoRows) {
  cTextReplace rows = rowsOf(QStringLiteral("a\r\nb"));
  // Loading an empty text must clear the rows of the earlier one.
  rows.setBuff(QString());
  EXPECT_EQ(rows.rowCount(), 0);
  EXPECT_EQ(rows.getline(1), QString());
  EXPECT_EQ(rows.getline(1, true), QString());
  EXPECT_EQ(rows.justRows(), QString());
  EXPECT_EQ(rows.beforeStr(QStringLiteral(":")), QString());
  EXPECT_EQ(rows.afterStr(QStringLiteral(":")), QString());
}

TEST(TextRowsTest, TextBeforeATag) {
  const cTextReplace rows = rowsOf(QStringLiteral("Name: Alpha\r\nBody"));
  EXPECT_EQ(rows.beforeStr(QStringLiteral(":")), QStringLiteral("Name"));
  // Nothing stands before a tag at the very start, so the answer is empty.
  EXPECT_EQ(rows.beforeStr(QStringLiteral("Name")), QString());
  const QString long70 = QStringLiteral(" ") + QString(69, u'x');
  // Without the tag the first 60 units are taken and then trimmed: the leading blank is one of
  // them, which leaves 59 letters.
  EXPECT_EQ(rowsOf(long70).beforeStr(QStringLiteral("#")), QString(59, u'x'));
}

// The text after a tag starts after the tag's end, and at the first
// character when the tag is missing.
TEST(TextRowsTest, TextAfterATag) {
  struct Case {
    QString text, tag, expected;
  };
  // The answer is trimmed, ends at the row's CR LF and holds at most 40 units, so 50 letters after
  // the tag come back as 40.
  const Case cases[] = {
      {QStringLiteral("Title: Alpha\r\n"), QStringLiteral("Title:"), QStringLiteral("Alpha")},
      {QStringLiteral("Hello\r\nWorld"), QStringLiteral("Title:"), QStringLiteral("Hello")},
      {QStringLiteral("Name: Alpha\r\nBody"), QStringLiteral(":"), QStringLiteral("Alpha")},
      {QStringLiteral("Name:") + QString(50, u'y'), QStringLiteral(":"), QString(40, u'y')},
      {QStringLiteral("tag:"), QStringLiteral(":"), QString()},
      // A lone LF is no row end: it stays inside the answer.
      {QStringLiteral("a: b\nc\r\n"), QStringLiteral(":"), QStringLiteral("b\nc")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsOf(c.text).afterStr(c.tag), c.expected) << c.text.toStdString();
  }
}

// A cut of 40 or 60 units never keeps half of a character beyond U+FFFF.
TEST(TextRowsTest, CutsKeepWholeCharacters) {
  // One character stored as two UTF-16 units.
  const QString clef = QString::fromUcs4(U"\U0001D11E");
  // The clef fills units 40 and 41, so a cut after 40 would split it; it is left out whole and 39
  // letters remain.
  const QString text = QString(39, u'a') + clef + QString(30, u'b');
  EXPECT_EQ(rowsOf(text).afterStr(QStringLiteral("#")), QString(39, u'a'));
  EXPECT_EQ(rowsOf(QString(59, u'a') + clef).beforeStr(QStringLiteral("#")), QString(59, u'a'));
  // Here 38 letters and the two units make exactly 40, and the clef stays.
  EXPECT_EQ(rowsOf(QString(38, u'a') + clef).afterStr(QStringLiteral("#")),
            QString(38, u'a') + clef);
}

TEST(TextRowsTest, JustRowsKeepsLongRowsAndNonBlankShortOnes) {
  struct Case {
    QString text, expected;
  };
  const QString spaces15(15, u' ');
  // A blank row is dropped up to 14 units and kept from 15 on, whichever kind of space it holds. A
  // row with a tab is not blank. Each kept row ends in CR LF, even if the input had none at its
  // end.
  const Case cases[] = {
      {QString(14, u' ') + QStringLiteral("\r\n") + spaces15, spaces15 + QStringLiteral("\r\n")},
      {kIdeo.repeated(14) + QStringLiteral("\r\nx\r\n\t"), QStringLiteral("x\r\n\t\r\n")},
      {kIdeo.repeated(15), kIdeo.repeated(15) + QStringLiteral("\r\n")},
      {QStringLiteral("a"), QStringLiteral("a\r\n")},
      {QStringLiteral("a\r\n\r\n\r\nb"), QStringLiteral("a\r\nb\r\n")},
      {QStringLiteral(" \r\n") + kIdeo + QStringLiteral("\r\n"), QString()},
  };
  for (const Case& c : cases) {
    cTextReplace rows = rowsOf(c.text);
    EXPECT_EQ(rows.justRows(), c.expected) << c.text.toStdString();
    EXPECT_EQ(Modtree3::delNullRows(c.text), c.expected);
  }
  // The result becomes the text the object answers from.
  cTextReplace rows = rowsOf(QStringLiteral("a\r\n \r\nb"));
  rows.justRows();
  // The new text is a and b, each with CR LF, and the empty row after the last one makes three.
  EXPECT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(rows.getline(2), QStringLiteral("b"));
  EXPECT_EQ(rows.afterStr(QStringLiteral("#")), QStringLiteral("a"));
}

}  // namespace
