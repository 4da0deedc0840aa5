/*
 * Drives the shared message box through its public calls and checks what it showed and which
 * number it answered. A showing blocks until the box is closed, so each test first queues a
 * callback with answerWith or whenModal and then opens the box; the callback runs while the box is
 * up, notes its state and presses something. The box is a single instance that lives on between
 * showings and tests, so style, colour and last answer carry over, and several tests check just
 * that.
 */
#include "toolkit/form_msg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/widgets/window_id.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/window_prompter.h"

namespace {

using toolkit::FormMsg;
using windowtest::whenModal;

// Looks the button up by object name among the box's descendants. An unknown name gives null,
// which the callers use without a check, so the names must match those the box sets.
QPushButton* button(QWidget& box, const char* name) {
  return box.findChild<QPushButton*>(QString::fromLatin1(name));
}

QLabel* label1(QWidget& box) {
  return box.findChild<QLabel*>(QStringLiteral("Label1"));
}

// What the box showed while it was open.
struct Seen {
  QString caption;
  QString message;
  bool okShown = false;
  bool cancelShown = false;
  QRect okPlace;
  // Only compared with the expected owner; Seen does not own it.
  QWidget* owner = nullptr;
};

// Answers the next showing by `act` and notes what was shown.
void answerWith(Seen& seen, std::function<void(QWidget&)> act) {
  // The callback runs after this function has returned. It therefore keeps its own copy of `act`,
  // while `seen` is held by reference and must outlive the showing.
  whenModal([&seen, act](QWidget& box) {
    // Everything is noted before `act` runs, because closing the box hides its buttons and empties
    // its message.
    seen.caption = box.windowTitle();
    seen.message = label1(box)->text();
    seen.okShown = button(box, "Command1")->isVisible();
    seen.cancelShown = button(box, "Command2")->isVisible();
    seen.okPlace = button(box, "Command1")->geometry();
    seen.owner = box.parentWidget();
    act(box);
  });
}

void clickOK(QWidget& box) {
  QTest::mouseClick(button(box, "Command1"), Qt::LeftButton);
}
void clickCancel(QWidget& box) {
  QTest::mouseClick(button(box, "Command2"), Qt::LeftButton);
}
void closeBox(QWidget& box) {
  box.close();
}

class FormMsgTest : public ::testing::Test {
 protected:
  toolkit::WindowPrompter prompter;
  void SetUp() override { platform::ui::setPrompter(&prompter); }
  // Runs before the fixture's members are destroyed, so the global pointer never refers to a dead
  // prompter.
  void TearDown() override { platform::ui::setPrompter(nullptr); }
};

TEST_F(FormMsgTest, AnswerIsZeroBeforeTheFirstShowing) {
  // Earlier tests may have left an answer in the shared box. Deleting it makes the next instance()
  // call build a new one, whose answer is still 0.
  delete &FormMsg::instance();
  EXPECT_EQ(FormMsg::instance().msgRet(), 0);
  EXPECT_FALSE(FormMsg::instance().isVisible());
  EXPECT_EQ(FormMsg::instance().windowTitle(), QString());
}

TEST_F(FormMsgTest, QuestionAnswersByButtonAndTheCloseBoxCountsAsCancel) {
  struct Case {
    const char* what;
    std::function<void(QWidget&)> act;
    int answer;
  };
  // The order matters: the last case closes the box straight after an OK, so a 6 left over from
  // that showing would be seen in place of 7.
  const Case cases[] = {{"OK", clickOK, 6},
                        {"Cancel", clickCancel, 7},
                        {"OK again", clickOK, 6},
                        {"close box right after OK", closeBox, 7}};
  for (const Case& c : cases) {
    Seen seen;
    answerWith(seen, c.act);
    EXPECT_EQ(ModPublic::askMsgBox(QStringLiteral("Want to Export <a>"), 4,
                                   QStringLiteral("Export"), 0, nullptr),
              c.answer)
        << c.what;
    // The answer stays readable after the box has closed, until another showing replaces it.
    EXPECT_EQ(FormMsg::instance().msgRet(), c.answer) << c.what;
    EXPECT_TRUE(seen.okShown && seen.cancelShown) << c.what;
    EXPECT_EQ(seen.caption, QStringLiteral("Export"));
    EXPECT_EQ(seen.message, QStringLiteral("Want to Export <a>"));
  }
}

// Each style shows the buttons it asks for, each with its access key, and
// each button answers as the style says.
TEST_F(FormMsgTest, QuestionsShowTheButtonsTheyAsk) {
  struct Case {
    const char* what;
    int style;
    QStringList buttons;  // the visible buttons' texts, Command1 first
    const char* pressed;  // the button answered with
    int answer;
  };
  const Case cases[] = {
      {"Yes/No, Yes", 4, {"&Yes", "&No"}, "Command1", 6},
      {"Yes/No, No", 4, {"&Yes", "&No"}, "Command2", 7},
      {"Yes/No/Cancel, Cancel", 3, {"&Yes", "&No", "&Cancel"}, "Command3", 2},
      {"Yes/No/Cancel, No", 3, {"&Yes", "&No", "&Cancel"}, "Command2", 7},
      {"OK/Cancel, Cancel", 1, {"&OK", "&Cancel"}, "Command2", 7},
      {"OK/Cancel, OK", 1, {"&OK", "&Cancel"}, "Command1", 6},
      {"information", 0, {"&OK"}, "Command1", 6},
  };
  for (const Case& c : cases) {
    QStringList shown;
    QList<QKeySequence> keys;
    whenModal([&](QWidget& box) {
      for (const char* name : {"Command1", "Command2", "Command3"}) {
        QPushButton* b = button(box, name);
        // All three buttons exist for each style and differ in visibility, so the hidden ones are
        // skipped. Style 4 leaves "&Yes" and "&No" in the list.
        if (!b->isVisible()) continue;
        shown << b->text();
        keys << b->shortcut();
      }
      QTest::mouseClick(button(box, c.pressed), Qt::LeftButton);
    });
    EXPECT_EQ(ModPublic::askMsgBox(QStringLiteral("Sure?"), c.style, QString(), 0, nullptr),
              c.answer)
        << c.what;
    EXPECT_EQ(shown, c.buttons) << c.what;
    // Both lengths bound the loop. Each key must match the mnemonic of its own text, for example
    // Alt+Y for "&Yes", so a button whose text changes between styles must have its shortcut
    // changed as well.
    for (qsizetype i = 0; i < shown.size() && i < keys.size(); ++i)
      EXPECT_EQ(keys[i], QKeySequence::mnemonic(shown[i])) << c.what;
  }
  Seen seen;
  // The close box answers as the last button would: 2 here, where style 3 has a Cancel, but 7 for
  // the Yes/No question of style 4.
  answerWith(seen, closeBox);
  EXPECT_EQ(ModPublic::askMsgBox(QStringLiteral("Sure?"), 3, QString(), 0, nullptr), 2)
      << "the close box of a question with Cancel is Cancel";
}

TEST_F(FormMsgTest, InformationAfterAQuestionShowsOKAlone) {
  Seen question;
  answerWith(question, clickOK);
  // This showing matters for what it leaves behind: a box with two visible buttons, of which the
  // next one must hide the second.
  ModPublic::askMsgBox(QStringLiteral("Sure?"), 4, QString(), 0, nullptr);
  Seen info;
  answerWith(info, clickOK);
  ModPublic::showMsgBox(nullptr, QStringLiteral("Done"), QStringLiteral("Info"), 0);
  EXPECT_TRUE(info.okShown);
  EXPECT_FALSE(info.cancelShown);
  EXPECT_EQ(FormMsg::instance().msgStyle(), 0);
}

TEST_F(FormMsgTest, EmptyTitleAndMessageShowInformationAndAnEmptyLabel) {
  Seen seen;
  answerWith(seen, clickOK);
  ModPublic::showMsgBox(nullptr, QString(), QString(), 0);
  // An empty title is replaced by a default caption, while an empty message stays empty.
  EXPECT_EQ(seen.caption, QStringLiteral("Information"));
  EXPECT_EQ(seen.message, QString());
}

TEST_F(FormMsgTest, UnloadEmptiesMessageAndTitleAndKeepsStyleAndColour) {
  FormMsg& box = FormMsg::instance();
  box.setMsg(QStringLiteral("first"));
  box.setTitle(QStringLiteral("T"));
  box.setMsgStyle(1);
  // Red sits in the low byte, so 0x0000FF is QColor(255, 0, 0).
  box.setMsgColor(0x0000FF);
  Seen seen;
  answerWith(seen, clickOK);
  // Returns once the queued click has closed the box; by then message and title have been emptied.
  box.showModal(nullptr);
  EXPECT_EQ(box.msg(), QString());
  EXPECT_EQ(box.Title(), QString());
  EXPECT_EQ(box.msgStyle(), 1);
  EXPECT_EQ(box.msgColor(), 0x0000FF);
  EXPECT_EQ(label1(box)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  // A showing that sets no style gets the buttons of the last style set.
  Seen again;
  answerWith(again, clickCancel);
  // Style 1 is still in force from the first showing, so Command2 is visible and answers 7. The
  // title was emptied, so the caption falls back to the default.
  EXPECT_EQ(box.showModal(nullptr), 7);
  EXPECT_TRUE(again.cancelShown);
  EXPECT_EQ(again.caption, QStringLiteral("Information"));
}

TEST_F(FormMsgTest, EnterActsOnTheFocusedButtonOnlyAndEscDoesNothing) {
  Seen seen;
  // Starts false, so it can become true only if the callback ran and the box survived Esc.
  bool stillShownAfterEsc = false;
  answerWith(seen, [&](QWidget& box) {
    windowtest::pressKey(*box.focusWidget(), Qt::Key_Escape);
    stillShownAfterEsc = box.isVisible();
    // The focus moves to the second button before Enter. An answer of 6 would show that Enter went
    // to a default button instead of the focused one.
    button(box, "Command2")->setFocus();
    windowtest::pressKey(*button(box, "Command2"), Qt::Key_Return);
  });
  EXPECT_EQ(ModPublic::askMsgBox(QStringLiteral("q"), 4, QString(), 0, nullptr), 7);
  EXPECT_TRUE(stillShownAfterEsc);

  // Here the focus is left where the box put it, so the answer 6 shows that Command1 has it on
  // opening.
  answerWith(seen, [](QWidget& box) { windowtest::pressKey(*box.focusWidget(), Qt::Key_Return); });
  EXPECT_EQ(ModPublic::askMsgBox(QStringLiteral("q"), 4, QString(), 0, nullptr), 6);
}

TEST_F(FormMsgTest, AmpersandsAndALongMessageWithoutBlanksStayInTheLabel) {
  Seen plain;
  answerWith(plain, clickOK);
  ModPublic::showMsgBox(nullptr, QStringLiteral("A & B &OK"), QString(), 0);
  EXPECT_EQ(plain.message, QStringLiteral("A & B &OK"));
  EXPECT_EQ(label1(FormMsg::instance())->textFormat(), Qt::PlainText);

  // Without blanks there is no place to wrap between words. The label, the box and the button must
  // keep their fixed places whatever the text's length.
  const QString longMessage(100000, QLatin1Char('x'));
  Seen seen;
  QRect labelPlace;
  QSize boxSize;
  answerWith(seen, [&](QWidget& box) {
    labelPlace = label1(box)->geometry();
    boxSize = box.size();
    clickCancel(box);
  });
  EXPECT_EQ(ModPublic::askMsgBox(longMessage, 4, QString(), 0, nullptr), 7);
  EXPECT_EQ(seen.message.size(), longMessage.size());
  EXPECT_EQ(labelPlace, QRect(12, 14, 465, 97));
  EXPECT_EQ(boxSize, QSize(497, 167));
  EXPECT_EQ(seen.okPlace, QRect(166, 124, 91, 29));
}

// A main window that offers its icon and nothing else.
class IconOnlyMainWindow : public toolkit::MainWindow {
 public:
  // A filled optional means the icon is offered; the base class answers with an empty one.
  std::optional<QIcon> icon() const override { return m_icon; }
  QIcon m_icon{QPixmap(16, 16)};
};

TEST_F(FormMsgTest, TakesTheMainWindowsIconWhenOneRunsAndItsOwnOtherwise) {
  // Taken before a main window is registered, to compare with at the end. QIcon has no equality
  // operator, so cacheKey stands in for it; copies of an icon share the key until one is changed.
  const QIcon own = FormMsg::instance().windowIcon();
  {
    IconOnlyMainWindow main;
    // Changing the icon gives it a new key, so this is done before the box takes its copy.
    main.m_icon.addPixmap([] {
      QPixmap p(32, 32);
      p.fill(Qt::red);
      return p;
    }());
    toolkit::setMainForm(&main);
    Seen withMain;
    answerWith(withMain, clickOK);
    ModPublic::showMsgBox(nullptr, QStringLiteral("m"), QString(), 0);
    EXPECT_EQ(FormMsg::instance().windowIcon().cacheKey(), main.m_icon.cacheKey());
  }
  EXPECT_EQ(toolkit::mainForm(), nullptr);
  Seen seen;
  answerWith(seen, clickOK);
  ModPublic::showMsgBox(nullptr, QStringLiteral("no main window"), QStringLiteral("Add"), 0);
  EXPECT_EQ(seen.caption, QStringLiteral("Add"));
  EXPECT_EQ(seen.message, QStringLiteral("no main window"));
  EXPECT_TRUE(seen.okShown);
  // The box must not keep the icon of the main window that has gone, but go back to its own.
  EXPECT_EQ(FormMsg::instance().windowIcon().cacheKey(), own.cacheKey());
}

TEST_F(FormMsgTest, IsOwnedByALivingOwnerOnly) {
  auto owner = std::make_unique<QWidget>();
  owner->resize(300, 200);
  owner->show();
  Seen seen;
  answerWith(seen, clickOK);
  ModPublic::showMsgBox(owner.get(), QStringLiteral("owned"), QString(), 0);
  EXPECT_EQ(seen.owner, owner.get());
  // The box lets go of its owner after the showing. If it stayed a child, destroying the owner
  // would delete the shared box along with it.
  EXPECT_EQ(FormMsg::instance().parentWidget(), nullptr);

  // The id has to be read while the window lives. Passing it afterwards names a window that is
  // gone without a dangling pointer, and the box must then open unowned and still answer.
  const int goneId = platform::ui::windowId(owner.get());
  owner.reset();
  Seen unowned;
  answerWith(unowned, clickOK);
  EXPECT_EQ(prompter.ownMsgBox(goneId, QStringLiteral("x"), QString(), 0, 0), 6);
  EXPECT_EQ(unowned.owner, nullptr);
}

}  // namespace

namespace {

TEST(WindowPrompterTest, TheFolderPickerIsTheToolkitsWindow) {
  // Called directly, so it need not be registered as the program's prompter.
  toolkit::WindowPrompter windows;
  platform::ui::FolderPickerRequest request;
  request.title = QStringLiteral("Choose");
  QString shown;
  windowtest::whenModal([&](QWidget& picker) {
    shown = picker.objectName();
    picker.close();
  });
  EXPECT_EQ(windows.browseForFolder(request).path, QString());
  // The object name shows that the toolkit's own picker opened; closing it without a choice gives
  // an empty path.
  EXPECT_EQ(shown, QStringLiteral("cBrowseForFolder"));
}

}  // namespace
