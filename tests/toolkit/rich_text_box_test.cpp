#include "toolkit/rich_text_box.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// ---- Long texts ----

// More lines than the box puts in a block each at once: empty lines, Chinese,
// a character beyond U+FFFF, no-break spaces, tabs, lines long enough to wrap
// and a line end at the end.
QString longText() {
  QStringList lines;
  for (int k = 0; k < 10500; ++k) {
    switch (k % 5) {
      case 0:
        lines << QStringLiteral("line %1\tend").arg(k);
        break;
      case 1:
        lines << QString();
        break;
      case 2:
        lines << QStringLiteral("\u4E2D\u6587 %1 \U0001F600").arg(k);
        break;
      case 3:
        lines << QStringLiteral("no\u00a0break %1").arg(k);
        break;
      default:
        lines << QString(k % 300, QLatin1Char('w'));
        break;
    }
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The lines the box joins in a block.
constexpr int kJoinedLines = 64;

// A text box as it was before long texts went in joined: a block per line.
struct Reference {
  explicit Reference(const QString& text) {
    edit.setAcceptRichText(false);
    edit.setPlainText(platform::text::crlfToLf(text));
  }
  QTextEdit edit;
};

std::vector<std::pair<QString, QTextCharFormat>> runsOf(const QTextBlock& block) {
  std::vector<std::pair<QString, QTextCharFormat>> runs;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    runs.emplace_back(it.fragment().text(), it.fragment().charFormat());
  }
  return runs;
}

// The same blocks with the same formats and runs of one format.
void expectSameDocument(const QTextDocument& got, const QTextDocument& want) {
  ASSERT_EQ(got.blockCount(), want.blockCount());
  for (QTextBlock g = got.begin(), w = want.begin(); w.isValid(); g = g.next(), w = w.next()) {
    ASSERT_EQ(g.text(), w.text()) << "block " << w.blockNumber();
    ASSERT_TRUE(g.blockFormat() == w.blockFormat()) << "block " << w.blockNumber();
    ASSERT_TRUE(g.charFormat() == w.charFormat()) << "block " << w.blockNumber();
    ASSERT_TRUE(runsOf(g) == runsOf(w)) << "block " << w.blockNumber();
  }
}

void untilSplit(const RichTextBox& box, int blocks) {
  const QDeadlineTimer deadline(120000);
  while (box.document()->blockCount() < blocks && !deadline.hasExpired()) {
    QApplication::processEvents();
  }
  ASSERT_EQ(box.document()->blockCount(), blocks);
}

void showBoth(QWidget& box, QWidget& reference) {
  for (QWidget* w : {&box, &reference}) {
    w->resize(420, 300);
    w->show();
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
}

// Colours the text from `start` to `stop` through QTextEdit's own cursor.
void colourRed(QTextEdit& edit, int start, int stop) {
  QTextCursor range(edit.document());
  range.setPosition(start);
  range.setPosition(stop, QTextCursor::KeepAnchor);
  QTextCharFormat red;
  red.setForeground(Qt::red);
  range.mergeCharFormat(red);
}

TEST(RichTextBoxLongTest, ALongTextShowsAtOnceAndEndsAsABlockPerLineWithoutAnyEditTold) {
  const QString text = longText();
  Reference reference(text);
  const QTextBlock line = reference.edit.document()->findBlockByNumber(100);
  // (Coloured before it is shown: Qt lays a text coloured while it is being
  // laid out too short.)
  colourRed(reference.edit, line.position() + 3, line.position() + 400);
  RichTextBox box;
  showBoth(box, reference.edit);
  box.setText(text);
  QSignalSpy changes(&box, &QTextEdit::textChanged);
  QSignalSpy undoable(box.document(), &QTextDocument::undoAvailable);
  ASSERT_LT(box.document()->blockCount(), reference.edit.document()->blockCount());
  // Colour put over lines still joined stays on its characters.
  colourRed(box, line.position() + 3, line.position() + 400);
  changes.clear();
  undoable.clear();

  // Joined for now, with the same characters at the same positions, shown
  // alike with a caret at a line's end and at a line's start (the scroll bars
  // show how far each text is laid out yet).
  EXPECT_EQ(box.toPlainText(), reference.edit.toPlainText());
  for (int caret : {line.position() + line.length() - 1, line.position()}) {
    box.setSelStart(caret);
    QTextCursor cursor(reference.edit.document());
    cursor.setPosition(caret);
    reference.edit.setTextCursor(cursor);
    EXPECT_EQ(box.viewport()->grab().toImage(), reference.edit.viewport()->grab().toImage())
        << caret;
  }

  untilSplit(box, reference.edit.document()->blockCount());
  expectSameDocument(*box.document(), *reference.edit.document());
  EXPECT_EQ(box.SelStart(), line.position());
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_TRUE(box.document()->isModified());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(undoable.count(), 0);
  // Laid out to the end, both are as high.
  for (QTextEdit* edit : {static_cast<QTextEdit*>(&box), &reference.edit}) {
    edit->document()->documentLayout()->blockBoundingRect(edit->document()->lastBlock());
  }
  QApplication::processEvents();
  EXPECT_EQ(box.grab().toImage(), reference.edit.grab().toImage());
  EXPECT_EQ(box.Text(), text);
}

TEST(RichTextBoxLongTest, WhatTheUserDoesAndWhatReadsTheTextFindsEveryLineSplitFirst) {
  const QString text = longText();
  Reference reference(text);
  const int blocks = reference.edit.document()->blockCount();
  const QTextBlock line = reference.edit.document()->findBlockByNumber(200);
  const int lineEnd = line.position() + line.length() - 1;
  const auto typeX = [](RichTextBox& box) { QTest::keyClick(&box, Qt::Key_X); };
  struct Case {
    const char* what;
    int caret;
    std::function<void(RichTextBox&)> act;
    int caretAfter;  // -1: wherever the action puts it
  };
  const Case cases[] = {
      {"a key at a line's end", lineEnd, typeX, lineEnd + 1},
      {"a key at a line's start", line.position(), typeX, line.position() + 1},
      {"SelColor", lineEnd, [](RichTextBox& box) { box.setSelColor(0x0000FF); }, lineEnd},
      {"a context menu", lineEnd,
       [](RichTextBox& box) {
         QContextMenuEvent menu(QContextMenuEvent::Mouse, {5, 5},
                                box.viewport()->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(box.viewport(), &menu);
         QApplication::processEvents();
         if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
       },
       lineEnd},
  };
  RichTextBox box;
  box.resize(420, 300);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  for (const Case& c : cases) {
    box.setText(text);
    box.setSelStart(c.caret);
    ASSERT_LT(box.document()->blockCount(), blocks) << c.what;
    c.act(box);
    EXPECT_GE(box.document()->blockCount(), blocks) << c.what;
    if (c.caretAfter >= 0) {
      EXPECT_EQ(box.SelStart(), c.caretAfter) << c.what;
    }
  }

  // The key typed last landed where the caret was and is undone alone; what
  // was put in is never an undo step.
  box.setText(text);
  box.setSelStart(lineEnd);
  typeX(box);
  QString typed = text;
  typed.insert(lfPositionToCrlf(reference.edit.toPlainText(), lineEnd), QLatin1Char('x'));
  EXPECT_EQ(box.Text(), typed);
  box.undo();
  EXPECT_EQ(box.Text(), text);
  EXPECT_FALSE(box.document()->isUndoAvailable());
}

// The lines laid out so far, and whether every block is.
std::pair<int, bool> laidOut(const QTextEdit& edit) {
  int lines = 0;
  bool all = true;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    lines += block.layout()->lineCount();
    all = all && block.layout()->lineCount() > 0;
  }
  return {lines, all};
}

// The middle of the line `number` lines below the top of `edit`.
QPoint lineAt(const QTextEdit& edit, int number) {
  return {40, edit.fontMetrics().height() * number + edit.fontMetrics().height() / 2 + 4};
}

// A click only places the caret; a selection, by the mouse or set, splits the
// blocks whose joined line ends it takes in and is painted as in a block per
// line; a triple click selects one line. The layout is finished first and
// splitting held, so only these split (the scroll bars are on from the start:
// one coming up would lay the text out again).
TEST(RichTextBoxLongTest, AClickSplitsNothingAndASelectionSplitsTheBlocksItTakesIn) {
  const QString text = longText();
  Reference reference(text);
  RichTextBox box;
  box.holdSplitting(true);
  for (QTextEdit* edit : {static_cast<QTextEdit*>(&box), &reference.edit}) {
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setCursorWidth(0);  // no caret, which blinks
  }
  showBoth(box, reference.edit);
  // Laid out to the end, the box splits only the blocks near it.
  const auto layOutAndSettle = [&] {
    box.setText(text);
    box.document()->documentLayout()->blockBoundingRect(box.document()->lastBlock());
    for (int k = 0; k < 20; ++k) QApplication::processEvents();
    return box.document()->blockCount();
  };
  const int joined = layOutAndSettle();
  ASSERT_LT(joined, reference.edit.document()->blockCount());

  const auto both = [&](const std::function<void(QTextEdit&)>& act) {
    act(box);
    act(reference.edit);
    EXPECT_EQ(box.textCursor().anchor(), reference.edit.textCursor().anchor());
    EXPECT_EQ(box.textCursor().position(), reference.edit.textCursor().position());
    EXPECT_EQ(box.viewport()->grab().toImage(), reference.edit.viewport()->grab().toImage());
  };
  both([&](QTextEdit& edit) {
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, lineAt(edit, 2));
  });
  EXPECT_EQ(box.document()->blockCount(), joined);
  both([&](QTextEdit& edit) {
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::ShiftModifier, lineAt(edit, 5));
  });
  EXPECT_EQ(box.document()->blockCount(), joined + kJoinedLines - 1);

  // A selection set over the end of a line further down splits its block
  // once shown; one within a line splits nothing.
  const QTextBlock far = reference.edit.document()->findBlockByNumber(3 * kJoinedLines + 8);
  const int end = far.position() + far.length() - 1;
  for (const auto& [start, count] : {std::pair{end - 3, 2}, std::pair{end - 1, 2}}) {
    box.setSelStart(start);
    box.setSelLength(count);
    EXPECT_EQ(box.document()->blockCount(), joined + kJoinedLines - 1);
    both([&](QTextEdit& edit) {
      QTextCursor cursor(edit.document());
      cursor.setPosition(start);
      cursor.setPosition(start + count, QTextCursor::KeepAnchor);
      edit.setTextCursor(cursor);
    });
  }
  EXPECT_EQ(box.document()->blockCount(), joined + 2 * (kJoinedLines - 1));

  const int joinedAgain = layOutAndSettle();
  reference.edit.moveCursor(QTextCursor::Start);
  reference.edit.verticalScrollBar()->setValue(0);
  both([&](QTextEdit& edit) {
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, lineAt(edit, 3));
    QTest::mousePress(edit.viewport(), Qt::LeftButton, {}, lineAt(edit, 3));
    QTest::mouseRelease(edit.viewport(), Qt::LeftButton, {}, lineAt(edit, 3));
  });
  EXPECT_EQ(box.document()->blockCount(), joinedAgain + kJoinedLines - 1);
  EXPECT_EQ(box.Text(), text);
}

