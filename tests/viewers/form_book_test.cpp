#include "viewers/form_book.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/locations.h"
#include "platform/window_services/clock.h"
#include "tests/support/scripted_prompter.h"
#include "tests/viewers/dictionary_fixture.h"
#include "tests/viewers/picture_library.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/rich_text_box.h"
#include "viewers/mod_explain.h"
#include "viewers/text_back_picture.h"

namespace {

using viewers::FormBook;

// The main window's text box as the reader sets it.
class ReaderCaretBox : public toolkit::TextSelection {
 public:
  int selStart() const override { return start; }
  void setSelStart(int position) override { start = position; }
  int selLength() const override { return length; }
  void setSelLength(int l) override { length = l; }
  int start = -1;
  int length = -1;
};

// A main window with a text box and, when `next` is set, goNextNR.
class ReaderMainWindow : public toolkit::MainWindow {
 public:
  std::optional<std::int32_t> goNextNR(std::int32_t n) override {
    if (!next) return std::nullopt;
    return next(n);
  }
  toolkit::TextSelection* rt1() override { return &text; }
  std::function<std::int32_t(std::int32_t)> next;
  ReaderCaretBox text;
};

class FormBookTest : public viewertest::PictureLibraryTest {
 protected:
  void SetUp() override {
    ModPublic::initPublicVars();  // the text-like formats
    PictureLibraryTest::SetUp();
    platform::ui::setClock(&clock);
    m_saved = {ModPublic::wSleep, Modini::bookTextFont, Modini::bookTextBackColor, Modini::textFont,
               Modini::textBackColor};
    Modini::bookTextFont = {};
    Modini::textFont = {.name = "DejaVu Sans", .size = 12, .color = 0x00FF00};
    Modini::textBackColor = 0x202020;
    toolkit::setMainForm(&main);
    cls = addClass(0, "Novels");
    first = store.insertText(cls, "First", "one two three\r\nfour five");
    second = store.insertText(cls, "Second", "the second text");
    picture = addPicture(cls, "Picture");
  }
  void TearDown() override {
    // A new instance is a new run.
    delete &FormBook::instance();
    toolkit::setMainForm(nullptr);
    std::tie(ModPublic::wSleep, Modini::bookTextFont, Modini::bookTextBackColor, Modini::textFont,
             Modini::textBackColor) = m_saved;
    platform::ui::setClock(nullptr);
    PictureLibraryTest::TearDown();
  }

  // Shows the reader on `id` with the caret at `caret`, as an opener does.
  FormBook& open(qint32 id, qint32 caret = 0, ctreebook* library = nullptr) {
    FormBook& reader = FormBook::instance();
    reader.setCbooklib(library ? library : &store);
    reader.setCurrBookID(id);
    reader.setSelstart(caret);
    reader.show();
    QApplication::setActiveWindow(&reader);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&reader));
    return reader;
  }

  static void press(QWidget& over, Qt::MouseButton button, QPoint at,
                    QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent event(type, at, over.mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&over, &event);
  }

  platform::ui::ManualClock clock;
  ReaderMainWindow main;
  qint32 cls = 0;
  qint32 first = 0;
  qint32 second = 0;
  qint32 picture = 0;

 private:
  std::tuple<std::int32_t, Modini::fontRec, std::int32_t, Modini::fontRec, std::int32_t> m_saved;
};

TEST_F(FormBookTest, ShowsTheBookWithItsPathAndCaretAndTheFirstOpeningIsReadable) {
  FormBook& reader = open(first, 4);
  EXPECT_EQ(reader.rt1().Text(), "one two three\r\nfour five");
  EXPECT_EQ(reader.Label1().text(), "Novels/First");
  EXPECT_EQ(reader.rt1().SelStart(), 4);
  EXPECT_EQ(reader.rt1().SelText(), "two");
  EXPECT_EQ(reader.rt1().BackColor(), 0x202020);
  EXPECT_EQ(reader.rt1().font().family(), "DejaVu Sans");
  EXPECT_EQ(Modini::bookTextFont.name, "DejaVu Sans");
  EXPECT_TRUE(reader.Timer1().isActive());
  EXPECT_TRUE(reader.isFullScreen());
  EXPECT_EQ(reader.cmdOK().text(), "&Quit");
  // The text area is the scroll bar's width wider than the window.
  EXPECT_GT(reader.rt1().width(), reader.width());
  EXPECT_EQ(reader.cmdOK().geometry().right(), reader.width() - 3);
  EXPECT_LT(reader.rt1().geometry().bottom(), reader.cmdOK().y());
}

