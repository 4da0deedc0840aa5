/*
 * Drives the explanation frame inside the running browser window: where it appears, how it is
 * dragged and what hides it. Text goes in through showExplain1, and the results are read back from
 * the child widgets Frame1, Frame3 and rt1. Drags and most clicks are sent as mouse events, so
 * their routing is tested too. Further tests cover the dictionary lookup, whose settings are
 * static and must be put back, and the colouring of the book text.
 */
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QWindow>
#include <utility>

#include "foundation/mod_public.h"
#include "platform/window_services/twips.h"
#include "tests/browser/browser_fixture.h"
#include "tests/viewers/dictionary_fixture.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/mod_explain.h"

namespace browser {

namespace {

using browsertest::BrowserStartTest;

class ExplainFrameTest : public BrowserStartTest {
 protected:
  void SetUp() override {
    BrowserStartTest::SetUp();
    startRegistered();
    form->resize(900, 700);
    platform::ui::pumpMessages();
  }
  QGroupBox* frame() const { return child<QGroupBox>(QStringLiteral("Frame1")); }
  QFrame* outline() const { return child<QFrame>(QStringLiteral("Frame3")); }
  toolkit::RichTextBox* text() const { return child<toolkit::RichTextBox>(QStringLiteral("rt1")); }
  // The frame's place in the window's pixels.
  QPoint framePlace() const { return frame()->mapTo(form.get(), QPoint(0, 0)); }
  // The splitter's left edge in form pixels, which the placing tests expect as the frame's
  // smallest x while the right edge leaves room.
  int splitterLeft() const {
    return child(QStringLiteral("CommResize"))->mapTo(form.get(), QPoint(0, 0)).x();
  }
};

TEST_F(ExplainFrameTest, TheFrameAndItsOutlineAsDesigned) {
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->title(), QStringLiteral("Explain"));
  EXPECT_EQ(frame()->size(), platform::ui::twipsToPixels(QSize(6331, 2821)));
  EXPECT_EQ(frame()->palette().color(frame()->backgroundRole()), QColor(0xC0, 0xC0, 0xFF));
  EXPECT_EQ(frame()->font().family(), QStringLiteral("Times New Roman"));
  EXPECT_TRUE(frame()->isHidden());
  EXPECT_EQ(frame()->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("XXX"));
  auto* text2 = frame()->findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
  ASSERT_NE(text2, nullptr);
  EXPECT_EQ(text2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(frame()->rect().contains(text2->geometry()));
  ASSERT_NE(outline(), nullptr);
  EXPECT_EQ(outline()->palette().color(outline()->backgroundRole()), QColor(0xE0, 0xE0, 0xE0));
  EXPECT_TRUE(outline()->isHidden());
}

TEST_F(ExplainFrameTest, TheFrameGoesBelowThePointInsideTheWindow) {
  const int w = frame()->width();
  const int h = frame()->height();
  const int width = form->width();
  const int height = form->height();
  struct Case {
    const char* where;
    QPoint point;
    QPoint place;
  };
  // At height - 60 only 40 pixels remain under the 20 pixel gap, so the frame goes above the
  // point. Ten pixels right of the splitter, centring would put the left edge at splitterLeft() +
  // 10 - w / 2, beyond the limit, so the frame stops at the splitter.
  for (const Case& c : {
           Case{"middle", {500, 200}, {500 - w / 2, 220}},
           Case{"near the bottom", {500, height - 60}, {500 - w / 2, height - 60 - h - 20}},
           Case{"left of the splitter", {splitterLeft() + 10, 200}, {splitterLeft(), 220}},
           Case{"near the right edge", {width - 30, 200}, {width - w - 20, 220}},
       }) {
    EXPECT_TRUE(form->showExplain1(QStringLiteral("【字】\r\nzi"), c.point.x(), c.point.y()));
    EXPECT_EQ(framePlace(), c.place) << c.where;
    EXPECT_TRUE(frame()->isVisible()) << c.where;
    EXPECT_EQ(frame()->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("【字】\nzi"));
    // Qt's raise() moves a widget to the end of its parent's child list, so being last means the
    // frame lies above its siblings.
    const QObjectList siblings = frame()->parentWidget()->children();
    EXPECT_EQ(siblings.last(), frame()) << c.where;
  }
  // Too narrow for both: the right edge wins over the splitter.
  form->resize(splitterLeft() + w / 2, height);
  platform::ui::pumpMessages();
  form->showExplain1(QStringLiteral("x"), splitterLeft() + 5, 100);
  // At a form width of splitterLeft() + w / 2 this is splitterLeft() - w / 2 - 20, well left of
  // the splitter.
  EXPECT_EQ(framePlace().x(), form->width() - w - 20);

  form->showExplain1(QString(), 100, 100);
  EXPECT_TRUE(frame()->isHidden());
}

// The mouse goes through the window, as the platform sends it: the outline
// holds it while the frame is hidden.
TEST_F(ExplainFrameTest, DraggingShowsOnlyTheOutlineUntilRelease) {
  form->showExplain1(QStringLiteral("drag me"), 500, 200);
  const QRect start = frame()->geometry();
  const QPoint grip(6, 4);
  // The grip must be bare frame: over a child widget, the press would go to that child first.
  ASSERT_EQ(frame()->childAt(grip), nullptr);
  // Events sent to the window pass through Qt's own choice of the receiving widget, including a
  // mouse grab. Sent straight to a widget they would skip that choice.
  QWindow* window = form->windowHandle();
  const QPoint pressed = frame()->mapTo(form.get(), grip);

  QTest::mousePress(window, Qt::RightButton, {}, pressed);
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_TRUE(outline()->isHidden());
  QTest::mouseRelease(window, Qt::RightButton, {}, pressed);

  QTest::mousePress(window, Qt::LeftButton, {}, pressed);
  EXPECT_TRUE(frame()->isHidden());
  EXPECT_TRUE(outline()->isVisible());
  EXPECT_EQ(outline()->geometry(), start);
  QTest::mouseMove(window, pressed + QPoint(30, 15));
  EXPECT_EQ(outline()->geometry(), start.translated(30, 15));
  // Measured from the press, so the result is (-40, 25); adding it to the earlier move would give
  // (-10, 40).
  QTest::mouseMove(window, pressed + QPoint(-40, 25));
  EXPECT_TRUE(frame()->isHidden());
  EXPECT_EQ(outline()->geometry(), start.translated(-40, 25));
  QTest::mouseRelease(window, Qt::LeftButton, {}, pressed + QPoint(-40, 25));
  EXPECT_TRUE(outline()->isHidden());
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(frame()->geometry(), start.translated(-40, 25));
  // A grab left behind would keep sending the mouse to the hidden outline.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ExplainFrameTest, TheLabelAClickInTheTextAndAnEmptyTextHideTheFrame) {
  form->showExplain1(QStringLiteral("one"), 500, 200);
  QTest::mouseClick(frame()->findChild<QLabel*>(QStringLiteral("Label1")), Qt::LeftButton);
  EXPECT_TRUE(frame()->isHidden());

  form->bookView().viewer()->setCtlOff(text());
  form->showExplain1(QStringLiteral("two"), 500, 200);
  QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(frame()->isHidden());
  form->rt1_Click();
  EXPECT_TRUE(frame()->isHidden());
}

// The browser reads the dictionary's "Content" field: names match without
// case. The character's detail follows explainMode.
TEST_F(ExplainFrameTest, TheTextBoxExplainsOnMouseUpUnlessExplainModeIsZero) {
  using namespace viewertest;
  const QString file = path(QStringLiteral("dict/wordDictionary.mdb"));
  QDir().mkpath(path(QStringLiteral("dict")));
  {
    auto db = platform::dao::Database::create(file);
    db.createTable(dictionaryTable("ci", "key", {"spell", "Content"}));
    addRow(db, "ci", {"中文", "zhongwen", "Chinese"});
    db.createTable(dictionaryTable("word", "key", {"拼音", "解释"}));
    db.createTable(dictionaryTable("english", "word", {"内容"}));
    db.createTable(
        dictionaryTable("hz", "key", {"spell", "part", "strokes", "oldname", "Content"}));
    addRow(db, "hz", {"字", "zi", "子", "6", QVariant(), "letter"});
    db.close();
  }
  // These settings are static and outlive the fixture, so they are kept here and put back at the
  // end for the tests that follow.
  const QString keptPath = ModPublic::explainPath;
  const std::int16_t keptMode = ModPublic::explainMode;
  ModPublic::explainPath = path(QStringLiteral("dict"));
  Mod解释::openDictionary();
  ASSERT_TRUE(Mod解释::isHzOpen());

  EXPECT_EQ(Mod解释::explainCi(QStringLiteral("中文")), QStringLiteral("zhongwen，Chinese"));
  ModPublic::explainMode = 1;
  EXPECT_EQ(Mod解释::explainHz(QStringLiteral("字")), QStringLiteral("zi"));
  ModPublic::explainMode = 2;
  // Mode 1 gives the spelling alone; mode 2 joins the fields with colons, and the null oldname
  // leaves no empty place between 6 and letter.
  EXPECT_EQ(Mod解释::explainHz(QStringLiteral("字")), QStringLiteral("zi:子:6:letter"));

  form->bookView().viewer()->visiable(true);
  form->bookView().viewer()->setCtlOff(text());
  text()->setText(QStringLiteral("a 字 b"));
  platform::ui::pumpMessages();
  ASSERT_TRUE(text()->isVisible());
  QTextCursor atChar(text()->document());
  atChar.setPosition(2);
  // In "a 字 b" the character starts at position 2. The caret rectangle there marks its left edge;
  // two pixels further is still in its left half, so the click puts the caret at 2 and not 3.
  const QPoint onChar = text()->cursorRect(atChar).center() + QPoint(2, 0);
  for (const auto& [mode, tip] : {std::pair{0, ""}, std::pair{1, "zi"}}) {
    ModPublic::explainMode = std::int16_t(mode);
    // Cleared so that a tip from the previous round cannot pass for this one's.
    text()->setToolTip(QString());
    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, onChar);
    EXPECT_EQ(text()->SelStart(), 2);
    EXPECT_EQ(text()->toolTip(), QString::fromUtf8(tip)) << mode;
  }