// Text, SelText and lineCount give the text as a block per line would,
// without splitting it.
TEST(RichTextBoxLongTest, ReadersGiveTheTextAsSplitAndLeaveItJoined) {
  const QString text = longText();
  Reference reference(text);
  const QTextBlock line = reference.edit.document()->findBlockByNumber(100);
  RichTextBox box;
  box.setText(text);
  const int joined = box.document()->blockCount();
  ASSERT_LT(joined, reference.edit.document()->blockCount());
  box.setSelStart(line.position() + 2);
  box.setSelLength(300);
  QTextCursor selection(reference.edit.document());
  selection.setPosition(line.position() + 2);
  selection.setPosition(line.position() + 302, QTextCursor::KeepAnchor);

  EXPECT_EQ(box.Text(), text);
  EXPECT_EQ(box.SelText(), platform::text::lfToCrlf(selection.selectedText().replace(
                               QChar::ParagraphSeparator, QLatin1Char('\n'))));
  // Not laid out, each line counts as one.
  EXPECT_EQ(box.lineCount(), reference.edit.document()->blockCount());
  EXPECT_EQ(box.document()->blockCount(), joined);
}

// A text handed over as held shows in the other box as the text itself:
// joined where the first box still joined it, split where it had split,
// and split to a block per line in its turn.
TEST(RichTextBoxLongTest, AHeldTextShowsInAnotherBoxAsItsTextDoes) {
  const QString text = longText();
  Reference reference(text);
  RichTextBox first;
  first.setText(text);
  // A selection far in splits the blocks it takes in, and only those.
  const QTextBlock far = reference.edit.document()->findBlockByNumber(5000);
  first.setSelStart(far.position());
  first.setSelLength(200);
  ASSERT_LT(first.document()->blockCount(), reference.edit.document()->blockCount());
  RichTextBox second;
  second.resize(420, 300);
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  second.setHeldText(first.heldText());
  EXPECT_EQ(second.document()->blockCount(), first.document()->blockCount());
  EXPECT_EQ(second.Text(), text);
  second.setSelStart(first.SelStart());
  second.setSelLength(first.SelLength());
  EXPECT_EQ(second.SelText(), first.SelText());
  untilSplit(second, reference.edit.document()->blockCount());
  expectSameDocument(*second.document(), *reference.edit.document());

  // Texts without joined lines: short, and holding line separators of
  // their own.
  QString own = longText();
  own.insert(20, QChar::LineSeparator);
  for (const QString& plain : {QStringLiteral("one\r\ntwo\u2028three"), own}) {
    first.setText(plain);
    second.setHeldText(first.heldText());
    EXPECT_EQ(second.Text(), plain);
    EXPECT_EQ(second.document()->blockCount(), first.document()->blockCount());
  }
}