TEST_F(FormBookTest, WhatItShowsWithoutATextBook) {
  const struct {
    const char* name;
    qint32 id;
    bool library;
  } cases[] = {
      {"a picture book", picture, true}, {"book 0", 0, true}, {"no library", first, false}};
  ctreebook none;
  for (const auto& c : cases) {
    FormBook& reader = open(c.id, 0, c.library ? &store : &none);
    EXPECT_EQ(reader.rt1().Text().remove("aaa"), "") << c.name;
    EXPECT_EQ(reader.Label1().text(), c.id == picture ? "Novels/Picture" : "") << c.name;
    delete &reader;
  }
}

TEST_F(FormBookTest, RightClickChangesTheRollSpeedByTheSideOfTheMiddle) {
  FormBook& reader = open(first);
  QWidget& text = *reader.rt1().viewport();
  // The press in the text area's own pixels; its middle is at width / 2.
  const int width = reader.rt1().width();
  const int offset = text.mapTo(&reader.rt1(), QPoint(0, 0)).x();
  const struct {
    std::int32_t before;
    int x;
    std::int32_t after;
  } cases[] = {
      {0, width / 4, 15},    {6, width / 4, 5}, {15, width - 10, 0},
      {6, width - 10, 7},    {6, width / 2, 5},  // the middle itself is the faster half
      {6, width / 2 + 1, 7},
  };
  for (const auto& c : cases) {
    ModPublic::wSleep = c.before;
    press(text, Qt::RightButton, QPoint(c.x - offset, 20));
    EXPECT_EQ(ModPublic::wSleep, c.after) << c.before << " at " << c.x << " of " << width;
  }
}

TEST_F(FormBookTest, SetfcColoursAnEmptyTextAsAaa) {
  FormBook& reader = open(0);
  reader.rt1().setText("");
  reader.setfc(0x0000FF);
  EXPECT_EQ(reader.rt1().Text(), "aaa");
  reader.rt1().setSelStart(1);
  reader.rt1().setSelLength(1);
  EXPECT_EQ(reader.rt1().SelColor(), 0x0000FF);
}

TEST_F(FormBookTest, EscStopsFirstAndClosesOnceStopped) {
  FormBook& reader = open(first);
  EXPECT_FALSE(reader.rollStopped());
  QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
  EXPECT_TRUE(reader.isVisible());
  EXPECT_TRUE(reader.rollStopped());
  QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
  EXPECT_FALSE(reader.isVisible());
  // At a later showing the flag is still set: the first Esc closes.
  open(first);
  QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
  EXPECT_FALSE(reader.isVisible());
}

// A text of so many lines that the text box joins them.
constexpr int kLongLines = 20000;

QString linesText(int lines) {
  QString text;
  for (int i = 0; i < lines; ++i) text += QString("line %1\r\n").arg(i);
  return text;
}

// Esc leaves a long text's joined lines as they are: splitting them all
// first holds the window up for seconds on a text of megabytes.
TEST_F(FormBookTest, EscStopsAndClosesWithoutSplittingALongText) {
  FormBook& reader = open(store.insertText(cls, "Long", linesText(kLongLines)));
  const QTextDocument& document = *reader.rt1().document();
  const int blocks = document.blockCount();
  ASSERT_LT(blocks, kLongLines / 2);
  QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
  EXPECT_TRUE(reader.rollStopped());
  EXPECT_EQ(document.blockCount(), blocks);
  QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
  EXPECT_FALSE(reader.isVisible());
  EXPECT_EQ(document.blockCount(), blocks);
}

