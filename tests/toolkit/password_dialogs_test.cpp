/*
 * Drives the two password windows and the prompter that opens them, by sending real key and mouse
 * events to controls found by object name. Each test hands whenModal() a callback before it calls
 * showModal(), because showModal() gives its answer only after the window is closed. The callback
 * works the open window and copies what it sees into locals, which are compared after the call.
 * changeWith() wraps that sequence for the change dialog and cancels a window the callback left
 * open. The object names and message texts are therefore a contract with the windows: renaming a
 * control breaks the lookups here.
 */
#include "toolkit/password_dialogs.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "platform/window_services/twips.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/window_prompter.h"

namespace {

using toolkit::Formps;
using toolkit::Form更改口令;
using windowtest::pressKey;
using windowtest::whenModal;

// findChild() gives null for a name the form does not have, and the callers use the result
// unchecked, so the name has to be the exact object name of a line edit.
QLineEdit* box(QWidget& form, const char* name) {
  return form.findChild<QLineEdit*>(QString::fromLatin1(name));
}
QLabel* label(QWidget& form, const char* name) {
  return form.findChild<QLabel*>(QString::fromLatin1(name));
}
void click(QWidget& form, const char* name) {
  QTest::mouseClick(form.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}
// Types into a box as the keyboard does: the box takes the focus first. A
// tab, which the keyboard would use to move on, arrives as pasted text.
void type(QWidget& form, const char* name, const QString& text) {
  QLineEdit* target = box(form, name);
  target->setFocus();
  // Either way the text goes in at the cursor and nothing is cleared first, so a test that wants
  // to replace what a box holds must clear it itself.
  if (text.contains(QLatin1Char('\t')))
    target->insert(text);
  else
    QTest::keyClicks(target, text);
}
void enter(QWidget& form, const char* name) {
  pressKey(*box(form, name), Qt::Key_Return);
}

// How a password window looked while it was open.
struct Seen {
  QString caption;
  QString title;
  // Object name of the focused control, or empty when nothing has the focus.
  QString focus;
  QString boxes;  // what the boxes held when the window was shown
  // Starts true because look() combines it with each box by "and": one box in clear text turns it
  // false and later boxes cannot turn it back.
  bool masked = true;
};

// The label that carries the title differs between the windows, Label2 in Formps and Label5 in the
// change dialog, so the caller names it.
Seen look(QWidget& form, const char* titleLabel) {
  Seen seen;
  seen.caption = form.windowTitle();
  seen.title = label(form, titleLabel)->text();
  seen.focus = form.focusWidget() ? form.focusWidget()->objectName() : QString();
  for (QLineEdit* b : form.findChildren<QLineEdit*>()) {
    // The texts are joined, so one comparison with "" proves that every box was empty.
    seen.boxes += b->text();
    seen.masked = seen.masked && b->echoMode() == QLineEdit::Password;
  }
  return seen;
}

TEST(FormpsTest, HandsBackWhatWasTypedTrimmedOfSpacesOnlyAndNothingOnCancel) {
  // Only blanks at the two ends go: "  secret  " gives "secret", " a b " keeps its inner blank,
  // and " \tpass\t " loses the outer blanks but keeps both tabs. A general whitespace trim would
  // fail the third row.
  const struct {
    const char* what;
    QString typed;
    std::function<void(QWidget&)> leave;
    QString passwd;
  } cases[] = {
      {"Enter", QStringLiteral("  secret  "), [](QWidget& f) { enter(f, "Text1"); }, "secret"},
      {"OK", QStringLiteral(" a b "), [](QWidget& f) { click(f, "Command1"); }, "a b"},
      {"tabs stay", QStringLiteral(" \tpass\t "), [](QWidget& f) { enter(f, "Text1"); },
       "\tpass\t"},
      {"Cancel after typing", QStringLiteral("secret"), [](QWidget& f) { click(f, "Command2"); },
       ""},
  };
  for (const auto& c : cases) {
    Formps form;
    form.setTitle(QStringLiteral("Open <Poems>"));
    Seen seen;
    bool openAfterEsc = false;
    whenModal([&](QWidget& f) {
      seen = look(f, "Label2");
      type(f, "Text1", c.typed);
      // Escape closes a dialog by default in Qt. Here it comes after the typing, so the row also
      // shows that the window stays open and that the typed text survives to be handed back.
      pressKey(*box(f, "Text1"), Qt::Key_Escape);
      openAfterEsc = f.isVisible();
      c.leave(f);
    });
    EXPECT_EQ(form.showModal(), c.passwd) << c.what;
    // The answer has to be readable from the form afterwards as well, and must be empty after
    // Cancel even though "secret" had been typed.
    EXPECT_EQ(form.passwd(), c.passwd) << c.what;
    EXPECT_TRUE(openAfterEsc) << c.what;
    EXPECT_EQ(seen.caption, "Please Enter Password");
    EXPECT_EQ(seen.title, "Open <Poems>");
    EXPECT_EQ(seen.focus, "Text1");
    EXPECT_TRUE(seen.masked);
    EXPECT_EQ(box(form, "Text1")->text(), "") << "nothing typed stays in the closed window";
  }
}

TEST(FormpsTest, ASecondShowingStartsEmptyWithTheSameCaption) {
  // One object is shown twice on purpose: the "one" typed at the first showing must neither
  // reappear in the box nor be returned again when OK is clicked on the empty box.
  Formps form;
  form.setTitle(QStringLiteral("first"));
  whenModal([](QWidget& f) {
    type(f, "Text1", QStringLiteral("one"));
    enter(f, "Text1");
  });
  ASSERT_EQ(form.showModal(), "one");
  form.setTitle(QString());
  Seen second;
  whenModal([&](QWidget& f) {
    second = look(f, "Label2");
    click(f, "Command1");
  });
  EXPECT_EQ(form.showModal(), "") << "an empty box given back as nothing typed";
  EXPECT_EQ(second.caption, "Please Enter Password");
  EXPECT_EQ(second.title, "") << "an empty title shows nothing";
  EXPECT_EQ(second.boxes, "");
  EXPECT_EQ(second.focus, "Text1");
}

TEST(FormpsTest, ATenThousandCharacterAndAChinesePasswordComeBackWhole) {
  // The second password ends in a four-byte UTF-8 sequence, which QString holds as two UTF-16
  // units, so code that cuts or filters single units would damage it.
  for (const QString& password :
       {QString(10000, QLatin1Char('k')), QString::fromUtf8("书库口令 \xF0\x9F\x93\x9A")}) {
    Formps form;
    whenModal([&](QWidget& f) {
      box(f, "Text1")->insert(password);  // as an input method hands text over
      enter(f, "Text1");
    });
    EXPECT_EQ(form.showModal(), password);
  }
}

TEST(FormpsTest, IsAFixedFrameWithoutButtonsInTheMiddleOfTheScreen) {
  Formps form;
  QRect frame;
  Qt::WindowFlags flags;
  // Frame and flags are taken inside the callback, while the window is really on the screen; the
  // frame's position means little before that.
  whenModal([&](QWidget& f) {
    frame = f.frameGeometry();
    flags = f.windowFlags();
    click(f, "Command2");
  });
  form.showModal();
  EXPECT_EQ(form.size(),
            QSize(platform::ui::twipsToPixels(6240), platform::ui::twipsToPixels(2790)));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  // The mask strips the hint bits and leaves the window type. The types share bits with each
  // other, so the test is for equality and not for a single bit.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "not in the task bar";
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Halving odd sizes rounds, so the two centres may lie up to two pixels apart, counted across
  // and down together.
  EXPECT_LE((frame.center() - middle).manhattanLength(), 2);
  EXPECT_EQ(form.findChild<QPushButton*>("Command1")->text(), "&OK");
  EXPECT_EQ(form.findChild<QPushButton*>("Command2")->text(), "&Cancel");
  EXPECT_EQ(label(form, "Label1")->text(), "Password:");
}

// Each caption shows whole in the fonts the machine has, beside its box,
// and every control lies inside the window.
TEST(PasswordWindowsTest, CaptionsFitTheirTextsInTheFontsFound) {
  // Neither window is shown here: the sizes and positions checked are those the forms have as soon
  // as they are constructed.
  Formps entry;
  Form更改口令 change;
  for (QWidget* form : {static_cast<QWidget*>(&entry), static_cast<QWidget*>(&change)}) {
    SCOPED_TRACE(form->objectName().toStdString());
    for (QLabel* caption : form->findChildren<QLabel*>()) {
      // A wrapping label may spread its text over several lines, so its one-line width says
      // nothing about whether it fits.
      if (caption->wordWrap() || caption->text().isEmpty()) continue;
      SCOPED_TRACE(caption->text().toStdString());
      EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width());
      for (QLineEdit* b : form->findChildren<QLineEdit*>()) {
        EXPECT_FALSE(caption->geometry().intersects(b->geometry()))
            << b->objectName().toStdString();
      }
    }
    // geometry() is relative to the parent, so only direct children can be compared with the
    // form's own rectangle.
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      EXPECT_TRUE(form->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
  }
}

// The change dialog with "Lotus" as the current password, or with none.
QString changeWith(const QString& current, std::function<void(QWidget&)> act,
                   QString* label4 = nullptr) {
  // Gives back what showModal() returns: the accepted new password, or "cancel". The check
  // compares exactly, so any trimming or change of case seen in a test comes from the dialog.
  Form更改口令 form;
  form.setTitle(QStringLiteral("Change Password for Books.ebl"));
  form.setOldPasswordCheck([current](const QString& typed) { return typed == current; });
  whenModal([&, act](QWidget& f) {
    act(f);
    // The message is read before the window is cancelled, so it is the one the user would have
    // been looking at.
    if (label4) *label4 = label(f, "Label4")->text();
    // A refused entry leaves the window open, and without this click showModal() would not return.
    if (f.isVisible()) click(f, "Command2");
  });
  return form.showModal();
}

void typeAll(QWidget& f, const QString& old, const QString& fresh, const QString& again) {
  type(f, "Text1", old);
  type(f, "Text2", fresh);
  type(f, "Text3", again);
}

TEST(Form更改口令Test, OKChecksTheOldBoxUntrimmedThenTheNewBoxes) {
  // The dialog answers with plain text, so "cancel" stands for a cancelled window as well as being
  // something a user could type.
  const QString cancel = QStringLiteral("cancel");
  const struct {
    const char* what;
    QString current, old, fresh, again;
    QString answer, label4;
  } cases[] = {
      {"no password yet", "", "", "abc", "abc", "abc", ""},
      {"wrong old and differing new", "Lotus", "lotus", "a", "b", cancel,
       "The old password is not correct!"},
      {"differing new", "Lotus", "Lotus", "a", "b", cancel, "The new password is not correct!"},
      {"a trailing space in the old box", "Lotus", "Lotus ", "a", "a", cancel,
       "The old password is not correct!"},
      {"both new empty: removal", "Lotus", "Lotus", "", "", "", ""},
      {"ok refused", "Lotus", "Lotus", "ok", "ok", cancel,
       "The new password can not be ok or cancel!"},
      {"cancel refused", "", "", "cancel", "cancel", cancel,
       "The new password can not be ok or cancel!"},
      {"other capitals are passwords", "", "", "OK", "OK", "OK", ""},
      {"spaces kept in the new one", "", "", " n ", " n ", " n ", ""},
  };
  // The second row is wrong in both respects and expects the message about the old password, which
  // fixes the order of the checks. "Lotus " with its trailing blank fails here, although Enter in
  // the same box would accept it.
  for (const auto& c : cases) {
    QString label4;
    bool stayedOpen = false;
    const QString answer = changeWith(
        c.current,
        [&](QWidget& f) {
          typeAll(f, c.old, c.fresh, c.again);
          click(f, "Command1");
          stayedOpen = f.isVisible();
          if (stayedOpen) {
            // The boxes stay as they were for the user to mend.
            EXPECT_EQ(box(f, "Text1")->text(), c.old) << c.what;
            EXPECT_EQ(box(f, "Text2")->text(), c.fresh) << c.what;
          }
        },
        &label4);
    EXPECT_EQ(answer, c.answer) << c.what;
    // This keeps a refusal apart from an accepted password "cancel": the answer would be the same
    // text, but acceptance would have closed the window.
    EXPECT_EQ(stayedOpen, answer == cancel) << c.what;
    // The message counts only for a refusal; for accepted rows the label4 column is not compared.
    if (stayedOpen) {
      EXPECT_EQ(label4, c.label4) << c.what;
    }
  }
}

TEST(Form更改口令Test, EnterMovesThroughTheBoxesCheckingTheOldOneTrimmed) {
  // Collects more than focus names: the text of Text1 after the refusal and the final message go
  // into the same list, so one comparison checks the values and their order.
  QStringList focus;
  QString refusal;
  const QString answer = changeWith(QStringLiteral("Lotus"), [&](QWidget& f) {
    focus << f.focusWidget()->objectName();
    type(f, "Text1", QStringLiteral("lotus"));
    enter(f, "Text1");
    refusal = label(f, "Label4")->text();
    // A wrong password on Enter keeps the focus in Text1 and empties it, hence the "Text1", ""
    // pair in the expected list.
    focus << f.focusWidget()->objectName() << box(f, "Text1")->text();
    // Enter trims before it checks, so "  Lotus " moves on to Text2, but the box keeps its blanks.
    // They are what makes the later Enter in Text3 fail.
    type(f, "Text1", QStringLiteral("  Lotus "));
    enter(f, "Text1");
    focus << f.focusWidget()->objectName();
    // Typed without setting the focus first, since Enter in the box before should already have
    // moved it here.
    QTest::keyClicks(box(f, "Text2"), QStringLiteral("new"));
    enter(f, "Text2");
    focus << f.focusWidget()->objectName();
    QTest::keyClicks(box(f, "Text3"), QStringLiteral("new"));
    enter(f, "Text3");  // as "&OK", which checks the old box untrimmed
    focus << label(f, "Label4")->text();
    box(f, "Text1")->clear();
    type(f, "Text1", QStringLiteral("Lotus"));
    box(f, "Text3")->setFocus();
    enter(f, "Text3");
  });
  EXPECT_EQ(refusal, "The old password isn't correct, Please input again.");
  EXPECT_EQ(focus, QStringList({"Text1", "Text1", "", "Text2", "Text3",
                                "The old password is not correct!"}));
  EXPECT_EQ(answer, "new");
}

TEST(Form更改口令Test, CancelAlwaysGivesCancelAndEscDoesNothing) {
  // In the filled round the entries are ones OK would accept, so "cancel" can only come from the
  // button and not from a failed check.
  for (const bool filled : {false, true}) {
    bool openAfterEsc = false;
    const QString answer = changeWith(QStringLiteral("Lotus"), [&](QWidget& f) {
      if (filled) typeAll(f, QStringLiteral("Lotus"), QStringLiteral("x"), QStringLiteral("x"));
      pressKey(*f.focusWidget(), Qt::Key_Escape);
      openAfterEsc = f.isVisible();
      click(f, "Command2");
    });
    EXPECT_EQ(answer, "cancel");
    EXPECT_TRUE(openAfterEsc);
  }
}

TEST(Form更改口令Test, ShowsItsCaptionTitleAndEmptyBoxesAtEachShowing) {
  // No old-password check is set on this form, and the same object serves both showings, so text
  // left over from the first would turn up in the second.
  Form更改口令 form;
  std::vector<Seen> seen;
  for (const QString& title : {QStringLiteral("Change Password for Books.ebl"), QString()}) {
    form.setTitle(title);
    whenModal([&](QWidget& f) {
      seen.push_back(look(f, "Label5"));
      typeAll(f, QString(), QStringLiteral("p"), QStringLiteral("p"));
      click(f, "Command1");
    });
    EXPECT_EQ(form.showModal(), "p") << "without a check only the empty text is the old one";
  }
  // Stops the test before seen[0] and seen[1] are read if a callback did not run.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Change Password for Books.ebl");
  EXPECT_EQ(seen[1].title, "");
  for (const Seen& s : seen) {
    EXPECT_EQ(s.caption, "Change Password");
    EXPECT_EQ(s.boxes, "");
    EXPECT_EQ(s.focus, "Text1");
    EXPECT_TRUE(s.masked);
  }
  EXPECT_EQ(form.size(),
            QSize(platform::ui::twipsToPixels(6615), platform::ui::twipsToPixels(3180)));
  for (const char* name : {"Text1", "Text2", "Text3"}) EXPECT_EQ(box(form, name)->text(), "");
}

TEST(Form更改口令Test, ComingBackFromAnotherWindowOfTheProgramEmptiesTheBoxesAgain) {
  QString boxesAfterReturn, focusAfterReturn;
  bool stillOpen = false;
  const QString answer = changeWith(QString(), [&](QWidget& f) {
    // Waits for the window's own first activation, so that it cannot arrive after the typing and
    // be mistaken for the return tested below. If the wait fails, the assertion leaves only the
    // callback, and changeWith() still closes the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    typeAll(f, QString(), QStringLiteral("abc"), QStringLiteral("ab"));
    // The window system reports another window of the program active, then
    // this one again (the modal window keeps the real focus from moving).
    QWidget other;
    QEvent activate(QEvent::WindowActivate);
    // sendEvent() delivers at once, so both activations have been handled when the next lines read
    // the window. The order matters: the other window first, then the dialog.
    QApplication::sendEvent(&other, &activate);
    QApplication::sendEvent(&f, &activate);
    stillOpen = f.isVisible();
    boxesAfterReturn = look(f, "Label5").boxes;
    focusAfterReturn = f.focusWidget()->objectName();
  });
  EXPECT_EQ(answer, "cancel");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxesAfterReturn, "");
  EXPECT_EQ(focusAfterReturn, "Text1");
}

TEST(Form更改口令Test, ATenThousandCharacterAndAChinesePasswordAreCheckedAndAccepted) {
  // The same text is used as old and new password, so the test also shows that a new password
  // equal to the current one is accepted.
  for (const QString& password :
       {QString(10000, QLatin1Char('k')), QString::fromUtf8("新的口令 \xF0\x9F\x93\x9A")}) {
    const QString answer = changeWith(password, [&](QWidget& f) {
      box(f, "Text1")->insert(password);
      box(f, "Text2")->insert(password);
      box(f, "Text3")->insert(password);
      click(f, "Command1");
    });
    EXPECT_EQ(answer, password);
  }
}

// The program's prompter shows these windows for the password questions.
TEST(PasswordPrompterTest, TheToolkitPrompterAsksThroughBothWindows) {
  toolkit::WindowPrompter prompter;
  QString shown;
  whenModal([&](QWidget& f) {
    // Window name and title are joned with a bar, so one comparison shows which window was opened
    // and with what title.
    shown = f.objectName() + QLatin1Char('|') + label(f, "Label2")->text();
    type(f, "Text1", QStringLiteral(" typed "));
    enter(f, "Text1");
  });
  EXPECT_EQ(prompter.enterPassword(QStringLiteral("Library")), "typed");
  EXPECT_EQ(shown, "Formps|Library");

  QStringList checked;
  whenModal([&](QWidget& f) {
    shown = f.objectName() + QLatin1Char('|') + label(f, "Label5")->text();
    typeAll(f, QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n"));
    click(f, "Command1");
  });
  EXPECT_EQ(prompter.changePassword(QStringLiteral("Class"),
                                    [&](const QString& typed) {
                                      checked << typed;
                                      return typed == "old";
                                    }),
            "n");
  EXPECT_EQ(shown, QString::fromUtf8("Form更改口令|Class"));
  // Exactly one entry: a click on OK runs the caller's check once, with the text as typed.
  EXPECT_EQ(checked, QStringList{"old"});
  // topLevelWidgets() also lists hidden windows, so one that was merely closed and not destroyed
  // would be found here.
  const QWidgetList windows = QApplication::topLevelWidgets();
  EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) {
    return w->objectName() == "Formps" || w->objectName().startsWith("Form更改");
  })) << "made for each question and gone after it";
}

}  // namespace