// A held text of megabytes is made aside: the box keeps its text until the
// made one is in, which then shows as setHeldText shows it, in the box's
// font and the caret's colour, and a text set meanwhile, or the box going
// away, drops it.
TEST(RichTextBoxLongTest, AHeldTextOfMegabytesIsMadeAsideAndShowsAsSetHeldTextShowsIt) {
  QString text;
  while (text.size() < (1 << 20)) text += longText() + QStringLiteral("\r\n");
  RichTextBox first;
  first.setText(text);
  RichTextBox second;
  second.setText(QStringLiteral("before"));
  QFont font = second.font();
  font.setPointSize(font.pointSize() + 5);
  second.setFont(font);
  second.selectAll();
  second.setSelColor(0x0000FF);
  second.setSelStart(0);
  const QPointer<QTextDocument> before = second.document();
  int shown = 0;
  const RichTextBox::HeldText held = first.heldText();
  second.setHeldTextLater(held, [&] { ++shown; });
  EXPECT_TRUE(second.textPending());
  EXPECT_EQ(second.Text(), QStringLiteral("before"));
  const QDeadlineTimer deadline(120000);
  while (shown == 0 && !deadline.hasExpired()) QApplication::processEvents();
  ASSERT_EQ(shown, 1);
  EXPECT_FALSE(second.textPending());
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(second.document()->blockCount(), held.raw.count(QChar::ParagraphSeparator) + 1);
  EXPECT_EQ(second.Text(), text);
  EXPECT_EQ(second.document()->defaultFont(), font);
  second.setSelStart(text.size() / 2);
  EXPECT_EQ(second.SelColor(), 0x0000FFu);

  second.setHeldTextLater(held, [&] { ++shown; });
  second.setText(QStringLiteral("meanwhile"));
  auto gone = std::make_unique<RichTextBox>();
  gone->setHeldTextLater(held, [&] { ++shown; });
  gone.reset();
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(second.textPending());
  EXPECT_EQ(second.Text(), QStringLiteral("meanwhile"));
}