// A left press in the text stops a roll without first splitting every joined
// line of a long text, which held the window up for seconds on megabytes.
TEST_F(FormBookTest, ALeftPressStopsARollAndLeavesALongTextJoined) {
  FormBook& reader = open(store.insertText(cls, "Long", linesText(kLongLines)));
  const QTextDocument& document = *reader.rt1().document();
  ASSERT_LT(document.blockCount(), kLongLines / 2);
  ModPublic::wSleep = 0;
  int blocksAtPress = 0;
  QTimer::singleShot(0, &reader, [&] {
    blocksAtPress = document.blockCount();
    press(*reader.rt1().viewport(), Qt::LeftButton, QPoint(20, 20));
    press(*reader.rt1().viewport(), Qt::LeftButton, QPoint(20, 20), QEvent::MouseButtonRelease);
    EXPECT_EQ(document.blockCount(), blocksAtPress);
  });
  reader.Command1_Click();
  EXPECT_TRUE(reader.rollStopped());
  EXPECT_TRUE(reader.isVisible());
  EXPECT_LT(document.blockCount(), kLongLines / 2);
}

TEST_F(FormBookTest, PreviousAndNextAskTheMainWindow) {
  FormBook& reader = open(first);
  reader.Command6_Click();  // no goNextNR: nothing changes
  EXPECT_EQ(reader.currBookID(), first);
  EXPECT_EQ(reader.Label1().text(), "Novels/First");

  std::vector<std::int32_t> asked;
  main.next = [&](std::int32_t n) {
    asked.push_back(n);
    return n == 1 ? second : picture;
  };
  reader.Command6_Click();
  EXPECT_EQ(reader.currBookID(), second);
  EXPECT_EQ(reader.Label1().text(), "Novels/Second");
  EXPECT_EQ(reader.rt1().Text(), "the second text");
  EXPECT_EQ(reader.rt1().SelStart(), 0);
  reader.Command5_Click();  // a picture is not shown
  EXPECT_EQ(reader.currBookID(), second);
  EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 0}));
}

TEST_F(FormBookTest, QuitHandsTheCaretToTheMainWindow) {
  FormBook& reader = open(first, 8);
  reader.rt1().setSelStart(6);
  reader.cmdOK_Click();
  EXPECT_FALSE(reader.isVisible());
  EXPECT_EQ(main.text.start, 6);
  EXPECT_EQ(main.text.length, 4);
}

TEST_F(FormBookTest, ALongTextRollsPastThe16BitLimitToItsEnd) {
  const QString text = linesText(4000);
  const qint32 longBook = store.insertText(cls, "Long", text);
  FormBook& reader = open(longBook);
  ModPublic::wSleep = 0;
  QScrollBar& bar = *reader.rt1().verticalScrollBar();
  ASSERT_GT(bar.maximum(), 33000);
  // The roll goes on from where the text stands: near its end, far past the
  // 16-bit limit.
  bar.setValue(bar.maximum() - 500);
  int reachedAt = -1;
  main.next = [&](std::int32_t) {
    reachedAt = bar.value();
    QTest::keyClick(&reader.rt1(), Qt::Key_Escape);  // stops the roll
    return 0;
  };
  reader.Command1_Click();
  const int margin = qRound(reader.rt1().font().pointSizeF() * 15 * 2.2);
  EXPECT_GT(reachedAt + margin, bar.maximum());
  EXPECT_GT(reachedAt, 32768);
  EXPECT_TRUE(reader.rollStopped());
}

// At full speed the window's events still run between the steps: an Esc
// stops the roll at once, long before the end of the text.
TEST_F(FormBookTest, EscReachesARollAtFullSpeed) {
  const QString text = linesText(2000);
  FormBook& reader = open(store.insertText(cls, "Long", text));
  ModPublic::wSleep = 0;
  QScrollBar& bar = *reader.rt1().verticalScrollBar();
  QTimer::singleShot(0, &reader, [&] { QTest::keyClick(&reader.rt1(), Qt::Key_Escape); });
  reader.Command1_Click();
  EXPECT_TRUE(reader.rollStopped());
  EXPECT_LT(bar.value(), 1000) << "of " << bar.maximum();
}

TEST_F(FormBookTest, ClosingDuringARollEndsItWithoutACrash) {
  FormBook& reader = open(first);
  ModPublic::wSleep = 6;
  int rolls = 0;
  QTimer::singleShot(0, &reader, [&] {
    ++rolls;
    // A second roll inside the first, then Quit: both loops end.
    QTimer::singleShot(0, &reader, [&] { reader.cmdOK_Click(); });
    reader.Command1_Click();
  });
  reader.Command1_Click();
  EXPECT_EQ(rolls, 1);
  EXPECT_FALSE(reader.isVisible());
  EXPECT_TRUE(reader.rollStopped());
}

