#include "toolkit/rich_text_box.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/text/encoding.h"
#include "platform/text/line_ends.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::text::crlfPositionToLf;
using platform::text::lfPositionToCrlf;
using toolkit::RichTextBox;

TEST(RichTextBoxTest, TextKeepsCrLfOutsideAndCountsALineEndAsOneInside) {
  RichTextBox box;
  const QString stored = QStringLiteral("first\r\nsecond\u00a0line\r\n\r\nlast");
  box.setText(stored);
  EXPECT_EQ(box.Text(), stored);
  EXPECT_EQ(box.toPlainText().count(QLatin1Char('\r')), 0);

  // A word found in the stored text is selected through the converted
  // position, and the selection gives it back.
  const int found = stored.indexOf(QStringLiteral("last"));
  box.setSelStart(crlfPositionToLf(stored, found));
  box.setSelLength(4);
  EXPECT_EQ(box.SelText(), QStringLiteral("last"));
  EXPECT_EQ(lfPositionToCrlf(box.toPlainText(), box.SelStart()), found);

  // A selection across line ends comes back with CR LF.
  box.setSelStart(crlfPositionToLf(stored, stored.indexOf(QStringLiteral("line"))));
  box.setSelLength(7);
  EXPECT_EQ(box.SelText(), QStringLiteral("line\r\n\r\nl"));
}

TEST(RichTextBoxTest, SelectionIsCutAtTheEndAndNeverSplitsACharacterBeyondTheBmp) {
  RichTextBox box;
  const QString text = QStringLiteral("a\U0001F600b");  // a, a surrogate pair, b
  box.setText(text);

  struct Case {
    int start;
    int length;
    int wantStart;
    QString wantText;
  };
  const Case cases[] = {
      {0, 2, 0, QStringLiteral("a\U0001F600")},  // ends inside the pair: takes it whole
      {2, 1, 1, QStringLiteral("\U0001F600")},   // starts inside the pair: from its start
      {3, 100, 3, QStringLiteral("b")},          // past the end: cut at the end
      {-5, 1, 0, QStringLiteral("a")},          {99, 2, 4, QString()},
  };
  for (const Case& c : cases) {
    box.setSelStart(c.start);
    box.setSelLength(c.length);
    EXPECT_EQ(box.SelStart(), c.wantStart) << c.start << "," << c.length;
    EXPECT_EQ(box.SelText(), c.wantText) << c.start << "," << c.length;
  }
}

TEST(RichTextBoxTest, SelTextReplacesTheSelectionAndSelColorColoursIt) {
  RichTextBox box;
  box.setText(QStringLiteral("one two"));
  box.setSelStart(4);
  box.setSelLength(3);
  box.setSelText(QStringLiteral("2\r\n3"));
  EXPECT_EQ(box.Text(), QStringLiteral("one 2\r\n3"));
  EXPECT_EQ(box.SelStart(), 7);

  box.setSelStart(0);
  box.setSelLength(3);
  box.setSelColor(0x0000FF);
  EXPECT_EQ(box.SelColor(), 0x0000FF);
  box.setSelStart(4);
  box.setSelLength(1);
  EXPECT_NE(box.SelColor(), 0x0000FF);
}

TEST(RichTextBoxTest, BackColourLockedAndScrolling) {
  RichTextBox box;
  box.setBackColor(0x00C0FFFF);
  EXPECT_EQ(box.BackColor(), 0x00C0FFFF);
  EXPECT_EQ(box.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
  box.setLocked(true);
  EXPECT_TRUE(box.isReadOnly());

  box.resize(200, 100);
  box.show();
  QStringList lines;
  for (int k = 0; k < 200; ++k) lines << QString::number(k);
  box.setText(lines.join(QStringLiteral("\r\n")));
  EXPECT_EQ(box.lineCount(), 200);
  EXPECT_GT(box.scrollRange(), 0);
  box.setScrollPos(box.scrollRange());
  EXPECT_EQ(box.scrollPos(), box.scrollRange());
}

class RichTextBoxFileTest : public testsupport::TempDirTest {};

TEST_F(RichTextBoxFileTest, LoadFileReadsTheEncodingAndFailsForAMissingFile) {
  const QString file =
      writeFile(QStringLiteral("utf16.txt"),
                QByteArray("\xFF\xFE", 2) +
                    platform::text::encodeUtf16Le(QStringLiteral("\u4E2D\u6587\r\nline")));

  RichTextBox box;
  box.LoadFile(file);
  EXPECT_EQ(box.Text(), QStringLiteral("\u4E2D\u6587\r\nline"));

  try {
    box.LoadFile(path(QStringLiteral("missing.txt")));
    FAIL() << "no error for a missing file";
  } catch (const platform::Error& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("missing.txt")));
  }
  EXPECT_EQ(box.Text(), QStringLiteral("\u4E2D\u6587\r\nline"));
}

}  // namespace