TEST(RichTextBoxLongTest, LineSeparatorsOfTheTextAndATextPutInWhileSplittingAreKept) {
  // A long text holding line separators of its own goes in a block per line.
  QString own = longText();
  own.insert(20, QChar::LineSeparator);
  RichTextBox box;
  box.setText(own);
  EXPECT_EQ(box.document()->blockCount(), Reference(own).edit.document()->blockCount());
  EXPECT_EQ(box.Text(), own);

  // Another text put in while the first is being split, by the box or
  // through QTextEdit, is left as it is.
  const QString text = longText();
  const QString second = QStringLiteral("second\u2028text\r\nend");
  box.setText(text);
  box.setText(second);
  QApplication::processEvents();
  EXPECT_EQ(box.Text(), second);
  box.setText(text);
  box.setPlainText(QStringLiteral("plain\u2028text"));
  for (int k = 0; k < 10; ++k) QApplication::processEvents();
  EXPECT_EQ(box.document()->blockCount(), 1);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("plain\ntext"));
}

// Held, the box still splits each block as it lays it out, but leaves the
// joined blocks that the layout went far past; released, it splits them.
TEST(RichTextBoxLongTest, HeldSplittingLeavesWhatTheLayoutPassedAndGoesOnWhenReleased) {
  const QString text = longText();
  const int blocks = Reference(text).edit.document()->blockCount();
  RichTextBox box;
  box.resize(420, 300);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  box.holdSplitting(true);
  box.setText(text);
  untilSplit(box, blocks);
  EXPECT_TRUE(laidOut(box).second);
  EXPECT_EQ(box.Text(), text);

  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box.setText(text);
  box.document()->documentLayout()->blockBoundingRect(box.document()->lastBlock());
  const int joined = box.document()->blockCount();
  ASSERT_LT(joined, blocks);
  for (int k = 0; k < 50; ++k) QApplication::processEvents();
  // (Blocks near the end, past which little is laid out, may split.)
  EXPECT_TRUE(box.document()->begin().text().contains(QChar::LineSeparator));
  EXPECT_LT(box.document()->blockCount(), blocks / 2);
  // A key still gets every line split while held.
  QTest::keyClick(&box, Qt::Key_Right);
  EXPECT_EQ(box.document()->blockCount(), blocks);

  box.setText(text);
  box.document()->documentLayout()->blockBoundingRect(box.document()->lastBlock());
  box.holdSplitting(false);
  untilSplit(box, blocks);
  EXPECT_EQ(box.Text(), text);
}