TEST_F(FormBookTest, FontAndColourButtonsChangeTheReaderAndItsSettingsUnlessCancelled) {
  FormBook& reader = open(first);
  testsupport::ScriptedPrompter prompter;
  QFont serif(QStringLiteral("DejaVu Serif"));
  serif.setPointSizeF(16);
  prompter.answer(platform::ui::FontChoice{serif, QColor(0, 0, 0xFF)});
  prompter.answer(QColor(0x10, 0x20, 0x30));
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});

  reader.Command2_Click();
  EXPECT_EQ(reader.rt1().font().family(), "DejaVu Serif");
  EXPECT_EQ(reader.rt1().font().pointSizeF(), 16);
  EXPECT_EQ(Modini::bookTextFont.name, "DejaVu Serif");
  EXPECT_EQ(Modini::bookTextFont.color, 0xFF0000);
  reader.rt1().setSelStart(15);  // "four", on the second line
  reader.rt1().setSelLength(4);
  EXPECT_EQ(reader.rt1().SelColor(), 0xFF0000) << "the whole text takes the font's colour";

  reader.Command3_Click();
  EXPECT_EQ(reader.rt1().BackColor(), 0x302010);
  EXPECT_EQ(Modini::bookTextBackColor, 0x302010);

  reader.Command2_Click();
  reader.Command3_Click();
  EXPECT_EQ(reader.rt1().font().family(), "DejaVu Serif");
  EXPECT_EQ(Modini::bookTextFont.size, 16);
  EXPECT_EQ(reader.rt1().BackColor(), 0x302010);
  EXPECT_EQ(Modini::bookTextBackColor, 0x302010);
  EXPECT_EQ(prompter.prompts(), (QStringList{"设置字体", "Please Select Back Color", "设置字体",
                                             "Please Select Back Color"}));
  EXPECT_TRUE(prompter.done());
}

// The moving keys remember the caret as it was before they move it; other
// keys leave the remembered position alone.
TEST_F(FormBookTest, MovingKeysRememberTheCaretBeforeTheMove) {
  FormBook& reader = open(first);
  const struct {
    Qt::Key key;
    bool remembers;
  } cases[] = {
      {Qt::Key_Left, true},  {Qt::Key_Right, true},  {Qt::Key_Up, true},
      {Qt::Key_Down, true},  {Qt::Key_PageUp, true}, {Qt::Key_PageDown, true},
      {Qt::Key_Home, false}, {Qt::Key_End, false},   {Qt::Key_A, false},
  };
  for (const auto& c : cases) {
    reader.setSelstart(99);
    reader.rt1().setSelStart(5);
    QTest::keyClick(&reader.rt1(), c.key);
    EXPECT_EQ(reader.selstart(), c.remembers ? 5 : 99) << c.key;
  }
  EXPECT_TRUE(reader.isVisible());
}

// Releasing a button other than the right one explains the word at the caret
// when explaining is on.
TEST_F(FormBookTest, ReleasingTheButtonExplainsTheWordAtTheCaret) {
  const std::int16_t savedMode = ModPublic::explainMode;
  const QString savedPath = ModPublic::explainPath;
  ModPublic::explainPath = dir() + QStringLiteral("data");
  QDir(dir()).mkpath(QStringLiteral("data"));
  platform::locations::setAppPath(dir() + QStringLiteral("data/"));
  viewertest::buildDictionary(path(QStringLiteral("data/wordDictionary.mdb")));
  Mod解释::openDictionary();
  ASSERT_TRUE(Mod解释::isDictOpen());

  FormBook& reader = open(store.insertText(cls, "Chinese", "a 字 b"));
  QWidget& text = *reader.rt1().viewport();
  const struct {
    std::int16_t mode;
    Qt::MouseButton button;
    QString tip;
  } cases[] = {
      {1, Qt::RightButton, ""},
      {0, Qt::LeftButton, ""},
      {1, Qt::LeftButton, "zi"},
  };
  for (const auto& c : cases) {
    ModPublic::explainMode = c.mode;
    reader.rt1().setToolTip(QString());
    reader.setSelstart(99);
    reader.rt1().setSelStart(2);
    press(text, c.button, QPoint(5, 5), QEvent::MouseButtonRelease);
    EXPECT_EQ(reader.rt1().toolTip(), c.tip) << c.mode << " " << c.button;
    EXPECT_EQ(reader.selstart(), c.tip.isEmpty() ? 99 : 2) << c.mode << " " << c.button;
  }

  Mod解释::closeDictionary();
  platform::locations::setAppPath({});
  ModPublic::explainMode = savedMode;
  ModPublic::explainPath = savedPath;
}