  Mod解释::closeDictionary();
  ModPublic::explainPath = keptPath;
  ModPublic::explainMode = keptMode;
}

TEST_F(ExplainFrameTest, SetfcColoursTheWholeTextAndKeepsTheCaret) {
  form->bookView().viewer()->setCtlOff(text());
  // An empty box has no character to carry a colour; setfc is expected to leave "aaa" in it,
  // coloured.
  text()->setText(QString());
  form->bookView().setfc(0x0000FF);
  EXPECT_EQ(text()->Text(), QStringLiteral("aaa"));
  text()->setSelStart(1);
  text()->setSelLength(1);
  EXPECT_EQ(text()->SelColor(), 0x0000FF);

  text()->setText(QStringLiteral("first\nsecond"));
  text()->setSelStart(7);
  form->bookView().setfc(0x00FF00);
  EXPECT_EQ(text()->SelStart(), 7);
  EXPECT_EQ(text()->SelLength(), 0);
  EXPECT_TRUE(text()->hasFocus());
  // Position 0 is the f of first and 11 the d that ends second, so the colour is checked at both
  // ends and on both lines.
  for (int at : {0, 11}) {
    text()->setSelStart(at);
    text()->setSelLength(1);
    EXPECT_EQ(text()->SelColor(), 0x00FF00) << at;
  }
}

}  // namespace

}  // namespace browser