// Runs events until every edit is laid out to its end; the most lines laid
// out in one pass of the event loop.
int mostLinesAPass(const std::vector<QTextEdit*>& edits) {
  const QDeadlineTimer deadline(120000);
  int most = 0;
  for (;;) {
    int before = 0;
    for (QTextEdit* edit : edits) before += laidOut(*edit).first;
    QApplication::processEvents();
    int after = 0;
    bool all = true;
    for (QTextEdit* edit : edits) {
      const auto [lines, whole] = laidOut(*edit);
      after += lines;
      all = all && whole;
    }
    most = std::max(most, after - before);
    if (all || deadline.hasExpired()) return most;
  }
}

TEST(RichTextBoxLongTest, ALongTextIsLaidOutAFewLinesAPassToItsEndAndShowsItsWholeHeight) {
  const QString text = longText();
  Reference reference(text);
  RichTextBox box;
  box.holdSplitting(true);
  showBoth(box, reference.edit);
  // The document alone lays the text out in steps of thousands of lines.
  reference.edit.setPlainText(platform::text::crlfToLf(text));
  const int documentsOwn = mostLinesAPass({&reference.edit});
  box.setText(text);
  const int boxes = mostLinesAPass({&box});
  EXPECT_TRUE(laidOut(box).second);
  EXPECT_LT(boxes * 2, documentsOwn);
  for (int k = 0; k < 10; ++k) QApplication::processEvents();
  EXPECT_EQ(box.scrollRange(), reference.edit.verticalScrollBar()->maximum());
  EXPECT_GT(box.scrollRange(), 10000);

  // Two boxes at once, one given a shorter text while being laid out, and
  // one widened, which lays its text out again: each is laid out to its end.
  RichTextBox second;
  second.holdSplitting(true);
  second.resize(420, 300);
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  box.setText(text);
  second.setText(text);
  for (int k = 0; k < 5; ++k) QApplication::processEvents();
  second.setText(text.left(text.size() / 2));
  box.resize(600, 300);
  mostLinesAPass({&box, &second});
  EXPECT_TRUE(laidOut(box).second);
  EXPECT_TRUE(laidOut(second).second);
  EXPECT_EQ(box.Text(), text);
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