TEST_F(FormBookTest, ALeftClickOnTheSurfaceHandsTheCaretToTheMainWindow) {
  FormBook& reader = open(first);
  reader.rt1().setSelStart(7);
  const QPoint surface(1, reader.height() - 1);
  press(reader, Qt::RightButton, surface);
  EXPECT_EQ(main.text.start, -1);
  press(reader, Qt::LeftButton, surface);
  EXPECT_EQ(main.text.start, 7);
  EXPECT_TRUE(reader.isVisible());
}

// Timer1 draws the next background once more than its show time has passed
// since the last change, and never while the time is 0, the window is
// disabled, no picture loop is on or a roll runs. The folder holds one picture, so a
// drawing sets the folder's index from 0 to 1.
TEST_F(FormBookTest, TheBackgroundMovesOnAfterItsShowTime) {
  writeFile(QStringLiteral("backs/1.jpg"), viewertest::jpeg(QSize(64, 48), 0xff204080));
  const QString savedFile = ModPublic::textWinBackPicFile;
  ModPublic::textWinBackPicFile = path(QStringLiteral("backs"));
  ModPublic::textWinBackPicShowTime = 2;
  Modtree3::backPicFiles.clear();
  Modtree3::backPicFileCount = 0;
  Modtree3::backPicFileIdx = 0;
  Modtree3::backPicLoopOn = true;
  clock.advance(50'000);

  FormBook& reader = open(first);
  ASSERT_EQ(Modtree3::backPicFileIdx, 0) << "a folder is not drawn at the showing";
  const auto drawnAfter = [&](std::int64_t ms) {
    Modtree3::backPicFileIdx = 0;
    clock.advance(ms);
    QMetaObject::invokeMethod(&reader.Timer1(), "timeout");
    return Modtree3::backPicFileIdx == 1;
  };
  EXPECT_FALSE(drawnAfter(0)) << "the first tick only starts the count";
  EXPECT_FALSE(drawnAfter(2'000)) << "exactly the show time is not more than it";
  EXPECT_TRUE(drawnAfter(1'000));
  EXPECT_TRUE(reader.rt1().isVisible());
  EXPECT_FALSE(drawnAfter(2'999)) << "counted from the last change";

  reader.setEnabled(false);
  EXPECT_FALSE(drawnAfter(10'000));
  reader.setEnabled(true);
  ModPublic::textWinBackPicShowTime = 0;
  EXPECT_FALSE(drawnAfter(0));
  ModPublic::textWinBackPicShowTime = 2;
  Modtree3::backPicLoopOn = false;
  EXPECT_FALSE(drawnAfter(0));
  Modtree3::backPicLoopOn = true;
  EXPECT_TRUE(drawnAfter(0));

  // A roll holds the background still without touching the interval
  // setting, so a program closed during a roll saves the user's value.
  ModPublic::wSleep = 1;
  std::int32_t intervalDuringRoll = -1;
  bool drawnDuringRoll = true;
  QTimer::singleShot(0, &reader, [&] {
    intervalDuringRoll = ModPublic::textWinBackPicShowTime;
    drawnDuringRoll = drawnAfter(10'000);
    reader.cmdOK_Click();  // closing ends the roll
  });
  reader.Command1_Click();
  EXPECT_FALSE(reader.rolling());
  EXPECT_EQ(intervalDuringRoll, 2);
  EXPECT_FALSE(drawnDuringRoll);
  EXPECT_EQ(ModPublic::textWinBackPicShowTime, 2);
  open(first);
  EXPECT_TRUE(drawnAfter(3'000)) << "the timer goes on after the roll";

  ModPublic::textWinBackPicShowTime = 0;
  ModPublic::textWinBackPicFile = savedFile;
  Modtree3::backPicLoopOn = false;
  Modtree3::backPicFiles.clear();
  Modtree3::backPicFileCount = 0;
  Modtree3::backPicFileIdx = 0;
}

}  // namespace
